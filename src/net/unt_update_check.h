#pragma once
// The update check of the about box: its request and the rule that reads the
// update file. The file holds the marker "nutrivex:" directly followed by the
// number of the latest published build, and nothing after it.
#include <QByteArray>
#include <QString>

#include <functional>

#include "net/unt_http_client.h"

inline const QString kUpdateMarker = QStringLiteral("nutrivex:");
// The build the file's number is compared against: a constant of its own,
// kept apart from the build number of the version text.
inline constexpr int kUpdateComparedBuild = 14;

// The status line's texts.
inline const QString kUpdateCheckingText = QStringLiteral("Идёт проверка обновлений ...");
inline const QString kUpdateNewVersionText = QStringLiteral("Доступна новая версия программы");
inline const QString kUpdateLatestVersionText = QStringLiteral("Вы используете последнюю версию программы");
// A check that its owner ended (THttpClient::Cancel) before the answer came.
inline const QString kUpdateCheckInterruptedText = QStringLiteral("Проверка обновлений прервана");

// The update file at UpdateFileUrl(): no proxy, HTTP/1.0, the user agent and
// accept header of the check, up to 5 redirects, 30 s to connect and 30 s in
// all, a body of at most 1 MiB.
THttpRequest UpdateCheckRequest();

// The received body as text (a byte-order mark selects the encoding, else the
// program's reading rule); an empty body gives an empty text.
QString ReadStreamAsString(const QByteArray& body);

enum class TUpdateVerdict {
  NoMarker,  // the text does not hold the marker: the status line keeps its text
  Newer,     // a build above kUpdateComparedBuild is published
  Latest,    // anything else after a marker
};

// The marker anywhere in the text: the characters from the 10th to the end
// (those after a marker at the very start) read as a whole decimal integer,
// 0 when they are none; above kUpdateComparedBuild means Newer.
TUpdateVerdict ReadUpdateVerdict(const QString& text);

// The status line once the request has ended: kUpdateCheckInterruptedText
// for a cancelled request, the failure text for a failed one ("Failed : 404
// Not Found"); else the verdict's text, or kUpdateCheckingText when the file
// holds no marker. A request that had its answer when it was cancelled keeps
// its verdict.
QString UpdateStatusText(const THttpResult& result);

// The whole check on `client`: kUpdateCheckingText to `status`, the request
// (the caller waits while windows go on), then UpdateStatusText of its
// result. While the client still waits for an earlier check, nothing is
// started and `status` is not called. Returns whether a request was made.
bool CheckForUpdates(THttpClient& client, const THttpRequest& request,
                     const std::function<void(const QString&)>& status);
