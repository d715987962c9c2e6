#pragma once
// Showing a file in the desktop's file manager, and an address in the
// user's web browser.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Asks the file manager to show the items (file:// URLs) with the given
// start-up id; true when the request was accepted.
using TShowItemsCall = std::function<bool(const QStringList& uris, const QString& startupId)>;
// Opens a URL with the desktop's handler; true on success.
using TOpenUrlCall = std::function<bool(const QUrl& url)>;

// How long the desktop's opener may take to fail before it counts as done.
inline constexpr int kOpenerWaitMs = 3000;

// Shows `filePath` selected in its folder through the freedesktop file
// manager interface (org.freedesktop.FileManager1.ShowItems on the session
// bus); where that is not available or fails, opens the folder itself.
// Returns false when neither worked (the caller tells the user); an empty
// path does nothing and returns true. No command line is built.
bool ShowFileInFileManager(const QString& filePath);

// Opens a web address with the desktop's handler (the default browser).
// False when that failed (the caller tells the user).
bool OpenUrl(const QString& address);

// The default way to open a URL: runs the desktop's opener "xdg-open" with
// the URL as its one argument (no shell) and waits, in a local event loop,
// up to `waitMs` for it to end. False when it is missing or cannot start,
// crashes, or ends with a status other than 0 within the wait; an opener
// still running after the wait counts as success and is left to finish.
// What it writes is not shown.
bool RunDesktopOpener(const QUrl& url, int waitMs = kOpenerWaitMs);

// The D-Bus request ShowFileInFileManager makes, with a short timeout.
bool FileManagerShowItemsDBus(const QStringList& uris, const QString& startupId);

// Replace the two outside calls (for tests); an empty function restores the
// default. Each returns the call it replaced.
TShowItemsCall SetShowItemsCall(TShowItemsCall call);
TOpenUrlCall SetOpenUrlCall(TOpenUrlCall call);
