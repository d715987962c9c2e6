#include "storage/unt_utils_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetAppDataFolder(const QString& subFolder) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return QString();
  const QString folder = QDir::cleanPath(QDir(base).absoluteFilePath(subFolder));
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) return QString();
  return folder;
}

QString GetSettingsFileName() {
  const QString folder = GetAppDataFolder(AppDataSubFolder());
  if (folder.isEmpty()) return QString();
  return QDir(folder).filePath(QStringLiteral("settings.ini"));
}

QString GetDefaultDatabaseFileName() {
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QString beside = QDir(exeDir).filePath(QStringLiteral("database.zip"));
  const QFileInfo dir(exeDir);
  if (dir.isDir() && dir.isWritable()) return beside;
  const QString folder = GetAppDataFolder(AppDataSubFolder());
  return folder.isEmpty() ? beside : QDir(folder).filePath(QStringLiteral("database.zip"));
}
