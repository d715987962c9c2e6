// Showing the database file in the file manager and an address in the
// browser: which call gets what, and that nothing waits for the opener.

#include <gtest/gtest.h>

#include "ui/unt_shell.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QUuid>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>
#include <utility>

#include "document/document.h"
#include "net/unt_net_config.h"
#include "support/modal_boxes.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "ui/unt_about_dialog.h"
#include "ui/unt_main_form.h"
#include "ui/unt_prompter_ui.h"

namespace {

// Replaces both outside calls for one test and records what they receive.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousShow = SetShowItemsCall([this](const QStringList& uris, const QString& startupId, TOpenerDone done) {
      ++showCalls;
      shownUris = uris;
      shownStartupId = startupId;
      if (answerShowItemsLater) {
        pendingShow = std::move(done);
      } else {
        done(showItemsAnswer);
      }
    });
    previousOpen = SetOpenUrlCall([this](const QUrl& url, TOpenerDone done) {
      openedUrls.append(url);
      done(openUrlAnswer);
    });
  }
  void TearDown() override {
    SetShowItemsCall(previousShow);
    SetOpenUrlCall(previousOpen);
  }

  bool showItemsAnswer = true;
  bool answerShowItemsLater = false;  // the file manager's answer waits in pendingShow
  TOpenerDone pendingShow;
  bool openUrlAnswer = true;
  int showCalls = 0;
  QStringList shownUris;
  QString shownStartupId = QStringLiteral("unset");
  QList<QUrl> openedUrls;
  TShowItemsCall previousShow;
  TOpenUrlCall previousOpen;
  TDesktopOpener opener;
  QSignalSpy opened{&opener, &TDesktopOpener::opened};
  QSignalSpy failed{&opener, &TDesktopOpener::failed};
};

TEST_F(ShellTest, FileManagerReceivesTheEncodedFileUrlAndNothingElseRuns) {
  // Spaces, Cyrillic and shell characters travel as a URL, never as a command.
  const QString path = QStringLiteral("/tmp/мои базы/база; rm -rf ~ 'x'.zip");
  opener.ShowFile(path);
  ASSERT_EQ(showCalls, 1);
  ASSERT_EQ(shownUris.size(), 1);
  EXPECT_TRUE(shownUris[0].startsWith(QStringLiteral("file:///tmp/")));
  EXPECT_FALSE(shownUris[0].contains(QLatin1Char(' ')));
  EXPECT_EQ(QUrl(shownUris[0]).toLocalFile(), path);
  EXPECT_TRUE(shownStartupId.isEmpty());
  EXPECT_TRUE(openedUrls.isEmpty());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0].toString(), QStringLiteral("/tmp/мои базы"));
  EXPECT_TRUE(failed.isEmpty());
}

TEST_F(ShellTest, RelativePathIsMadeAbsolute) {
  opener.ShowFile(QStringLiteral("database.zip"));
  ASSERT_EQ(shownUris.size(), 1);
  EXPECT_EQ(QUrl(shownUris[0]).toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("database.zip")));
}

TEST_F(ShellTest, FolderIsOpenedWhenTheFileManagerCallFails) {
  showItemsAnswer = false;
  opener.ShowFile(QStringLiteral("/tmp/мои базы/database.zip"));
  EXPECT_EQ(showCalls, 1);
  ASSERT_EQ(openedUrls.size(), 1);
  EXPECT_TRUE(openedUrls[0].isLocalFile());
  EXPECT_EQ(openedUrls[0].toLocalFile(), QStringLiteral("/tmp/мои базы"));
  EXPECT_EQ(opened.size(), 1);

  openUrlAnswer = false;
  opener.ShowFile(QStringLiteral("/tmp/мои базы/database.zip"));
  ASSERT_EQ(failed.size(), 1) << "nothing could show it";
  EXPECT_EQ(failed[0][0].toString(), QStringLiteral("/tmp/мои базы"));
  EXPECT_EQ(opened.size(), 1);
}

// The file manager's refusal that comes after the opener has gone (its
// window closed) opens nothing.
TEST_F(ShellTest, AnAnswerAfterTheOpenerHasGoneDoesNothing) {
  answerShowItemsLater = true;
  auto gone = std::make_unique<TDesktopOpener>();
  gone->ShowFile(QStringLiteral("/tmp/мои базы/database.zip"));
  gone.reset();
  ASSERT_TRUE(pendingShow);
  std::exchange(pendingShow, nullptr)(false);
  EXPECT_TRUE(openedUrls.isEmpty());
}

TEST_F(ShellTest, EmptyPathDoesNothing) {
  opener.ShowFile(QString());
  EXPECT_EQ(showCalls, 0);
  EXPECT_TRUE(openedUrls.isEmpty());
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(failed.isEmpty());
}

TEST_F(ShellTest, EmptyReplacementRestoresTheDefaultCall) {
  const TShowItemsCall mine = SetShowItemsCall(nullptr);
  ASSERT_TRUE(static_cast<bool>(mine));
  const TShowItemsCall restored = SetShowItemsCall(mine);
  EXPECT_TRUE(static_cast<bool>(restored));
  // The restored default is the D-Bus call, not the test's function.
  EXPECT_NE((restored.target<void (*)(const QStringList&, const QString&, TOpenerDone)>()), nullptr);
}

// No file manager on the session bus.
void NoFileManager(const QStringList&, const QString&, TOpenerDone done) { done(false); }

// A file manager of the test's own, reached over a peer-to-peer D-Bus
// connection (no bus daemon). It is served on the test's thread, so it
// sees a request only while that thread processes events. It notes the
// arguments of each ShowItems request and answers as told, or holds the
// request until the test replies.
class FakeFileManager : public QDBusVirtualObject {
 public:
  enum class TAnswer { Reply, Refuse, Hold };

  FakeFileManager() {
    QObject::connect(&m_server, &QDBusServer::newConnection, &m_server, [this](const QDBusConnection& peer) {
      m_peer.emplace(peer);
      m_peer->registerVirtualObject(QString::fromLatin1(kPath), this);
    });
    m_client.emplace(QDBusConnection::connectToPeer(m_server.address(), QString::fromLatin1(kClientName)));
    EXPECT_TRUE(m_client->isConnected()) << m_client->lastError().message().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_peer.has_value(); }, 20'000)) << "the server never saw the client";
  }
  ~FakeFileManager() override {
    m_client.reset();
    QDBusConnection::disconnectFromPeer(QString::fromLatin1(kClientName));
    if (!m_peer) return;
    m_peer->unregisterObject(QString::fromLatin1(kPath));
    const QString name = m_peer->name();
    m_peer.reset();
    QDBusConnection::disconnectFromPeer(name);
  }
  FakeFileManager(const FakeFileManager&) = delete;
  FakeFileManager& operator=(const FakeFileManager&) = delete;

  // The program's end of the connection.
  QDBusConnection Client() const { return m_client.value_or(QDBusConnection(QString())); }
  void ReplyToHeld() {
    for (const QDBusMessage& request : std::exchange(m_held, {})) m_peer->send(request.createReply());
  }

  TAnswer Answer = TAnswer::Reply;
  QList<QVariantList> Requests;

  QString introspect(const QString&) const override { return QString(); }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.FileManager1") ||
        message.member() != QLatin1String("ShowItems"))
      return false;
    Requests << message.arguments();
    switch (Answer) {
      case TAnswer::Reply:
        connection.send(message.createReply());
        break;
      case TAnswer::Refuse:
        connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("refused")));
        break;
      case TAnswer::Hold:
        m_held << message;
        break;
    }
    return true;
  }

 private:
  static constexpr const char* kPath = "/org/freedesktop/FileManager1";
  static constexpr const char* kClientName = "nv-test-file-manager";
  // An abstract socket: nothing is written anywhere.
  QDBusServer m_server{QStringLiteral("unix:abstract=nv-test-") + QUuid::createUuid().toString(QUuid::Id128)};
  std::optional<QDBusConnection> m_client, m_peer;
  QList<QDBusMessage> m_held;
};

// Both outside calls put back when the test's own go out of scope.
struct RestoreOutsideCalls {
  TShowItemsCall show;
  TOpenUrlCall open;
  ~RestoreOutsideCalls() {
    SetShowItemsCall(show);
    SetOpenUrlCall(open);
  }
};

// "Открыть каталог c базой данных" sends the file manager's D-Bus request
// and goes on at once: the window's thread serves the file manager while
// the answer is awaited. The answer decides; a refusal, or no answer
// within the time-out, opens the folder instead, as before.
TEST(FileManagerRequest, TheWindowGoesOnUntilTheAnswerDecides) {
  using A = FakeFileManager::TAnswer;
  const struct {
    const char* what;
    A answer;
    bool replyLater;  // the test replies to the held request
    int timeoutMs;
    bool folderOpened;
  } cases[] = {
      {"answers once asked", A::Hold, true, 20'000, false},
      {"refuses", A::Refuse, false, 20'000, true},
      {"never answers", A::Hold, false, 300, true},
  };
  const QString folder = QStringLiteral("/tmp/мои базы");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileManager fileManager;
    fileManager.Answer = c.answer;
    QStringList folders;  // handed to the opener
    const RestoreOutsideCalls restore{
        SetShowItemsCall([&fileManager, &c](const QStringList& uris, const QString& startupId, TOpenerDone done) {
          FileManagerShowItemsDBus(fileManager.Client(), uris, startupId, std::move(done), c.timeoutMs);
        }),
        SetOpenUrlCall([&folders](const QUrl& url, TOpenerDone done) {
          folders << url.toString();
          done(true);
        })};
    TDocument doc;
    TScriptedPrompter prompter;
    TNutrivex w{doc};
    w.SetPrompter(&prompter);
    auto* opener = w.findChild<TDesktopOpener*>();
    ASSERT_NE(opener, nullptr);
    QSignalSpy shown(opener, &TDesktopOpener::opened);
    doc.DatabaseFile = folder + QStringLiteral("/database.zip");
    ASSERT_TRUE(w.dxBarButton4->isEnabled());
    w.dxBarButton4->trigger();
    EXPECT_TRUE(shown.isEmpty()) << "the command waited for the answer";
    EXPECT_TRUE(folders.isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&fileManager] { return !fileManager.Requests.isEmpty(); }, 20'000));
    ASSERT_EQ(fileManager.Requests.size(), 1);
    EXPECT_EQ(fileManager.Requests[0],
              (QVariantList{QStringList{QUrl::fromLocalFile(doc.DatabaseFile).toString(QUrl::FullyEncoded)},
                            QString()}));
    if (c.replyLater) {
      EXPECT_TRUE(shown.isEmpty());
      fileManager.ReplyToHeld();
    }
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); }, 20'000));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0][0].toString(), folder);
    EXPECT_EQ(folders, c.folderOpened ? QStringList{QUrl::fromLocalFile(folder).toString()} : QStringList());
    EXPECT_TRUE(prompter.errors.isEmpty());
  }

  // Without a connection the request fails before the call returns.
  std::optional<bool> outcome;
  FileManagerShowItemsDBus(QDBusConnection(QStringLiteral("nv-not-connected")), {QStringLiteral("file:///tmp/x")},
                           QString(), [&outcome](bool ok) { outcome = ok; });
  EXPECT_EQ(outcome, std::optional<bool>(false));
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
  // Lets a fake that waits for the file "go" (kWaitForGo) go on.
  void Go() const { QFile(m_dir.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly); }

 private:
  QTemporaryDir m_dir;
  QByteArray m_path;
};

// A script line that writes the arguments, then waits (at most about 20 s)
// until the test lets it go on.
const QByteArray kWaitForGo =
    "printf '%s\\n' \"$@\" > \"${0%/*}/args\"; i=0; "
    "while [ ! -e \"${0%/*}/go\" ] && [ $i -lt 1000 ]; do /bin/sleep 0.02; i=$((i+1)); done; ";

// The opener's outcome for `url`, once it is known (false also when it never
// comes).
bool OpenerOutcome(const QUrl& url, int waitMs = kOpenerWaitMs) {
  std::optional<bool> outcome;
  StartDesktopOpener(url, [&outcome](bool ok) { outcome = ok; }, waitMs);
  EXPECT_TRUE(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 20'000)) << "no outcome";
  return outcome.value_or(false);
}

// Only a local file by its absolute path and a web address reach the
// opener; anything else is refused before anything runs.
TEST(DesktopOpener, ArgumentIsAnAbsolutePathOrAWebAddress) {
  const struct {
    const char* what;
    QUrl url;
    QString argument;  // empty: refused
  } cases[] = {
      {"absolute path", QUrl::fromLocalFile(QStringLiteral("/tmp/мои базы; rm -rf ~")),
       QStringLiteral("/tmp/мои базы; rm -rf ~")},
      {"absolute path of a folder named like an option", QUrl::fromLocalFile(QStringLiteral("/-h")),
       QStringLiteral("/-h")},
      {"https address", QUrl(QStringLiteral("https://forum.example.org/viewtopic.php?f=1&t=2#p3")),
       QStringLiteral("https://forum.example.org/viewtopic.php?f=1&t=2#p3")},
      {"http address", QUrl(QStringLiteral("http://127.0.0.1:8080/a b")),
       QStringLiteral("http://127.0.0.1:8080/a%20b")},
      {"relative path", QUrl::fromLocalFile(QStringLiteral("bases/database.zip")), QString()},
      {"relative path like an option", QUrl::fromLocalFile(QStringLiteral("--help")), QString()},
      {"option", QUrl(QStringLiteral("--version")), QString()},
      {"option with a value", QUrl(QStringLiteral("-e")), QString()},
      {"empty", QUrl(), QString()},
      {"web address without a host", QUrl(QStringLiteral("http:///etc/passwd")), QString()},
      {"ftp", QUrl(QStringLiteral("ftp://example.org/list.txt")), QString()},
      {"mail", QUrl(QStringLiteral("mailto:user@example.org")), QString()},
      {"script", QUrl(QStringLiteral("javascript:alert(1)")), QString()},
      {"another handler", QUrl(QStringLiteral("smb://server/share")), QString()},
  };
  FakeOpener fake("printf '%s\\n' \"$@\" >> \"${0%/*}/args\"; exit 0");
  QString expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DesktopOpenerArgument(c.url), c.argument);
    if (c.argument.isEmpty()) {
      // Refused at once, before anything runs.
      bool told = false, result = true;
      StartDesktopOpener(c.url, [&](bool ok) {
        told = true;
        result = ok;
      });
      EXPECT_TRUE(told);
      EXPECT_FALSE(result);
    } else {
      EXPECT_TRUE(OpenerOutcome(c.url));
      expected += c.argument + QLatin1Char('\n');
    }
  }
  EXPECT_EQ(fake.Arguments(), expected) << "the refused ones never reached the opener";
}

// The opener's outcome is seen: missing, or an exit status other than 0
// within the wait, is a failure; one still at work after the wait is not.
// The caller never waits for it.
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
    EXPECT_EQ(OpenerOutcome(QUrl::fromLocalFile(folder), 300), c.opened);
    if (!c.script.isEmpty() && c.script.contains("args")) {
      // One argument, the path as it stands: no shell in between.
      EXPECT_EQ(fake.Arguments(), folder + QLatin1Char('\n'));
    }
  }

  // The call returns while the opener runs; its failure comes afterwards.
  FakeOpener slow(kWaitForGo + "exit 3");
  std::optional<bool> outcome;
  StartDesktopOpener(QUrl::fromLocalFile(folder), [&outcome](bool ok) { outcome = ok; }, 30'000);
  EXPECT_FALSE(outcome.has_value());
  slow.Go();
  ASSERT_TRUE(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 20'000));
  EXPECT_FALSE(*outcome);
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
    const TShowItemsCall show = SetShowItemsCall(NoFileManager);
    {
      TDocument doc;
      TScriptedPrompter prompter;
      TNutrivex w{doc};
      w.SetPrompter(&prompter);
      auto* opener = w.findChild<TDesktopOpener*>();
      ASSERT_NE(opener, nullptr);
      QSignalSpy outcomes(opener, &TDesktopOpener::opened);
      QSignalSpy failures(opener, &TDesktopOpener::failed);
      doc.DatabaseFile = folder + QStringLiteral("/database.zip");
      ASSERT_TRUE(w.dxBarButton4->isEnabled());
      w.dxBarButton4->trigger();
      EXPECT_TRUE(QTest::qWaitFor([&] { return outcomes.size() + failures.size() == 1; }, 20'000));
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
      auto* opener = box.findChild<TDesktopOpener*>();
      ASSERT_NE(opener, nullptr);
      QSignalSpy outcomes(opener, &TDesktopOpener::opened);
      QSignalSpy failures(opener, &TDesktopOpener::failed);
      ASSERT_TRUE(box.Button3->isEnabled());
      QTest::mouseClick(box.Button3, Qt::LeftButton);
      EXPECT_TRUE(QTest::qWaitFor([&] { return outcomes.size() + failures.size() == 1; }, 20'000));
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

// The window goes on while the opener runs: the command returns at once,
// and the opener's failure is told when it comes.
TEST(DesktopOpener, WindowsGoOnWhileTheOpenerRuns) {
  FakeOpener fake(kWaitForGo + "exit 3");
  const TShowItemsCall show = SetShowItemsCall(NoFileManager);
  {
    TDocument doc;
    TScriptedPrompter prompter;
    TNutrivex w{doc};
    w.SetPrompter(&prompter);
    doc.DatabaseFile = QStringLiteral("/tmp/мои базы/database.zip");
    ASSERT_TRUE(w.dxBarButton4->isEnabled());
    w.dxBarButton4->trigger();
    EXPECT_TRUE(prompter.errors.isEmpty()) << "told before the opener ended";
    fake.Go();
    EXPECT_TRUE(QTest::qWaitFor([&prompter] { return !prompter.errors.isEmpty(); }, 20'000));
  }
  SetShowItemsCall(show);
  QFile::remove(QDir(fake.Dir()).filePath(QStringLiteral("go")));
  {
    TfrmAboutDlg box;
    TScriptedPrompter prompter;
    box.SetPrompter(&prompter);
    box.show();
    ASSERT_TRUE(box.Button3->isEnabled());
    QTest::mouseClick(box.Button3, Qt::LeftButton);
    EXPECT_TRUE(prompter.errors.isEmpty()) << "told before the opener ended";
    fake.Go();
    EXPECT_TRUE(QTest::qWaitFor([&prompter] { return !prompter.errors.isEmpty(); }, 20'000));
  }
}

// Messages can be selected, so that a path or an address can be copied.
TEST(DesktopOpener, MessageTextCanBeSelected) {
  TMessagePrompter prompter;
  Qt::TextInteractionFlags flags;
  TModalBoxes boxes([&flags](QWidget* box) {
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
      flags = message->textInteractionFlags();
      QTest::keyClick(message, Qt::Key_Return);
    }
  });
  prompter.Error(QStringLiteral("Не удалось открыть каталог \"/tmp/x\"."));
  ASSERT_EQ(boxes.Seen().size(), 1);
  EXPECT_EQ(boxes.Only().ClassName, QStringLiteral("QMessageBox"));
  EXPECT_EQ(boxes.Only().Text, QStringLiteral("Не удалось открыть каталог \"/tmp/x\"."));
  EXPECT_FALSE(boxes.Only().ClosedByWatch) << "Enter closes it";
  EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
  EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByKeyboard));
}

}  // namespace
