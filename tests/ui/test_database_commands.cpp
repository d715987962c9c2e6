// The database commands of the "Файл" menu in the main window: the file
// dialogs, the recent-files entries and what each command leaves shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QScreen>

#include <functional>

#include "storage/unt_database.h"
#include "support/modal_boxes.h"
#include "support/program_look.h"
#include "support/recent_entries.h"
#include "support/scripted_prompter.h"
#include "grid/table_columns.h"
#include "support/test_support.h"
#include "ui/unt_database_dialogs.h"
#include "ui/unt_main_form.h"
#include "ui/unt_prompter_ui.h"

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

// A recent file's path of any length: the entry shows both ends, the tool
// tip the whole path, the menu stays within the screen, and the entry opens
// the file.
TEST(DatabaseCommands, LongRecentPathsAreShortenedInTheMenu) {
  Window x;
  const QString shortPath = x.Path("a.zip");
  CreateEmptyDatabaseArchive(shortPath);
  QString folder = x.dir.path();
  for (int i = 0; i < 12; ++i) folder += Q("/папка с длинным именем номер ") + QString::number(i);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString deep = folder + Q("/b.zip");
  CreateEmptyDatabaseArchive(deep);
  const QString impossible = Q("/tmp/") + QString(200000, u'a') + Q("/c.zip");
  {
    TDocument before;
    before.SettingsFileName = x.doc.SettingsFileName;
    before.RecentFiles = QStringList{shortPath, deep, impossible};
    before.SaveSettings();
  }
  x.w.show();
  ASSERT_EQ(x.doc.DatabaseFile, shortPath);

  const QStringList entries = x.RecentEntries();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0], shortPath);
  const struct {
    int entry;
    QString path;
  } longOnes[] = {{1, deep}, {2, impossible}};
  for (const auto& [entry, path] : longOnes) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(entries[entry].startsWith(path.left(5))) << entries[entry].toStdString();
    EXPECT_TRUE(entries[entry].endsWith(path.right(5))) << entries[entry].toStdString();
    EXPECT_TRUE(entries[entry].contains(QChar(0x2026)));
    EXPECT_LT(entries[entry].size(), 200);
  }
  EXPECT_EQ(x.RecentEntry(1)->toolTip().remove(u'\n'), deep);
  EXPECT_TRUE(x.w.dxBarMRUListItem1->toolTipsVisible());
  const QRect screen = x.w.screen()->availableGeometry();
  EXPECT_LE(x.w.dxBarMRUListItem1->sizeHint().width(), screen.width());

  x.RecentEntry(1)->trigger();
  EXPECT_EQ(x.doc.DatabaseFile, deep);
}

// The user opens a database whose file went (deleted, or its disk not
// mounted): a message names it; the open database stays shown and current
// with its work, the entry stays listed (the disk may come back), and
// closing saves the work where it belongs, nothing where the other was.
TEST(DatabaseCommands, OpeningADatabaseThatIsGoneChangesNothing) {
  const struct {
    const char* how;
    std::function<void(Window&, const QString& gone)> open;
  } cases[] = {
      {"its recent entry",
       [](Window& x, const QString& gone) {
         QAction* entry = x.RecentEntry(1);
         ASSERT_NE(entry, nullptr);
         ASSERT_EQ(entry->text(), gone);
         ASSERT_TRUE(entry->isEnabled());
         entry->trigger();
       }},
      {"its name in the open dialog",
       [](Window& x, const QString& gone) {
         x.w.AskOpenDatabaseFileName = [gone](const QString&) { return gone; };
         ASSERT_TRUE(x.w.dxBarButton9->isEnabled());
         x.w.dxBarButton9->trigger();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Window x;
    const QString a = x.Path("a.zip"), gone = x.Path("диск/b.zip");
    CreateEmptyDatabaseArchive(a);
    ASSERT_TRUE(QDir().mkpath(x.Path("диск")));
    CreateEmptyDatabaseArchive(gone);
    WriteBytes(x.doc.SettingsFileName, QStringLiteral("[database]\r\nmru0=%1\r\nmru1=%2\r\n").arg(a, gone).toUtf8());
    x.w.show();
    ASSERT_EQ(x.doc.DatabaseFile, a);
    AddElementRow(x.doc.nxtgrdElements, Q("Se"), Q("Se"), Q("Селен"));  // the session's work
    const int elements = x.doc.nxtgrdElements.RowCount();
    ASSERT_TRUE(QDir(x.Path("диск")).removeRecursively());

    c.open(x, gone);
    EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();
    ASSERT_EQ(x.prompter.informations.size(), 1);
    EXPECT_TRUE(x.prompter.informations[0].contains(Q("\"") + gone + Q("\" не найден")))
        << x.prompter.informations[0].toStdString();
    EXPECT_TRUE(x.prompter.confirmations.isEmpty());
    EXPECT_EQ(x.doc.DatabaseFile, a);
    EXPECT_EQ(x.doc.nxtgrdElements.RowCount(), elements);
    EXPECT_EQ(x.RecentEntries(), (QStringList{a, gone}));

    x.w.close();
    EXPECT_FALSE(x.w.isVisible());
    EXPECT_FALSE(QFileInfo::exists(x.Path("диск")));
    TDocument saved;
    saved.LoadDatabaseArchive(a);
    EXPECT_EQ(saved.nxtgrdElements.RowCount(), elements) << "the work is in its own file";
  }
}

// The last database is gone at the start: a message names it and the
// default database, which opens in its place (made from the template as at
// a first start); nothing is written where the other was.
TEST(DatabaseCommands, StartUpWithADatabaseThatIsGoneOpensTheDefaultOne) {
  Window x;
  const QString gone = x.Path("диск/база.zip");
  const QString byDefault = x.Path("database.zip");  // beside the settings file
  WriteBytes(x.doc.SettingsFileName, QStringLiteral("[database]\r\nmru0=%1\r\n").arg(gone).toUtf8());
  x.w.show();
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();
  ASSERT_EQ(x.prompter.informations.size(), 1);
  const QString told = x.prompter.informations[0];
  EXPECT_TRUE(told.contains(Q("\"") + gone + Q("\" не найден"))) << told.toStdString();
  EXPECT_TRUE(told.contains(Q("\"") + byDefault + Q("\""))) << told.toStdString();
  EXPECT_EQ(x.doc.DatabaseFile, byDefault);
  EXPECT_GT(x.doc.nxtgrdElements.RowCount(), 13) << "the template's elements";
  EXPECT_EQ(x.RecentEntries(), (QStringList{byDefault, gone}));

  x.w.close();
  EXPECT_FALSE(x.w.isVisible());
  EXPECT_FALSE(QFileInfo::exists(x.Path("диск")));
  EXPECT_TRUE(QFileInfo::exists(byDefault));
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
  x.w.AskSaveDatabaseFileName = [&](const QString& folder, const QString&) {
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

// The database's folder is deleted while the program runs; closing the
// window cannot save. One message tells why, in Russian, without claiming
// that a file is left, and each of its four answers does what it says.
TEST(DatabaseCommands, FailedSaveOnClosingWhenTheFolderIsGone) {
  using C = TSaveFailedChoice;
  // Puts the folder back before the save is retried.
  struct TRestoringPrompter : TScriptedPrompter {
    QString folder;
    TSaveFailedChoice AskSaveFailed(const QString& text) override {
      const TSaveFailedChoice a = TScriptedPrompter::AskSaveFailed(text);
      if (a == TSaveFailedChoice::Retry && !folder.isEmpty()) QDir().mkpath(folder);
      return a;
    }
  };
  const struct {
    const char* what;
    std::deque<C> answers;
    bool restoreFolder;
    bool closes;
    int savedWhere;  // 0 nowhere, 1 its own file, 2 the other file
  } cases[] = {
      {"retry after the folder is back", {C::Retry}, true, true, 1},
      {"retry fails again, then close", {C::Retry, C::CloseWithoutSaving}, false, true, 0},
      {"save to another file", {C::SaveElsewhere}, false, true, 2},
      {"close without saving", {C::CloseWithoutSaving}, false, true, 0},
      {"back to the program", {C::BackToProgram}, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    TDocument doc;
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    TRestoringPrompter prompter;
    TNutrivex w{doc};
    w.SetPrompter(&prompter);
    const QString folder = dir.filePath(Q("базы"));
    const QString file = folder + Q("/урожай 2024.zip");
    const QString other = dir.filePath(Q("другая.zip"));
    ASSERT_TRUE(QDir().mkpath(folder));
    w.show();
    w.AskNewDatabaseFileName = [&](const QString&) { return file; };
    w.dxBarButton8->trigger();
    ASSERT_EQ(doc.DatabaseFile, file);
    const int elements = doc.nxtgrdElements.RowCount();
    ASSERT_GT(elements, 0);
    QStringList askedIn;
    QStringList proposed;
    w.AskSaveDatabaseFileName = [&](const QString& start, const QString& name) {
      askedIn << start;
      proposed << name;
      return other;
    };
    ASSERT_TRUE(QDir(folder).removeRecursively());
    if (c.restoreFolder) prompter.folder = folder;
    prompter.saveFailedAnswers = c.answers;

    w.close();
    EXPECT_EQ(w.isVisible(), !c.closes);
    ASSERT_EQ(prompter.saveFailures.size(), qsizetype(c.answers.size()));
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(Q("\n")).toStdString();
    const QString message = prompter.saveFailures[0];
    EXPECT_EQ(message.count(Q("Не удалось сохранить")), 1) << message.toStdString();
    EXPECT_TRUE(message.contains(Q("\"") + file + Q("\""))) << message.toStdString();
    EXPECT_TRUE(message.contains(Q("папки \"") + folder + Q("\" нет"))) << message.toStdString();
    EXPECT_FALSE(message.contains(Q("не изменён"))) << "there is no old file to keep";
    // Russian only: without the paths, no Latin word is left (libzip's texts are English).
    QString words = message;
    words.remove(file).remove(folder);
    EXPECT_FALSE(words.contains(QRegularExpression(Q("[A-Za-z]{2,}")))) << message.toStdString();

    EXPECT_EQ(QFile::exists(file), c.savedWhere == 1);
    EXPECT_EQ(QFile::exists(other), c.savedWhere == 2);
    if (c.savedWhere == 2) {
      EXPECT_EQ(askedIn, QStringList{dir.path()}) << "the nearest folder that is left";
      EXPECT_EQ(proposed, QStringList{Q("урожай 2024.zip")}) << "the name of the file that failed";
      EXPECT_EQ(doc.DatabaseFile, other);
      TDocument reread;
      reread.LoadDatabaseArchive(other);
      EXPECT_EQ(reread.nxtgrdElements.RowCount(), elements);
      EXPECT_EQ(doc.RecentFiles.value(0), other);
      TDocument next;
      next.SettingsFileName = doc.SettingsFileName;
      next.LoadSettings(false);
      EXPECT_EQ(next.RecentFiles.value(0), other) << "the next start opens the file saved to";
    } else {
      EXPECT_TRUE(askedIn.isEmpty());
    }
    if (!c.closes) {
      // Back in the program, the work is still there and can be saved.
      EXPECT_EQ(doc.nxtgrdElements.RowCount(), elements);
      ASSERT_TRUE(QDir().mkpath(folder));
      w.close();
      EXPECT_FALSE(w.isVisible());
      EXPECT_TRUE(QFile::exists(file));
    }
  }
}

// "Сохранить в другой файл ..." after a failed save on closing: the save
// dialog opens in the nearest folder that is left and proposes the name of
// the file that failed.
TEST(DatabaseCommands, SaveToAnotherFileProposesTheNameOfTheFileThatFailed) {
  Window x;
  const QString folder = x.Path("базы");
  const QString file = folder + Q("/урожай 2024.zip");
  ASSERT_TRUE(QDir().mkpath(folder));
  x.w.show();
  x.w.AskNewDatabaseFileName = [&](const QString&) { return file; };
  x.w.dxBarButton8->trigger();
  ASSERT_EQ(x.doc.DatabaseFile, file);
  ASSERT_TRUE(QDir(folder).removeRecursively());
  x.prompter.saveFailedAnswers = {TSaveFailedChoice::SaveElsewhere, TSaveFailedChoice::CloseWithoutSaving};

  TModalBoxes boxes;  // the save dialog, cancelled
  x.w.close();
  EXPECT_FALSE(x.w.isVisible());
  EXPECT_EQ(x.prompter.saveFailures.size(), 2);
  ASSERT_EQ(boxes.Seen().size(), 1);
  const TSeenBox dialog = boxes.Only();
  EXPECT_EQ(dialog.ObjectName, Q("SaveDatabaseDialog"));
  EXPECT_EQ(dialog.Title, Q("Сохранить базу данных"));
  EXPECT_EQ(QFileInfo(dialog.ProposedFile).fileName(), Q("урожай 2024.zip"));
  EXPECT_EQ(QFileInfo(dialog.ProposedFile).absolutePath(), x.dir.path());
  EXPECT_FALSE(QFileInfo::exists(folder));
}

// The message box of a failed save on closing, in the program's style: its
// four buttons with their captions whole, each returning its answer; Escape
// goes back to the program.
TEST(DatabaseCommands, SaveFailedQuestionOffersFourChoices) {
  TProgramLook look;
  const struct {
    const char* button;
    const char* caption;
    TSaveFailedChoice choice;
  } cases[] = {
      {"btnRetry", "Повторить", TSaveFailedChoice::Retry},
      {"btnSaveElsewhere", "Сохранить в другой файл ...", TSaveFailedChoice::SaveElsewhere},
      {"btnCloseWithoutSaving", "Закрыть без сохранения", TSaveFailedChoice::CloseWithoutSaving},
      {"btnBackToProgram", "Вернуться в программу", TSaveFailedChoice::BackToProgram},
      {nullptr, "Escape", TSaveFailedChoice::BackToProgram},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    TMessagePrompter prompter;
    QStringList cut;      // buttons whose caption does not fit
    QString pressed;      // the caption of the button pressed
    TModalBoxes boxes([&](QWidget* box) {
      for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->width() < b->sizeHint().width()) cut << b->text();
      if (!c.button) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      auto* button = box->findChild<QPushButton*>(Q(c.button));
      if (!button || !button->isEnabled()) return;  // left up: closed unanswered
      pressed = button->text();
      QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_EQ(prompter.AskSaveFailed(Q("Не удалось сохранить базу данных.")), c.choice);
    ASSERT_EQ(boxes.Seen().size(), 1);
    const TSeenBox box = boxes.Only();
    EXPECT_EQ(box.ClassName, Q("QMessageBox"));
    EXPECT_EQ(box.ObjectName, Q("SaveFailedQuestion"));
    EXPECT_EQ(box.Text, Q("Не удалось сохранить базу данных."));
    EXPECT_FALSE(box.ClosedByWatch) << "the button was there to press";
    if (c.button) {
      EXPECT_EQ(pressed, Q(c.caption));
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(Q(", ")).toStdString() << ": caption cut";
    EXPECT_EQ(box.Buttons.size(), 4);
    for (const char* caption : {"Повторить", "Сохранить в другой файл ...", "Закрыть без сохранения",
                                "Вернуться в программу"})
      EXPECT_TRUE(box.Buttons.contains(Q(caption))) << caption;
  }
}

// Closing the window over a database another window saved meanwhile: the
// question's three buttons, each doing what it says; Escape goes back.
TEST(DatabaseCommands, ClosingOverAnotherWindowsSaveAsksFirst) {
  TProgramLook look;
  enum class Saved { Nowhere, OverTheirs, Elsewhere };
  const struct {
    const char* button;  // null: Escape
    const char* caption;
    bool closes;
    Saved saved;
  } cases[] = {
      {"btnOverwrite", "Перезаписать", true, Saved::OverTheirs},
      {"btnSaveElsewhere", "Сохранить в другой файл ...", true, Saved::Elsewhere},
      {"btnBackToProgram", "Вернуться в программу", false, Saved::Nowhere},
      {nullptr, "Escape", false, Saved::Nowhere},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    QTemporaryDir dir;
    const QString file = dir.filePath(Q("database.zip"));
    const QString other = dir.filePath(Q("моя.zip"));
    CreateEmptyDatabaseArchive(file);
    TDocument doc;
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    TMessagePrompter prompter;
    TNutrivex w{doc};
    w.SetPrompter(&prompter);
    {
      TDocument before;
      before.SettingsFileName = doc.SettingsFileName;
      before.RecentFiles = QStringList{file};
      before.SaveSettings();
    }
    w.show();
    ASSERT_EQ(doc.DatabaseFile, file);
    const int theirs = doc.nxtgrdElements.RowCount() - 1;
    {
      // The other window removes one element and saves; this one removes two.
      TDocument another;
      another.LoadDatabaseArchive(file);
      another.nxtgrdElements.DeleteRow(another.nxtgrdElements.RowCount() - 1);
      another.SaveDatabaseArchive(file);
    }
    doc.nxtgrdElements.DeleteRow(0);
    doc.nxtgrdElements.DeleteRow(0);
    const int mine = doc.nxtgrdElements.RowCount();
    w.AskSaveDatabaseFileName = [&](const QString&, const QString&) { return other; };

    QStringList cut;  // captions shown cut
    QString pressed;
    // A second box, which should not come, is met too and fails the test.
    TModalBoxes boxes(
        [&](QWidget* shown) {
          auto* box = qobject_cast<QMessageBox*>(shown);
          if (!box) return;
          for (QAbstractButton* b : box->buttons())
            if (b->width() < b->sizeHint().width()) cut << b->text();
          if (!c.button) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
          }
          auto* button = box->findChild<QPushButton*>(Q(c.button));
          if (!button || !button->isEnabled()) return;
          pressed = button->text();
          QTest::mouseClick(button, Qt::LeftButton);
        },
        2);
    w.close();

    EXPECT_TRUE(AnsweredOneBox(boxes, Q("FileChangedQuestion")));
    EXPECT_EQ(pressed, c.button ? Q(c.caption) : QString());
    EXPECT_EQ(cut, QStringList());
    const QStringList captions = boxes.Only().Buttons;
    const QString question = boxes.Only().Text;
    EXPECT_EQ(captions.size(), 3);
    for (const char* caption : {"Перезаписать", "Сохранить в другой файл ...", "Вернуться в программу"})
      EXPECT_TRUE(captions.contains(Q(caption))) << caption;
    EXPECT_TRUE(question.contains(file)) << question.toStdString();
    EXPECT_EQ(w.isVisible(), !c.closes);
    TDocument check;
    check.LoadDatabaseArchive(file);
    EXPECT_EQ(check.nxtgrdElements.RowCount(), c.saved == Saved::OverTheirs ? mine : theirs);
    EXPECT_EQ(QFile::exists(other), c.saved == Saved::Elsewhere);
    if (c.saved == Saved::Elsewhere) {
      check.LoadDatabaseArchive(other);
      EXPECT_EQ(check.nxtgrdElements.RowCount(), mine);
    }
  }
}

// A message naming a path of any length stays within the screen, its text
// shown and its buttons whole: a long path is shortened in the middle.
TEST(DatabaseCommands, MessagesWithLongPathsStayWithinTheScreen) {
  TProgramLook look;
  const QString deep = Q("/tmp/") + QString(200000, u'a') + Q("/db.zip");
  QString nested = Q("/tmp");
  for (int i = 0; i < 40000; ++i) nested += Q("/папка");
  nested += Q("/db.zip");
  const struct {
    const char* what;
    std::function<void(TMessagePrompter&, const QString&)> ask;
  } boxes[] = {
      {"error", [](TMessagePrompter& p, const QString& t) { p.Error(t); }},
      {"information", [](TMessagePrompter& p, const QString& t) { p.Information(t); }},
      {"confirmation", [](TMessagePrompter& p, const QString& t) { p.Confirm(t); }},
      {"failed save", [](TMessagePrompter& p, const QString& t) { p.AskSaveFailed(t); }},
      {"file changed", [](TMessagePrompter& p, const QString& t) { p.AskFileChanged(t); }},
      {"merge mode", [](TMessagePrompter& p, const QString& t) { p.ChooseMergeMode(t); }},
  };
  for (const QString& path : {deep, nested}) {
    const QString text = Q("Не удалось сохранить базу данных \"") + path +
                         Q("\": слишком длинное имя файла.\n\nПовторить попытку?");
    for (const auto& b : boxes) {
      SCOPED_TRACE(b.what);
      SCOPED_TRACE(path.size());
      TMessagePrompter prompter;
      QStringList misfits;  // what the box showed out of its place or cut
      TModalBoxes boxes([&](QWidget* shown) {
        auto* box = qobject_cast<QMessageBox*>(shown);
        if (!box) return;
        const QRect screen = box->screen()->availableGeometry();
        if (!screen.contains(box->frameGeometry()))
          misfits << Q("the box, %1x%2").arg(box->frameGeometry().width()).arg(box->frameGeometry().height());
        if (box->buttons().isEmpty()) misfits << Q("no button");
        for (QAbstractButton* button : box->buttons()) {
          if (!button->isVisible()) misfits << button->text() + Q(": hidden");
          if (!box->rect().contains(QRect(button->mapTo(box, QPoint(0, 0)), button->size())))
            misfits << button->text() + Q(": outside the box");
          if (button->width() < button->sizeHint().width()) misfits << button->text() + Q(": cut");
        }
        QTest::keyClick(box, Qt::Key_Escape);
      });
      b.ask(prompter, text);
      ASSERT_EQ(boxes.Seen().size(), 1);
      EXPECT_EQ(boxes.Only().ClassName, Q("QMessageBox"));
      const QString shownText = boxes.Only().Text;
      EXPECT_TRUE(shownText.startsWith(Q("Не удалось сохранить базу данных \"/tmp/")));
      EXPECT_TRUE(shownText.contains(Q("/db.zip\": слишком длинное имя файла.")));
      EXPECT_TRUE(shownText.endsWith(Q("Повторить попытку?")));
      EXPECT_EQ(misfits, QStringList());
    }
  }
}

}  // namespace
