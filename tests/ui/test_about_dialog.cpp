// The about box: the update check as the user runs it against a server of
// the test's own on 127.0.0.1, its status line, one check at a time, and the
// forum button.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>
#include <optional>

#include "net/unt_net_config.h"
#include "net/unt_update_check.h"
#include "support/local_http_server.h"
#include "support/net_config_guard.h"
#include "support/test_support.h"
#include "ui/unt_about_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_shell.h"
#include "support/program_look.h"
#include "support/scripted_prompter.h"
#include "document/document.h"

namespace {

struct AboutBox {
  TLocalHttpServer server;
  TNetConfigGuard restore;
  TfrmAboutDlg box;
  AboutBox() {
    NetConfig().UpdateHost = server.Host();
    box.show();
  }
  // "Проверить обновления ..." clicked as the user does; the status line after it.
  QString Check() {
    EXPECT_TRUE(box.Button2->isEnabled());
    QTest::mouseClick(box.Button2, Qt::LeftButton);
    return box.Panel1->text();
  }
  void ShortenTimeOut(int ms) {
    box.UpdateRequest = [ms] {
      THttpRequest r = UpdateCheckRequest();
      r.ConnectTimeoutMs = ms;
      r.TotalTimeoutMs = ms;
      return r;
    };
  }
};

TEST(AboutBox, StatusLineAfterACheck) {
  AboutBox x;
  using S = TLocalHttpServer;
  const struct {
    const char* what;
    S::TReply reply;
    QString status;
    bool prefixOnly = false;  // a failure followed by the client's own text
  } cases[] = {
      {"newer build", S::Page("nutrivex:15"), kUpdateNewVersionText},
      {"same build", S::Page("nutrivex:14"), kUpdateLatestVersionText},
      {"older build", S::Page("nutrivex:9"), kUpdateLatestVersionText},
      {"marker on the second line", S::Page("Nutrivex\r\nnutrivex:15"), kUpdateLatestVersionText},
      {"line break after the number", S::Page("nutrivex:15\r\n"), kUpdateLatestVersionText},
      {"no marker", S::Page("<html>moved</html>"), kUpdateCheckingText},
      {"404", S::Status(404, "Not Found"), Q("Failed : 404 Not Found")},
      {"401 is a failure too", S::Status(401, "Unauthorized"), Q("Failed : 401 Unauthorized")},
      {"markup in the reason", S::Status(500, "<b>Oops</b>"), Q("Failed : 500 <b>Oops</b>")},
      {"body over 1 MiB", S::Page("nutrivex:15" + QByteArray((1 << 20), ' ')), Q("Failed : 0 "), true},
  };
  for (const auto& c : cases) {
    x.server.Serve("/svn/wiki/i.txt", c.reply);
    const QString status = x.Check();
    if (c.prefixOnly) {
      EXPECT_TRUE(status.startsWith(c.status)) << c.what << ": " << status.toStdString();
      EXPECT_GT(status.size(), c.status.size()) << c.what;
    } else {
      EXPECT_EQ(status, c.status) << c.what;
    }
  }
  EXPECT_EQ(x.box.Panel1->textFormat(), Qt::PlainText);
  EXPECT_EQ(x.server.Requests().size(), qsizetype(std::size(cases)));
}

TEST(AboutBox, SilentServerFailsAfterTheTimeOutAndOneCheckRunsAtATime) {
  AboutBox x;
  x.ShortenTimeOut(1500);
  x.server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Stalled());
  bool sawWait = false, enabledWhileWaiting = true;
  QString waitingText, textAfterSecondTry;
  // While the request waits, the window answers: the button is disabled and
  // neither a click nor the handler starts a second request.
  QTimer::singleShot(0, &x.box, [&] {
    sawWait = true;
    enabledWhileWaiting = x.box.Button2->isEnabled();
    waitingText = x.box.Panel1->text();
    QTest::mouseClick(x.box.Button2, Qt::LeftButton);
    x.box.Button2Click();
    textAfterSecondTry = x.box.Panel1->text();
  });
  const QString status = x.Check();
  ASSERT_TRUE(sawWait);
  EXPECT_FALSE(enabledWhileWaiting);
  EXPECT_EQ(waitingText, kUpdateCheckingText);
  EXPECT_EQ(textAfterSecondTry, kUpdateCheckingText);
  EXPECT_TRUE(status.startsWith(Q("Failed : 0 "))) << status.toStdString();
  EXPECT_GT(status.size(), Q("Failed : 0 ").size());
  EXPECT_EQ(x.server.Requests().size(), 1);
  EXPECT_TRUE(x.box.Button2->isEnabled());

  // Nothing listening: the transport error's text.
  NetConfig().UpdateHost = Q("127.0.0.1:") + QString::number(UnusedLocalPort());
  const QString refused = x.Check();
  EXPECT_TRUE(refused.startsWith(Q("Failed : 0 "))) << refused.toStdString();
  EXPECT_GT(refused.size(), Q("Failed : 0 ").size());
}

TEST(AboutBox, LongServerTextStaysInsideTheStatusLine) {
  AboutBox x;
  QApplication::processEvents();
  const QSize size = x.box.size();
  const QByteArray reason = "Internal " + QByteArray(3000, 'x');
  x.server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Status(500, reason));
  EXPECT_EQ(x.Check(), Q("Failed : 500 ") + QString::fromLatin1(reason));
  QApplication::processEvents();
  EXPECT_EQ(x.box.size(), size) << "the box keeps its size";
  EXPECT_LE(x.box.Panel1->width(), size.width());
}

// A status line a little wider than the panel, as a failed connection
// gives: cut at its end, its start kept, the whole text as the tool tip.
TEST(AboutBox, LongStatusLineIsCutAtItsEnd) {
  AboutBox x;
  QApplication::processEvents();
  const QSize size = x.box.size();
  const QFontMetrics metrics = x.box.Panel1->fontMetrics();
  const int room = x.box.Panel1->contentsRect().width();
  QByteArray reason = "Failed to connect to nutrivex.example.org port 80";
  while (metrics.horizontalAdvance(Q("Failed : 500 ") + QString::fromLatin1(reason)) <= room + 30) reason += " x";
  x.server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Status(500, reason));
  const QString whole = Q("Failed : 500 ") + QString::fromLatin1(reason);
  EXPECT_EQ(x.Check(), whole);
  QApplication::processEvents();

  const QString shown = x.box.Panel1->ShownText();
  EXPECT_TRUE(shown.startsWith(Q("Failed : 500 Failed to connect"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(shown), room);
  EXPECT_EQ(x.box.Panel1->toolTip(), whole);
  EXPECT_EQ(x.box.size(), size) << "the box keeps its size";

  // A short text is shown whole.
  x.server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Page("nutrivex:15"));
  EXPECT_EQ(x.Check(), kUpdateNewVersionText);
  EXPECT_EQ(x.box.Panel1->ShownText(), kUpdateNewVersionText);
}

// Closing the box while its check waits ends the check, and "О программе"
// opens the box again at once, while the check is still unwinding.
TEST(AboutBox, ClosingTheBoxEndsItsCheckAndItOpensAgainAtOnce) {
  AboutBox x;
  x.box.hide();
  // Long enough that a check that goes on after the closing is told apart.
  x.ShortenTimeOut(5000);
  x.server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Stalled());
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  w.SetPrompter(&prompter);
  struct TRestore {
    TfrmAboutDlg* previous = Forms().frmAboutDlg;
    ~TRestore() { Forms().frmAboutDlg = previous; }
  } restore;
  Forms().frmAboutDlg = &x.box;

  bool reopenedWhileWaiting = false, closedWhileWaiting = false;
  bool waited = false;
  // On the server's thread: the request has arrived; the rest runs in the
  // check's wait.
  x.server.OnRequest([&](const QByteArray&) {
    QMetaObject::invokeMethod(
        &x.box,
        [&] {
          waited = true;
          QTest::mouseClick(x.box.Button1, Qt::LeftButton);
          closedWhileWaiting = !x.box.isVisible();
          w.dxBarButton3->trigger();
          reopenedWhileWaiting = x.box.isVisible();
        },
        Qt::QueuedConnection);
  });
  bool checked = false;
  QString status;
  QTimer::singleShot(0, &x.box, [&] {
    status = x.Check();
    checked = true;
  });
  w.dxBarButton3->trigger();
  while (!checked) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  x.server.OnRequest(nullptr);

  EXPECT_TRUE(waited);
  EXPECT_TRUE(closedWhileWaiting);
  EXPECT_TRUE(reopenedWhileWaiting);
  EXPECT_EQ(status, kUpdateCheckInterruptedText) << status.toStdString();
  EXPECT_TRUE(x.box.isVisible());
  EXPECT_TRUE(x.box.isModal());
  EXPECT_TRUE(x.box.Button2->isEnabled());
  EXPECT_TRUE(prompter.errors.isEmpty());

  // The next check runs as usual.
  x.server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Page("nutrivex:15"));
  EXPECT_EQ(x.Check(), kUpdateNewVersionText);
}

// Answers the update file at once and notes when the client has closed the
// connection: the check's transfer is then over, whatever the box has yet
// to hear of it.
class TAnsweringService : public TLocalTcpService {
 public:
  explicit TAnsweringService(const QByteArray& body) {
    Start([this, body](QTcpSocket* socket) {
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { FClientClosed = true; });
      ReadRequestHead(socket, [socket, body](const QByteArray&, const QByteArray&) {
        socket->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
      });
    });
  }
  ~TAnsweringService() override { Stop(); }
  bool ClientClosed() const { return FClientClosed; }

 private:
  std::atomic<bool> FClientClosed{false};
};

// The box closed when its check had the answer but had not shown it yet:
// the check keeps its verdict.
TEST(AboutBox, ClosingTheBoxAfterTheAnswerKeepsTheVerdict) {
  TAnsweringService service("nutrivex:15");
  TNetConfigGuard restore;
  NetConfig().UpdateHost = Q("127.0.0.1:") + QString::number(service.Port());
  TfrmAboutDlg box;
  box.show();
  bool answered = false;
  // In the check's wait: holds it until the transfer is over, then the user
  // closes the box before the wait has ended.
  QTimer::singleShot(0, &box, [&] {
    for (int i = 0; i < 2000 && !service.ClientClosed(); ++i) QThread::msleep(5);
    answered = service.ClientClosed();
    QThread::msleep(200);  // the transfer hands its result over
    QTest::mouseClick(box.Button1, Qt::LeftButton);
  });
  ASSERT_TRUE(box.Button2->isEnabled());
  QTest::mouseClick(box.Button2, Qt::LeftButton);
  ASSERT_TRUE(answered);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.Panel1->text(), kUpdateNewVersionText);
  EXPECT_TRUE(box.Button2->isEnabled());
}

TEST(AboutBox, ShowingAgainSetsTheVersionAndKeepsTheLastStatus) {
  AboutBox x;
  x.server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Page("nutrivex:15"));
  ASSERT_EQ(x.Check(), kUpdateNewVersionText);
  QTest::mouseClick(x.box.Button1, Qt::LeftButton);
  EXPECT_FALSE(x.box.isVisible());
  x.box.AboutLabel1->clear();
  x.box.show();
  EXPECT_EQ(x.box.AboutLabel1->text(), Q("Nutrivex - 0.4 beta (Build 18)"));
  EXPECT_EQ(x.box.Panel1->text(), kUpdateNewVersionText);
}

TEST(AboutBox, ForumButtonOpensTheTopicInTheBrowser) {
  QList<QUrl> opened;
  const TOpenUrlCall previous = SetOpenUrlCall([&opened](const QUrl& url, TOpenerDone done) {
    opened << url;
    done(true);
  });
  {
    TfrmAboutDlg box;
    box.show();
    QTest::mouseClick(box.Button3, Qt::LeftButton);
  }
  SetOpenUrlCall(previous);
  ASSERT_EQ(opened.size(), 1);
  const QUrl& url = opened[0];
  EXPECT_EQ(url, QUrl(ForumTopicUrl()));
  EXPECT_EQ(url.scheme(), Q("https"));
  EXPECT_EQ(url.host(), NetConfig().ForumHost);
  EXPECT_EQ(url.path(), Q("/forum/viewtopic.php"));
  const QUrlQuery query(url);
  EXPECT_TRUE(query.hasQueryItem(Q("f")));
  EXPECT_TRUE(query.hasQueryItem(Q("t")));
  EXPECT_FALSE(url.fragment().isEmpty());
}

// The buttons keep the sizes the box is laid out with once the program's
// style sheet, which gives every push button a min-width, is applied:
// before the box is made, and after it is shown.
TEST(AboutBox, ButtonsKeepTheirWidthsUnderTheProgramStyle) {
  for (const bool styleFirst : {true, false}) {
    SCOPED_TRACE(styleFirst ? "style applied first" : "style applied to the shown box");
    std::optional<TProgramLook> look;
    if (styleFirst) look.emplace();
    TfrmAboutDlg box;
    box.show();
    if (!styleFirst) look.emplace();
    QApplication::processEvents();
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(box.Button1->width(), 106);
    EXPECT_EQ(box.Button1->height(), 25);
    for (QPushButton* b : {box.Button2, box.Button3}) {
      SCOPED_TRACE(b->objectName().toStdString());
      // 171 wide, wider only where the caption needs it.
      EXPECT_EQ(b->width(), std::max(171, b->sizeHint().width()));
      EXPECT_EQ(b->height(), 25);
    }
  }
}

}  // namespace
