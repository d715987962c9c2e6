#pragma once
// One HTTP GET over libcurl, for the commands of the user interface thread.
//
// THttpClient::Get runs the transfer on a worker thread while the caller
// waits in a local event loop: the program's windows keep repainting and
// their commands keep running, so the caller must expect re-entry. A client
// refuses a second request while one waits (THttpOutcome::Busy); an owner
// keeps one client per command (the web import, the update check) and shows
// BusyChanged, e.g. by disabling the command's button.
//
// Every request is limited: http and https only (also for redirects), a
// bounded number of redirects, a connect and a total time-out, and a cap on
// the body. An answer with a status of 400 or more is a failure, 401 and 407
// included. HTTPS peers are verified. Text taken from the server (the reason
// phrase, the body) is data: show it as plain text.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

enum class TProxyKind { None, Http, Socks4 };

struct TProxySettings {
  TProxyKind Kind = TProxyKind::None;
  QString Host;  // a name or an address, as the user typed it
  int Port = 0;
};

// The proxy of the settings window's items as they stand: "Использовать
// прокси", the index of the choice beside "Сервер" (0 "HTTP", 1 "SOCKS4",
// any other: no proxy), the server text and "Порт".
TProxySettings ProxyFromSettings(bool useProxy, int typeIndex, const QString& server, int port);

// The user agent every request sends unless told otherwise.
inline const QString kDefaultUserAgent = QStringLiteral("Mozilla/4.0 (compatible; ICS)");

struct THttpRequest {
  QString Url;
  TProxySettings Proxy;
  int ConnectTimeoutMs = 30'000;
  int TotalTimeoutMs = 120'000;
  qint64 MaxBodyBytes = qint64(32) << 20;
  int MaxRedirects = 5;  // 0: a redirect answer is the result
  bool Http10 = false;   // HTTP/1.0 instead of libcurl's default
  QString UserAgent = kDefaultUserAgent;  // empty: no User-Agent header
  QString Accept;        // empty: libcurl's "*/*"
};

enum class THttpOutcome {
  Ok,         // an answer below 400
  HttpError,  // an answer of 400 or more; StatusCode and the reason phrase say which
  Transport,  // no usable answer: refused, unresolved, a redirect too many or to another scheme, ...
  TimedOut,   // the connect or the total time-out ran out
  TooLarge,   // the body is larger than MaxBodyBytes
  Cancelled,  // Cancel() was called while the request waited
  Busy,       // refused at once: this client already waits for a request
};

struct THttpResult {
  THttpOutcome Outcome = THttpOutcome::Transport;
  int StatusCode = 0;  // the answer's status; 0 for every outcome but Ok and HttpError
  QString Reason;      // the answer's reason phrase, or the failure's text (below)
  QByteArray Body;     // what arrived, up to the cap (an error page too)
  bool Ok() const { return Outcome == THttpOutcome::Ok; }
};

// The failure texts a user reads after "Failed : 0 ". Where libcurl said
// more, its own text follows in brackets: "Сервер отклонил соединение
// (Failed to connect to ...)".
inline const QString kHttpHostNotFoundText = QStringLiteral("Сервер не найден");
inline const QString kHttpProxyNotFoundText = QStringLiteral("Прокси-сервер не найден");
inline const QString kHttpConnectionRefusedText = QStringLiteral("Сервер отклонил соединение");
inline const QString kHttpProxyRefusedText = QStringLiteral("Прокси-сервер отклонил соединение");
inline const QString kHttpConnectTimeoutText = QStringLiteral("Истекло время ожидания соединения с сервером");
inline const QString kHttpTotalTimeoutText = QStringLiteral("Истекло время ожидания ответа сервера");
inline const QString kHttpTlsFailureText = QStringLiteral("Не удалось установить защищённое соединение");
inline const QString kHttpTooManyRedirectsText = QStringLiteral("Слишком много перенаправлений");
inline const QString kHttpUnsupportedAddressText =
    QStringLiteral("Адрес не поддерживается: допустимы только http и https");
inline const QString kHttpConnectionLostText = QStringLiteral("Соединение с сервером прервано");
inline const QString kHttpBadAnswerText = QStringLiteral("Ответ сервера не удалось прочитать");
inline const QString kHttpNotHttpAnswerText = QStringLiteral("Ответ сервера не является ответом HTTP");
inline const QString kHttpNetworkErrorText = QStringLiteral("Ошибка сети");
inline const QString kHttpCancelledText = QStringLiteral("Запрос отменён");
inline const QString kHttpBusyText = QStringLiteral("Предыдущий запрос ещё не завершён");
inline const QString kHttpNoProxyHostText = QStringLiteral("Не указан прокси-сервер");
inline const QString kHttpProxyPortText = QStringLiteral("Порт прокси-сервера %1 не от 1 до 65535");  // the port

// "Ответ сервера больше допустимых <cap>": the cap in whole megabytes ("32
// МБ") where it is one, else in bytes ("1000 байт").
QString HttpTooLargeText(qint64 maxBodyBytes);

// The text of a transfer that libcurl ended with `curlCode` (a CURLcode):
// the user's text of its kind, then `curlText` in brackets when there is
// one. `viaProxy`: the request went to a proxy, so a refused or unresolved
// connection is the proxy's. `connected`: the connection (and its proxy and
// TLS handshakes) had been made, so a time-out is the answer's, not the
// connect's. `httpAnswered`: a status line of HTTP arrived; a connected
// request refused for its protocol without one got an answer that is no
// HTTP (libcurl takes it for HTTP/0.9), not a redirect to another scheme.
QString HttpTransportFailureText(int curlCode, bool viaProxy, bool connected, bool httpAnswered,
                                 const QString& curlText);

// "Failed : <status code> <reason phrase or failure text>".
QString FormatHttpFailure(const THttpResult& result);

// Runs the request on the calling thread and returns when it has ended.
// `cancel`, when given, is read throughout: true ends the transfer
// (THttpOutcome::Cancelled) within about a second.
THttpResult PerformHttpGet(const THttpRequest& request, const std::atomic<bool>* cancel = nullptr);

class THttpClient : public QObject {
  Q_OBJECT

 public:
  explicit THttpClient(QObject* parent = nullptr);
  // A client destroyed while it waits (from inside its own wait) cancels the
  // request; the waiting Get returns Cancelled without touching the client.
  ~THttpClient() override;

  // The request on a worker thread, the caller in a local event loop until
  // it has ended. While this client waits, a further Get returns Busy at once.
  THttpResult Get(const THttpRequest& request);
  bool IsBusy() const { return FState != nullptr; }
  // Ends the request this client waits for; nothing when none waits. Safe
  // from any thread.
  void Cancel();

 signals:
  void BusyChanged(bool busy);

 private:
  struct TState;
  std::shared_ptr<TState> FState;  // the waiting request, shared with its worker
  std::mutex FStateLock;           // FState against Cancel from other threads
};
