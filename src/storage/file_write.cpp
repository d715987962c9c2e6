#include "storage/file_write.h"

#include <QSaveFile>

#include "model/prompter.h"

namespace {

ECommandError WriteError(const QString& fileName, const QString& why) {
  return ECommandError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, why));
}

}  // namespace

void WriteWholeFile(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  WriteWholeFile(&file, fileName, bytes);
}

void WriteWholeFile(QIODevice* device, const QString& fileName, const QByteArray& bytes) {
  auto* saveFile = qobject_cast<QSaveFile*>(device);
  auto fail = [&] {
    const QString why = device->errorString();
    if (saveFile) saveFile->cancelWriting();
    return WriteError(fileName, why);
  };
  // Unbuffered, so that a write that stops short (a full disk) fails here; a
  // buffered one would only fail inside commit(), which does not always
  // notice it and renames the cut file over the old one.
  if (!device->isOpen() && !device->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw fail();
  if (device->write(bytes) != bytes.size()) throw fail();
  if (saveFile && !saveFile->commit()) throw WriteError(fileName, saveFile->errorString());
}
