/*
 * Builds the paths of the settings file and the default database inside a per-user data folder,
 * creating that folder when needed; each path is empty when no writable location exists or the
 * folder cannot be made.
 */
#include "storage/unt_utils_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetAppDataFolder(const QString& subFolder) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return QString();
  const QString folder = QDir::cleanPath(QDir(base).absoluteFilePath(subFolder));
  // isDir is checked as well as mkpath, so the folder must end up as a directory.
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) return QString();
  return folder;
}

QString GetSettingsFileName() {
  const QString folder = GetAppDataFolder(AppDataSubFolder());
  if (folder.isEmpty()) return QString();
  return QDir(folder).filePath(QStringLiteral("settings.ini"));
}

QString GetDefaultDatabaseFileName() {
  const QString folder = GetAppDataFolder(AppDataSubFolder());
  if (folder.isEmpty()) return QString();
  return QDir(folder).filePath(QStringLiteral("database.zip"));
}
