#include "unt_shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

constexpr int kShowItemsTimeoutMs = 2000;

bool DefaultOpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

TShowItemsCall& ShowItemsCall() {
  static TShowItemsCall call = FileManagerShowItemsDBus;
  return call;
}

TOpenUrlCall& OpenUrlCall() {
  static TOpenUrlCall call = DefaultOpenUrl;
  return call;
}

}  // namespace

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

void OpenUrl(const QString& address) { OpenUrlCall()(QUrl(address, QUrl::StrictMode)); }
