/*
 * Runs one bounded HTTP GET through libcurl and turns every way it can end into a THttpResult with
 * a text for the user. PerformHttpGet sets the limits, the proxy and the callbacks on an easy
 * handle. The callbacks fill a TTransferSink with the body up to the cap and the last status line,
 * and they poll the caller's cancel flag. THttpClient::Get runs PerformHttpGet on a worker thread
 * while the caller waits in a local QEventLoop, and it publishes its TState in FState so that
 * Cancel and IsBusy see the running request. A failed transfer is classified in a fixed order:
 * cancelled, then too large, then timed out or transport.
 */
#include "net/unt_http_client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <curl/curl.h>

#include <system_error>
#include <thread>

#include "model/unt_text_decode.h"

namespace {

// curl_global_init must run once before the first handle; call_once keeps concurrent first
// requests from worker threads from running it twice.
void EnsureCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the libcurl callbacks fill while the transfer runs.
struct TTransferSink {
  // Null when no flag was given. It is read from libcurl's callbacks on the transferring thread.
  const std::atomic<bool>* Cancel = nullptr;
  qint64 MaxBodyBytes = 0;
  QByteArray Body;
  bool OverCap = false;
  // Every header line that starts with "HTTP/" overwrites this, so after redirects it holds the
  // last answer's status line.
  QByteArray StatusLine;  // the last "HTTP/..." line: the final answer after redirects

  bool Cancelled() const { return Cancel && Cancel->load(); }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TTransferSink*>(user);
  const size_t bytes = size * count;
  // Returning anything other than `bytes` makes libcurl stop the transfer with a write error.
  // Cancel is checked here as well as in the progress callback.
  if (sink->Cancelled()) return 0;
  // The check is a subtraction so that the sum cannot overflow. For example, with a cap of 1024,
  // 1000 bytes held and a 100-byte chunk, 100 > 24 sets OverCap and stops, and the 1000 bytes stay
  // in Body.
  if (qint64(bytes) > sink->MaxBodyBytes - sink->Body.size()) {
    sink->OverCap = true;
    return 0;
  }
  sink->Body.append(data, qsizetype(bytes));
  return bytes;
}

size_t ReadHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TTransferSink*>(user);
  const size_t bytes = size * count;
  const QByteArrayView line(data, qsizetype(bytes));
  // The stored line keeps its CR LF; ReasonPhrase removes it.
  if (line.startsWith("HTTP/")) sink->StatusLine = line.toByteArray();
  return bytes;
}

int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return aborts the transfer. libcurl calls this about once a second even while idle,
  // which bounds how late a cancel is noticed.
  return static_cast<TTransferSink*>(user)->Cancelled() ? 1 : 0;
}

// "HTTP/1.1 404 Not Found\r\n" -> "Not Found". The phrase is the server's
// text: decoded by the program's reading rule, control characters dropped.
QString ReasonPhrase(const QByteArray& statusLine) {
  // For "HTTP/1.1 404 Not Found\r\n" the spaces sit at 8 and 12, and the phrase becomes "Not
  // Found". "HTTP/2 200\r\n" has no second space, so it gives an empty text.
  const qsizetype codeStart = statusLine.indexOf(' ');
  if (codeStart < 0) return QString();
  const qsizetype phraseStart = statusLine.indexOf(' ', codeStart + 1);
  if (phraseStart < 0) return QString();
  QString phrase = DecodeAnsiOrUtf8Text(statusLine.mid(phraseStart + 1));
  phrase.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
  return phrase.trimmed();
}

// StatusCode stays 0, so FormatHttpFailure prints "Failed : 0 " before the text.
THttpResult Failure(THttpOutcome outcome, const QString& text, QByteArray body = {}) {
  THttpResult r;
  r.Outcome = outcome;
  r.Reason = text;
  r.Body = std::move(body);
  return r;
}

// A request that ended with an exception of its own (out of memory, no
// thread to run on).
THttpResult ExceptionFailure(const std::exception& e) {
  // The code -1 matches no case, so the text is the generic network error followed by the
  // exception's message in brackets.
  return Failure(THttpOutcome::Transport,
                 HttpTransportFailureText(-1, false, false, false, QString::fromLocal8Bit(e.what())));
}

// The proxy options; an error text when the settings cannot be used.
QString ApplyProxy(CURL* curl, const TProxySettings& proxy) {
  if (proxy.Kind == TProxyKind::None) {
    // An empty proxy also keeps libcurl from taking one from the environment.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    return QString();
  }
  const QString host = proxy.Host.trimmed();
  // These checks run before any transfer: the request fails as Transport with this text and
  // nothing is connected.
  if (host.isEmpty()) return kHttpNoProxyHostText;
  if (proxy.Port < 1 || proxy.Port > 65535) return kHttpProxyPortText.arg(proxy.Port);
  // libcurl copies string options, so the temporary UTF-8 buffer may be freed after this call.
  curl_easy_setopt(curl, CURLOPT_PROXY, host.toUtf8().constData());
  // Every host goes through it: the environment's exemptions do not apply.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(proxy.Port));
  // Any kind other than Socks4 that reaches this point is treated as an HTTP proxy.
  curl_easy_setopt(curl, CURLOPT_PROXYTYPE, proxy.Kind == TProxyKind::Socks4 ? long(CURLPROXY_SOCKS4)
                                                                             : long(CURLPROXY_HTTP));
  return QString();
}

}  // namespace

TProxySettings ProxyFromSettings(bool useProxy, int typeIndex, const QString& server, int port) {
  TProxySettings p;
  // The default is Kind None, an empty host and port 0. A typeIndex other than 0 or 1 also gives
  // no proxy, even when useProxy is set.
  if (!useProxy) return p;
  if (typeIndex == 0) p.Kind = TProxyKind::Http;
  else if (typeIndex == 1) p.Kind = TProxyKind::Socks4;
  else return p;
  p.Host = server;
  p.Port = port;
  return p;
}

QString HttpTooLargeText(qint64 maxBodyBytes) {
  constexpr qint64 kMiB = qint64(1) << 20;
  // 32 MiB (33554432) prints in megabytes as 32; 1000 and 0 print in bytes, because the megabyte
  // form needs a positive whole number of MiB.
  const QString cap = maxBodyBytes > 0 && maxBodyBytes % kMiB == 0
                          ? QStringLiteral("%1 МБ").arg(maxBodyBytes / kMiB)
                          : QStringLiteral("%1 байт").arg(maxBodyBytes);
  return QStringLiteral("Ответ сервера больше допустимых ") + cap;
}

QString HttpTransportFailureText(int curlCode, bool viaProxy, bool connected, bool httpAnswered,
                                 const QString& curlText) {
  QString text;
  // The flags only choose between texts for codes whose cause depends on where the transfer
  // stopped. Every code not listed gets the generic network text.
  switch (curlCode) {
    // Through an HTTP proxy the proxy looks the host up and answers with a
    // status; through SOCKS4 this program does, so the host is what failed.
    case CURLE_COULDNT_RESOLVE_HOST: text = kHttpHostNotFoundText; break;
    case CURLE_COULDNT_RESOLVE_PROXY: text = kHttpProxyNotFoundText; break;
    case CURLE_COULDNT_CONNECT: text = viaProxy ? kHttpProxyRefusedText : kHttpConnectionRefusedText; break;
    case CURLE_PROXY: text = kHttpProxyRefusedText; break;
    case CURLE_OPERATION_TIMEDOUT: text = connected ? kHttpTotalTimeoutText : kHttpConnectTimeoutText; break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      text = kHttpTlsFailureText;
      break;
    case CURLE_TOO_MANY_REDIRECTS: text = kHttpTooManyRedirectsText; break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // A redirect to ftp after a 302 answer has a status line, so it gets the unsupported-address
      // text. A connected request with no status line got a non-HTTP answer.
      text = connected && !httpAnswered ? kHttpNotHttpAnswerText : kHttpUnsupportedAddressText;
      break;
    case CURLE_URL_MALFORMAT: text = kHttpUnsupportedAddressText; break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      text = kHttpConnectionLostText;
      break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      text = kHttpBadAnswerText;
      break;
    default: text = kHttpNetworkErrorText; break;
  }
  const QString more = curlText.trimmed();
  // When libcurl's text is empty or blank, the user text stands alone.
  return more.isEmpty() ? text : text + QStringLiteral(" (") + more + QLatin1Char(')');
}

QString FormatHttpFailure(const THttpResult& result) {
  // Failures that never got a status show the code as 0.
  return QStringLiteral("Failed : ") + QString::number(result.StatusCode) + QLatin1Char(' ') + result.Reason;
}

THttpResult PerformHttpGet(const THttpRequest& request, const std::atomic<bool>* cancel) {
  EnsureCurlGlobalInit();
  // The unique_ptr frees the handle on every return, including the early proxy failure.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return Failure(THttpOutcome::Transport, kHttpNetworkErrorText);
  CURL* curl = handle.get();

  TTransferSink sink;
  sink.Cancel = cancel;
  // A negative cap is clamped to 0, so then any body byte makes the answer too large.
  sink.MaxBodyBytes = qMax<qint64>(0, request.MaxBodyBytes);
  // libcurl writes its detailed message into this buffer during perform; the local outlives the
  // call.
  char errorText[CURL_ERROR_SIZE] = {};

  const QByteArray url = request.Url.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  // Restricting both the first and the redirect schemes makes a redirect to another scheme fail
  // with CURLE_UNSUPPORTED_PROTOCOL.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // With 0 redirects a 3xx answer is not followed; being below 400, it comes back as Ok.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.MaxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(qMax(0, request.MaxRedirects)));
  // The qMax keeps 0 out, because libcurl reads a 0 as its default connect time-out or as no total
  // limit.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, request.ConnectTimeoutMs)));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(qMax(1, request.TotalTimeoutMs)));
  // This lets libcurl refuse early when the server announces a larger Content-Length. WriteBody
  // still enforces the cap for bodies that announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(sink.MaxBodyBytes));
  // Keeps libcurl from using signals, such as for name-lookup time-outs, on the worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (request.Http10) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
  const QByteArray agent = request.UserAgent.toUtf8();
  if (!agent.isEmpty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
  // The header list must stay alive until perform ends; the unique_ptr frees it on return.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  if (!request.Accept.isEmpty()) {
    headers.reset(curl_slist_append(nullptr, ("Accept: " + request.Accept.toUtf8()).constData()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &ReadHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
  // The progress callback is off by default; CheckCancel needs it on.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckCancel);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  if (const QString proxyError = ApplyProxy(curl, request.Proxy); !proxyError.isEmpty())
    return Failure(THttpOutcome::Transport, proxyError);

  // A cancel raised before the transfer returns without touching the network.
  if (sink.Cancelled()) return Failure(THttpOutcome::Cancelled, kHttpCancelledText);
  const CURLcode code = curl_easy_perform(curl);

  // CURLE_OK includes answers of 400 and above, so the status chooses between Ok and HttpError,
  // and an error page's body is kept.
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    THttpResult r;
    r.Outcome = status >= 400 ? THttpOutcome::HttpError : THttpOutcome::Ok;
    r.StatusCode = int(status);
    r.Reason = ReasonPhrase(sink.StatusLine);
    r.Body = std::move(sink.Body);
    return r;
  }
  // Checked first: a cancel shows up as an abort or write error, and it must not be reported as a
  // transport failure or an over-cap body.
  if (sink.Cancelled()) return Failure(THttpOutcome::Cancelled, kHttpCancelledText, sink.Body);
  // Both the sink's own cap and libcurl's Content-Length check lead to TooLarge.
  if (sink.OverCap || code == CURLE_FILESIZE_EXCEEDED)
    return Failure(THttpOutcome::TooLarge, HttpTooLargeText(sink.MaxBodyBytes), sink.Body);
  // Past the connect (with its proxy and TLS handshakes) the request is sent.
  curl_off_t pretransfer = 0;
  // A pretransfer time above 0 means the connect and its handshakes finished. A failed getinfo
  // counts as not connected, so a time-out then reads as the connect's.
  const bool connected = curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK &&
                         pretransfer > 0;
  // The error buffer's detail is preferred; otherwise the code's generic libcurl string is used.
  const QString curlText =
      errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
  const QString text =
      HttpTransportFailureText(int(code), request.Proxy.Kind != TProxyKind::None, connected,
                               !sink.StatusLine.isEmpty(), curlText);
  // Only time-outs get their own outcome; every other failure is Transport and keeps whatever body
  // arrived.
  return Failure(code == CURLE_OPERATION_TIMEDOUT ? THttpOutcome::TimedOut : THttpOutcome::Transport, text,
                 sink.Body);
}

// ---------------------------------------------------------------- client

struct THttpClient::TState {
  // Shared by the client and its worker; the worker's own shared_ptr keeps it alive after the
  // client is gone.
  std::atomic<bool> Cancel{false};
  // Get reads this only after join, or on the path where no thread ran.
  THttpResult Result;  // written by the worker before it ends
};

THttpClient::THttpClient(QObject* parent) : QObject(parent) {}

// Destroying the client during its wait raises the flag. The waiting Get holds the state itself
// and checks `self` before it touches any member.
THttpClient::~THttpClient() { Cancel(); }

void THttpClient::Cancel() {
  std::lock_guard<std::mutex> guard(FStateLock);
  // The lock keeps Get from resetting FState between this test and the write.
  if (FState) FState->Cancel = true;
}

THttpResult THttpClient::Get(const THttpRequest& request) {
  // A Get re-entered from the event loop below is refused here, with no state change and no
  // signal.
  if (IsBusy()) return Failure(THttpOutcome::Busy, kHttpBusyText);
  // Each request gets new state, so a finishing worker writes only into its own request's state.
  auto state = std::make_shared<TState>();
  {
    std::lock_guard<std::mutex> guard(FStateLock);
    FState = state;
  }
  emit BusyChanged(true);
  QPointer<THttpClient> self(this);

  // Without a QCoreApplication no event loop can run, so the caller blocks until the transfer
  // ends.
  if (!QCoreApplication::instance()) {
    // No application, no loop to wait in: the request runs right here.
    state->Result = PerformHttpGet(request, &state->Cancel);
  } else {
    QEventLoop loop;
    std::thread worker;
    try {
      // The request is copied into the thread. The loop is captured by reference, which holds
      // because Get joins the thread before it returns.
      worker = std::thread([state, request, &loop] {
        try {
          state->Result = PerformHttpGet(request, &state->Cancel);
        } catch (const std::exception& e) {  // out of memory for the body
          state->Result = ExceptionFailure(e);
        }
        // Queued, so the quit runs on the caller's thread once exec is processing events; a quit
        // issued before exec started is therefore not lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
      });
    } catch (const std::system_error& e) {
      // std::thread throws system_error when no thread can be created. The result is then a
      // Transport failure and there is no wait.
      state->Result = ExceptionFailure(e);
    }
    if (worker.joinable()) {
      // Returns when the worker is done, or earlier when the application
      // quits; then the request is cancelled and awaited.
      loop.exec();
      // This is also reached when exec ended early because the application quit. The flag stops
      // the worker within about a second, so join does not wait out the full time-out.
      state->Cancel = true;
      worker.join();
    }
  }

  // The QPointer is null when the client was deleted during the wait; then no member is touched
  // and no signal is emitted.
  if (self) {
    {
      std::lock_guard<std::mutex> guard(FStateLock);
      FState.reset();
    }
    emit BusyChanged(false);
  }
  // The worker has ended, so nothing else reads the result when it is moved out.
  return std::move(state->Result);
}
