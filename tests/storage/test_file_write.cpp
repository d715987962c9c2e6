// The one path every file of the program's own is written through: a whole
// write replaces the file, a failed one leaves it and names it.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include "model/prompter.h"
#include "storage/file_write.h"
#include "storage/unt_database.h"

#include <cerrno>
#include "support/test_support.h"

namespace {

struct FileWrite : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(Q(name)); }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(FileWrite, ReplacesTheFileWholeAndLeavesNothingBeside) {
  const QString file = Path("settings.ini");
  WriteBytes(file, QByteArray(4096, 'o'));
  WriteWholeFile(file, "new");
  EXPECT_EQ(ReadBytes(file), QByteArray("new"));
  WriteWholeFile(Path("empty.ini"), QByteArray());
  EXPECT_EQ(ReadBytes(Path("empty.ini")), QByteArray());
  EXPECT_EQ(Files(), (QStringList{Q("empty.ini"), Q("settings.ini")}));
}

TEST_F(FileWrite, AFailedWriteNamesTheFileAndKeepsTheOldOne) {
  const QByteArray old("the old file");
  const struct {
    const char* what;
    QString file;
  } cases[] = {
      {"folder does not exist", Path("missing/new.ini")},
      {"the name is a folder", dir.path()},
  };
  WriteBytes(Path("keep.ini"), old);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      WriteWholeFile(c.file, "new");
      ADD_FAILURE() << "no error";
    } catch (const ECommandError& e) {
      EXPECT_TRUE(e.text().contains(c.file)) << e.text().toStdString();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(Path("missing")));
  EXPECT_EQ(ReadBytes(Path("keep.ini")), old);
  EXPECT_EQ(Files(), QStringList{Q("keep.ini")});
}

TEST_F(FileWrite, ADeviceThatStopsPartWayIsAFailureWithItsReason) {
  // Whoever runs the test, root included: the device fails as a full disk does.
  const QByteArray bytes(1000, 'x');
  for (const qint64 capacity : {qint64(0), qint64(1), qint64(999)}) {
    SCOPED_TRACE(capacity);
    TFailDevice device(capacity);
    try {
      WriteWholeFile(&device, Q("/somewhere/settings.ini"), bytes);
      ADD_FAILURE() << "a cut write was taken for a whole one";
    } catch (const ECommandError& e) {
      EXPECT_TRUE(e.text().contains(Q("\"/somewhere/settings.ini\""))) << e.text().toStdString();
      EXPECT_TRUE(e.text().contains(Q("No space left on device"))) << e.text().toStdString();
    }
    EXPECT_EQ(device.Written(), bytes.left(capacity));
  }
  TFailDevice roomy(bytes.size());
  EXPECT_NO_THROW(WriteWholeFile(&roomy, Q("/somewhere/settings.ini"), bytes));
  EXPECT_EQ(roomy.Written(), bytes);
}

TEST_F(FileWrite, ASaveFileThatCannotTakeEveryByteIsCancelled) {
  // The file-size limit stands in for a full disk under the save file: the
  // temporary file is dropped and the old file stays.
  const QString file = Path("picture.jpg");
  const QByteArray old("the old picture");
  WriteBytes(file, old);
  bool failed = false;
  {
    const TFileSizeLimit limit(64);
    ASSERT_TRUE(limit.Active());
    QSaveFile out(file);
    try {
      WriteWholeFile(&out, file, QByteArray(4096, 'p'));
    } catch (const ECommandError& e) {
      failed = e.text().contains(file);
    }
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(Files(), QStringList{Q("picture.jpg")});
}

// Why a write failed, in the user's words: the common system errors by
// their number, and what the folder shows when the number tells nothing.
TEST_F(FileWrite, FailureCausesInRussian) {
  const QString here = Path("db.zip");
  const QString gone = Path("нет/db.zip");
  const QString folder = dir.path();
  const struct {
    const char* what;
    QString file;
    int error;
    QString expected;  // empty: nothing to tell
  } cases[] = {
      {"folder missing", gone, ENOENT, Q("папки \"") + Path("нет") + Q("\" нет (её удалили, переименовали или диск отключён)")},
      {"folder missing, no number", gone, 0, Q("папки \"") + Path("нет") + Q("\" нет (её удалили, переименовали или диск отключён)")},
      {"no permission", here, EACCES, Q("нет прав на запись в папку \"") + folder + Q("\"")},
      {"not permitted", here, EPERM, Q("нет прав на запись в папку \"") + folder + Q("\"")},
      {"disk full", here, ENOSPC, Q("на диске нет свободного места")},
      {"quota", here, EDQUOT, Q("на диске нет свободного места")},
      {"read-only disk", here, EROFS, Q("диск с папкой \"") + folder + Q("\" доступен только для чтения")},
      {"a folder in the way", here, EISDIR, Q("по этому пути находится папка, а не файл")},
      {"nothing known, folder fine", here, 0, QString()},
      {"an unusual number", here, 99999, Q("системная ошибка 99999")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FileWriteProblem(c.file, c.error), c.expected);
  }
}

// The archive's writer: one Russian sentence with the cause, and what is
// left on disk as it is (libzip's texts are English and are not shown).
TEST_F(FileWrite, ArchiveFailureTellsTheCauseAndWhatIsLeft) {
  // Bytes that do not compress, so that the archive outgrows the limit below.
  QByteArray noise(64 * 1024, '\0');
  quint32 x = 2463534242u;
  for (char& b : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = char(x);
  }
  const TArchiveMembers members = {{Q("elements.xml"), noise}};
  auto failure = [&](const QString& file) {
    try {
      WriteArchiveMembers(file, members);
    } catch (const ECommandError& e) {
      return e.text();
    }
    ADD_FAILURE() << "no error";
    return QString();
  };
  auto latinWords = [](QString text, const QString& file) {
    text.remove(file);
    return text.contains(QRegularExpression(Q("[A-Za-z]{2,}")));
  };

  const QString gone = Path("нет/database.zip");
  const QString missing = failure(gone);
  EXPECT_EQ(missing, Q("Не удалось сохранить базу данных \"") + gone + Q("\": папки \"") + Path("нет") +
                         Q("\" нет (её удалили, переименовали или диск отключён). Файла базы данных на диске нет."));

  // A full disk under an existing archive: the old file stays, and says so.
  const QString file = Path("database.zip");
  WriteArchiveMembers(file, {{Q("elements.xml"), QByteArray("old")}});
  const QByteArray old = ReadBytes(file);
  QString full;
  {
    const TFileSizeLimit limit(1024);
    ASSERT_TRUE(limit.Active());
    full = failure(file);
  }
  EXPECT_TRUE(full.startsWith(Q("Не удалось сохранить базу данных \"") + file + Q("\": "))) << full.toStdString();
  EXPECT_TRUE(full.endsWith(Q(". Прежний файл базы данных не изменён."))) << full.toStdString();
  EXPECT_FALSE(latinWords(full, file)) << full.toStdString();
  EXPECT_EQ(ReadBytes(file), old);

  // Not an archive: refused, the file as it was.
  const QString text = Path("notes.zip");
  WriteBytes(text, "plain text");
  const QString refused = failure(text);
  EXPECT_TRUE(refused.contains(Q("не является архивом ZIP"))) << refused.toStdString();
  EXPECT_TRUE(refused.endsWith(Q("Прежний файл базы данных не изменён."))) << refused.toStdString();
}

}  // namespace
