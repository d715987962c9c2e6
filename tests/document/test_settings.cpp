/*
 * Tests of reading and writing the settings file: defaults on a first start, the recent-file list,
 * how each stored value is parsed and written back, what the settings window's cancel restores,
 * and how unreadable, oversized, read-only or failing files are handled. SettingsDocument replaces
 * the archive opening, so a test sees which database a load would open without reading one.
 * SettingsFixture points each document at a settings file in a fresh temporary folder and fills
 * the four combos with three items before any load, because a stored combo index is checked
 * against the combo's own item count. Reload repeats that setup on a second document to stand for
 * the next start of the program.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QTemporaryDir>

#include "storage/unt_database.h"
#include "storage/unt_inifile.h"
#include "storage/unt_utils_paths.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "grid/table_columns.h"
#include "document/document.h"
#include "model/prompter.h"

namespace {

// A document whose archive opening is recorded (and can fail).
class SettingsDocument : public TDocument {
 public:
  // Each file name passed to LoadDatabaseArchive, in call order; tests compare it whole to prove
  // which database was opened and that no other open happened.
  QStringList opened;
  // When set, the override still records the name before throwing, so a test sees both the attempt
  // and the failure.
  bool openFails = false;
  // No archive is read here, so the grids stay as they were; only the call and the optional
  // failure remain.
  void LoadDatabaseArchive(const QString& file) override {
    opened << file;
    if (openFails) throw ECommandError(Q("архив повреждён"));
  }
};

// Names the items "item 0", "item 1" and so on; with a count of 3 the valid indexes are 0 to 2,
// which the combo tests depend on.
void FillCombo(TComboModel& combo, int count) {
  for (int i = 0; i < count; ++i) combo.AddItem(QStringLiteral("item %1").arg(i));
}

// Each test gets its own temporary folder, removed with the fixture, so no test sees another's
// settings file.
struct SettingsFixture : ::testing::Test {
  QTemporaryDir dir;
  QString file;
  SettingsDocument doc;

  void SetUp() override {
    // Without a usable folder there is no file path, so the test stops here instead of writing
    // elsewhere.
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath(Q("settings.ini"));
    doc.SettingsFileName = file;
    // The combos must hold items before LoadSettings, or every stored index would be rejected as
    // past the last item.
    for (TComboModel* c : {&doc.cbb1, &doc.cbb2, &doc.cbWater1, &doc.cbWater2}) FillCombo(*c, 3);
  }

  // Replaces the whole file with the text as UTF-8 and no byte-order mark, so a load sees exactly
  // these lines.
  void WriteSettings(const QString& text) { WriteBytes(file, text.toUtf8()); }

  // A second document reading the same file, as at the next start.
  void Reload(SettingsDocument& other) {
    // Same order as SetUp: file name and combo items first, then the load, or stored combo indexes
    // would be refused against empty combos.
    other.SettingsFileName = file;
    for (TComboModel* c : {&other.cbb1, &other.cbb2, &other.cbWater1, &other.cbWater2}) FillCombo(*c, 3);
    other.LoadSettings(false);
  }

  const TInspectorModel& items() const { return doc.SettingsItems; }
  const TSettingsItemsIndex& x() const { return doc.SettingsIndex; }
};

// The bytes of the built-in template.
QByteArray TemplateBytes() {
  // The template is written into its own temporary folder, which is removed on return, leaving
  // only the bytes for byte-for-byte comparison.
  QTemporaryDir t;
  const QString file = t.filePath(Q("template.zip"));
  CreateEmptyDatabaseArchive(file);
  return ReadBytes(file);
}

// The whole file written from the defaults.
const char* const kDefaultFile =
    "[database]\r\n"
    "mruEmptyFlag=Empty\r\n"
    "\r\n"
    "[misc]\r\n"
    "diffpercent=1\r\n"
    "syshighlight=$00D9ECDE\r\n"
    "stufhighlight=$00F0E7E6\r\n"
    "increment=0,1\r\n"
    "\r\n"
    "[internet]\r\n"
    "useproxy=0\r\n"
    "proxyaddr=127.0.0.1\r\n"
    "proxytype=0\r\n"
    "proxyport=4444\r\n"
    "\r\n"
    "[application]\r\n"
    "stuffsystem=-1\r\n"
    "stuffwater=-1\r\n"
    "compssystem=-1\r\n"
    "compswater=-1\r\n"
    "collapsestuffsystem=1\r\n"
    "collapsestuffwater=1\r\n"
    "collapsecompssystem=1\r\n"
    "collapsecompswater=1\r\n"
    "calcfor=2\r\n";

}  // namespace

// ---------------------------------------------------------------- first start

TEST_F(SettingsFixture, FirstStartUsesTheDefaultsCreatesTheFileAndSavesEveryKey) {
  // Values that differ from the defaults, set before the load, show that a start without a
  // settings file overwrites them rather than keeping them.
  doc.cbb1.SetSelectedIndex(2);
  doc.CompsWaterExpanded = false;
  doc.CalcLiters = 7;
  doc.LoadSettings(true);

  // The default database beside the settings file, made from the template.
  const QString database = dir.filePath(Q("database.zip"));
  // With no settings file, the default database is database.zip beside the settings file, made
  // from the template and opened exactly once.
  EXPECT_EQ(doc.opened, QStringList{database});
  EXPECT_EQ(ReadBytes(database), TemplateBytes());
  EXPECT_TRUE(QFile::exists(file)) << "an empty settings file is created at once";
  // The settings file exists but stays empty until SaveSettings writes the keys.
  EXPECT_EQ(ReadBytes(file), QByteArray());
  EXPECT_TRUE(doc.RecentFiles.isEmpty());
  EXPECT_EQ(doc.cbb1.SelectedIndex(), -1);
  EXPECT_TRUE(doc.CompsWaterExpanded);
  EXPECT_EQ(doc.CalcLiters, 2);
  EXPECT_EQ(items().ChoiceText(x().NxComboBoxItemDiffView), Q("в процентах"));
  EXPECT_EQ(items().ValueText(x().NxColorItemSystem), Q("$00D9ECDE"));
  EXPECT_EQ(items().ValueText(x().NxSpinItemIncrement), Q("0,1"));
  EXPECT_EQ(items().Text(x().NxTextServer), Q("127.0.0.1"));
  EXPECT_EQ(items().ChoiceText(x().NxTextServer), Q("HTTP"));
  EXPECT_EQ(items().Number(x().NxSpinProxyPort), 4444);
  EXPECT_TRUE(doc.TakeSettingsNotice().isEmpty());

  // The save writes a UTF-8 byte-order mark and every key with CRLF line ends, sections in the
  // order database, misc, internet, application; decimals use a comma, as in increment=0,1.
  doc.SaveSettings();
  EXPECT_EQ(ReadBytes(file), QByteArray("\xEF\xBB\xBF") + kDefaultFile);

  // A second save keeps every key once; the recent files are rewritten.
  doc.AddRecentFile(Q("/data/a.zip"));
  // With one recent file the database section holds only mru0 and the empty flag is gone; the
  // application section still has its nine keys, so a second save adds no duplicates.
  doc.SaveSettings();
  TIniFile ini;
  ini.LoadFromFile(file);
  EXPECT_EQ(ini.ReadSection(Q("database")), QStringList{Q("mru0")});
  EXPECT_EQ(ini.ReadSection(Q("application")).size(), 9);
}

TEST_F(SettingsFixture, NoPerUserFolderRunsWithTheDefaultsAndSaysSoOnce) {
  // A data location below a plain file cannot be created.
  WriteBytes(dir.filePath(Q("plain")), "x");
  // The variable is saved, and whether it existed, so the end of the test can restore the caller's
  // environment.
  const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
  const bool hadHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  // A data location below a plain file cannot be created, which models a machine without a usable
  // per-user folder.
  qputenv("XDG_DATA_HOME", dir.filePath(Q("plain/data")).toUtf8());
  EXPECT_TRUE(GetAppDataFolder(Q("Nv")).isEmpty());
  EXPECT_TRUE(GetSettingsFileName().isEmpty());

  SettingsDocument lone;
  // An empty settings file name is how the document runs when there is no per-user folder.
  lone.SettingsFileName.clear();
  lone.LoadSettings(true);
  EXPECT_TRUE(lone.opened.isEmpty()) << "no default database without the per-user folder";
  EXPECT_TRUE(lone.DatabaseFile.isEmpty());
  EXPECT_FALSE(QFile::exists(Q("database.zip"))) << "never in the working folder";
  EXPECT_EQ(lone.CalcLiters, 2);
  // The first take returns the notice and clears it, so the second take is empty; a later load and
  // save do not raise it again.
  EXPECT_FALSE(lone.TakeSettingsNotice().isEmpty());
  EXPECT_TRUE(lone.TakeSettingsNotice().isEmpty());
  lone.LoadSettings(false);
  // With no file name the save neither throws nor falls back to the working folder.
  EXPECT_NO_THROW(lone.SaveSettings());
  EXPECT_TRUE(lone.TakeSettingsNotice().isEmpty()) << "said once per run";
  EXPECT_FALSE(QFile::exists(Q("settings.ini"))) << "never in the working folder";

  // With a usable location the folder "Nv" is made there.
  qputenv("XDG_DATA_HOME", dir.filePath(Q("data")).toUtf8());
  EXPECT_EQ(GetSettingsFileName(), dir.filePath(Q("data/Nv/settings.ini")));
  EXPECT_TRUE(QFileInfo(dir.filePath(Q("data/Nv"))).isDir());

  // Restores the variable, or removes it when it was not set before, so later tests see the
  // original environment.
  if (hadHome) qputenv("XDG_DATA_HOME", savedHome);
  else qunsetenv("XDG_DATA_HOME");
}

// A first start in fresh per-user folders: the default database is made from
// the template in the per-user folder, beside the settings file, and opened;
// the next start opens it again as it was left. Nothing is written beside
// the executable.
TEST(FirstStart, MakesTheDefaultDatabaseFromTheTemplateInThePerUserFolder) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.filePath(Q("data")).toUtf8());
  // The state of any database.zip beside the executable is noted here so the end of the test can
  // check it was neither made nor changed.
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(Q("database.zip"));
  const bool besideExisted = QFile::exists(beside);
  const QByteArray besideBytes = besideExisted ? ReadBytes(beside) : QByteArray();

  const QString database = home.filePath(Q("data/Nv/database.zip"));
  {
    TDocument doc;
    // Open on an empty per-user location makes the default database from the template, opens it
    // and puts it first in the recent files.
    doc.Open();
    EXPECT_EQ(doc.DatabaseFile, database);
    EXPECT_EQ(GetDefaultDatabaseFileName(), database);
    EXPECT_EQ(ReadBytes(database), TemplateBytes());
    EXPECT_EQ(doc.RecentFiles, QStringList{database});
    ASSERT_GT(doc.nxtgrdElements.RowCount(), 13) << "the template's elements";
    // A named row of the template's element table proves the grid was filled from the new archive,
    // not merely that the file was copied.
    EXPECT_EQ(doc.nxtgrdElements.CellText(ElementsCol::Name, 5), Q("P2O5"));
    EXPECT_GT(doc.nxtnspctrOverdoseElements.Count(), 1);
    EXPECT_GT(doc.cbWater1.Count(), 0);
    // Work of the first session, saved on closing.
    AddElementRow(doc.nxtgrdElements, Q("Se"), Q("Se"), Q("Селен"));
    TScriptedPrompter prompter;
    // The element added above is saved on closing, so the second start finds it as the last row.
    doc.SaveOnClose(prompter);
    EXPECT_TRUE(prompter.errors.isEmpty());
  }
  {
    TDocument doc;
    doc.Open();
    EXPECT_EQ(doc.DatabaseFile, database);
    const TGridModel& e = doc.nxtgrdElements;
    EXPECT_EQ(e.CellText(ElementsCol::Name, e.RowCount() - 1), Q("Se")) << "opened, not made anew";
  }
  // Moved away by the user: the next start makes it anew, although the
  // settings now name it.
  ASSERT_TRUE(QFile::rename(database, home.filePath(Q("kept.zip"))));
  {
    TDocument doc;
    doc.Open();
    // With the file moved away, the default is made again from the template, so the element added
    // earlier is gone.
    EXPECT_EQ(doc.DatabaseFile, database);
    EXPECT_EQ(ReadBytes(database), TemplateBytes());
    EXPECT_GT(doc.nxtgrdElements.RowCount(), 13);
  }
  // Another database that is not there (moved, on a disk not mounted) is
  // told of, and the default database opens in its place, made anew when it
  // is gone too; the other stays in the recent files and is never written.
  const QString elsewhere = home.filePath(Q("диск/elsewhere.zip"));
  // The second pass deletes the default database too, to show it is then made anew while the
  // missing file is still reported.
  for (const bool defaultThere : {true, false}) {
    SCOPED_TRACE(defaultThere ? "the default database is there" : "the default database is gone too");
    if (!defaultThere) {
      ASSERT_TRUE(QFile::remove(database));
    }
    // The missing file is mru0 and the default mru1, so Open tries the missing file first.
    WriteBytes(home.filePath(Q("data/Nv/settings.ini")),
               QStringLiteral("[database]\r\nmru0=%1\r\nmru1=%2\r\n").arg(elsewhere, database).toUtf8());
    TDocument doc;
    QString told;
    // Open reports the missing file by throwing ECommandNotice, yet leaves the document with the
    // default database open; if nothing is thrown, told stays empty and the checks below fail.
    try {
      doc.Open();
    } catch (const ECommandNotice& e) {
      told = e.text();
    }
    EXPECT_TRUE(told.contains(Q("\"") + elsewhere + Q("\" не найден"))) << told.toStdString();
    EXPECT_TRUE(told.contains(Q("открыта база данных по умолчанию \"") + database + Q("\""))) << told.toStdString();
    EXPECT_EQ(doc.DatabaseFile, database);
    EXPECT_GT(doc.nxtgrdElements.RowCount(), 13) << "the default database's elements";
    // The default database moves to the front; the missing file stays listed second.
    EXPECT_EQ(doc.RecentFiles, (QStringList{database, elsewhere}));
    AddElementRow(doc.nxtgrdElements, Q("Se"), Q("Se"), Q("Селен"));
    TScriptedPrompter prompter;
    // Saving writes only the default database: neither the missing file nor its folder is created.
    EXPECT_TRUE(doc.SaveOnClose(prompter));
    EXPECT_FALSE(QFile::exists(elsewhere));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(elsewhere).path()));
  }
  // Nothing beside the executable was created, and an existing file there keeps its bytes.
  EXPECT_EQ(QFile::exists(beside), besideExisted);
  if (besideExisted) {
    EXPECT_EQ(ReadBytes(beside), besideBytes);
  }
  qputenv("XDG_DATA_HOME", savedData);
}

// ---------------------------------------------------------------- recent files

TEST_F(SettingsFixture, RecentFilesComeInFileOrder) {
  // Here the section name matches in any case, and a key counts when it starts with mru in any
  // case followed by a digit; other, mrux and the empty mru3 are skipped, and the list keeps file
  // line order, not key number order.
  WriteSettings(Q("[Database]\r\n"
                  "mru1=/b.zip\r\n"
                  "other=/not.zip\r\n"
                  "mru0=/a.zip\r\n"
                  "MRU2x=/c.zip\r\n"
                  "mrux=/not2.zip\r\n"
                  "mru3=\r\n"));
  doc.LoadSettings(true);
  EXPECT_EQ(doc.RecentFiles, (QStringList{Q("/b.zip"), Q("/a.zip"), Q("/c.zip")}));
  // The database opened is the one under key mru0, even though mru1 comes first in the file.
  EXPECT_EQ(doc.opened, QStringList{Q("/a.zip")}) << "mru0 is opened, not the first line";

  // The flag empties the list whatever else the section holds.
  WriteSettings(Q("[database]\nmru0=/a.zip\nmruEmptyFlag=Empty\n"));
  // The empty flag clears the list even though mru0 is present.
  doc.LoadSettings(false);
  EXPECT_TRUE(doc.RecentFiles.isEmpty());

  // More than five: the first five.
  WriteSettings(Q("[database]\nmru0=/0\nmru1=/1\nmru2=/2\nmru3=/3\nmru4=/4\nmru5=/5\nmru6=/6\n"));
  // Seven entries are read, but only the first five kept.
  doc.LoadSettings(false);
  EXPECT_EQ(doc.RecentFiles, (QStringList{Q("/0"), Q("/1"), Q("/2"), Q("/3"), Q("/4")}));
}

TEST(Settings, AddRecentFileMovesUpInsertsAndCutsToFive) {
  TDocument doc;
  struct Step {
    const char* add;
    QStringList expected;
  };
  // Traced steps: an entry already listed moves to the front; "/d/x/../b.zip" is cleaned to
  // "/d/b.zip" and counts as the same file; "/d/A.zip" differs from "/d/a.zip"; at six entries the
  // oldest, "/d/a.zip", is dropped; re-adding "/d/b.zip" from fifth place moves it to the front.
  const std::vector<Step> steps = {
      {"/d/a.zip", {Q("/d/a.zip")}},
      {"/d/b.zip", {Q("/d/b.zip"), Q("/d/a.zip")}},
      {"/d/a.zip", {Q("/d/a.zip"), Q("/d/b.zip")}},
      {"/d/x/../b.zip", {Q("/d/b.zip"), Q("/d/a.zip")}},            // the same file after cleaning
      {"/d/A.zip", {Q("/d/A.zip"), Q("/d/b.zip"), Q("/d/a.zip")}},  // file names are case-sensitive
      {"/d/1", {Q("/d/1"), Q("/d/A.zip"), Q("/d/b.zip"), Q("/d/a.zip")}},
      {"/d/2", {Q("/d/2"), Q("/d/1"), Q("/d/A.zip"), Q("/d/b.zip"), Q("/d/a.zip")}},
      {"/d/3", {Q("/d/3"), Q("/d/2"), Q("/d/1"), Q("/d/A.zip"), Q("/d/b.zip")}},
      {"/d/b.zip", {Q("/d/b.zip"), Q("/d/3"), Q("/d/2"), Q("/d/1"), Q("/d/A.zip")}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.add);
    doc.AddRecentFile(Q(s.add));
    EXPECT_EQ(doc.RecentFiles, s.expected);
  }
}

TEST_F(SettingsFixture, CyrillicPathsRoundTrip) {
  const QString path = Q("/home/пользователь/Базы данных/моя база №1.zip");
  doc.AddRecentFile(Q("/tmp/другая.zip"));
  doc.AddRecentFile(path);
  doc.SettingsItems.SetText(x().NxTextServer, Q("прокси.рф"));
  doc.SaveSettings();
  // The file starts with the byte-order mark and the database section, with the non-ASCII path
  // stored as UTF-8.
  EXPECT_TRUE(ReadBytes(file).startsWith("\xEF\xBB\xBF[database]\r\nmru0=/home/"));

  SettingsDocument next;
  next.SettingsFileName = file;
  // A load with true opens the top recent file, the non-ASCII path.
  next.LoadSettings(true);
  EXPECT_EQ(next.RecentFiles, (QStringList{path, Q("/tmp/другая.zip")}));
  EXPECT_EQ(next.opened, QStringList{path});
  EXPECT_EQ(next.SettingsItems.Text(x().NxTextServer), Q("прокси.рф"));
}

TEST_F(SettingsFixture, Windows1251FileIsReadAndWrittenBackAsUtf8) {
  // "[database] mru0=C:\Базы\Ёлка №1.zip  [internet] proxyaddr=прокси" in Windows-1251.
  const QByteArray bytes("[database]\r\nmru0=C:\\\xC1\xE0\xE7\xFB\\\xA8\xEB\xEA\xE0 \xB9\x31.zip\r\n"
                         "[internet]\r\nproxyaddr=\xEF\xF0\xEE\xEA\xF1\xE8\r\n");
  // The file has no byte-order mark and is not valid UTF-8, so it is read as Windows-1251.
  WriteBytes(file, bytes);
  doc.LoadSettings(false);
  EXPECT_EQ(doc.RecentFiles, QStringList{Q("C:\\Базы\\Ёлка №1.zip")});
  EXPECT_EQ(items().Text(x().NxTextServer), Q("прокси"));
  // A load with false writes the file back as UTF-8 with a byte-order mark, keeping only the lines
  // that were read and adding no defaults.
  EXPECT_EQ(ReadBytes(file), QByteArray("\xEF\xBB\xBF") + Q("[database]\r\nmru0=C:\\Базы\\Ёлка №1.zip\r\n"
                                                            "[internet]\r\nproxyaddr=прокси\r\n")
                                                              .toUtf8());
}

// ---------------------------------------------------------------- values

TEST_F(SettingsFixture, ComboIndexesBeyondTheLastItemSelectNothing) {
  struct Case {
    const char* stored;
    int expected;  // with 3 items
  };
  // With three items, any index of 3 or more, any negative index and any non-number select
  // nothing; "0x1" is read as hexadecimal and gives 1.
  const std::vector<Case> cases = {
      {"7", -1}, {"3", -1}, {"2", 2}, {"0", 0}, {"-1", -1}, {"-5", -1}, {"0x1", 1}, {"abc", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteSettings(QStringLiteral("[application]\nstuffsystem=%1\nstuffwater=%1\ncompssystem=%1\ncompswater=%1\n")
                      .arg(Q(c.stored)));
    // Each combo starts at 1, so a -1 afterwards shows the load cleared the selection instead of
    // leaving it.
    for (TComboModel* combo : {&doc.cbb1, &doc.cbWater1, &doc.cbb2, &doc.cbWater2}) combo->SetSelectedIndex(1);
    doc.LoadSettings(false);
    EXPECT_EQ(doc.cbb1.SelectedIndex(), c.expected);
    EXPECT_EQ(doc.cbWater1.SelectedIndex(), c.expected);
    EXPECT_EQ(doc.cbb2.SelectedIndex(), c.expected);
    EXPECT_EQ(doc.cbWater2.SelectedIndex(), c.expected);
  }
  // Only the combo's own item count counts.
  doc.cbb2.Clear();
  // cbb2 now has no items, so its stored 0 is refused, while cbb1 with three items still takes 2.
  WriteSettings(Q("[application]\nstuffsystem=2\ncompssystem=0\n"));
  doc.LoadSettings(false);
  EXPECT_EQ(doc.cbb1.SelectedIndex(), 2);
  EXPECT_EQ(doc.cbb2.SelectedIndex(), -1);
}

TEST_F(SettingsFixture, PanelKeysHoldTheExpandedState) {
  // The collapse keys hold the expanded state: 0 means collapsed, any other number (here 5) means
  // expanded, and a missing key means expanded.
  WriteSettings(Q("[application]\ncollapsecompswater=0\ncollapsestuffsystem=5\n"));
  doc.LoadSettings(false);
  EXPECT_FALSE(doc.CompsWaterExpanded);
  EXPECT_TRUE(doc.CompsSystemExpanded);
  EXPECT_TRUE(doc.StuffSystemExpanded);
  EXPECT_TRUE(doc.StuffWaterExpanded);

  doc.StuffWaterExpanded = false;
  // Saved back as 0 or 1 only: the 5 read above is written as 1.
  doc.SaveSettings();
  TIniFile ini;
  ini.LoadFromFile(file);
  EXPECT_EQ(ini.ReadString(Q("application"), Q("collapsestuffwater"), {}), Q("0"));
  EXPECT_EQ(ini.ReadString(Q("application"), Q("collapsecompswater"), {}), Q("0"));
  EXPECT_EQ(ini.ReadString(Q("application"), Q("collapsestuffsystem"), {}), Q("1"));
}

TEST_F(SettingsFixture, EveryValueSurvivesARestart) {
  TInspectorModel& it = doc.SettingsItems;
  it.SetChoiceIndex(x().NxComboBoxItemDiffView, 0);
  // Colours are written as $ followed by eight hex digits, 0x0000FF giving $000000FF.
  it.SetColor(x().NxColorItemSystem, 0x0000FF);
  it.SetColor(x().NxColorItemComponents, 0x800000);
  it.SetNumber(x().NxSpinItemIncrement, 0.25);
  it.SetChecked(x().NxCheckBoxUseProxy, true);
  it.SetText(x().NxTextServer, Q("10.0.0.1"));
  it.SetChoiceIndex(x().NxTextServer, 1);
  it.SetNumber(x().NxSpinProxyPort, 8080);
  doc.cbb1.SetSelectedIndex(0);
  doc.cbWater1.SetSelectedIndex(1);
  doc.cbb2.SetSelectedIndex(2);
  doc.StuffSystemExpanded = false;
  // Decimals are written with a comma: 3.5 gives calcfor=3,5 and 0.25 gives increment=0,25.
  doc.CalcLiters = 3.5;
  doc.SaveSettings();

  TIniFile ini;
  ini.LoadFromFile(file);
  EXPECT_EQ(ini.ReadString(Q("misc"), Q("syshighlight"), {}), Q("$000000FF"));
  EXPECT_EQ(ini.ReadString(Q("misc"), Q("stufhighlight"), {}), Q("$00800000"));
  EXPECT_EQ(ini.ReadString(Q("misc"), Q("increment"), {}), Q("0,25"));
  EXPECT_EQ(ini.ReadString(Q("application"), Q("calcfor"), {}), Q("3,5"));

  SettingsDocument next;
  Reload(next);
  const TInspectorModel& n = next.SettingsItems;
  EXPECT_EQ(n.ChoiceText(x().NxComboBoxItemDiffView), Q("в граммах"));
  EXPECT_EQ(n.Color(x().NxColorItemSystem), 0x0000FFu);
  EXPECT_EQ(n.Color(x().NxColorItemComponents), 0x800000u);
  EXPECT_EQ(n.Number(x().NxSpinItemIncrement), 0.25);
  EXPECT_TRUE(n.Checked(x().NxCheckBoxUseProxy));
  EXPECT_EQ(n.Text(x().NxTextServer), Q("10.0.0.1"));
  // Choice index 1 of the server item reads back as SOCKS4.
  EXPECT_EQ(n.ChoiceText(x().NxTextServer), Q("SOCKS4"));
  EXPECT_EQ(n.Number(x().NxSpinProxyPort), 8080);
  EXPECT_EQ(next.cbb1.SelectedIndex(), 0);
  EXPECT_EQ(next.cbWater1.SelectedIndex(), 1);
  EXPECT_EQ(next.cbb2.SelectedIndex(), 2);
  // cbWater2 was never selected, so it is saved and read back as -1.
  EXPECT_EQ(next.cbWater2.SelectedIndex(), -1);
  EXPECT_FALSE(next.StuffSystemExpanded);
  EXPECT_EQ(next.CalcLiters, 3.5);
}

TEST_F(SettingsFixture, MalformedValuesGiveTheDefaults) {
  WriteSettings(Q("[misc]\n"
                  "diffpercent=abc\n"
                  "syshighlight=red\n"
                  "stufhighlight=$00GG0000\n"
                  "increment=0.5\n"
                  "[internet]\n"
                  "useproxy=yes\n"
                  "proxyport=44a\n"
                  "[application]\n"
                  "collapsestuffwater=zz\n"
                  "calcfor=\n"));
  doc.LoadSettings(false);
  // Every malformed value gives its default: diff view index 1, the default colours, increment 0.1
  // (a dot decimal such as 0.5 is refused), proxy off, port 4444, panel expanded and 2 litres.
  EXPECT_EQ(items().ChoiceIndex(x().NxComboBoxItemDiffView), 1);
  EXPECT_EQ(items().Color(x().NxColorItemSystem), kDefaultSysHighlight);
  EXPECT_EQ(items().Color(x().NxColorItemComponents), kDefaultStufHighlight);
  EXPECT_EQ(items().Number(x().NxSpinItemIncrement), 0.1);
  EXPECT_FALSE(items().Checked(x().NxCheckBoxUseProxy));
  EXPECT_EQ(items().Number(x().NxSpinProxyPort), 4444);
  EXPECT_TRUE(doc.StuffWaterExpanded);
  EXPECT_EQ(doc.CalcLiters, 2);

  // Hexadecimal integers are accepted: 0x0 gives diff view 0 and 0x1F90 gives port 8080, while
  // calcfor=abc still gives 2.
  WriteSettings(Q("[misc]\ndiffpercent=0x0\n[internet]\nproxyport=0x1F90\n[application]\ncalcfor=abc\n"));
  doc.LoadSettings(false);
  EXPECT_EQ(items().ChoiceIndex(x().NxComboBoxItemDiffView), 0);
  EXPECT_EQ(items().Number(x().NxSpinProxyPort), 8080);
  EXPECT_EQ(doc.CalcLiters, 2);
}

TEST_F(SettingsFixture, UnknownProxyTypeReadsAsHttpAndTheLaterKeysStillCount) {
  WriteSettings(Q("[internet]\nuseproxy=1\nproxyaddr=proxy.local\nproxytype=5\nproxyport=3128\n"
                  "[application]\ncalcfor=4\n"));
  // The proxy type starts at 1 so that the 0 afterwards must come from the load.
  doc.SettingsItems.SetChoiceIndex(x().NxTextServer, 1);
  doc.LoadSettings(false);
  // Type 5 lies outside the choices and reads as 0, HTTP, and reading goes on: the port and
  // calcfor after it are still taken.
  EXPECT_EQ(items().ChoiceIndex(x().NxTextServer), 0);
  EXPECT_EQ(items().ChoiceText(x().NxTextServer), Q("HTTP"));
  EXPECT_EQ(items().Number(x().NxSpinProxyPort), 3128);
  EXPECT_EQ(doc.CalcLiters, 4);
}

// ---------------------------------------------------------------- the settings window

TEST_F(SettingsFixture, CancelPutsBackTheShownItemsAndNothingElse) {
  WriteSettings(Q("[database]\nmru0=/a.zip\n[internet]\nproxyport=1000\n[application]\nstuffsystem=1\n"));
  doc.LoadSettings(true);
  const QByteArray stored = ReadBytes(file);
  // What the window shows when it opens: one item changed since the start.
  doc.SettingsItems.SetNumber(x().NxSpinProxyPort, 1500);
  // A snapshot of the items as the window shows them on opening, including the unsaved port 1500.
  const TSettingsValues shown = TakeSettingsValues(doc.SettingsItems);

  // The main window's values change meanwhile; in the window every kind of
  // item is edited.
  doc.cbb1.SetSelectedIndex(2);
  doc.CompsSystemExpanded = false;
  doc.CalcLiters = 5;
  doc.AddRecentFile(Q("/b.zip"));
  TInspectorModel& items = doc.SettingsItems;
  items.setChoiceFromUser(x().NxComboBoxItemDiffView, 0);
  items.setValueFromUser(x().NxColorItemSystem, QVariant::fromValue(uint(0x112233)));
  items.setValueFromUser(x().NxCheckBoxUseProxy, true);
  items.setValueFromUser(x().NxTextServer, Q("10.0.0.1"));
  items.setChoiceFromUser(x().NxTextServer, 1);
  items.setValueFromUser(x().NxSpinProxyPort, 2000);
  items.setValueFromUser(x().NxSpinItemIncrement, 0.5);

  // Every edited item returns to the snapshot, the port to 1500, not the stored 1000; the
  // main-window values, the recent files and the file bytes stay, and no further archive was
  // opened.
  RestoreSettingsValues(items, shown);
  EXPECT_EQ(items.ChoiceIndex(x().NxComboBoxItemDiffView), 1);
  EXPECT_EQ(items.ValueText(x().NxColorItemSystem), Q("$00D9ECDE"));
  EXPECT_FALSE(items.Checked(x().NxCheckBoxUseProxy));
  EXPECT_EQ(items.Text(x().NxTextServer), Q("127.0.0.1"));
  EXPECT_EQ(items.ChoiceText(x().NxTextServer), Q("HTTP"));
  EXPECT_EQ(items.Number(x().NxSpinProxyPort), 1500) << "as shown, not as stored";
  EXPECT_EQ(items.ValueText(x().NxSpinItemIncrement), Q("0,1"));
  EXPECT_EQ(doc.cbb1.SelectedIndex(), 2);
  EXPECT_FALSE(doc.CompsSystemExpanded);
  EXPECT_EQ(doc.CalcLiters, 5);
  EXPECT_EQ(doc.RecentFiles, (QStringList{Q("/b.zip"), Q("/a.zip")}));
  EXPECT_EQ(ReadBytes(file), stored);
  EXPECT_EQ(doc.opened.size(), 1);
}

TEST_F(SettingsFixture, AFailedArchiveOpenStillReadsTheSettings) {
  WriteSettings(Q("[database]\nmru0=/broken.zip\n[application]\ncalcfor=5\n"));
  doc.openFails = true;
  // The archive open throws, yet calcfor and the recent files are already read, so the settings
  // are read before the archive is opened.
  EXPECT_THROW(doc.LoadSettings(true), ECommandError);
  EXPECT_EQ(doc.CalcLiters, 5);
  EXPECT_EQ(doc.RecentFiles, QStringList{Q("/broken.zip")});
}

// ---------------------------------------------------------------- failures

TEST_F(SettingsFixture, AnUnreadableFileGivesTheDefaultsAndIsNotWrittenOver) {
  // A folder with content sits at the settings path so the file can be neither read nor replaced.
  ASSERT_TRUE(QDir().mkdir(file));  // a folder where the file should be
  ASSERT_TRUE(QDir(file).mkdir(Q("inside")));
  doc.CalcLiters = 7;
  // The load does not throw, falls back to the defaults and keeps a notice naming the path; the
  // folder and its content stay.
  EXPECT_NO_THROW(doc.LoadSettings(false));
  EXPECT_EQ(doc.CalcLiters, 2);
  EXPECT_EQ(doc.TakeSettingsNotice(), Q("Не удалось прочитать файл настроек \"") + file +
                                          Q("\":\nпо этому пути находится папка, а не файл\n"
                                            "Программа работает с настройками по умолчанию."));
  EXPECT_TRUE(QFileInfo(file).isDir());
  EXPECT_TRUE(QFileInfo::exists(file + Q("/inside")));
}

// A file too large to read is kept under another name, and the program
// writes fresh settings where it was: at start, and at a save when it grew
// meanwhile.
TEST_F(SettingsFixture, AnOversizedFileIsSetAsideAndFreshSettingsAreWritten) {
  // The header plus the limit's worth of filler puts the file past TIniFile::kMaxFileSize.
  const QByteArray big = QByteArray("[application]\ncalcfor=5\n") + QByteArray(TIniFile::kMaxFileSize, ';');
  WriteBytes(file, big);
  // The oversized file is moved to settings.too-large.ini and an empty file left in its place; its
  // calcfor=5 is not read, so the litres are the default 2.
  EXPECT_NO_THROW(doc.LoadSettings(false));
  EXPECT_EQ(doc.CalcLiters, 2);
  const QString aside = dir.filePath(Q("settings.too-large.ini"));
  const QString notice = doc.TakeSettingsNotice();
  EXPECT_TRUE(notice.startsWith(Q("Файл настроек \"") + file + Q("\" слишком велик"))) << notice.toStdString();
  EXPECT_TRUE(notice.contains(Q("Он сохранён под именем \"") + aside + Q("\""))) << notice.toStdString();
  EXPECT_EQ(ReadBytes(aside), big);
  EXPECT_EQ(ReadBytes(file), QByteArray());  // written back as read: nothing yet
  // The next save writes the full default file into the emptied path.
  doc.SaveSettings();
  EXPECT_EQ(ReadBytes(file), QByteArray("\xEF\xBB\xBF") + kDefaultFile);
  EXPECT_TRUE(doc.TakeSettingsNotice().isEmpty());

  // Grown past the limit while the program runs: set aside at the save.
  WriteBytes(file, big);
  doc.CalcLiters = 3;
  TScriptedPrompter prompter;
  // The file grew past the limit again; since settings.too-large.ini is taken, the save sets it
  // aside as settings.too-large-2.ini, says so once as information, not as an error, and writes
  // the current settings.
  doc.SaveSettingsTelling(prompter);
  EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(Q("\n")).toStdString();
  ASSERT_EQ(prompter.informations.size(), 1);
  EXPECT_TRUE(prompter.informations[0].contains(dir.filePath(Q("settings.too-large-2.ini"))));
  EXPECT_EQ(ReadBytes(dir.filePath(Q("settings.too-large-2.ini"))), big);
  SettingsDocument next;
  Reload(next);
  EXPECT_EQ(next.CalcLiters, 3);
  EXPECT_TRUE(next.TakeSettingsNotice().isEmpty());
}

TEST_F(SettingsFixture, AReadOnlyFileIsToldAsSuchAndKept) {
  const QByteArray old("[application]\r\ncalcfor=5\r\n");
  WriteBytes(file, old);
  // The mode, for every user: root may write any file, and the program does not.
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  try {
    // The save throws with a read-only message, and the old bytes stay.
    doc.SaveSettings();
    ADD_FAILURE() << "a read-only file was written";
  } catch (const ECommandError& e) {
    EXPECT_EQ(e.text(), Q("Не удалось записать файл \"") + file + Q("\": файл доступен только для чтения"));
  }
  EXPECT_EQ(ReadBytes(file), old);
}

TEST_F(SettingsFixture, AFailedSaveThrowsAndLeavesTheOldFile) {
  // Missing folder.
  doc.SettingsFileName = dir.filePath(Q("gone/settings.ini"));
  // With the folder missing the save throws and creates no file.
  EXPECT_THROW(doc.SaveSettings(), ECommandError);
  EXPECT_FALSE(QFile::exists(doc.SettingsFileName));

  // A write that stops half-way (the file size limit stands in for a full disk).
  doc.SettingsFileName = file;
  const QByteArray old("[misc]\r\ndiffpercent=0\r\n");
  WriteBytes(file, old);
  bool threw = false;
  {
    // The size limit holds for this block only and makes the save's write stop partway; if it
    // cannot be set, the test stops.
    const TFileSizeLimit limit(100);
    ASSERT_TRUE(limit.Active());
    try {
      doc.SaveSettings();
    } catch (const ECommandError& e) {
      threw = e.text().contains(file);
    }
  }
  EXPECT_TRUE(threw);
  // The failed save leaves the old bytes, and the folder holds only settings.ini, with no partial
  // or temporary file beside it.
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Q("settings.ini")});
}
