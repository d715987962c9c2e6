/*
 * Builds the update-check request, reads the marker and build number in the fetched file, and
 * turns a request's result into the about box's status line. CheckForUpdates chains these on one
 * client.
 */
#include "net/unt_update_check.h"

#include "net/unt_body_text.h"
#include "net/unt_net_config.h"

THttpRequest UpdateCheckRequest() {
  THttpRequest r;
  r.Url = UpdateFileUrl();
  r.Proxy = TProxySettings{};
  r.Http10 = true;
  r.UserAgent = kDefaultUserAgent;
  r.Accept = QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
  r.MaxRedirects = 5;
  r.ConnectTimeoutMs = 30'000;
  r.TotalTimeoutMs = 30'000;
  r.MaxBodyBytes = qint64(1) << 20;
  return r;
}

QString ReadStreamAsString(const QByteArray& body) { return DecodeBodyText(body); }

TUpdateVerdict ReadUpdateVerdict(const QString& text) {
  if (!text.contains(kUpdateMarker)) return TUpdateVerdict::NoMarker;
  int build = 0;
  // This skips the marker's length from the start of the text. "nutrivex:15" gives 15, which is
  // Newer. "nutrivex:15\n" fails to parse and gives 0, which is Latest.
  if (!TryParseDecimalInt(QStringView(text).mid(kUpdateMarker.size()), build)) build = 0;
  return build > kUpdateComparedBuild ? TUpdateVerdict::Newer : TUpdateVerdict::Latest;
}

QString UpdateStatusText(const THttpResult& result) {
  // Outcome is Cancelled only when the transfer itself was stopped; an answer that had already
  // arrived comes back Ok and keeps its verdict.
  if (result.Outcome == THttpOutcome::Cancelled) return kUpdateCheckInterruptedText;
  if (!result.Ok()) return FormatHttpFailure(result);
  switch (ReadUpdateVerdict(ReadStreamAsString(result.Body))) {
    case TUpdateVerdict::Newer: return kUpdateNewVersionText;
    case TUpdateVerdict::Latest: return kUpdateLatestVersionText;
    case TUpdateVerdict::NoMarker: break;
  }
  // A file without the marker leaves the checking text showing.
  return kUpdateCheckingText;
}

bool CheckForUpdates(THttpClient& client, const THttpRequest& request,
                     const std::function<void(const QString&)>& status) {
  // Checked before the first status call, so a busy client leaves the status line untouched.
  if (client.IsBusy()) return false;
  status(kUpdateCheckingText);
  // Get can re-enter the event loop; the final status is sent only after it returns.
  status(UpdateStatusText(client.Get(request)));
  return true;
}
