#pragma once
// The one way the program writes a file of its own (the settings, the
// database archive, the template of a new database, the window picture):
// the bytes go to a temporary file beside the target (one without a name
// where the system has them, so that a crash leaves nothing behind), are
// flushed to the disk, and then replace the target; a symbolic link is
// followed, so the file it points to gets the bytes and the link stays. The
// new file keeps the old one's permissions and, where the system allows,
// its owner and group. A file that is read-only is not written. A failure
// throws EFileWriteError naming the file and leaves an existing file as it
// was.
#include <QByteArray>
#include <QString>

#include <optional>

#include "model/prompter.h"

class QIODevice;

// What a file is on disk, to tell whether something else wrote it since the
// program last read or wrote it: whether it exists, its size, the time of
// its last change (nanoseconds) and its identity (a save by another program
// that replaces the file gives a new one).
struct TFileState {
  bool Exists = false;
  qint64 Size = 0;
  qint64 ModifiedNs = 0;
  quint64 Device = 0;
  quint64 Inode = 0;
  bool operator==(const TFileState&) const = default;
};

// The state of `fileName` now, through symbolic links.
TFileState FileStateOf(const QString& fileName);

// A failed write: text() is the whole sentence naming the file, Why() the
// cause alone.
class EFileWriteError : public ECommandError {
 public:
  EFileWriteError(const QString& fileName, const QString& why);
  const QString& Why() const { return m_why; }

 private:
  QString m_why;
};

// A write refused because the file is no longer as the program left it.
class EFileChangedOnDisk : public ECommandError {
 public:
  explicit EFileChangedOnDisk(const QString& fileName);
};

struct TFileWriteOptions {
  // When set: the state the file had when the program last read or wrote
  // it. A file that exists in another state is not written
  // (EFileChangedOnDisk); one that is gone is.
  std::optional<TFileState> Unchanged;
};

// Writes `bytes` to `fileName` through an unbuffered QSaveFile. Returns the
// state of the file written.
TFileState WriteWholeFile(const QString& fileName, const QByteArray& bytes, const TFileWriteOptions& options = {});

// The same write to `device`, which is opened for writing (unbuffered) when
// it is not open yet: a QSaveFile is committed when every byte went out and
// cancelled otherwise. `fileName` is the file the checks look at and the
// error names. Tests hand it a device that fails part-way.
TFileState WriteWholeFile(QIODevice* device, const QString& fileName, const QByteArray& bytes,
                          const TFileWriteOptions& options = {});

// Why writing `fileName` failed, in the user's words: the system error
// `systemError` (an errno value; 0 when unknown) where it names a common
// cause (folder missing, no permission, disk full, read-only disk, ...),
// else what the folder of the file shows now (missing, read-only, not
// writable, full). Empty when neither tells anything.
QString FileWriteProblem(const QString& fileName, int systemError);

// Why the existing `fileName` may not be written, although its folder may:
// read-only (no write permission for anyone, which the administrator's
// rights would pass over), or not writable for this user. Empty when it may.
QString FileWriteRefusal(const QString& fileName);

// Why reading `fileName` failed, in the user's words, from the system error
// `systemError` (errno; 0 when unknown).
QString FileReadProblem(const QString& fileName, int systemError);
