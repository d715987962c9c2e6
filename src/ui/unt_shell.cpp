#include "unt_shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace {

void DefaultShowItems(const QStringList& uris, const QString& startupId, TOpenerDone done) {
  FileManagerShowItemsDBus(QDBusConnection::sessionBus(), uris, startupId, std::move(done));
}

// QDesktopServices::openUrl starts "xdg-open" detached and reports success
// as soon as it has started, so that a failing opener went unnoticed.
void DefaultOpenUrl(const QUrl& url, TOpenerDone done) { StartDesktopOpener(url, std::move(done)); }

TShowItemsCall& ShowItemsCall() {
  static TShowItemsCall call = DefaultShowItems;
  return call;
}

TOpenUrlCall& OpenUrlCall() {
  static TOpenUrlCall call = DefaultOpenUrl;
  return call;
}

}  // namespace

QString DesktopOpenerArgument(const QUrl& url) {
  QString argument;
  if (url.isLocalFile()) {
    const QString path = url.toLocalFile();
    if (QDir::isAbsolutePath(path)) argument = path;
  } else if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
             !url.host().isEmpty()) {
    argument = url.toString(QUrl::FullyEncoded);
  }
  // Nothing that the opener could read as an option.
  return argument.startsWith(QLatin1Char('-')) ? QString() : argument;
}

void StartDesktopOpener(const QUrl& url, TOpenerDone done, int waitMs) {
  const QString argument = DesktopOpenerArgument(url);
  if (argument.isEmpty()) {
    if (done) done(false);
    return;
  }
  // Unowned: an opener that outlives its caller (a browser started in the
  // foreground) finishes on its own and the object goes with it.
  auto* opener = new QProcess;
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({argument});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  // The first outcome is told, once.
  auto report = std::make_shared<TOpenerDone>(std::move(done));
  auto tell = [report](bool ok) {
    if (!*report) return;
    const TOpenerDone once = std::move(*report);
    *report = nullptr;
    once(ok);
  };
  auto* wait = new QTimer(opener);
  wait->setSingleShot(true);
  // Still at work after the wait: it has taken the request.
  QObject::connect(wait, &QTimer::timeout, opener, [tell] { tell(true); });
  QObject::connect(opener, &QProcess::finished, opener, [opener, tell](int code, QProcess::ExitStatus status) {
    tell(status == QProcess::NormalExit && code == 0);
    opener->deleteLater();
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, tell](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;  // a crash ends with finished()
    tell(false);
    opener->deleteLater();
  });
  wait->start(qMax(0, waitMs));
  opener->start(QIODevice::NotOpen);
}

void FileManagerShowItemsDBus(const QDBusConnection& bus, const QStringList& uris, const QString& startupId,
                              TOpenerDone done, int timeoutMs) {
  if (!bus.isConnected()) {
    if (done) done(false);
    return;
  }
  QDBusMessage message = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  message << uris << startupId;
  // Unowned, as the opener's process: it goes once the answer, an error or
  // the time-out has come, which it tells once.
  auto* call = new QDBusPendingCallWatcher(bus.asyncCall(message, qMax(1, timeoutMs)));
  QObject::connect(call, &QDBusPendingCallWatcher::finished, call,
                   [done = std::move(done)](QDBusPendingCallWatcher* answered) {
                     if (done) done(!answered->isError());
                     answered->deleteLater();
                   });
}

TShowItemsCall SetShowItemsCall(TShowItemsCall call) {
  TShowItemsCall previous = ShowItemsCall();
  ShowItemsCall() = call ? std::move(call) : TShowItemsCall(DefaultShowItems);
  return previous;
}

TOpenUrlCall SetOpenUrlCall(TOpenUrlCall call) {
  TOpenUrlCall previous = OpenUrlCall();
  OpenUrlCall() = call ? std::move(call) : TOpenUrlCall(DefaultOpenUrl);
  return previous;
}

void TDesktopOpener::ShowFile(const QString& filePath) {
  if (filePath.isEmpty()) return;
  const QFileInfo info(filePath);
  const QString folder = QDir::toNativeSeparators(info.absolutePath());
  const QUrl folderUrl = QUrl::fromLocalFile(info.absolutePath());
  const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
  // The answer may come after this object has gone.
  QPointer<TDesktopOpener> self(this);
  ShowItemsCall()({uri}, QString(), [self, folder, folderUrl](bool shown) {
    if (!self) return;
    if (shown) emit self->opened(folder);
    else self->Open(folderUrl, folder);
  });
}

void TDesktopOpener::OpenAddress(const QString& address) { Open(QUrl(address, QUrl::StrictMode), address); }

void TDesktopOpener::Open(const QUrl& url, const QString& what) {
  // The outcome may come after this object has gone.
  QPointer<TDesktopOpener> self(this);
  OpenUrlCall()(url, [self, what](bool ok) {
    if (!self) return;
    if (ok) emit self->opened(what);
    else emit self->failed(what);
  });
}
