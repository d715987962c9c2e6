#pragma once
// The one way the program writes a file of its own (the settings, the
// template of a new database, the window picture; the archive is written by
// libzip through a temporary file of its own): the bytes go to a temporary
// file beside the target, which replaces the target only when every byte
// was written. A failure throws ECommandError naming the file and leaves an
// existing file as it was.
#include <QByteArray>
#include <QString>

class QIODevice;

// Writes `bytes` to `fileName` through an unbuffered QSaveFile.
void WriteWholeFile(const QString& fileName, const QByteArray& bytes);

// The same write to `device`, which is opened for writing (unbuffered) when
// it is not open yet: a QSaveFile is committed when every byte went out and
// cancelled otherwise. `fileName` is the name the error gives. Tests hand it
// a device that fails part-way.
void WriteWholeFile(QIODevice* device, const QString& fileName, const QByteArray& bytes);

// Why writing `fileName` failed, in the user's words: the system error
// `systemError` (an errno value; 0 when unknown) where it names a common
// cause (folder missing, no permission, disk full, read-only disk, ...),
// else what the folder of the file shows now (missing, read-only, not
// writable, full). Empty when neither tells anything.
QString FileWriteProblem(const QString& fileName, int systemError);
