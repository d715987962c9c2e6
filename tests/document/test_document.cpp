/*
 * Tests how TDocument chooses its start tab, which buttons are enabled, the zebra row colours, and
 * the saves on closing or before another database is opened. FailingDocument overrides the
 * settings save and the database archive save. Each override records its call in `calls` and can
 * throw ECommandError on demand. TScriptedPrompter feeds scripted answers and records every
 * message it shows, so the tests check both the order of the saves and what the user was asked.
 */
#include <gtest/gtest.h>

#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "document/document.h"
#include "grid/table_columns.h"

namespace {

// An empty document starts on tab 1; a single row in the stuffs grid is enough to switch it to tab
// 0.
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
  // Edit and Delete are always expected together for each table, while CreateStuff is set on its
  // own.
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
  // A selection of -1 means nothing is selected in that grid. In these cases CreateStuff follows
  // only whether some component is checked, even with no selection and even when the checked row
  // is hidden.
  const Case cases[] = {
      {"nothing selected", -1, -1, -1, -1, -1, false, false, st(false, false, false, false, false, false)},
      {"element only", -1, -1, -1, 0, -1, false, false, st(false, false, false, false, true, false)},
      {"every table", 1, 0, 1, 1, 0, false, false, st(true, true, false, true, true, true)},
      {"checked component", -1, -1, -1, -1, -1, true, false, st(false, false, true, false, false, false)},
      {"hidden checked component", -1, -1, -1, -1, -1, true, true, st(false, false, true, false, false, false)},
  };
  for (const auto& c : cases) {
    TDocument d;
    // Two rows in every grid make the selection indices 0 and 1 used by the cases valid.
    for (TGridModel* g : {&d.nxtgrdStuffs, &d.nxtgrdComponents, &d.NextGridWater, &d.nxtgrdElements,
                          &d.nxtgrdSystems}) {
      g->AddRow();
      g->AddRow();
    }
    if (c.anyChecked) {
      // Row 1 of the components grid is checked in the Use column, then hidden or shown as the
      // case asks.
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
  // Rows alternate between two colours by parity, so rows 0 and 2 share one colour.
  EXPECT_EQ(ZebraColor(0), 0xF4F4F4u);
  EXPECT_EQ(ZebraColor(1), 0xEAEAEAu);
  EXPECT_EQ(ZebraColor(2), 0xF4F4F4u);
}

// A database with something in it, whose saves are recorded and can fail.
class FailingDocument : public TDocument {
 public:
  FailingDocument() { AddElementRow(nxtgrdElements, Q("N"), Q("N")); }
  QStringList calls;
  // Each failing call decrements the count, so a value of 2 lets the third database save succeed.
  int databaseFailures = 0;
  bool settingsFail = false;
  void SaveSettings() override {
    calls << Q("settings");
    // The message names settings.ini so the test can find it among the reported errors.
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
  // The settings error goes to the error list rather than the failed-save prompt, and the database
  // save still runs after it.
  EXPECT_EQ(d.calls.size(), 2);
  ASSERT_EQ(p.errors.size(), 1);
  EXPECT_TRUE(p.errors[0].contains(Q("settings.ini")));
}

TEST(Document, FailedDatabaseSaveOffersRetry) {
  FailingDocument d;
  d.DatabaseFile = Q("/tmp/x/database.zip");
  d.databaseFailures = 2;
  TScriptedPrompter p;
  p.saveFailedAnswers = {TSaveFailedChoice::Retry, TSaveFailedChoice::Retry};  // the third attempt succeeds
  EXPECT_TRUE(d.SaveOnClose(p));
  // Four calls are the settings save plus three database attempts, with one failure prompt for
  // each of the two failed attempts.
  EXPECT_EQ(d.calls.size(), 4);
  EXPECT_EQ(p.saveFailures.size(), 2);
  EXPECT_TRUE(p.saveFailures[0].contains(Q("диск заполнен")));
  // The quoted path must appear exactly once, so the message does not repeat it around the
  // writer's text.
  EXPECT_EQ(p.saveFailures[0].count(Q("\"/tmp/x/database.zip\"")), 1) << "the file is named once";

  FailingDocument give;
  give.DatabaseFile = Q("/tmp/x/database.zip");
  give.databaseFailures = 5;
  TScriptedPrompter q;
  q.saveFailedAnswers = {TSaveFailedChoice::CloseWithoutSaving};
  EXPECT_TRUE(give.SaveOnClose(q));
  // Closing without saving stops after the first failed attempt, and the window still closes.
  EXPECT_EQ(give.calls.size(), 2);
}

// Each answer to a failed save on closing, with the files the save went to
// and whether the window may close.
TEST(Document, FailedDatabaseSaveAnswers) {
  using C = TSaveFailedChoice;
  const struct {
    const char* what;
    std::deque<C> answers;
    QStringList offered;  // what the save dialog returns, in turn
    bool closes;
    QStringList databaseCalls;
    QString databaseFile;  // afterwards
  } cases[] = {
      {"back to the program",
       {C::BackToProgram},
       {},
       false,
       {Q("database:/nv-gone-folder/урожай.zip")},
       Q("/nv-gone-folder/урожай.zip")},
      {"close without saving", {C::CloseWithoutSaving}, {}, true, {Q("database:/nv-gone-folder/урожай.zip")},
       Q("/nv-gone-folder/урожай.zip")},
      {"another file",
       {C::SaveElsewhere},
       {Q("/tmp/other.zip")},
       true,
       {Q("database:/nv-gone-folder/урожай.zip"), Q("database:/tmp/other.zip")},
       Q("/tmp/other.zip")},
      {"dialog cancelled, then back",
       {C::SaveElsewhere, C::BackToProgram},
       {QString()},
       false,
       {Q("database:/nv-gone-folder/урожай.zip")},
       Q("/nv-gone-folder/урожай.zip")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FailingDocument d;
    d.DatabaseFile = Q("/nv-gone-folder/урожай.zip");
    d.databaseFailures = 1;
    QStringList offered = c.offered;
    QStringList askedIn, proposed;
    // Stands in for the save dialog: it records the start folder and proposed name, then hands out
    // the offered paths in turn. An empty string means the dialog was cancelled.
    d.AskSaveDatabaseFileName = [&](const QString& folder, const QString& name) {
      askedIn << folder;
      proposed << name;
      return offered.isEmpty() ? QString() : offered.takeFirst();
    };
    TScriptedPrompter p;
    p.saveFailedAnswers = c.answers;
    // In the cancelled case the failure prompt comes back, and BackToProgram then keeps the window
    // open without another database write.
    EXPECT_EQ(d.SaveOnClose(p), c.closes);
    QStringList databaseCalls = d.calls.filter(Q("database:"));
    EXPECT_EQ(databaseCalls, c.databaseCalls);
    EXPECT_EQ(d.DatabaseFile, c.databaseFile);
    // Each scripted answer is consumed by exactly one failure prompt.
    EXPECT_EQ(p.saveFailures.size(), qsizetype(c.answers.size()));
    // The folder of the database is gone: the dialog starts in the nearest one
    // that exists and proposes the name of the file that failed.
    for (const QString& folder : askedIn) EXPECT_EQ(folder, Q("/"));
    for (const QString& name : proposed) EXPECT_EQ(name, Q("урожай.zip"));
    // After saving elsewhere, the new file heads the recent list and settings are saved again
    // after the database.
    if (c.databaseFile != Q("/nv-gone-folder/урожай.zip")) {
      EXPECT_EQ(d.RecentFiles.value(0), c.databaseFile);
      EXPECT_EQ(d.calls.last(), Q("settings")) << "the next start opens the file saved to";
    }
  }
}

// A real write into a folder that is gone, before another database is
// opened: the writer's message is shown once, not wrapped in a second one.
TEST(Document, FailedSaveBeforeSwitchIsOneMessage) {
  // A plain TDocument performs a real archive write, which fails because the folder does not
  // exist.
  TDocument d;
  AddElementRow(d.nxtgrdElements, Q("N"), Q("N"));
  d.DatabaseFile = Q("/nv-gone-folder/database.zip");
  TScriptedPrompter p;
  // Declining the retry makes SaveDatabaseBeforeSwitch return false.
  p.confirmAnswers = {false};
  EXPECT_FALSE(d.SaveDatabaseBeforeSwitch(p));
  ASSERT_EQ(p.confirmations.size(), 1);
  const QString text = p.confirmations[0];
  // The failure phrase is checked to appear only once, and the message must still carry the
  // missing folder and end with the retry question.
  EXPECT_EQ(text.count(Q("Не удалось сохранить")), 1) << text.toStdString();
  EXPECT_TRUE(text.contains(Q("папки \"/nv-gone-folder\" нет"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(Q("Повторить попытку? При отмене другая база данных не открывается.")));
}


}  // namespace
