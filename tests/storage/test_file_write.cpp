// The one path every file of the program's own is written through: a whole
// write replaces the file, a failed one leaves it and names it.
#include <gtest/gtest.h>

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include "model/prompter.h"
#include "storage/file_write.h"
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

}  // namespace
