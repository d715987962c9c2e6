// The database commands of the "Файл" menu in the main window: the file
// dialogs, the recent-files entries and what each command leaves shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>

#include "storage/unt_database.h"
#include "support/recent_entries.h"
#include "support/scripted_prompter.h"
#include "grid/table_columns.h"
#include "support/test_support.h"
#include "ui/unt_database_dialogs.h"
#include "ui/unt_main_form.h"

namespace {

struct Window {
  Window() {
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    w.SetPrompter(&prompter);
  }
  QString Path(const char* name) const { return dir.filePath(Q(name)); }
  QStringList RecentEntries() const { return RecentFileEntries(w); }
  QAction* RecentEntry(int i) const {
    const QList<QAction*> actions = w.dxBarMRUListItem1->actions();
    int sep = 0;
    while (sep < actions.size() && !actions[sep]->isSeparator()) ++sep;
    return actions.value(sep + 1 + i);
  }

  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
};

TEST(DatabaseCommands, NewDatabaseFromTheDialog) {
  Window x;
  QString askedIn = Q("<not asked>");
  const QString file = x.Path("Новая база.zip");
  x.w.AskNewDatabaseFileName = [&](const QString& folder) {
    askedIn = folder;
    return file;
  };
  x.w.dxBarButton8->trigger();
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();
  EXPECT_EQ(askedIn, QString());  // no database yet: the dialog's own folder
  EXPECT_EQ(x.doc.DatabaseFile, file);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_GT(x.doc.nxtgrdElements.RowCount(), 13);
  EXPECT_EQ(x.RecentEntries(), QStringList{file});

  // The next dialog opens in the folder of the current database; cancelling does nothing.
  x.w.AskNewDatabaseFileName = [&](const QString& folder) {
    askedIn = folder;
    return QString();
  };
  x.w.dxBarButton8->trigger();
  EXPECT_EQ(askedIn, x.dir.path());
  EXPECT_EQ(x.doc.DatabaseFile, file);
}

TEST(DatabaseCommands, OpenRecentAndRefusedFiles) {
  Window x;
  const QString a = x.Path("a.zip"), b = x.Path("b.zip");
  CreateEmptyDatabaseArchive(a);
  {
    TDocument maker;
    maker.SaveDatabaseArchive(b);  // an empty database
  }
  QString answer = a;
  x.w.AskOpenDatabaseFileName = [&](const QString&) { return answer; };
  x.w.dxBarButton9->trigger();
  answer = b;
  x.w.dxBarButton9->trigger();
  EXPECT_EQ(x.doc.DatabaseFile, b);
  EXPECT_EQ(x.doc.nxtgrdElements.RowCount(), 0);
  EXPECT_EQ(x.RecentEntries(), (QStringList{b, a}));

  // A click on the older entry opens it and moves it up.
  x.RecentEntry(1)->trigger();
  EXPECT_EQ(x.doc.DatabaseFile, a);
  EXPECT_GT(x.doc.nxtgrdElements.RowCount(), 0);
  EXPECT_EQ(x.RecentEntries(), (QStringList{a, b}));

  // A file that is no database: an information message, nothing changes.
  const QString text = x.Path("notes.zip");
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("notes");
  }
  answer = text;
  x.w.dxBarButton9->trigger();
  EXPECT_EQ(x.prompter.informations.size(), 1);
  EXPECT_TRUE(x.prompter.errors.isEmpty());
  EXPECT_EQ(x.doc.DatabaseFile, a);
  EXPECT_EQ(x.RecentEntries(), (QStringList{a, b}));
}

TEST(DatabaseCommands, StartUpWithAnUnreadableDatabase) {
  Window x;
  const QString text = x.Path("notes.zip");
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("notes");
    QFile ini(x.doc.SettingsFileName);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[database]\r\nmru0=%1\r\n").arg(text).toUtf8());
  }
  x.w.show();
  // Reported as information; the window is set up all the same.
  ASSERT_EQ(x.prompter.informations.size(), 1);
  EXPECT_TRUE(x.prompter.informations[0].contains(text));
  EXPECT_TRUE(x.prompter.errors.isEmpty());
  EXPECT_TRUE(x.doc.DatabaseFile.isEmpty());
  EXPECT_EQ(x.w.PageControl->currentIndex(), 1);
  EXPECT_EQ(x.RecentEntries(), QStringList{text});  // the list as the settings hold it
  x.w.hide();
}

TEST(DatabaseCommands, WorkAfterAnUnreadableStartIsSavedWhereTheUserSays) {
  Window x;
  const QString text = x.Path("notes.zip");
  WriteBytes(text, "notes");
  WriteBytes(x.doc.SettingsFileName, QStringLiteral("[database]\r\nmru0=%1\r\n").arg(text).toUtf8());
  x.w.show();
  ASSERT_TRUE(x.doc.DatabaseFile.isEmpty());
  AddElementRow(x.doc.nxtgrdElements, Q("N"), Q("N"), Q("Азот"));  // the session's work
  const QString fresh = x.Path("new.zip"), saved = x.Path("saved.zip");
  x.w.AskNewDatabaseFileName = [&](const QString&) { return fresh; };
  QStringList asked;
  QString answer;
  x.w.AskSaveDatabaseFileName = [&](const QString& folder) {
    asked << folder;
    return answer;
  };

  // The save dialog declined, and no to going on without saving: nothing replaced.
  x.prompter.confirmAnswers = {false};
  ASSERT_TRUE(x.w.dxBarButton8->isEnabled());
  x.w.dxBarButton8->trigger();
  EXPECT_EQ(asked, QStringList{x.dir.path()});
  EXPECT_EQ(x.prompter.confirmations.size(), 1);
  EXPECT_EQ(x.doc.nxtgrdElements.RowCount(), 1);
  EXPECT_FALSE(QFile::exists(fresh));

  // A file chosen: the work is saved there, then the new database opens.
  answer = saved;
  x.w.dxBarButton8->trigger();
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();
  EXPECT_EQ(x.doc.DatabaseFile, fresh);
  TDocument check;
  check.LoadDatabaseArchive(saved);
  ASSERT_EQ(check.nxtgrdElements.RowCount(), 1);
  EXPECT_EQ(check.nxtgrdElements.CellText(ElementsCol::Name, 0), Q("N"));
  EXPECT_EQ(x.RecentEntries(), (QStringList{fresh, saved, text}));
  EXPECT_EQ(ReadBytes(text), QByteArray("notes"));  // never written over
  x.w.hide();
}

TEST(DatabaseCommands, StartUpOpensTheMostRecentDatabase) {
  Window x;
  const QString db = x.Path("start.zip");
  CreateEmptyDatabaseArchive(db);
  {
    QFile ini(x.doc.SettingsFileName);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[database]\r\nmru0=%1\r\n").arg(db).toUtf8());
  }
  x.w.show();
  EXPECT_TRUE(x.prompter.informations.isEmpty());
  EXPECT_TRUE(x.prompter.errors.isEmpty());
  EXPECT_EQ(x.doc.DatabaseFile, db);
  EXPECT_GT(x.doc.nxtgrdElements.RowCount(), 0);
  EXPECT_EQ(x.RecentEntries(), QStringList{db});
  x.w.hide();
}

TEST(DatabaseCommands, DialogsAsTheMenuShowsThem) {
  // The new database's dialog and the one that asks where a database without a file goes.
  const std::pair<std::unique_ptr<QFileDialog>, const char*> saves[] = {
      {MakeNewDatabaseDialog(nullptr, Q("/tmp")), "Сохранить новую базу данных"},
      {MakeSaveDatabaseDialog(nullptr, Q("/tmp")), "Сохранить базу данных"}};
  for (const auto& [save, title] : saves) {
    SCOPED_TRACE(title);
    EXPECT_EQ(save->windowTitle(), Q(title));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->nameFilters(), QStringList{Q("*.zip (*.zip)")});
    EXPECT_EQ(save->defaultSuffix(), Q("zip"));
    EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->directory().absolutePath(), Q("/tmp"));
  }
  EXPECT_EQ(saves[0].first->objectName(), Q("SaveDialog1"));

  const auto open = MakeOpenDatabaseDialog(nullptr, Q("/tmp"));
  EXPECT_EQ(open->objectName(), Q("OpenDialog2"));
  EXPECT_EQ(open->windowTitle(), Q("Открыть базу данных"));
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->fileMode(), QFileDialog::AnyFile);  // a new name is allowed
  EXPECT_EQ(open->nameFilters(), (QStringList{Q("*.zip (*.zip)"), Q("*.all (*)")}));

  EXPECT_EQ(DatabaseFolder(Q("/data/base/db.zip")), Q("/data/base"));
  EXPECT_EQ(DatabaseFolder(QString()), QString());
}

}  // namespace
