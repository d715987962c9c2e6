#include "unt_shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

constexpr int kShowItemsTimeoutMs = 2000;

// QDesktopServices::openUrl starts "xdg-open" detached and reports success
// as soon as it has started, so that a failing opener went unnoticed.
bool DefaultOpenUrl(const QUrl& url) { return RunDesktopOpener(url); }

TShowItemsCall& ShowItemsCall() {
  static TShowItemsCall call = FileManagerShowItemsDBus;
  return call;
}

TOpenUrlCall& OpenUrlCall() {
  static TOpenUrlCall call = DefaultOpenUrl;
  return call;
}

}  // namespace

bool RunDesktopOpener(const QUrl& url, int waitMs) {
  // Unowned: an opener that outlives the wait (a browser started in the
  // foreground) finishes on its own and the object goes with it.
  auto* opener = new QProcess;
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  QEventLoop loop;
  QTimer wait;
  wait.setSingleShot(true);
  QObject::connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(opener, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(opener, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) loop.quit();
  });
  opener->start(QIODevice::NotOpen);
  if (opener->state() != QProcess::NotRunning) {
    wait.start(waitMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (opener->state() != QProcess::NotRunning) {
    // Still at work after the wait: it has taken the request.
    opener->disconnect(&loop);
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
  }
  const bool ok = opener->error() != QProcess::FailedToStart && opener->exitStatus() == QProcess::NormalExit &&
                  opener->exitCode() == 0;
  delete opener;
  return ok;
}

bool FileManagerShowItemsDBus(const QStringList& uris, const QString& startupId) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage message = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  message << uris << startupId;
  const QDBusMessage reply = bus.call(message, QDBus::Block, kShowItemsTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

TShowItemsCall SetShowItemsCall(TShowItemsCall call) {
  TShowItemsCall previous = ShowItemsCall();
  ShowItemsCall() = call ? std::move(call) : TShowItemsCall(FileManagerShowItemsDBus);
  return previous;
}

TOpenUrlCall SetOpenUrlCall(TOpenUrlCall call) {
  TOpenUrlCall previous = OpenUrlCall();
  OpenUrlCall() = call ? std::move(call) : TOpenUrlCall(DefaultOpenUrl);
  return previous;
}

bool ShowFileInFileManager(const QString& filePath) {
  if (filePath.isEmpty()) return true;
  const QFileInfo info(filePath);
  const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
  if (ShowItemsCall()({uri}, QString())) return true;
  return OpenUrlCall()(QUrl::fromLocalFile(info.absolutePath()));
}

bool OpenUrl(const QString& address) { return OpenUrlCall()(QUrl(address, QUrl::StrictMode)); }
