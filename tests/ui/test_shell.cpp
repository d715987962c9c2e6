// Showing the database file in the file manager: which call gets what.

#include <gtest/gtest.h>

#include "ui/unt_shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "document/document.h"
#include "net/unt_net_config.h"
#include "support/scripted_prompter.h"
#include "ui/unt_about_dialog.h"
#include "ui/unt_main_form.h"
#include "ui/unt_prompter_ui.h"

namespace {

// Replaces both outside calls for one test and records what they receive.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousShow = SetShowItemsCall([this](const QStringList& uris, const QString& startupId) {
      ++showCalls;
      shownUris = uris;
      shownStartupId = startupId;
      return showItemsAnswer;
    });
    previousOpen = SetOpenUrlCall([this](const QUrl& url) {
      openedUrls.append(url);
      return openUrlAnswer;
    });
  }
  void TearDown() override {
    SetShowItemsCall(previousShow);
    SetOpenUrlCall(previousOpen);
  }

  bool showItemsAnswer = true;
  bool openUrlAnswer = true;
  int showCalls = 0;
  QStringList shownUris;
  QString shownStartupId = QStringLiteral("unset");
  QList<QUrl> openedUrls;
  TShowItemsCall previousShow;
  TOpenUrlCall previousOpen;
};

TEST_F(ShellTest, FileManagerReceivesTheEncodedFileUrlAndNothingElseRuns) {
  // Spaces, Cyrillic and shell characters travel as a URL, never as a command.
  const QString path = QStringLiteral("/tmp/мои базы/база; rm -rf ~ 'x'.zip");
  ShowFileInFileManager(path);
  ASSERT_EQ(showCalls, 1);
  ASSERT_EQ(shownUris.size(), 1);
  EXPECT_TRUE(shownUris[0].startsWith(QStringLiteral("file:///tmp/")));
  EXPECT_FALSE(shownUris[0].contains(QLatin1Char(' ')));
  EXPECT_EQ(QUrl(shownUris[0]).toLocalFile(), path);
  EXPECT_TRUE(shownStartupId.isEmpty());
  EXPECT_TRUE(openedUrls.isEmpty());
}

TEST_F(ShellTest, RelativePathIsMadeAbsolute) {
  ShowFileInFileManager(QStringLiteral("database.zip"));
  ASSERT_EQ(shownUris.size(), 1);
  EXPECT_EQ(QUrl(shownUris[0]).toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("database.zip")));
}

TEST_F(ShellTest, FolderIsOpenedWhenTheFileManagerCallFails) {
  showItemsAnswer = false;
  EXPECT_TRUE(ShowFileInFileManager(QStringLiteral("/tmp/мои базы/database.zip")));
  EXPECT_EQ(showCalls, 1);
  ASSERT_EQ(openedUrls.size(), 1);
  EXPECT_TRUE(openedUrls[0].isLocalFile());
  EXPECT_EQ(openedUrls[0].toLocalFile(), QStringLiteral("/tmp/мои базы"));

  openUrlAnswer = false;
  EXPECT_FALSE(ShowFileInFileManager(QStringLiteral("/tmp/мои базы/database.zip"))) << "nothing could show it";
}

TEST_F(ShellTest, EmptyPathDoesNothing) {
  ShowFileInFileManager(QString());
  EXPECT_EQ(showCalls, 0);
  EXPECT_TRUE(openedUrls.isEmpty());
}

TEST_F(ShellTest, EmptyReplacementRestoresTheDefaultCall) {
  const TShowItemsCall mine = SetShowItemsCall(nullptr);
  ASSERT_TRUE(static_cast<bool>(mine));
  const TShowItemsCall restored = SetShowItemsCall(mine);
  EXPECT_TRUE(static_cast<bool>(restored));
  // The restored default is the D-Bus call, not the test's function.
  EXPECT_NE(restored.target<bool (*)(const QStringList&, const QString&)>(), nullptr);
}

// PATH holds only a folder of the test's own, with a fake "xdg-open" that
// runs `script` (none when empty); the old PATH comes back afterwards.
class FakeOpener {
 public:
  explicit FakeOpener(const QByteArray& script) : m_path(qgetenv("PATH")) {
    if (!script.isEmpty()) {
      QFile file(m_dir.filePath(QStringLiteral("xdg-open")));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("#!/bin/sh\n" + script + "\n");
      file.close();
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(m_dir.path()));
  }
  ~FakeOpener() { qputenv("PATH", m_path); }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;
  // What the fake wrote to "args" (its arguments, one a line).
  QString Arguments() const {
    QFile file(m_dir.filePath(QStringLiteral("args")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  QString Dir() const { return m_dir.path(); }

 private:
  QTemporaryDir m_dir;
  QByteArray m_path;
};

// The opener's outcome is seen: missing, or an exit status other than 0
// within the wait, is a failure; one still at work after the wait is not.
TEST(DesktopOpener, FailureOfTheOpenerIsSeen) {
  const struct {
    const char* what;
    QByteArray script;  // empty: no xdg-open on PATH
    bool opened;
  } cases[] = {
      {"no opener", QByteArray(), false},
      {"opener exits with 3", "printf '%s\\n' \"$@\" > \"${0%/*}/args\"; exit 3", false},
      {"opener exits with 0", "printf '%s\\n' \"$@\" > \"${0%/*}/args\"; exit 0", true},
      {"opener killed", "kill -9 $$", false},
      {"opener still at work after the wait", "printf '%s\\n' \"$@\" > \"${0%/*}/args\"; exec /bin/sleep 2",
       true},
  };
  const QString folder = QStringLiteral("/tmp/мои базы; rm -rf ~");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeOpener fake(c.script);
    EXPECT_EQ(RunDesktopOpener(QUrl::fromLocalFile(folder), 300), c.opened);
    if (!c.script.isEmpty() && c.script.contains("args")) {
      // One argument, the path as it stands: no shell in between.
      EXPECT_EQ(fake.Arguments(), folder + QLatin1Char('\n'));
    }
  }
  FakeOpener web("printf '%s\\n' \"$@\" > \"${0%/*}/args\"; exit 0");
  EXPECT_TRUE(RunDesktopOpener(QUrl(QStringLiteral("https://forum.example.org/forum/viewtopic.php?f=1&t=2#p3"))));
  EXPECT_EQ(web.Arguments(), QStringLiteral("https://forum.example.org/forum/viewtopic.php?f=1&t=2#p3\n"));
}

// The database folder and the forum address go to the desktop's opener;
// with no opener that works, each is named in one message, to be copied
// from it.
TEST(DesktopOpener, WhatCouldNotBeOpenedIsNamedInAMessage) {
  const QString folder = QStringLiteral("/tmp/мои базы");
  const struct {
    const char* what;
    QByteArray script;
    int messages;
  } cases[] = {
      {"xdg-open works", "printf '%s\\n' \"$@\" >> \"${0%/*}/args\"; exit 0", 0},
      {"xdg-open exits with 3", "exit 3", 1},
      {"no xdg-open", QByteArray(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeOpener fake(c.script);
    // No file manager on the session bus either.
    const TShowItemsCall show = SetShowItemsCall([](const QStringList&, const QString&) { return false; });
    {
      TDocument doc;
      TScriptedPrompter prompter;
      TNutrivex w{doc};
      w.SetPrompter(&prompter);
      doc.DatabaseFile = folder + QStringLiteral("/database.zip");
      w.dxBarButton4->trigger();
      ASSERT_EQ(prompter.errors.size(), c.messages);
      if (c.messages) {
        EXPECT_TRUE(prompter.errors[0].contains(QLatin1Char('"') + folder + QLatin1Char('"')))
            << prompter.errors[0].toStdString();
      }
    }
    SetShowItemsCall(show);
    {
      TfrmAboutDlg box;
      TScriptedPrompter prompter;
      box.SetPrompter(&prompter);
      box.show();
      ASSERT_TRUE(box.Button3->isEnabled());
      QTest::mouseClick(box.Button3, Qt::LeftButton);
      ASSERT_EQ(prompter.errors.size(), c.messages);
      if (c.messages) {
        EXPECT_TRUE(prompter.errors[0].contains(QStringLiteral("\n") + ForumTopicUrl()))
            << prompter.errors[0].toStdString();
      }
    }
    if (!c.messages) {
      EXPECT_EQ(fake.Arguments(), folder + QLatin1Char('\n') + QUrl(ForumTopicUrl()).toString(QUrl::FullyEncoded) +
                                      QLatin1Char('\n'));
    }
  }
}

// Messages can be selected, so that a path or an address can be copied.
TEST(DesktopOpener, MessageTextCanBeSelected) {
  TMessagePrompter prompter;
  Qt::TextInteractionFlags flags;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    flags = box->textInteractionFlags();
    box->accept();
  });
  prompter.Error(QStringLiteral("Не удалось открыть каталог \"/tmp/x\"."));
  EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
  EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByKeyboard));
}

}  // namespace
