#include <gtest/gtest.h>

#include "support/scripted_prompter.h"
#include "document/document.h"
#include "grid/table_columns.h"
#include "grid/unt_find.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

TZVSoilComponentPtr Comp(const char* name, const char* brand) {
  auto c = std::make_shared<TZVSoilComponent>();
  c->SName = Q(name);
  c->SBreeder = Q(brand);
  return c;
}

int AddRecordRow(TGridModel& g, TObjectRef rec) {
  const int r = g.AddRow();
  g.SetCellObject(1, r, std::move(rec));
  return r;
}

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

class FailingDocument : public TDocument {
 public:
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

TEST(FindRows, KeyRuleOverEveryRowIncludingHidden) {
  TGridModel g;
  SetupComponentsGrid(g);
  AddRecordRow(g, Comp("Urea", ""));
  AddRecordRow(g, Comp("Селитра", "Yara"));
  AddRecordRow(g, Comp("селитра", "yara"));
  g.SetRowHidden(1, true);
  EXPECT_EQ(FindComponentRow(g, *Comp("UREA", "")), 0);
  EXPECT_EQ(FindComponentRow(g, *Comp("Селитра", "YARA")), 1);  // hidden rows count
  EXPECT_EQ(FindComponentRow(g, *Comp("селитра", "YaRa")), 2);  // Cyrillic case is exact
  EXPECT_EQ(FindComponentRow(g, *Comp("Urea", "Yara")), -1);    // brand must match too
  EXPECT_EQ(FindComponentRow(g, *Comp("Ure", "")), -1);

  TGridModel e;
  SetupElementsGrid(e);
  auto el = [](const char* n, const char* grp) {
    auto x = std::make_shared<TZVElement>();
    x->EName = Q(n);
    x->EGroup = Q(grp);
    return x;
  };
  AddRecordRow(e, el("N", "N"));
  AddRecordRow(e, el("NO3", "N"));
  EXPECT_EQ(FindElementRow(e, *el("no3", "n")), 1);
  EXPECT_EQ(FindElementRow(e, *el("NO3", "K")), -1);

  TGridModel s;
  SetupStuffsGrid(s);
  auto stuff = [](const char* n, const char* t) {
    auto x = std::make_shared<TZVStuff>();
    x->SName = Q(n);
    x->SType = Q(t);
    return x;
  };
  AddRecordRow(s, stuff("Вега", ""));
  AddRecordRow(s, stuff("Вега", "Flora"));
  EXPECT_EQ(FindStuffRow(s, *stuff("Вега", "flora")), 1);
  EXPECT_EQ(FindStuffRow(s, *stuff("Вега", "")), 0);

  TGridModel w;
  SetupWaterGrid(w);
  AddRecordRow(w, Comp("Tap", ""));
  EXPECT_EQ(FindWaterRow(w, *Comp("TAP", "ignored")), 0);
  TGridModel sy;
  SetupSystemsGrid(sy);
  AddRecordRow(sy, Comp("Hoagland", ""));
  EXPECT_EQ(FindSystemRow(sy, *Comp("hoagland", "x")), 0);
  EXPECT_EQ(FindSystemRow(sy, *Comp("Hoaglan", "")), -1);
}

}  // namespace
