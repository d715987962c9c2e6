// What an import may add to the open database: only what the merge adds
// counts against the limits of a database file, as the reader counts what
// a save would then write, and every text taken from the file is of a
// bounded length. A refused file merges nothing and says why in one
// message; what an import accepted, the save writes.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>

#include "document/import_fixture.h"
#include "storage/unt_limits.h"
#include "storage/unt_xml_writers.h"

namespace {

QString Refused(const QString& file, const QString& why) {
  return Q("Не удалось импортировать файл \"%1\":\n%2\n\nНичего не импортировано.").arg(file, why);
}
QString DoesNotFit(const QString& limit) { return Q("Файл не помещается в открытую базу данных. ") + limit; }

// `n` solutions "s<i>", each holding one component "new <i>" that the
// component table lacks, with `entries` entries.
QByteArray Solutions(int n, int entries = 1) {
  QByteArray xml = "<Stuffs>";
  for (int i = 0; i < n; ++i) {
    xml += "<Stuff Name=\"s" + QByteArray::number(i) + "\"><Component Name=\"new " + QByteArray::number(i) +
           "\" Value=\"1\">";
    for (int k = 0; k < entries; ++k) xml += "<Element Name=\"N\" Value=\"" + QByteArray::number(k) + "\"/>";
    xml += "</Component></Stuff>";
  }
  return xml + "</Stuffs>";
}

// Components "c<i>" for i in [from, to), with `name` text in front.
QByteArray Components(int from, int to, const QByteArray& name = {}) {
  QByteArray xml = "<Components>";
  for (int i = from; i < to; ++i)
    xml += "<Component Name=\"" + name + "c" + QByteArray::number(i) + "\"><Element Name=\"K\" Value=\"1\"/></Component>";
  return xml + "</Components>";
}

// The fixture with room for `room` records more than it holds (9 of its own).
void LeaveRoom(TImportFixture& f, qint64 room) {
  for (qint64 i = 9; i < kMaxReadRecords - room; ++i) AddRecordRow(f.d.nxtgrdComponents, MakeRecord(Q("c")));
}

struct RecordsCase {
  const char* name;
  qint64 room;                    // records the open database may still take
  std::vector<QByteArray> files;  // imported one after the other
  int mode;
  bool fits;                      // false: the last file is refused
};

void PrintTo(const RecordsCase& c, std::ostream* os) { *os << c.name; }

class ImportRecords : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(ImportRecords, OnlyWhatTheMergeAddsCounts) {
  const RecordsCase& c = GetParam();
  TImportFixture f;
  LeaveRoom(f, c.room);
  const QString file = f.dir.filePath(Q("import.xml"));
  for (size_t i = 0; i + 1 < c.files.size(); ++i) ASSERT_NO_THROW(f.Import(c.files[i], c.mode));
  const std::string before = f.Dump();
  if (c.fits) {
    ASSERT_NO_THROW(f.Import(c.files.back(), c.mode));
    // What the import accepted, the save writes.
    EXPECT_NO_THROW(f.d.SaveDatabaseArchive(f.dir.filePath(Q("база.zip"))));
    return;
  }
  try {
    f.Import(c.files.back(), c.mode);
    ADD_FAILURE() << "imported";
  } catch (const ECommandError& e) {
    // The reader counts the records of every table first: it passes the
    // limit at the systems, which it reads last.
    EXPECT_EQ(e.text(), Refused(file, DoesNotFit(Q("Таблица \"Системы питания\" (systems.xml): ") +
                                                 LimitText(Q("записей в файле"), kMaxReadRecords))));
  }
  EXPECT_TRUE(f.Dump() == before);  // a hundred thousand rows: no dump of the difference
}

INSTANTIATE_TEST_SUITE_P(
    FileImport, ImportRecords,
    ::testing::Values(
        // Each solution brings itself, its copy and the component row it appends.
        RecordsCase{"SolutionsWithNewComponentsWithinTheRoom", 30, {Solutions(10)}, mmOverwrite, true},
        RecordsCase{"SolutionsAppendTheirComponentsToo", 29, {Solutions(10)}, mmOverwrite, false},
        // A second import of one file replaces what the first added.
        RecordsCase{"SameComponentsAgainInModeOne", 40, {Components(0, 40), Components(0, 40)}, mmOverwrite, true},
        RecordsCase{"SameComponentsAgainInModeThree", 40, {Components(0, 40), Components(0, 40)},
                  mmOverwriteExceptFavourites, true},
        RecordsCase{"SameSolutionsAgainInModeTwo", 30, {Solutions(10), Solutions(10)}, mmNewOnly, true},
        RecordsCase{"SameSolutionsAgainInModeOne", 30, {Solutions(10), Solutions(10)}, mmOverwrite, true},
        // Only the new ones of the second file count, and they do.
        RecordsCase{"SecondFileWithMoreNewOnesThanRoom", 45, {Components(0, 40), Components(0, 46)}, mmOverwrite, false},
        RecordsCase{"SecondFileWithAsManyNewOnesAsRoom", 45, {Components(0, 40), Components(0, 45)}, mmOverwrite, true}),
    [](const ::testing::TestParamInfo<RecordsCase>& info) { return std::string(info.param.name); });

TEST(FileImport, EntriesAndBytesCountAsTheSaveWritesThem) {
  // Each case lowers one limit to what the import needs (`below` 0: it is
  // merged) or one less (1: refused, the limit named).
  struct Case {
    const char* what;
    QByteArray file;
    // Sets the limit; returns the message's limit text, or its start.
    std::function<QString(TImportFixture&, qint64 needs, int below)> limit;
    std::function<qint64(TImportFixture&)> measure;  // what the database holds after the import
    std::function<void(TImportFixture&)> prepare = {};  // the open database before the import
  };
  const auto allEntries = [](TImportFixture& f) {
    qint64 n = 0;
    for (const TGridModel* g : {&f.d.nxtgrdComponents, &f.d.NextGridWater, &f.d.nxtgrdSystems})
      for (int r = 0; r < g->RowCount(); ++r) n += qint64(g->CellObjectAs<TZVSoilComponent>(1, r)->SElements.size());
    for (int r = 0; r < f.d.nxtgrdStuffs.RowCount(); ++r)
      for (const auto& c : f.d.nxtgrdStuffs.CellObjectAs<TZVStuff>(1, r)->SComponents) n += qint64(c->SElements.size());
    return n;
  };
  // Element rows "E<i>" heading their own groups, with long descriptions.
  QByteArray elements = "<Elements>";
  for (int i = 0; i < 10; ++i)
    elements += "<Element Name=\"E" + QByteArray::number(i) + "\" Desc=\"" + QByteArray(900, '&').replace("&", "&amp;") +
                "\" Factor=\"0\" Group=\"E" + QByteArray::number(i) + "\"/>";
  elements += "</Elements>";
  const Case cases[] = {
      {"entries of the components a solutions file appends", Solutions(5, 3),
       [](TImportFixture& f, qint64 needs, int below) {
         f.d.ReadLimits.Entries = needs - below;
         return LimitText(Q("элементов во всех записях файла"), needs - 1);
       },
       // 10 of the fixture, 15 in the solutions' copies, 15 in the components appended.
       allEntries},
      {"entries of copies the resync rewrites from rows the import leaves alone", Components(0, 1),
       [](TImportFixture& f, qint64 needs, int below) {
         f.d.ReadLimits.Entries = needs - below;
         return LimitText(Q("элементов во всех записях файла"), needs - 1);
       },
       allEntries,
       // The solution's copy of "Селитра NPK" holds one entry of the row's two.
       [](TImportFixture& f) { f.copy->SElements.resize(1); }},
      {"bytes of the rows an elements file appends", elements,
       [](TImportFixture& f, qint64 needs, int below) {
         f.d.ReadLimits.MemberSize = needs - below;
         return Q("Таблица \"Элементы\" (elements.xml): ") +
                LimitText(Q("байт в одном элементе архива"), needs - 1, Q("в нём байт: %1").arg(FormatCount(needs)));
       },
       [](TImportFixture& f) { return qint64(SaveElementsToXml(f.d.nxtgrdElements).size()); }},
      {"bytes of names the writer escapes", Components(0, 10, QByteArray(900, '&').replace("&", "&amp;")),
       [](TImportFixture& f, qint64 needs, int below) {
         f.d.ReadLimits.MemberSize = needs - below;
         return Q("Таблица \"Компоненты\" (components.xml): ") +
                LimitText(Q("байт в одном элементе архива"), needs - 1, Q("в нём байт: %1").arg(FormatCount(needs)));
       },
       [](TImportFixture& f) { return qint64(SaveComponentsToXml(f.d.nxtgrdComponents).size()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TImportFixture measured;
    if (c.prepare) c.prepare(measured);
    measured.Import(c.file, mmOverwrite);
    const qint64 needs = c.measure(measured);
    for (const int below : {1, 0}) {
      SCOPED_TRACE(below);
      TImportFixture f;
      if (c.prepare) c.prepare(f);
      const QString limit = c.limit(f, needs, below);
      const std::string before = f.Dump();
      if (below == 0) {
        EXPECT_NO_THROW(f.Import(c.file, mmOverwrite));
        EXPECT_NO_THROW(f.d.SaveDatabaseArchive(f.dir.filePath(Q("база.zip"))));
        continue;
      }
      try {
        f.Import(c.file, mmOverwrite);
        ADD_FAILURE() << "imported";
      } catch (const ECommandError& e) {
        EXPECT_THAT(e.text().toStdString(), ::testing::HasSubstr(limit.toStdString()));
      }
      EXPECT_EQ(f.Dump(), before);
    }
  }
}

// ---------------------------------------------------------------- texts

struct LongText {
  const char* name;
  const char* xml;  // "%1" stands for the text
  const char* record;
  const char* field;
};

void PrintTo(const LongText& c, std::ostream* os) { *os << c.name; }

class LongImportedTexts : public ::testing::TestWithParam<LongText> {};

TEST_P(LongImportedTexts, RefuseTheWholeFileNamingTheRecord) {
  const LongText& c = GetParam();
  for (const qsizetype length : {kMaxImportedTextLength, kMaxImportedTextLength + 1}) {
    SCOPED_TRACE(length);
    TImportFixture f;
    const QString text(length, QChar(u'ж'));
    const QString xml = Q(c.xml).arg(text);
    const std::string before = f.Dump();
    if (length == kMaxImportedTextLength) {
      EXPECT_NO_THROW(f.Import(xml.toUtf8(), mmOverwrite));
      continue;
    }
    try {
      f.Import(xml.toUtf8(), mmOverwrite);
      ADD_FAILURE() << "imported";
    } catch (const ECommandError& e) {
      QString record = Q(c.record);
      if (record.contains(Q("%1"))) record = record.arg(text.left(40) + Q("…"));
      EXPECT_EQ(e.text(), Refused(f.dir.filePath(Q("import.xml")),
                                  Q("%1: значение \"%2\" длиннее 1 000 знаков.").arg(record, Q(c.field))));
    }
    EXPECT_EQ(f.Dump(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileImport, LongImportedTexts,
    ::testing::Values(
        LongText{"ComponentName", "<Components><Component Name=\"a\"/><Component Name=\"%1\"/></Components>",
                 "запись 2 (\"%1\")", "Name"},
        LongText{"ComponentBrand", "<Components><Component Name=\"a\" Breeder=\"%1\"/></Components>",
                 "запись 1 (\"a\")", "Breeder"},
        LongText{"ComponentEntryValue",
                 "<Components><Component Name=\"a\"><Element Name=\"N\" Value=\"%1\"/></Component></Components>",
                 "запись 1 (\"a\")", "Value"},
        LongText{"ComponentEntrySymbol",
                 "<Components><Component Name=\"a\"><Element Name=\"%1\" Value=\"1\"/></Component></Components>",
                 "запись 1 (\"a\")", "Name"},
        LongText{"SolutionType", "<Stuffs><Stuff Name=\"a\" Type=\"%1\"/></Stuffs>", "запись 1 (\"a\")", "Type"},
        LongText{"SolutionDose", "<Stuffs><Stuff Name=\"a\"><Component Name=\"b\" Value=\"%1\"/></Stuff></Stuffs>",
                 "запись 1 (\"a\")", "Value"},
        LongText{"ElementDescription", "<Elements><Element Name=\"Zn\" Desc=\"%1\" Factor=\"0\" Group=\"Zn\"/></Elements>",
                 "запись 1 (\"Zn\")", "Desc"},
        LongText{"ElementGroup", "<Elements><Element Name=\"Zn\" Factor=\"0\" Group=\"%1\"/></Elements>",
                 "запись 1 (\"Zn\")", "Group"},
        LongText{"WaterName", "<Waters><Water Name=\"%1\"/></Waters>", "запись 1 (\"%1\")", "Name"},
        LongText{"SystemEntryValue", "<Systems><System Name=\"a\"><Element Name=\"N\" Value=\"%1\"/></System></Systems>",
                 "запись 1 (\"a\")", "Value"}),
    [](const ::testing::TestParamInfo<LongText>& info) { return std::string(info.param.name); });

}  // namespace
