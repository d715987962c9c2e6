#pragma once
// Showing a file in the desktop's file manager, and an address in the
// user's web browser, without waiting for either.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QDBusConnection;

// Told once how the desktop's opener did: true when it took the request.
using TOpenerDone = std::function<void(bool ok)>;
// Asks the file manager to show the items (file:// URLs) with the given
// start-up id and returns without waiting; `done` follows, true when the
// file manager accepted the request.
using TShowItemsCall = std::function<void(const QStringList& uris, const QString& startupId, TOpenerDone done)>;
// Hands a URL to the desktop's handler and returns without waiting; `done`
// follows when the outcome is known.
using TOpenUrlCall = std::function<void(const QUrl& url, TOpenerDone done)>;

// How long the desktop's opener may take to fail; one still at work after
// it has taken the request (a browser started in the foreground).
inline constexpr int kOpenerWaitMs = 3000;

// The one argument the opener gets for `url`: the path of a local file
// given by an absolute path, or an http or https address with a host, fully
// encoded. Empty for anything else (a relative path, another scheme, a text
// that could pass for an option): such a URL is never handed on.
QString DesktopOpenerArgument(const QUrl& url);

// The default way to open a URL: starts the desktop's opener "xdg-open"
// with DesktopOpenerArgument(url) as its one argument (no shell) and
// returns at once. `done(false)` when the argument is refused (then nothing
// runs, and `done` is called before the return), when the opener is missing
// or cannot start, crashes, or ends with a status other than 0 within
// `waitMs`; `done(true)` when it ends with 0, or is still at work after
// `waitMs` (it is then left to finish on its own). What it writes is not
// shown.
void StartDesktopOpener(const QUrl& url, TOpenerDone done, int waitMs = kOpenerWaitMs);

// How long the file manager may take to answer.
inline constexpr int kShowItemsTimeoutMs = 2000;

// The default way to show items: sends the file manager's D-Bus request
// (org.freedesktop.FileManager1.ShowItems) on `bus` and returns at once.
// `done(true)` when the answer is a reply; `done(false)` when it is an error
// (no file manager on the bus, a refusal) or has not come within
// `timeoutMs`, and before the return when `bus` is not connected.
void FileManagerShowItemsDBus(const QDBusConnection& bus, const QStringList& uris, const QString& startupId,
                              TOpenerDone done, int timeoutMs = kShowItemsTimeoutMs);

// Replace the two outside calls (for tests); an empty function restores the
// default. Each returns the call it replaced.
TShowItemsCall SetShowItemsCall(TShowItemsCall call);
TOpenUrlCall SetOpenUrlCall(TOpenUrlCall call);

// Opens things for a window, reporting the outcome through its signals;
// nothing it does waits for the opener.
class TDesktopOpener : public QObject {
  Q_OBJECT

 public:
  explicit TDesktopOpener(QObject* parent = nullptr) : QObject(parent) {}

  // Shows `filePath` selected in its folder through the freedesktop file
  // manager interface (org.freedesktop.FileManager1.ShowItems on the session
  // bus); where that is not available, fails or does not answer, opens the
  // folder itself with the opener. An empty path does nothing. No command
  // line is built.
  void ShowFile(const QString& filePath);
  // Opens a web address (http or https) with the desktop's handler, the
  // default browser.
  void OpenAddress(const QString& address);

 signals:
  // `what` was shown or handed over: the folder (native separators) or the
  // address.
  void opened(const QString& what);
  // `what` could not be shown or opened; the caller tells the user, who may
  // copy it from the message.
  void failed(const QString& what);

 private:
  void Open(const QUrl& url, const QString& what);
};
