// The update check: the marker rule on the file's text, the status line it
// gives, and the check against a server the test runs.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTimer>

#include "net/unt_net_config.h"
#include "net/unt_update_check.h"
#include "support/local_http_server.h"
#include "support/net_config_guard.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

TEST(UpdateRule, MarkerFollowedByTheBuildNumber) {
  struct Case {
    const char* text;
    TUpdateVerdict verdict;
  };
  using V = TUpdateVerdict;
  const Case cases[] = {
      {"nutrivex:15", V::Newer},
      {"nutrivex:14", V::Latest},          // not above the compared build
      {"nutrivex:9", V::Latest},
      {"nutrivex:100", V::Newer},
      {"nutrivex: 15", V::Newer},          // blanks before the number are allowed
      {"nutrivex:+15", V::Newer},
      {"nutrivex:15\r\n", V::Latest},      // anything after the digits: 0
      {"nutrivex:15 ", V::Latest},
      {"nutrivex:15a", V::Latest},
      {"nutrivex:0x1F", V::Latest},        // decimal only
      {"nutrivex:99999999999", V::Latest}, // beyond the integer range: 0
      {"nutrivex:", V::Latest},
      {"build list\r\nnutrivex:15", V::Latest},  // the 10th character on is no number
      {"nutrivex:15nutrivex:16", V::Latest},
      {"Nutrivex:15", V::NoMarker},        // the marker is compared with case
      {"<html>moved</html>", V::NoMarker},
      {"", V::NoMarker},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadUpdateVerdict(Q(c.text)), c.verdict) << c.text;
}

TEST(UpdateRule, StatusLineAfterTheRequest) {
  auto ok = [](const QByteArray& body) {
    THttpResult r;
    r.Outcome = THttpOutcome::Ok;
    r.StatusCode = 200;
    r.Reason = QStringLiteral("OK");
    r.Body = body;
    return r;
  };
  THttpResult notFound;
  notFound.Outcome = THttpOutcome::HttpError;
  notFound.StatusCode = 404;
  notFound.Reason = QStringLiteral("Not Found");
  notFound.Body = "nutrivex:15";  // a failed request stays a failure, whatever its page says
  THttpResult timedOut;
  timedOut.Outcome = THttpOutcome::TimedOut;
  timedOut.Reason = QStringLiteral("Operation timed out");

  THttpResult cancelled;
  cancelled.Outcome = THttpOutcome::Cancelled;
  cancelled.Reason = kHttpCancelledText;

  struct Case {
    const char* what;
    THttpResult result;
    QString status;
  };
  const Case cases[] = {
      {"newer", ok("nutrivex:15"), kUpdateNewVersionText},
      {"newer after a UTF-8 BOM", ok("\xEF\xBB\xBFnutrivex:15"), kUpdateNewVersionText},
      {"latest", ok("nutrivex:14"), kUpdateLatestVersionText},
      {"no marker keeps the checking text", ok("<html></html>"), kUpdateCheckingText},
      {"empty body", ok(""), kUpdateCheckingText},
      {"404", notFound, Q("Failed : 404 Not Found")},
      {"time-out", timedOut, Q("Failed : 0 Operation timed out")},
      {"ended by its owner", cancelled, kUpdateCheckInterruptedText},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdateStatusText(c.result), c.status) << c.what;
}

TEST(UpdateCheck, AgainstALocalServer) {
  TLocalHttpServer server;
  TNetConfigGuard restore;
  NetConfig().UpdateHost = server.Host();
  struct Case {
    const char* what;
    TLocalHttpServer::TReply reply;
    QString status;
  };
  TLocalHttpServer::TReply moved = TLocalHttpServer::Redirect("/new/i.txt");
  const Case cases[] = {
      {"newer", TLocalHttpServer::Page("nutrivex:15"), kUpdateNewVersionText},
      {"latest", TLocalHttpServer::Page("nutrivex:14"), kUpdateLatestVersionText},
      {"moved file", moved, kUpdateNewVersionText},
      {"404", TLocalHttpServer::Status(404, "Not Found"), Q("Failed : 404 Not Found")},
  };
  server.Serve("/new/i.txt", TLocalHttpServer::Page("nutrivex:16"));
  THttpClient client;
  for (const Case& c : cases) {
    server.Serve("/svn/wiki/i.txt", c.reply);
    EXPECT_EQ(UpdateStatusText(client.Get(UpdateCheckRequest())), c.status) << c.what;
  }

  // A server that never answers: the time-out, shortened here, gives the failure text.
  server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Stalled());
  THttpRequest request = UpdateCheckRequest();
  request.TotalTimeoutMs = 300;
  const QString status = UpdateStatusText(client.Get(request));
  EXPECT_TRUE(status.startsWith(Q("Failed : 0 ") + kHttpTotalTimeoutText + Q(" ("))) << status.toStdString();

  // No server at all: the user's text of the web import, libcurl's after it.
  NetConfig().UpdateHost = Q("127.0.0.1:%1").arg(UnusedLocalPort());
  const QString refused = UpdateStatusText(client.Get(UpdateCheckRequest()));
  EXPECT_TRUE(refused.startsWith(Q("Failed : 0 ") + kHttpConnectionRefusedText + Q(" ("))) << refused.toStdString();

  // An answer past the 1 MiB cap of the check.
  NetConfig().UpdateHost = server.Host();
  server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Page("nutrivex:15" + QByteArray(1 << 20, ' ')));
  EXPECT_EQ(UpdateStatusText(client.Get(UpdateCheckRequest())), Q("Failed : 0 Ответ сервера больше допустимых 1 МБ"));
}

TEST(UpdateCheck, ReportsTheWaitThenTheOutcomeAndNeverStartsTwice) {
  TLocalHttpServer server;
  TNetConfigGuard restore;
  NetConfig().UpdateHost = server.Host();
  THttpClient client;
  QStringList statuses;
  auto status = [&statuses](const QString& text) { statuses << text; };

  server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Page("nutrivex:15"));
  EXPECT_TRUE(CheckForUpdates(client, UpdateCheckRequest(), status));
  EXPECT_EQ(statuses, (QStringList{kUpdateCheckingText, kUpdateNewVersionText}));

  // A second check while the first one waits (for a server that does not
  // answer): refused, the status untouched.
  statuses.clear();
  server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Stalled());
  THttpRequest request = UpdateCheckRequest();
  request.TotalTimeoutMs = 1000;
  bool again = true;
  QTimer::singleShot(0, [&] { again = CheckForUpdates(client, request, status); });
  EXPECT_TRUE(CheckForUpdates(client, request, status));
  EXPECT_FALSE(again);
  ASSERT_EQ(statuses.size(), 2);
  EXPECT_EQ(statuses[0], kUpdateCheckingText);
  EXPECT_TRUE(statuses[1].startsWith(Q("Failed : 0 "))) << statuses[1].toStdString();
  EXPECT_EQ(server.Requests().size(), 2);
}

TEST(UpdateRule, ReadStreamAsStringDecodesTheBody) {
  EXPECT_EQ(ReadStreamAsString(QByteArray()), QString());
  EXPECT_EQ(ReadStreamAsString(QByteArray("\xEF\xBB\xBFnutrivex:15")), Q("nutrivex:15"));
  EXPECT_EQ(ReadStreamAsString(QByteArray("\xCD\xEE\xE2\xE0\xFF")), Q("Новая"));  // Windows-1251
}

}  // namespace
