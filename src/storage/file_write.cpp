#include "storage/file_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>

#include "model/prompter.h"

namespace {

ECommandError WriteError(const QString& fileName, const QString& why) {
  return ECommandError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, why));
}

QString FolderOf(const QString& fileName) {
  return QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
}

// The common causes by their system error; empty for the others.
QString SystemErrorText(const QString& fileName, int error) {
  const QString folder = FolderOf(fileName);
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
        return QStringLiteral("папки \"%1\" нет (её удалили, переименовали или диск отключён)").arg(folder);
      return QStringLiteral("файл или папка не найдены");
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав на запись в папку \"%1\"").arg(folder);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return QStringLiteral("на диске нет свободного места");
    case EROFS:
      return QStringLiteral("диск с папкой \"%1\" доступен только для чтения").arg(folder);
    case EFBIG:
      return QStringLiteral("файл слишком велик для этого диска");
    case EISDIR:
      return QStringLiteral("по этому пути находится папка, а не файл");
    case ENAMETOOLONG:
      return QStringLiteral("слишком длинное имя файла");
    case EIO:
      return QStringLiteral("ошибка чтения или записи диска");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
      return QStringLiteral("не хватает памяти");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("файл занят другой программой");
    default:
      return QString();
  }
}

// What the folder shows now, for a failure whose system error is unknown.
QString FolderStateText(const QString& fileName) {
  const QFileInfo file(fileName);
  const QString path = file.absolutePath();
  const QString folder = FolderOf(fileName);
  const QFileInfo dir(path);
  if (!dir.exists()) return SystemErrorText(fileName, ENOENT);
  if (!dir.isDir()) return QStringLiteral("\"%1\" не является папкой").arg(folder);
  const QStorageInfo storage(path);
  if (storage.isValid() && storage.isReadOnly()) return SystemErrorText(fileName, EROFS);
  if (!dir.isWritable()) return SystemErrorText(fileName, EACCES);
  if (file.exists() && !file.isFile()) return SystemErrorText(fileName, EISDIR);
  if (storage.isValid() && storage.bytesAvailable() == 0) return SystemErrorText(fileName, ENOSPC);
  return QString();
}

}  // namespace

QString FileWriteProblem(const QString& fileName, int systemError) {
  if (systemError != 0) {
    if (QString text = SystemErrorText(fileName, systemError); !text.isEmpty()) return text;
  }
  if (QString text = FolderStateText(fileName); !text.isEmpty()) return text;
  if (systemError != 0) return QStringLiteral("системная ошибка %1").arg(systemError);
  return QString();
}

void WriteWholeFile(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  WriteWholeFile(&file, fileName, bytes);
}

void WriteWholeFile(QIODevice* device, const QString& fileName, const QByteArray& bytes) {
  auto* saveFile = qobject_cast<QSaveFile*>(device);
  // `systemError`: errno right after the failed call. Qt's own text is
  // English: a file's failure is told by its cause, and Qt's text is only
  // added where no cause is known.
  auto reason = [&](int systemError) {
    auto* file = qobject_cast<QFileDevice*>(device);
    if (!file) return device->errorString();
    if (systemError == 0 && file->error() == QFileDevice::ResourceError) systemError = ENOSPC;
    if (systemError == 0 && file->error() == QFileDevice::PermissionsError) systemError = EACCES;
    const QString why = FileWriteProblem(fileName, systemError);
    return why.isEmpty() ? QStringLiteral("ошибка записи (%1)").arg(file->errorString()) : why;
  };
  auto fail = [&](int systemError) {
    const QString why = reason(systemError);
    if (saveFile) saveFile->cancelWriting();
    return WriteError(fileName, why);
  };
  // Unbuffered, so that a write that stops short (a full disk) fails here; a
  // buffered one would only fail inside commit(), which does not always
  // notice it and renames the cut file over the old one.
  errno = 0;
  if (!device->isOpen() && !device->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw fail(errno);
  errno = 0;
  if (device->write(bytes) != bytes.size()) throw fail(errno);
  errno = 0;
  if (saveFile && !saveFile->commit()) throw WriteError(fileName, reason(errno));
}
