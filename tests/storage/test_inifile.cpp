/*
 * Tests the settings-file class from bytes to disk and back: how raw bytes are decoded, how
 * sections and keys are looked up and typed values parsed, how edits keep the lines already there,
 * and how a save writes UTF-8 with a BOM and CRLF line ends. Each test builds its own TIniFile
 * from text or from a file in a temporary folder. It then compares Lines(), the values read or the
 * bytes on disk. Failed loads and saves must throw ECommandError with Russian text naming the
 * file, and a failed save must leave the old file byte for byte with nothing beside it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include "storage/unt_inifile.h"
#include "support/ordinary_user.h"
#include "support/test_support.h"
#include "model/prompter.h"

namespace {

// The UTF-8 byte order mark: decoding drops it from the text, and every non-empty save starts with
// it.
const QByteArray kBom("\xEF\xBB\xBF");

}  // namespace

// ---------------------------------------------------------------- reading

TEST(IniFile, DecodesBomUtf8PlainUtf8AndWindows1251) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QString text;
  };
  // The Windows-1251 bytes are not valid UTF-8, so the decoder must fall back to that code page;
  // the fourth case shows an all-ASCII start does not lock the choice to UTF-8, and empty bytes
  // give an empty string.
  const std::vector<Case> cases = {
      {"UTF-8 with BOM", kBom + Q("путь=Базы").toUtf8(), Q("путь=Базы")},
      {"UTF-8 without BOM", Q("путь=Ёлка №1").toUtf8(), Q("путь=Ёлка №1")},
      // "Базы Ёлка №1 ёж" in Windows-1251: not valid UTF-8.
      {"Windows-1251", QByteArray("\xC1\xE0\xE7\xFB \xA8\xEB\xEA\xE0 \xB9\x31 \xB8\xE6"), Q("Базы Ёлка №1 ёж")},
      {"Windows-1251 after a BOM-less ASCII start", QByteArray("mru0=C:\\\xC1\xE0\xE7\xFB"), Q("mru0=C:\\Базы")},
      {"ASCII", QByteArray("a=b"), Q("a=b")},
      {"empty", QByteArray(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TIniFile::DecodeText(c.bytes), c.text);
  }
}

TEST(IniFile, LooksUpLikeTheClassicInterface) {
  TIniFile ini;
  // The section holds blanks around key and value, a duplicate key differing only in case, a
  // comment line holding "=", an empty value and a value with "=" inside, so each lookup rule
  // below has a line to hit.
  ini.LoadFromText(Q("; comment\r\n"
                     "[Misc]\r\n"
                     "  DiffPercent = 0 \r\n"
                     "diffpercent=7\r\n"
                     "; not=a key\r\n"
                     "empty=\r\n"
                     "url=http://x/?a=b\r\n"
                     "[Раздел]\r\n"
                     "Ключ=значение\r\n"));
  EXPECT_EQ(ini.Sections(), (QStringList{Q("Misc"), Q("Раздел")}));
  // Latin letters without case, first occurrence wins, blanks around dropped.
  EXPECT_EQ(ini.ReadInteger(Q("MISC"), Q("diffPERCENT"), 5), 0);
  EXPECT_EQ(ini.ReadString(Q("misc"), Q("empty"), Q("def")), QString());  // present but empty
  EXPECT_EQ(ini.ReadString(Q("misc"), Q("missing"), Q("def")), Q("def"));
  EXPECT_EQ(ini.ReadString(Q("misc"), Q("url"), {}), Q("http://x/?a=b"));  // text after the first "="
  // A line starting with ";" is a comment even when it holds "=", so no key "; not" exists.
  EXPECT_FALSE(ini.ValueExists(Q("misc"), Q("; not")));
  // Cyrillic compares exactly.
  EXPECT_EQ(ini.ReadString(Q("Раздел"), Q("Ключ"), {}), Q("значение"));
  // Only Latin letters ignore case: "раздел" and "ключ" differ from the stored spelling, so the
  // defaults come back.
  EXPECT_EQ(ini.ReadString(Q("раздел"), Q("Ключ"), Q("нет")), Q("нет"));
  EXPECT_EQ(ini.ReadString(Q("Раздел"), Q("ключ"), Q("нет")), Q("нет"));

  // Section values keep every key line, duplicates included, in file order and spelling; only
  // single lookups pick the first.
  const auto values = ini.ReadSectionValues(Q("misc"));
  ASSERT_EQ(values.size(), 4);
  EXPECT_EQ(values[0], (QPair<QString, QString>{Q("DiffPercent"), Q("0")}));
  EXPECT_EQ(values[1], (QPair<QString, QString>{Q("diffpercent"), Q("7")}));
  EXPECT_EQ(ini.ReadSection(Q("misc")), (QStringList{Q("DiffPercent"), Q("diffpercent"), Q("empty"), Q("url")}));
}

TEST(IniFile, IntegerBooleanAndFloatForms) {
  struct IntCase {
    const char* text;
    int expected;  // default 42 when malformed
  };
  // Accepted: an optional sign with blanks around the whole text, decimal, and 0x or 0X hex up to
  // 32 bits, where 0xffffffff wraps to -1; anything out of 32-bit range, partial, empty, with a
  // "$" prefix, a blank after the sign or a sign after 0x gives the default 42.
  const std::vector<IntCase> ints = {
      {"12", 12},          {" -3 ", -3},     {"+5", 5},           {"0x1F", 31},   {"0X10", 16},
      {"0xffffffff", -1},  {"2147483647", 2147483647},            {"-2147483648", -2147483647 - 1},
      {"2147483648", 42},  {"0x100000000", 42}, {"", 42},         {"abc", 42},    {"12a", 42},
      {"1,5", 42},         {"0x", 42},       {"0xG", 42},         {"-", 42},      {"$FF", 42},
      {"- 1", 42},         {"0x-1", 42},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.text);
    TIniFile ini;
    ini.WriteString(Q("s"), Q("k"), Q(c.text));
    EXPECT_EQ(ini.ReadInteger(Q("s"), Q("k"), 42), c.expected);
  }

  struct BoolCase {
    const char* text;
    bool def, expected;
  };
  // A boolean is read as an integer: 0 is false, any other integer true; "yes", "True" and an
  // empty value are not integers, so each gives the default.
  const std::vector<BoolCase> bools = {
      {"0", true, false}, {"1", false, true}, {"2", false, true}, {"-1", false, true}, {"0x0", true, false},
      {"yes", true, true}, {"yes", false, false}, {"True", false, false}, {"", true, true},
  };
  for (const BoolCase& c : bools) {
    SCOPED_TRACE(c.text);
    TIniFile ini;
    ini.WriteString(Q("s"), Q("k"), Q(c.text));
    EXPECT_EQ(ini.ReadBool(Q("s"), Q("k"), c.def), c.expected);
  }

  struct FloatCase {
    const char* text;
    double expected;  // default 2 when unreadable
  };
  // Floats take a comma as the decimal separator: "0.25" is unreadable and gives the default 2, as
  // do "1,2,3", nan and inf.
  const std::vector<FloatCase> floats = {
      {"0,25", 0.25}, {"3", 3}, {"-1,5", -1.5}, {"", 2}, {"abc", 2}, {"0.25", 2}, {"1,2,3", 2}, {"nan", 2}, {"inf", 2},
  };
  for (const FloatCase& c : floats) {
    SCOPED_TRACE(c.text);
    TIniFile ini;
    ini.WriteString(Q("s"), Q("k"), Q(c.text));
    EXPECT_EQ(ini.ReadFloat(Q("s"), Q("k"), 2), c.expected);
  }
  TIniFile ini;
  EXPECT_EQ(ini.ReadFloat(Q("s"), Q("missing"), 2), 2);
  ini.WriteFloat(Q("s"), Q("f"), 3.5);
  ini.WriteBool(Q("s"), Q("b"), true);
  ini.WriteInteger(Q("s"), Q("i"), -7);
  // Writes create the section on first use and append keys in call order; 3.5 is stored as "3,5"
  // and true as "1", forms the readers above accept.
  EXPECT_EQ(ini.Lines(), (QStringList{Q("[s]"), Q("f=3,5"), Q("b=1"), Q("i=-7")}));
}

// ---------------------------------------------------------------- writing

TEST(IniFile, EditsKeepTheFileOrderAndItsOtherLines) {
  TIniFile ini;
  ini.LoadFromText(Q("; settings\n"
                     "[b]\n"
                     "x=1\n"
                     "keep me\n"
                     "y=2\n"
                     "\n"
                     "[a]\n"
                     "z=3\n"));
  ini.WriteString(Q("B"), Q("Y"), Q("20"));  // in place, in the caller's spelling
  ini.WriteString(Q("b"), Q("w"), Q("4"));   // new key: before the blank line that ends the section
  ini.WriteString(Q("c"), Q("v"), Q("5"));   // new section: at the end, set off by a blank line
  // The new key w lands after Y, the section's last key and ahead of its closing blank line; "keep
  // me", neither key nor comment, stays where it was.
  EXPECT_EQ(ini.Lines(), (QStringList{Q("; settings"), Q("[b]"), Q("x=1"), Q("keep me"), Q("Y=20"), Q("w=4"), Q(""),
                                      Q("[a]"), Q("z=3"), Q(""), Q("[c]"), Q("v=5")}));

  ini.DeleteKey(Q("b"), Q("x"));
  // Erasing "A" removes "[a]", its key and the blank line that closed it, matching the name
  // without case; DeleteKey takes only the x line.
  ini.EraseSection(Q("A"));
  EXPECT_EQ(ini.Lines(), (QStringList{Q("; settings"), Q("[b]"), Q("keep me"), Q("Y=20"), Q("w=4"), Q(""),
                                      Q("[c]"), Q("v=5")}));

  // Every section of the name goes.
  TIniFile twice;
  // "[d]" and "[D]" are two sections of one name, and one call erases both with their keys.
  twice.LoadFromText(Q("[d]\nmru0=a\n[e]\nk=1\n[D]\nmru1=b\n"));
  twice.EraseSection(Q("d"));
  EXPECT_EQ(twice.Lines(), (QStringList{Q("[e]"), Q("k=1")}));
}

TEST(IniFile, LineBreaksInValuesBecomeSpaces) {
  TIniFile ini;
  // CR LF, LF and CR each become one space, so CRLF leaves two spaces; the reloaded section holds
  // only k and next, so no piece of the value became a line of its own.
  ini.WriteString(Q("s"), Q("k"), Q("one\r\ntwo\nthree\rfour"));
  ini.WriteString(Q("s"), Q("next"), Q("x"));
  TIniFile back;
  back.LoadFromBytes(ini.ToBytes());
  EXPECT_EQ(back.ReadString(Q("s"), Q("k"), {}), Q("one  two three four"));
  EXPECT_EQ(back.ReadSection(Q("s")), (QStringList{Q("k"), Q("next")}));
}

TEST(IniFile, SavesUtf8WithBomAndCrLf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(Q("settings.ini"));
  TIniFile ini;
  ini.WriteString(Q("database"), Q("mru0"), Q("/home/пользователь/база.zip"));
  ini.WriteString(Q("misc"), Q("increment"), Q("0,1"));
  ini.SaveToFile(file);
  // Besides the BOM and CRLF ends, the blank line between sections is the one added when [misc]
  // was created.
  const QByteArray expected = kBom +
                              QByteArray("[database]\r\nmru0=/home/") + Q("пользователь").toUtf8() + "/" +
                              Q("база").toUtf8() + ".zip\r\n\r\n[misc]\r\nincrement=0,1\r\n";
  EXPECT_EQ(ReadBytes(file), expected);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Q("settings.ini")})
      << "no temporary file is left behind";

  // A file read as Windows-1251 is written back as UTF-8.
  WriteBytes(file, QByteArray("[s]\r\nk=\xC1\xE0\xE7\xFB\r\n"));
  TIniFile legacy;
  legacy.LoadFromFile(file);
  legacy.SaveToFile(file);
  EXPECT_EQ(ReadBytes(file), kBom + QByteArray("[s]\r\nk=") + Q("Базы").toUtf8() + "\r\n");

  // Nothing to write: an empty file.
  TIniFile empty;
  // An object with no lines saves as zero bytes, without even the BOM.
  empty.SaveToFile(file);
  EXPECT_EQ(ReadBytes(file), QByteArray());
}

TEST(IniFile, MissingFileReadsEmptyAndAnOversizedOneIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TIniFile ini;
  ini.WriteString(Q("s"), Q("k"), Q("v"));
  // Loading a missing file replaces the contents with nothing, so the key written just before is
  // gone.
  ini.LoadFromFile(dir.filePath(Q("none.ini")));
  EXPECT_TRUE(ini.Lines().isEmpty());

  const QString big = dir.filePath(Q("big.ini"));
  // One header and one key line plus kMaxFileSize bytes is over the limit; the load throws and
  // keeps the object's earlier contents, so "mine" is still read.
  WriteBytes(big, QByteArray("[s]\r\nk=v\r\n") + QByteArray(TIniFile::kMaxFileSize, 'x'));
  TIniFile kept;
  kept.WriteString(Q("s"), Q("k"), Q("mine"));
  EXPECT_THROW(kept.LoadFromFile(big), ECommandError);
  EXPECT_EQ(kept.ReadString(Q("s"), Q("k"), {}), Q("mine"));
}

// A file that cannot be read is reported in the user's words, naming it;
// the system's English texts are not shown.
TEST(IniFile, AnUnreadableFileIsToldInRussian) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The folder lets every user in; the files are the test's own.
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  const QString folder = dir.filePath(Q("settings.ini"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString secret = dir.filePath(Q("secret.ini"));
  WriteBytes(secret, "[s]\r\nk=v\r\n");
  ASSERT_EQ(chmod(QFile::encodeName(secret).constData(), 0600), 0);

  auto failure = [](const QString& file) {
    try {
      TIniFile ini;
      ini.LoadFromFile(file);
    } catch (const ECommandError& e) {
      return e.text();
    }
    return QString();
  };
  const struct {
    const char* what;
    QString file;
    QString message;
    bool ordinaryUser;
  } cases[] = {
      {"a folder in the way", folder, Q("по этому пути находится папка, а не файл"), false},
      {"no permission", secret, Q("нет прав на чтение этого файла"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = c.ordinaryUser ? AsOrdinaryUser([&] { return failure(c.file); }) : failure(c.file);
    EXPECT_EQ(text, Q("Не удалось прочитать файл настроек \"") + c.file + Q("\":\n") + c.message);
    // With the path removed, no run of two Latin letters may remain, so no English system text
    // reaches the message.
    EXPECT_FALSE(QString(text).remove(c.file).contains(QRegularExpression(Q("[A-Za-z]{2,}")))) << text.toStdString();
  }
}

TEST(IniFile, AFileSetAsideTakesAFreeNameBesideIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(Q("settings.ini"));
  WriteBytes(file, "first");
  // The first set-aside name puts ".too-large" before the extension; when that name is taken, "-2"
  // is added to the suffix, and a missing file gives an empty string.
  EXPECT_EQ(TIniFile::SetAside(file), dir.filePath(Q("settings.too-large.ini")));
  WriteBytes(file, "second");
  EXPECT_EQ(TIniFile::SetAside(file), dir.filePath(Q("settings.too-large-2.ini")));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(ReadBytes(dir.filePath(Q("settings.too-large.ini"))), QByteArray("first"));
  EXPECT_EQ(ReadBytes(dir.filePath(Q("settings.too-large-2.ini"))), QByteArray("second"));
  EXPECT_EQ(TIniFile::SetAside(dir.filePath(Q("missing.ini"))), QString());
}

// ---------------------------------------------------------------- failed saves

TEST(IniFile, SaveIntoAMissingFolderThrows) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TIniFile ini;
  ini.WriteString(Q("s"), Q("k"), Q("v"));
  const QString file = dir.filePath(Q("missing/settings.ini"));
  try {
    ini.SaveToFile(file);
    FAIL() << "no error";
  } catch (const ECommandError& e) {
    EXPECT_TRUE(e.text().contains(file)) << e.text().toStdString();
  }
  // The failed save leaves no file at the target path.
  EXPECT_FALSE(QFile::exists(file));
}

TEST(IniFile, FailedWriteLeavesTheOldFileByteForByte) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(Q("settings.ini"));
  const QByteArray old("[misc]\r\ndiffpercent=0\r\n");
  WriteBytes(file, old);

  TIniFile ini;
  // Two hundred keys make the text far larger than the 64-byte limit below, so the save must run
  // into it.
  for (int i = 0; i < 200; ++i) ini.WriteString(Q("s"), QStringLiteral("key%1").arg(i), Q("some value"));

  // The disk "fills up" after 64 bytes of any file this process writes.
  bool threw = false;
  {
    // The limit is scoped to this block and is lifted before the checks read the file.
    const TFileSizeLimit limit(64);
    ASSERT_TRUE(limit.Active());
    try {
      ini.SaveToFile(file);
    } catch (const ECommandError&) {
      threw = true;
    }
  }

  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadBytes(file), old);
  // Only the original remains: nothing written during the failed save is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Q("settings.ini")});
}

TEST(IniFile, FailedSaveInAReadOnlyFolderLeavesTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(Q("settings.ini"));
  const QByteArray old("[misc]\r\ndiffpercent=0\r\n");
  WriteBytes(file, old);
  // The user's own file in their own folder, which they may not write to.
  if (!GiveToOrdinaryUser(file) || !GiveToOrdinaryUser(dir.path())) GTEST_SKIP() << "the files cannot be given away";
  // The folder loses its owner's write bit, so nothing can be created or renamed in it even though
  // settings.ini itself is writable.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const QString outcome = AsOrdinaryUser([&dir, &file] {
    // Where the system lets the user write anyway, the outcome is "not enforced" and the test is
    // skipped.
    if (access(QFile::encodeName(dir.path()).constData(), W_OK) == 0) return Q("not enforced");
    TIniFile ini;
    ini.WriteString(Q("misc"), Q("diffpercent"), Q("1"));
    try {
      ini.SaveToFile(file);
    } catch (const ECommandError&) {
      return Q("refused");
    }
    return Q("saved");
  });
  // Write permission is given back before any check, so the temporary folder can still be removed
  // at the end.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (outcome == kRightsKept || outcome == Q("not enforced")) GTEST_SKIP() << outcome.toStdString();
  EXPECT_EQ(outcome.toStdString(), "refused");
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Q("settings.ini")});
}
