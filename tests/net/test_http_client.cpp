// The HTTP client against servers and proxies the tests run on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <curl/curl.h>

#include <functional>
#include <memory>

#include "net/unt_http_client.h"
#include "net/unt_net_config.h"
#include "net/unt_update_check.h"
#include "net/unt_webimport.h"
#include "support/local_http_server.h"
#include "support/local_proxies.h"
#include "support/net_config_guard.h"

namespace {

using Reply = TLocalHttpServer::TReply;

// Short time-outs: a case that should end at once never waits long for a bug.
THttpRequest LocalRequest(const QString& url) {
  THttpRequest r;
  r.Url = url;
  // Cases that test a time-out lower one of these values on their own request afterwards.
  r.ConnectTimeoutMs = 10'000;
  r.TotalTimeoutMs = 20'000;
  return r;
}

// One row of the outcome table. The setup builds what the server answers and may change the
// request; the other fields are what THttpResult must hold.
struct OutcomeCase {
  const char* name;
  std::function<void(TLocalHttpServer&, THttpRequest&)> setup;  // serves "/page", may change the request
  THttpOutcome outcome;
  // The HTTP status, or 0 when no HTTP answer was accepted.
  int status;
  QString reason;       // the reason phrase, or the start of the failure text
  QByteArray body;      // expected for Ok
  const char* curlText = nullptr;  // a part of libcurl's text, in brackets after the failure text
};

// Google Test prints a parameter through PrintTo, so a failing case is shown by its name instead
// of as raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class HttpOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(HttpOutcomes, ResultSaysWhatHappened) {
  const OutcomeCase& c = GetParam();
  TLocalHttpServer server;
  THttpRequest request = LocalRequest(server.Url(QStringLiteral("/page")));
  // A case whose setup serves nothing leaves '/page' unknown, and the local server then answers
  // 404 Not Found.
  c.setup(server, request);
  THttpClient client;
  const THttpResult r = client.Get(request);

  EXPECT_EQ(r.Outcome, c.outcome);
  EXPECT_EQ(r.Ok(), c.outcome == THttpOutcome::Ok);
  EXPECT_EQ(r.StatusCode, c.status);
  if (!c.curlText) {
    EXPECT_EQ(r.Reason, c.reason);
  } else {
    // "<the user's text> (<libcurl's text>)"
    EXPECT_TRUE(r.Reason.startsWith(c.reason + QStringLiteral(" ("))) << r.Reason.toStdString();
    EXPECT_TRUE(r.Reason.endsWith(u')')) << r.Reason.toStdString();
    EXPECT_TRUE(r.Reason.contains(QString::fromUtf8(c.curlText), Qt::CaseInsensitive)) << r.Reason.toStdString();
  }
  if (c.outcome == THttpOutcome::Ok) {
    EXPECT_EQ(r.Body, c.body);
  }
  // Every outcome, Ok included, formats as 'Failed : <status> <reason>'.
  EXPECT_EQ(FormatHttpFailure(r), QStringLiteral("Failed : %1 %2").arg(c.status).arg(r.Reason));
}

QByteArray Bytes(qsizetype n) { return QByteArray(n, 'x'); }

// Five hops from "/r0" to "/page"; "/r0" is six hops away from "/page" when
// started one step earlier.
void RedirectChain(TLocalHttpServer& s, int hops) {
  // Hop i points at '/r(i+1)' and the last hop at '/page'. With 5 hops the path runs /r0, /r1,
  // /r2, /r3, /r4, /page, which is five redirects.
  for (int i = 0; i < hops; ++i) {
    const QByteArray next = i + 1 == hops ? QByteArray("/page") : "/r" + QByteArray::number(i + 1);
    s.Serve("/r" + QByteArray::number(i), TLocalHttpServer::Redirect(next));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpOutcomes,
    ::testing::Values(
        OutcomeCase{"PageServed", [](auto& s, auto&) { s.Serve("/page", TLocalHttpServer::Page("<html>list</html>")); },
                    THttpOutcome::Ok, 200, "OK", "<html>list</html>"},
        OutcomeCase{"EmptyPage", [](auto& s, auto&) { s.Serve("/page", TLocalHttpServer::Page({})); },
                    THttpOutcome::Ok, 200, "OK", {}},
        OutcomeCase{"NotFound", [](auto&, auto&) {}, THttpOutcome::HttpError, 404, "Not Found", {}},
        OutcomeCase{"Unauthorized",
                    [](auto& s, auto&) { s.Serve("/page", TLocalHttpServer::Status(401, "Unauthorized")); },
                    THttpOutcome::HttpError, 401, "Unauthorized", {}},
        OutcomeCase{"ProxyAuthenticationRequired",
                    [](auto& s, auto&) {
                      // A 407 sent by the origin itself is an ordinary HTTP error carrying its
                      // reason phrase.
                      s.Serve("/page", TLocalHttpServer::Status(407, "Proxy Authentication Required"));
                    },
                    THttpOutcome::HttpError, 407, "Proxy Authentication Required", {}},
        OutcomeCase{"ServerReasonIsDecodedAndStripped",
                    [](auto& s, auto&) {
                      // The reason bytes are read as UTF-8 and the control byte is removed,
                      // leaving the space before it.
                      s.Serve("/page", TLocalHttpServer::Status(503, "Сервер \x01занят"));
                    },
                    THttpOutcome::HttpError, 503, "Сервер занят", {}},
        OutcomeCase{"NeverAnswers",
                    [](auto& s, auto& r) {
                      // The server never answers, so only the 300 ms total time-out ends the wait,
                      // and no status is known.
                      s.Serve("/page", TLocalHttpServer::Stalled());
                      r.TotalTimeoutMs = 300;
                    },
                    THttpOutcome::TimedOut, 0, kHttpTotalTimeoutText, {}, "timed out"},
        OutcomeCase{"BodyAtTheCap",
                    [](auto& s, auto& r) {
                      // A body of exactly MaxBodyBytes is accepted; one more byte in the next case
                      // turns the result into TooLarge with status 0.
                      s.Serve("/page", TLocalHttpServer::Page(Bytes(1000)));
                      r.MaxBodyBytes = 1000;
                    },
                    THttpOutcome::Ok, 200, "OK", Bytes(1000)},
        OutcomeCase{"BodyOverTheCap",
                    [](auto& s, auto& r) {
                      s.Serve("/page", TLocalHttpServer::Page(Bytes(1001)));
                      r.MaxBodyBytes = 1000;
                    },
                    THttpOutcome::TooLarge, 0, QStringLiteral("Ответ сервера больше допустимых 1000 байт"), {}},
        OutcomeCase{"BodyOverTheCapWithoutLength",
                    [](auto& s, auto& r) {
                      // With no length header the size cannot be refused up front, so reading must
                      // stop once the 1000-byte cap is passed.
                      Reply reply = TLocalHttpServer::Page(Bytes(100'000));
                      reply.CloseDelimited = true;
                      s.Serve("/page", reply);
                      r.MaxBodyBytes = 1000;
                    },
                    THttpOutcome::TooLarge, 0, HttpTooLargeText(1000), {}},
        OutcomeCase{"ConnectionRefused",
                    [](auto&, auto& r) {
                      // A port that nothing listens on gives a refused connection, and libcurl's
                      // text mentions connecting.
                      r.Url = QStringLiteral("http://127.0.0.1:%1/page").arg(UnusedLocalPort());
                    },
                    THttpOutcome::Transport, 0, kHttpConnectionRefusedText, {}, "connect"},
        OutcomeCase{"FiveRedirectsFollowed",
                    [](auto& s, auto& r) {
                      // Five redirects are still followed to the page; the six in the next case
                      // exceed the limit.
                      s.Serve("/page", TLocalHttpServer::Page("end"));
                      RedirectChain(s, 5);
                      r.Url = s.Url(QStringLiteral("/r0"));
                    },
                    THttpOutcome::Ok, 200, "OK", "end"},
        OutcomeCase{"SixRedirectsRefused",
                    [](auto& s, auto& r) {
                      s.Serve("/page", TLocalHttpServer::Page("end"));
                      RedirectChain(s, 6);
                      r.Url = s.Url(QStringLiteral("/r0"));
                    },
                    THttpOutcome::Transport, 0, kHttpTooManyRedirectsText, {}, "redirect"},
        OutcomeCase{"RedirectToAnotherSchemeRefused",
                    [](auto& s, auto& r) {
                      // A redirect out of HTTP is refused with the same text as a start address of
                      // another scheme.
                      s.Serve("/r0", TLocalHttpServer::Redirect("ftp://127.0.0.1/list.txt"));
                      r.Url = s.Url(QStringLiteral("/r0"));
                    },
                    THttpOutcome::Transport, 0, kHttpUnsupportedAddressText, {}, "ftp"},
        OutcomeCase{"OtherSchemeRefused",
                    [](auto&, auto& r) { r.Url = QStringLiteral("file:///etc/hostname"); },
                    THttpOutcome::Transport, 0, kHttpUnsupportedAddressText, {}, "file"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// Checks the default body caps of the two request builders: 32 MiB for the import page and 1 MiB
// for the update check. Each is accepted at the exact size and refused one byte above it.
TEST(HttpClient, DefaultCapsOfTheImportAndTheUpdateCheck) {
  TLocalHttpServer server;
  // 1 << 20 is 1048576 bytes.
  const qint64 mib = 1 << 20;
  struct Case {
    const char* what;
    THttpRequest request;
    qint64 size;
    THttpOutcome outcome;
  };
  // Keeps everything the builder set and only points the request at the local server.
  auto at = [&server](THttpRequest r) {
    r.Url = server.Url(QStringLiteral("/page"));
    return r;
  };
  const Case cases[] = {
      {"import at 32 MiB", at(WebImportRequest({})), 32 * mib, THttpOutcome::Ok},
      {"import over 32 MiB", at(WebImportRequest({})), 32 * mib + 1, THttpOutcome::TooLarge},
      {"update at 1 MiB", at(UpdateCheckRequest()), mib, THttpOutcome::Ok},
      {"update over 1 MiB", at(UpdateCheckRequest()), mib + 1, THttpOutcome::TooLarge},
  };
  THttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Serving the same path again replaces the page for the next case.
    server.Serve("/page", TLocalHttpServer::Page(Bytes(c.size)));
    const THttpResult r = client.Get(c.request);
    EXPECT_EQ(r.Outcome, c.outcome);
    if (r.Ok()) {
      EXPECT_EQ(r.Body.size(), c.size);
    }
  }
}

// ---------------------------------------------------------------- waiting

TEST(HttpClient, CallerWaitsInAnEventLoopAndCannotStartASecondRequest) {
  // Get waits in an event loop, so queued calls run during the wait. A second Get made there must
  // return Busy at once without sending anything, and BusyChanged fires exactly once each way.
  TLocalHttpServer server;
  THttpClient client;
  QList<bool> busy;
  QObject::connect(&client, &THttpClient::BusyChanged, [&busy](bool b) { busy << b; });
  THttpResult nested;
  nested.Outcome = THttpOutcome::Ok;
  // The server holds the answer until the waiting caller has run an event:
  // the nested Get and the release run inside the caller's loop.
  Reply held = TLocalHttpServer::Stalled();
  server.Serve("/page", held);
  // The hook runs off the main thread; the queued lambda only runs once the waiting Get spins the
  // main thread's event loop.
  server.OnRequest([&](const QByteArray&) {
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          EXPECT_TRUE(client.IsBusy());
          nested = client.Get(LocalRequest(server.Url(QStringLiteral("/other"))));
          // Cancel ends the outer wait, whose result is then Cancelled.
          client.Cancel();
        },
        Qt::QueuedConnection);
  });
  const THttpResult r = client.Get(LocalRequest(server.Url(QStringLiteral("/page"))));

  EXPECT_EQ(nested.Outcome, THttpOutcome::Busy);
  EXPECT_EQ(nested.StatusCode, 0);
  EXPECT_EQ(server.Requests().size(), 1);  // the refused request never left
  EXPECT_EQ(r.Outcome, THttpOutcome::Cancelled);
  EXPECT_EQ(busy, (QList<bool>{true, false}));
  EXPECT_FALSE(client.IsBusy());

  // The client is free again.
  server.OnRequest({});
  server.Serve("/page", TLocalHttpServer::Page("again"));
  EXPECT_EQ(client.Get(LocalRequest(server.Url(QStringLiteral("/page")))).Body, QByteArray("again"));
}

TEST(HttpClient, CancelFromAnotherThreadEndsTheWait) {
  TLocalHttpServer server;
  // The server never answers, so only Cancel can end this wait early.
  server.Serve("/page", TLocalHttpServer::Stalled());
  THttpClient client;
  // Called on the server's thread, not the waiting one.
  server.OnRequest([&client](const QByteArray&) { client.Cancel(); });
  THttpRequest request = LocalRequest(server.Url(QStringLiteral("/page")));
  request.TotalTimeoutMs = 60'000;  // a cancel that did not work would end as TimedOut, much later
  const THttpResult r = client.Get(request);
  EXPECT_EQ(r.Outcome, THttpOutcome::Cancelled);
  // A cancelled result has status 0 and the cancel text as its reason.
  EXPECT_EQ(FormatHttpFailure(r), QStringLiteral("Failed : 0 ") + kHttpCancelledText);
}

TEST(HttpClient, ClientDeletedWhileWaitingCancelsAndReturns) {
  TLocalHttpServer server;
  server.Serve("/page", TLocalHttpServer::Stalled());
  auto* client = new THttpClient;
  // The deletion is queued to the main thread, so it runs inside Get's own wait; Get must still
  // come back with Cancelled.
  server.OnRequest([&client](const QByteArray&) {
    QMetaObject::invokeMethod(qApp, [&client] { delete client; }, Qt::QueuedConnection);
  });
  THttpRequest request = LocalRequest(server.Url(QStringLiteral("/page")));
  request.TotalTimeoutMs = 60'000;
  EXPECT_EQ(client->Get(request).Outcome, THttpOutcome::Cancelled);
}

// ---------------------------------------------------------------- failures the user reads

// Takes connections and says nothing, or says `greeting` and closes.
class TQuietService : public TLocalTcpService {
 public:
  // Each accepted connection gets the greeting followed by a close. With no greeting the socket
  // stays open and silent, so a client waits until its time-out.
  explicit TQuietService(const QByteArray& greeting = {}) {
    Start([greeting](QTcpSocket* socket) {
      if (greeting.isEmpty()) return;
      socket->write(greeting);
      socket->disconnectFromHost();
    });
  }
  ~TQuietService() override { Stop(); }
};

// One transport failure: the setup points the request at a failing proxy or service, and the
// result must carry the expected outcome and text.
struct TransportCase {
  const char* name;
  // May start a service the request goes to, kept in `service` for the run.
  std::function<void(THttpRequest&, std::unique_ptr<TLocalTcpService>& service)> setup;
  THttpOutcome outcome;
  QString text;          // before libcurl's text
  const char* curlText;  // a part of libcurl's text, in brackets
};

void PrintTo(const TransportCase& c, std::ostream* os) { *os << c.name; }

class HttpTransportFailures : public ::testing::TestWithParam<TransportCase> {};

TEST_P(HttpTransportFailures, SayWhatFailedInRussianWithLibcurlsText) {
  // Transport failures never carry a status, always show libcurl's text in brackets after the
  // program's own text, and never reach the page server.
  const TransportCase& c = GetParam();
  TLocalHttpServer server;
  server.Serve("/page", TLocalHttpServer::Page("page"));
  THttpRequest request = LocalRequest(server.Url(QStringLiteral("/page")));
  std::unique_ptr<TLocalTcpService> service;
  c.setup(request, service);
  THttpClient client;
  const THttpResult r = client.Get(request);

  EXPECT_EQ(r.Outcome, c.outcome);
  EXPECT_EQ(r.StatusCode, 0);
  EXPECT_TRUE(r.Reason.startsWith(c.text + QStringLiteral(" ("))) << r.Reason.toStdString();
  EXPECT_TRUE(r.Reason.endsWith(u')')) << r.Reason.toStdString();
  EXPECT_TRUE(r.Reason.contains(QString::fromUtf8(c.curlText), Qt::CaseInsensitive)) << r.Reason.toStdString();
  EXPECT_EQ(FormatHttpFailure(r), QStringLiteral("Failed : 0 ") + r.Reason);
  EXPECT_TRUE(server.Requests().isEmpty());
}

TProxySettings LocalProxy(TProxyKind kind, quint16 port) { return {kind, QStringLiteral("127.0.0.1"), port}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpTransportFailures,
    ::testing::Values(
        TransportCase{"HttpProxyAtAClosedPort",
                      [](THttpRequest& r, auto&) { r.Proxy = LocalProxy(TProxyKind::Http, UnusedLocalPort()); },
                      THttpOutcome::Transport, kHttpProxyRefusedText, "connect"},
        TransportCase{"Socks4ProxyAtAClosedPort",
                      [](THttpRequest& r, auto&) { r.Proxy = LocalProxy(TProxyKind::Socks4, UnusedLocalPort()); },
                      THttpOutcome::Transport, kHttpProxyRefusedText, "connect"},
        // The proxy answers, but cannot reach the server.
        TransportCase{"Socks4ProxyRefusesTheServer",
                      [](THttpRequest& r, std::unique_ptr<TLocalTcpService>& service) {
                        // The proxy is kept in `service` so it still listens during Get. The
                        // target port is one nothing listens on, so the proxy cannot connect and
                        // refuses the request.
                        auto proxy = std::make_unique<TLocalSocks4Proxy>();
                        r.Proxy = LocalProxy(TProxyKind::Socks4, proxy->Port());
                        r.Url = QStringLiteral("http://127.0.0.1:%1/page").arg(UnusedLocalPort());
                        service = std::move(proxy);
                      },
                      THttpOutcome::Transport, kHttpProxyRefusedText, "SOCKS4"},
        // A proxy that never answers the handshake: the connect time-out runs out.
        TransportCase{"ConnectNeverCompletes",
                      [](THttpRequest& r, std::unique_ptr<TLocalTcpService>& service) {
                        // The silent service accepts the connection but never answers the SOCKS4
                        // request. The 300 ms connect time-out then fires, so the outcome is
                        // TimedOut rather than Transport.
                        service = std::make_unique<TQuietService>();
                        r.Proxy = LocalProxy(TProxyKind::Socks4, service->Port());
                        r.ConnectTimeoutMs = 300;
                      },
                      THttpOutcome::TimedOut, kHttpConnectTimeoutText, "timed out"},
        // A service that is no web server answers in its own tongue.
        TransportCase{"AnswerIsNotHttp",
                      [](THttpRequest& r, std::unique_ptr<TLocalTcpService>& service) {
                        // The greeting is not an HTTP status line, and libcurl's text names
                        // HTTP/0.9 for it.
                        service = std::make_unique<TQuietService>("SSH-2.0-OpenSSH_9.2p1\r\n\x01\x02garbage");
                        r.Url = QStringLiteral("http://127.0.0.1:%1/page").arg(service->Port());
                      },
                      THttpOutcome::Transport, kHttpNotHttpAnswerText, "HTTP/0.9"},
        // HTTPS to a server that speaks plain HTTP.
        TransportCase{"TlsHandshakeFails",
                      [](THttpRequest& r, std::unique_ptr<TLocalTcpService>& service) {
                        // The service answers the TLS hello with plain HTTP text; the empty
                        // fragment matches whatever libcurl says.
                        service = std::make_unique<TQuietService>("HTTP/1.1 400 Bad Request\r\n\r\n");
                        r.Url = QStringLiteral("https://127.0.0.1:%1/page").arg(service->Port());
                      },
                      THttpOutcome::Transport, kHttpTlsFailureText, ""}),
    [](const ::testing::TestParamInfo<TransportCase>& info) { return std::string(info.param.name); });

// HttpTransportFailureText picks the program's text from the libcurl code, whether a proxy was
// used, whether a connection was made, and whether an HTTP answer came. One code can map to
// several texts. CURLE_COULDNT_CONNECT means the server refused when connecting directly and the
// proxy refused when going through one. A time-out before connecting is the connect time-out, and
// one after connecting is the total time-out.
TEST(HttpClient, FailureTextOfEachKindOfLibcurlError) {
  struct Case {
    int code;
    bool viaProxy;
    bool connected;
    QString text;
    bool httpAnswered = false;
  };
  // CURLE_UNSUPPORTED_PROTOCOL means an unsupported address, except when a connection was made and
  // no HTTP answer came; then the answer was not HTTP.
  const Case cases[] = {
      {CURLE_COULDNT_RESOLVE_HOST, false, false, kHttpHostNotFoundText},
      {CURLE_COULDNT_RESOLVE_HOST, true, false, kHttpHostNotFoundText},  // SOCKS4: the program looks the host up
      {CURLE_COULDNT_RESOLVE_PROXY, true, false, kHttpProxyNotFoundText},
      {CURLE_COULDNT_CONNECT, false, false, kHttpConnectionRefusedText},
      {CURLE_COULDNT_CONNECT, true, false, kHttpProxyRefusedText},
      {CURLE_PROXY, true, false, kHttpProxyRefusedText},
      {CURLE_OPERATION_TIMEDOUT, false, false, kHttpConnectTimeoutText},
      {CURLE_OPERATION_TIMEDOUT, true, true, kHttpTotalTimeoutText},
      {CURLE_SSL_CONNECT_ERROR, false, false, kHttpTlsFailureText},
      {CURLE_PEER_FAILED_VERIFICATION, false, false, kHttpTlsFailureText},
      {CURLE_TOO_MANY_REDIRECTS, false, true, kHttpTooManyRedirectsText},
      {CURLE_UNSUPPORTED_PROTOCOL, false, false, kHttpUnsupportedAddressText},
      {CURLE_UNSUPPORTED_PROTOCOL, false, true, kHttpUnsupportedAddressText, true},  // a redirect to ftp
      {CURLE_UNSUPPORTED_PROTOCOL, false, true, kHttpNotHttpAnswerText},
      {CURLE_UNSUPPORTED_PROTOCOL, true, true, kHttpNotHttpAnswerText},
      {CURLE_RECV_ERROR, false, true, kHttpConnectionLostText},
      {CURLE_GOT_NOTHING, false, true, kHttpConnectionLostText},
      {CURLE_WEIRD_SERVER_REPLY, false, true, kHttpBadAnswerText},
      {CURLE_OUT_OF_MEMORY, false, true, kHttpNetworkErrorText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(
        HttpTransportFailureText(c.code, c.viaProxy, c.connected, c.httpAnswered, QStringLiteral("libcurl says")),
        c.text + QStringLiteral(" (libcurl says)"));
    // A blank libcurl text, here one space, adds no brackets at all.
    EXPECT_EQ(HttpTransportFailureText(c.code, c.viaProxy, c.connected, c.httpAnswered, QStringLiteral(" ")),
              c.text);
  }
  // Whole mebibytes are given in МБ and other caps in bytes: 32 << 20 prints as 32, and 1000
  // prints as 1000 bytes.
  EXPECT_EQ(HttpTooLargeText(qint64(32) << 20), QStringLiteral("Ответ сервера больше допустимых 32 МБ"));
  EXPECT_EQ(HttpTooLargeText(qint64(1) << 20), QStringLiteral("Ответ сервера больше допустимых 1 МБ"));
  EXPECT_EQ(HttpTooLargeText(1000), QStringLiteral("Ответ сервера больше допустимых 1000 байт"));
}

// ---------------------------------------------------------------- proxies

TEST(HttpClient, HttpProxyCarriesTheRequest) {
  // Type 0 in ProxyFromSettings is the HTTP proxy. The proxy must get the absolute URL on its
  // request line and forward the request to the origin with the original Host header.
  TLocalHttpServer origin;
  origin.Serve("/calc", TLocalHttpServer::Page("через прокси"));
  TLocalHttpProxy proxy(origin.Port());
  // A host that does not resolve: only the proxy can reach "it".
  THttpRequest request = LocalRequest(QStringLiteral("http://nutrivex-proxy-test.invalid/calc"));
  request.Proxy = ProxyFromSettings(true, 0, QStringLiteral("127.0.0.1"), proxy.Port());
  THttpClient client;
  const THttpResult r = client.Get(request);

  EXPECT_EQ(r.Outcome, THttpOutcome::Ok);
  EXPECT_EQ(r.Body, QStringLiteral("через прокси").toUtf8());
  ASSERT_EQ(proxy.Requests().size(), 1);
  EXPECT_EQ(RequestLine(proxy.Requests()[0]), QByteArray("GET http://nutrivex-proxy-test.invalid/calc HTTP/1.1"));
  ASSERT_EQ(origin.Requests().size(), 1);
  EXPECT_EQ(HeaderValue(origin.Requests()[0], "Host"), QByteArray("nutrivex-proxy-test.invalid"));
}

TEST(HttpClient, HttpProxyAskingForAuthenticationIsAFailure) {
  TLocalHttpServer origin;
  origin.Serve("/calc", TLocalHttpServer::Page("never"));
  TLocalHttpProxy proxy(origin.Port());
  // The proxy's 407 ends as an HTTP error, not a transport failure, and the origin is never
  // reached.
  proxy.RequireAuth(true);
  THttpRequest request = LocalRequest(origin.Url(QStringLiteral("/calc")));
  request.Proxy = ProxyFromSettings(true, 0, QStringLiteral("127.0.0.1"), proxy.Port());
  THttpClient client;
  const THttpResult r = client.Get(request);
  EXPECT_EQ(r.Outcome, THttpOutcome::HttpError);
  EXPECT_EQ(FormatHttpFailure(r), QStringLiteral("Failed : 407 Proxy Authentication Required"));
  EXPECT_TRUE(origin.Requests().isEmpty());
}

TEST(HttpClient, Socks4ProxyCarriesTheConnection) {
  TLocalHttpServer origin;
  origin.Serve("/calc", TLocalHttpServer::Page("socks"));
  TLocalSocks4Proxy proxy;
  THttpRequest request = LocalRequest(origin.Url(QStringLiteral("/calc")));
  // Type 1 is SOCKS4, and the spaces around the host must be trimmed.
  request.Proxy = ProxyFromSettings(true, 1, QStringLiteral(" 127.0.0.1 "), proxy.Port());
  THttpClient client;
  const THttpResult r = client.Get(request);

  EXPECT_EQ(r.Outcome, THttpOutcome::Ok);
  EXPECT_EQ(r.Body, QByteArray("socks"));
  // The proxy must be asked for exactly one destination: the origin's address and port.
  EXPECT_EQ(proxy.Destinations(), (QList<QByteArray>{"127.0.0.1:" + QByteArray::number(origin.Port())}));
  EXPECT_EQ(origin.Requests().size(), 1);
}

TEST(HttpClient, ProxyFromTheSettingsItems) {
  struct Case {
    bool use;
    int type;
    TProxyKind kind;
  };
  // Only types 0 and 1 with the use flag set make a proxy. Any other type, or the flag off, means
  // no proxy, and host and port matter only for a real kind.
  const Case cases[] = {{false, 0, TProxyKind::None}, {false, 1, TProxyKind::None}, {true, 0, TProxyKind::Http},
                        {true, 1, TProxyKind::Socks4}, {true, 2, TProxyKind::None},  {true, -1, TProxyKind::None}};
  for (const Case& c : cases) {
    const TProxySettings p = ProxyFromSettings(c.use, c.type, QStringLiteral("proxy.lan"), 3128);
    EXPECT_EQ(p.Kind, c.kind) << c.use << " " << c.type;
    if (p.Kind != TProxyKind::None) {
      EXPECT_EQ(p.Host, QStringLiteral("proxy.lan"));
      EXPECT_EQ(p.Port, 3128);
    }
  }
}

TEST(HttpClient, UnusableProxySettingsFailWithoutGoingDirect) {
  TLocalHttpServer origin;
  origin.Serve("/calc", TLocalHttpServer::Page("direct"));
  // An empty or blank host, port 0, and a port above 65535 are all unusable. Each must fail as a
  // transport error instead of falling back to a direct connection, which the origin's empty
  // request log proves.
  const TProxySettings cases[] = {{TProxyKind::Http, QString(), 8080},
                                  {TProxyKind::Socks4, QStringLiteral("  "), 1080},
                                  {TProxyKind::Http, QStringLiteral("127.0.0.1"), 0},
                                  {TProxyKind::Socks4, QStringLiteral("127.0.0.1"), 70000}};
  THttpClient client;
  for (const TProxySettings& proxy : cases) {
    THttpRequest request = LocalRequest(origin.Url(QStringLiteral("/calc")));
    request.Proxy = proxy;
    const THttpResult r = client.Get(request);
    EXPECT_EQ(r.Outcome, THttpOutcome::Transport) << proxy.Host.toStdString() << ":" << proxy.Port;
  }
  EXPECT_TRUE(origin.Requests().isEmpty());
}

TEST(HttpClient, NoProxyIgnoresTheEnvironmentsProxy) {
  TLocalHttpServer origin;
  origin.Serve("/calc", TLocalHttpServer::Page("direct"));
  // http_proxy points at a port nothing listens on, so honouring it would fail the request.
  const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(UnusedLocalPort());
  const QByteArray saved = qgetenv("http_proxy");
  qputenv("http_proxy", refused);
  THttpClient client;
  const THttpResult r = client.Get(LocalRequest(origin.Url(QStringLiteral("/calc"))));
  // Puts the previous value back right after the request; a null saved value means the variable
  // was unset.
  if (saved.isNull()) qunsetenv("http_proxy");
  else qputenv("http_proxy", saved);
  EXPECT_EQ(r.Outcome, THttpOutcome::Ok) << r.Reason.toStdString();
  EXPECT_EQ(r.Body, QByteArray("direct"));
}

TEST(HttpClient, ProxyOfTheSettingsCarriesEveryHostTheEnvironmentExempts) {
  TLocalHttpServer origin;
  origin.Serve("/calc", TLocalHttpServer::Page("socks"));
  TLocalSocks4Proxy proxy;
  const QByteArray saved = qgetenv("no_proxy");
  // no_proxy exempts the local hosts, yet the SOCKS4 proxy from the settings must still carry the
  // connection.
  qputenv("no_proxy", "127.0.0.1,localhost");
  THttpRequest request = LocalRequest(origin.Url(QStringLiteral("/calc")));
  request.Proxy = ProxyFromSettings(true, 1, QStringLiteral("127.0.0.1"), proxy.Port());
  THttpClient client;
  const THttpResult r = client.Get(request);
  if (saved.isNull()) qunsetenv("no_proxy");
  else qputenv("no_proxy", saved);
  EXPECT_EQ(r.Outcome, THttpOutcome::Ok) << r.Reason.toStdString();
  EXPECT_EQ(proxy.Destinations(), (QList<QByteArray>{"127.0.0.1:" + QByteArray::number(origin.Port())}));
}

// ---------------------------------------------------------------- requests as sent

TEST(HttpClient, RequestsGoOutAsTheirCommandsSetThem) {
  TLocalHttpServer server;
  server.Serve("/calc", TLocalHttpServer::Page("page"));
  server.Serve("/svn/wiki/i.txt", TLocalHttpServer::Page("nutrivex:15"));
  TNetConfigGuard restore;
  // Both builders take their host from NetConfig, so pointing it at the local server captures what
  // they send.
  NetConfig().CalculatorHost = server.Host();
  NetConfig().UpdateHost = server.Host();
  THttpClient client;
  const THttpResult page = client.Get(WebImportRequest({}));
  const THttpResult update = client.Get(UpdateCheckRequest());

  EXPECT_TRUE(page.Ok());
  EXPECT_TRUE(update.Ok());
  const QList<QByteArray> heads = server.Requests();
  ASSERT_EQ(heads.size(), 2);
  EXPECT_EQ(RequestLine(heads[0]), QByteArray("GET /calc HTTP/1.1"));
  EXPECT_EQ(HeaderValue(heads[0], "User-Agent"), QByteArray("Mozilla/4.0 (compatible; ICS)"));
  EXPECT_EQ(RequestLine(heads[1]), QByteArray("GET /svn/wiki/i.txt HTTP/1.0"));
  EXPECT_EQ(HeaderValue(heads[1], "User-Agent"), QByteArray("Mozilla/4.0 (compatible; ICS)"));
  EXPECT_EQ(HeaderValue(heads[1], "Accept"), QByteArray("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
  EXPECT_EQ(HeaderValue(heads[1], "Pragma"), QByteArray());  // caching is not forbidden
}

}  // namespace
