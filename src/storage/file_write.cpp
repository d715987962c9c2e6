#include "storage/file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

EFileWriteError::EFileWriteError(const QString& fileName, const QString& why)
    : ECommandError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, why)), m_why(why) {}

EFileChangedOnDisk::EFileChangedOnDisk(const QString& fileName)
    : ECommandError(QStringLiteral("Файл \"%1\" изменился на диске с тех пор, как программа его открыла или "
                                   "сохранила: его записала другая программа или другое окно этой программы.")
                        .arg(fileName)) {}

namespace {

TFileState StateOf(const struct stat& st) {
  return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          quint64(st.st_dev), quint64(st.st_ino)};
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

TFileState FileStateOf(const QString& fileName) {
  struct stat st;
  if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0) return {};
  return StateOf(st);
}

QString FileWriteRefusal(const QString& fileName) {
  const QByteArray path = QFile::encodeName(fileName);
  struct stat st;
  if (fileName.isEmpty() || ::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return QString();
  // The mode itself: the administrator may write any file, but one that
  // nobody may write was made read-only on purpose.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return QStringLiteral("файл доступен только для чтения");
  if (::access(path.constData(), W_OK) != 0 && errno == EACCES)
    return QStringLiteral("нет прав на запись в этот файл");
  return QString();
}

QString FileReadProblem(const QString& fileName, int systemError) {
  if (QFileInfo(fileName).isDir()) return SystemErrorText(fileName, EISDIR);
  switch (systemError) {
    case 0:
      return QStringLiteral("ошибка чтения");
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав на чтение этого файла");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("файл не найден");
    default:
      if (QString text = SystemErrorText(fileName, systemError); !text.isEmpty()) return text;
      return QStringLiteral("системная ошибка %1").arg(systemError);
  }
}

QString FileWriteProblem(const QString& fileName, int systemError) {
  if (systemError != 0) {
    if (QString text = SystemErrorText(fileName, systemError); !text.isEmpty()) return text;
  }
  if (QString text = FolderStateText(fileName); !text.isEmpty()) return text;
  if (systemError != 0) return QStringLiteral("системная ошибка %1").arg(systemError);
  return QString();
}

namespace {

// The owner and group of the file replaced, where the system lets this user
// give them: the administrator any, an owner a group they belong to.
void KeepOwner(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (errno == EPERM) (void)::fchown(fd, uid_t(-1), old.st_gid);
}

// The new name of the file is on the disk too once its folder is.
void SyncFolderOf(const QString& fileName) {
  const QString target = QFileInfo(fileName).canonicalFilePath();
  if (target.isEmpty()) return;
  const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  (void)::fsync(dir);
  ::close(dir);
}

}  // namespace

TFileState WriteWholeFile(const QString& fileName, const QByteArray& bytes, const TFileWriteOptions& options) {
  // QSaveFile follows a symbolic link to the file it names, writes an
  // unnamed temporary file where the system has them (a named one beside
  // the target where not), flushes it to the disk and only then puts it in
  // the target's place.
  QSaveFile file(fileName);
  return WriteWholeFile(&file, fileName, bytes, options);
}

TFileState WriteWholeFile(QIODevice* device, const QString& fileName, const QByteArray& bytes,
                          const TFileWriteOptions& options) {
  auto* saveFile = qobject_cast<QSaveFile*>(device);
  auto* fileDevice = qobject_cast<QFileDevice*>(device);
  // `systemError`: errno right after the failed call. Qt's own text is
  // English: a file's failure is told by its cause, and Qt's text is only
  // added where no cause is known.
  auto reason = [&](int systemError) {
    if (!fileDevice) return device->errorString();
    if (systemError == 0 && fileDevice->error() == QFileDevice::ResourceError) systemError = ENOSPC;
    if (systemError == 0 && fileDevice->error() == QFileDevice::PermissionsError) systemError = EACCES;
    const QString why = FileWriteProblem(fileName, systemError);
    return why.isEmpty() ? QStringLiteral("ошибка записи (%1)").arg(fileDevice->errorString()) : why;
  };
  auto fail = [&](int systemError) {
    const QString why = reason(systemError);
    if (saveFile) saveFile->cancelWriting();
    return EFileWriteError(fileName, why);
  };
  if (options.Unchanged) {
    // A file that is gone holds nothing that the write could lose.
    const TFileState now = FileStateOf(fileName);
    if (now.Exists && now != *options.Unchanged) throw EFileChangedOnDisk(fileName);
  }
  if (const QString refusal = FileWriteRefusal(fileName); !refusal.isEmpty()) throw EFileWriteError(fileName, refusal);
  struct stat old;
  const bool replacing = ::stat(QFile::encodeName(fileName).constData(), &old) == 0 && S_ISREG(old.st_mode);
  // Unbuffered, so that a write that stops short (a full disk) fails here; a
  // buffered one would only fail inside commit(), which does not always
  // notice it and renames the cut file over the old one.
  errno = 0;
  if (!device->isOpen() && !device->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw fail(errno);
  const int fd = fileDevice ? fileDevice->handle() : -1;
  if (replacing && saveFile && fd >= 0) KeepOwner(fd, old);
  errno = 0;
  if (device->write(bytes) != bytes.size()) throw fail(errno);
  if (!saveFile) return FileStateOf(fileName);
  // The temporary file becomes the target as it is: its state now is the
  // target's after the commit (which flushes it to the disk first).
  struct stat written;
  const bool known = fd >= 0 && ::fstat(fd, &written) == 0;
  errno = 0;
  if (!saveFile->commit()) throw EFileWriteError(fileName, reason(errno));
  SyncFolderOf(fileName);
  return known ? StateOf(written) : FileStateOf(fileName);
}
