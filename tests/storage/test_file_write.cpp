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
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// ---------------------------------------------------------------- the user's file as they set it up

// Bytes that do not compress, so that an archive of them is as large.
QByteArray Noise(qsizetype size, quint32 seed) {
  QByteArray out(size, '\0');
  for (char& b : out) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    b = char(seed);
  }
  return out;
}

// The program's two writers of its own files: the whole-file writer (the
// settings, the template, the window picture) and the database archive.
struct TWriter {
  const char* name;
  // `unchanged`: the state the file must still be in.
  std::function<TFileState(const QString& file, const QByteArray& content, std::optional<TFileState> unchanged)> write;
  std::function<QByteArray(const QString& file)> read;
};

void PrintTo(const TWriter& w, std::ostream* os) { *os << w.name; }

}  // namespace

void PrintTo(const TFileState& s, std::ostream* os) {
  *os << (s.Exists ? "file of " : "no file, ") << s.Size << " bytes, changed " << s.ModifiedNs << " ns, inode "
      << s.Inode;
}

namespace {

const TWriter kWriters[] = {
    {"WholeFile",
     [](const QString& file, const QByteArray& content, std::optional<TFileState> unchanged) {
       return WriteWholeFile(file, content, {unchanged});
     },
     [](const QString& file) { return ReadBytes(file); }},
    {"Archive",
     [](const QString& file, const QByteArray& content, std::optional<TFileState> unchanged) {
       return WriteArchiveMembers(file, {{Q("elements.xml"), content}}, unchanged);
     },
     [](const QString& file) {
       try {
         return ReadArchiveMember(file, Q("elements.xml"));
       } catch (const ECommandError&) {
         return QByteArray("<no archive>");
       }
     }},
};

struct FileWriters : FileWrite, ::testing::WithParamInterface<TWriter> {
  const TWriter& writer = GetParam();
  TFileState Write(const QString& file, const QByteArray& content, std::optional<TFileState> unchanged = {}) {
    return writer.write(file, content, unchanged);
  }
  // The file as the user set it up: written by the program before.
  QString Made(const char* name, const QByteArray& content) {
    const QString file = Path(name);
    Write(file, content);
    return file;
  }
  // The text of the failure; empty when the write went through.
  QString Failure(const QString& file, const QByteArray& content) {
    try {
      Write(file, content);
    } catch (const ECommandError& e) {
      return e.text();
    }
    return QString();
  }
};

TEST_P(FileWriters, ALinkedFileGetsTheBytesAndTheLinkStays) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(Q("elsewhere")));
  const QString real = Made("elsewhere/db.zip", "old");
  const QString link = Path("db.zip");
  ASSERT_TRUE(QFile::link(Q("elsewhere/db.zip"), link));

  Write(link, "new");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
  EXPECT_EQ(writer.read(real), QByteArray("new"));
  EXPECT_EQ(Files(), QStringList{Q("db.zip")});
  EXPECT_EQ(QDir(Path("elsewhere")).entryList(QDir::Files | QDir::Hidden), QStringList{Q("db.zip")});
}

TEST_P(FileWriters, AReadOnlyFileIsNotWritten) {
  // The mode itself says it, for every user: root may write any file, and
  // the program does not.
  const QString file = Made("db.zip", "old");
  const QByteArray old = ReadBytes(file);
  ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0444), 0);

  const QString failure = Failure(file, "new");
  EXPECT_TRUE(failure.contains(Q("\"") + file + Q("\""))) << failure.toStdString();
  EXPECT_TRUE(failure.contains(Q("файл доступен только для чтения"))) << failure.toStdString();
  EXPECT_EQ(ReadBytes(file), old);
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(Files(), QStringList{Q("db.zip")});
}

TEST_P(FileWriters, TheOwnerGroupAndModeStay) {
  const QString file = Made("db.zip", "old");
  const QByteArray path = QFile::encodeName(file);
  ASSERT_EQ(chmod(path.constData(), 0640), 0);
  struct stat st;
  ASSERT_EQ(stat(path.constData(), &st), 0);
  // Another user and group where this user may give them (root), else the
  // user's own: what is kept must be what the file had.
  const uid_t owner = geteuid() == 0 ? 4321 : st.st_uid;
  const gid_t group = geteuid() == 0 ? 4322 : st.st_gid;
  ASSERT_EQ(chown(path.constData(), owner, group), 0);

  Write(file, "new");
  ASSERT_EQ(stat(path.constData(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(writer.read(file), QByteArray("new"));
}

TEST_P(FileWriters, ACrashWhileWritingLeavesNothingBeside) {
  const QString file = Made("db.zip", "old");
  const QByteArray old = ReadBytes(file);
  const QByteArray content = Noise(256 * 1024, 2463534242u);
  // A child process writes and dies part-way through the write, as the
  // program does when it is killed: its file-size limit stops the write,
  // and the signal that comes with it ends the process on the spot.
  constexpr int kDied = 77;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGXFSZ, [](int) { _exit(kDied); });
    const rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(1);
    try {
      Write(file, content);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 3000) {  // 30 s: the child hangs
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the writing child did not end";
    }
    usleep(10000);
  }
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), kDied);
  EXPECT_EQ(Files(), QStringList{Q("db.zip")});
  EXPECT_EQ(ReadBytes(file), old);
}

TEST_P(FileWriters, AFileChangedSinceTheProgramLeftItIsNotWritten) {
  const QString file = Path("db.zip");
  const QByteArray path = QFile::encodeName(file);
  // Left by the program: the state it returns is the file's.
  const TFileState left = Write(file, "mine");
  EXPECT_TRUE(left.Exists);
  EXPECT_EQ(left, FileStateOf(file));
  const TFileState again = Write(file, "mine, saved again", left);
  EXPECT_EQ(again, FileStateOf(file));

  const struct {
    const char* what;
    std::function<void()> change;  // what another program or window does
    bool knownAbsent;              // the program left no file there
    bool refused;
  } cases[] = {
      {"written anew by another window", [&] { Write(file, "theirs"); }, false, true},
      {"the same size, a later time",
       [&] {
         const timespec later[2] = {{0, UTIME_OMIT}, {FileStateOf(file).ModifiedNs / 1000000000 + 5, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, path.constData(), later, 0), 0);
       },
       false, true},
      {"created where there was none", [] {}, true, true},
      {"deleted: nothing to lose", [&] { QFile::remove(file); }, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(file, "mine, saved again");
    const TFileState known = c.knownAbsent ? TFileState{} : FileStateOf(file);
    c.change();
    if (c.refused) {
      const QByteArray before = ReadBytes(file);
      EXPECT_THROW(Write(file, "lost", known), EFileChangedOnDisk);
      EXPECT_EQ(ReadBytes(file), before);
      // Written over once the program knows the file as it is now.
      EXPECT_NO_THROW(Write(file, "overwritten", FileStateOf(file)));
    } else {
      EXPECT_NO_THROW(Write(file, "overwritten", known));
    }
    EXPECT_EQ(writer.read(file), QByteArray("overwritten"));
  }
  EXPECT_EQ(Files(), QStringList{Q("db.zip")});
}

INSTANTIATE_TEST_SUITE_P(OwnFiles, FileWriters, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
