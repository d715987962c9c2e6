#include <gtest/gtest.h>

#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "document/document.h"
#include "grid/table_columns.h"

namespace {

TEST(Document, StartTabFollowsSolutions) {
  TDocument d;
  EXPECT_EQ(d.StartTab(), 1);
  AddRecordRow(d.nxtgrdStuffs, std::make_shared<TZVStuff>());
  EXPECT_EQ(d.StartTab(), 0);
}

TEST(Document, ButtonsState) {
  struct Case {
    const char* what;
    int stuffSel, compSel, waterSel, elemSel, sysSel;
    bool anyChecked, checkedRowHidden;
    TButtonsState expected;
  };
  auto st = [](bool stuff, bool comp, bool create, bool water, bool elem, bool sys) {
    TButtonsState s;
    s.EditStuff = s.DeleteStuff = stuff;
    s.EditComponent = s.DeleteComponent = comp;
    s.CreateStuff = create;
    s.EditWater = s.DeleteWater = water;
    s.EditElement = s.DeleteElement = elem;
    s.EditSystem = s.DeleteSystem = sys;
    return s;
  };
  const Case cases[] = {
      {"nothing selected", -1, -1, -1, -1, -1, false, false, st(false, false, false, false, false, false)},
      {"element only", -1, -1, -1, 0, -1, false, false, st(false, false, false, false, true, false)},
      {"every table", 1, 0, 1, 1, 0, false, false, st(true, true, false, true, true, true)},
      {"checked component", -1, -1, -1, -1, -1, true, false, st(false, false, true, false, false, false)},
      {"hidden checked component", -1, -1, -1, -1, -1, true, true, st(false, false, true, false, false, false)},
  };
  for (const auto& c : cases) {
    TDocument d;
    for (TGridModel* g : {&d.nxtgrdStuffs, &d.nxtgrdComponents, &d.NextGridWater, &d.nxtgrdElements,
                          &d.nxtgrdSystems}) {
      g->AddRow();
      g->AddRow();
    }
    if (c.anyChecked) {
      d.nxtgrdComponents.SetCellBool(ComponentsCol::Use, 1, true);
      d.nxtgrdComponents.SetRowHidden(1, c.checkedRowHidden);
    }
    d.nxtgrdStuffs.SetSelectedRow(c.stuffSel);
    d.nxtgrdComponents.SetSelectedRow(c.compSel);
    d.NextGridWater.SetSelectedRow(c.waterSel);
    d.nxtgrdElements.SetSelectedRow(c.elemSel);
    d.nxtgrdSystems.SetSelectedRow(c.sysSel);
    EXPECT_TRUE(d.ButtonsState() == c.expected) << c.what;
  }
}

TEST(Document, ZebraColours) {
  EXPECT_EQ(ZebraColor(0), 0xF4F4F4u);
  EXPECT_EQ(ZebraColor(1), 0xEAEAEAu);
  EXPECT_EQ(ZebraColor(2), 0xF4F4F4u);
}

// A database with something in it, whose saves are recorded and can fail.
class FailingDocument : public TDocument {
 public:
  FailingDocument() { AddElementRow(nxtgrdElements, Q("N"), Q("N")); }
  QStringList calls;
  int databaseFailures = 0;
  bool settingsFail = false;
  void SaveSettings() override {
    calls << Q("settings");
    if (settingsFail) throw ECommandError(Q("settings.ini: нет доступа"));
  }
  void SaveDatabaseArchive(const QString& file) override {
    calls << Q("database:") + file;
    if (databaseFailures > 0) {
      --databaseFailures;
      throw ECommandError(Q("диск заполнен"));
    }
  }
};

TEST(Document, CloseSavesSettingsThenDatabase) {
  FailingDocument d;
  d.DatabaseFile = Q("/tmp/x/database.zip");
  TScriptedPrompter p;
  d.SaveOnClose(p);
  EXPECT_EQ(d.calls, (QStringList{Q("settings"), Q("database:/tmp/x/database.zip")}));
  EXPECT_TRUE(p.errors.isEmpty());
}

TEST(Document, FailedSettingsSaveStillSavesTheDatabase) {
  FailingDocument d;
  d.DatabaseFile = Q("/tmp/x/database.zip");
  d.settingsFail = true;
  TScriptedPrompter p;
  d.SaveOnClose(p);
  EXPECT_EQ(d.calls.size(), 2);
  ASSERT_EQ(p.errors.size(), 1);
  EXPECT_TRUE(p.errors[0].contains(Q("settings.ini")));
}

TEST(Document, FailedDatabaseSaveOffersRetry) {
  FailingDocument d;
  d.DatabaseFile = Q("/tmp/x/database.zip");
  d.databaseFailures = 2;
  TScriptedPrompter p;
  p.retryAnswers = {true, true};  // retry twice; the third attempt succeeds
  d.SaveOnClose(p);
  EXPECT_EQ(d.calls.size(), 4);
  EXPECT_EQ(p.retries.size(), 2);
  EXPECT_TRUE(p.retries[0].contains(Q("диск заполнен")));

  FailingDocument give;
  give.DatabaseFile = Q("/tmp/x/database.zip");
  give.databaseFailures = 5;
  TScriptedPrompter q;
  q.retryAnswers = {false};  // close without saving
  give.SaveOnClose(q);
  EXPECT_EQ(give.calls.size(), 2);
}

}  // namespace
