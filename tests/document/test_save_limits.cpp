// A save never writes an archive that the program's own reader would
// refuse: past a read limit it writes nothing, keeps the old file and the
// work in memory, and says which limit and which table; the reader, given
// the same limits, refuses that archive at the same table and limit. The
// limits are lowered through TDocument::ReadLimits so that the fixtures
// stay small; at the real limits the save and the reader agree.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QHash>

#include "document/import_fixture.h"
#include "storage/unt_database.h"
#include "storage/unt_limits.h"
#include "storage/unt_xml_writers.h"

namespace {

const char* const kMembers[] = {DatabaseMember::Elements, DatabaseMember::Components, DatabaseMember::Waters,
                                DatabaseMember::Stuffs,   DatabaseMember::Systems,    DatabaseMember::Overdose,
                                DatabaseMember::BrandFilter};

// What a save wrote: each member's bytes and XML tags.
struct TSaved {
  QHash<QString, qint64> Size;
  qint64 Total = 0;
  qint64 Tags = 0;
};

TSaved Measure(const QString& file) {
  TSaved s;
  for (const char* member : kMembers) {
    const QByteArray bytes = ReadArchiveMember(file, Q(member));
    s.Size[Q(member)] = bytes.size();
    s.Total += bytes.size();
    if (Q(member).endsWith(Q(".xml"))) s.Tags += bytes.count('<');
  }
  return s;
}

QString SaveRefusedText(const QString& file, const QString& why) {
  return Q("Не удалось сохранить базу данных \"%1\": программа не смогла бы открыть её снова.\n%2\n\n"
           "Файл не изменён, все записи остались в программе: удалите лишние и сохраните снова.")
      .arg(file, why);
}

QString Table(const char* name, const char* member) { return Q("Таблица \"%1\" (%2): ").arg(Q(name), Q(member)); }

// One limit set to what the fixture (prepared) holds, less `below`;
// `limit` returns the table and the limit the message names when below is 1.
struct SaveLimitCase {
  const char* name;
  std::function<void(TImportFixture&)> prepare;
  std::function<QString(TReadLimits&, const TSaved&, int below)> limit;
};

void PrintTo(const SaveLimitCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds 3 components (4 entries), 2 waters (2), 1 solution
// with 1 copy (2), 2 systems (2): 9 records and 10 entries, read in the
// order components, waters, solutions, systems; 5 elements heading the
// groups N, K and Mg.
std::vector<SaveLimitCase> SaveLimitCases() {
  return {
      {"RecordsOfTheFile", nullptr,
       [](TReadLimits& l, const TSaved&, int below) {
         l.Records = 9 - below;
         return Table("Системы питания", "systems.xml") + LimitText(Q("записей в файле"), 8);
       }},
      {"EntriesOfOneRecord", nullptr,
       [](TReadLimits& l, const TSaved&, int below) {
         l.RecordEntries = 2 - below;
         return Table("Компоненты", "components.xml") + LimitText(Q("элементов в одной записи"), 1);
       }},
      {"ComponentsOfOneSolution",
       [](TImportFixture& f) {
         f.vega->SComponents.push_back(MakeRecord(Q("Urea"), {}, {MakeEntry(Q("N"), Q("N"), Q("1"))}, Q("1")));
         f.vega->SComponents.push_back(MakeRecord(Q("Сульфат"), Q("Hidden"), {}, Q("2")));
       },
       [](TReadLimits& l, const TSaved&, int below) {
         l.RecordEntries = 3 - below;
         return Table("Растворы", "stuffs.xml") + LimitText(Q("компонентов в одном растворе"), 2);
       }},
      {"EntriesOfTheFile", nullptr,
       [](TReadLimits& l, const TSaved&, int below) {
         l.Entries = 10 - below;
         return Table("Системы питания", "systems.xml") + LimitText(Q("элементов во всех записях файла"), 9);
       }},
      {"ElementTable", nullptr,
       [](TReadLimits& l, const TSaved&, int below) {
         l.Elements = 5 - below;
         return Table("Элементы", "elements.xml") + LimitText(Q("символов элементов"), 4);
       }},
      {"SymbolsTheRecordsAddWhenRead",
       [](TImportFixture& f) {
         // An entry whose symbol the element table lacks: the reader adds it.
         f.saltpetre->SElements.push_back(MakeEntry(Q("Zn"), Q("Zn"), Q("1")));
       },
       [](TReadLimits& l, const TSaved&, int below) {
         l.Elements = 6 - below;
         return Table("Компоненты", "components.xml") + LimitText(Q("символов элементов"), 5);
       }},
      {"GroupCells", nullptr,
       [](TReadLimits& l, const TSaved&, int below) {
         l.GroupCells = 6 - below;
         return Table("Воды", "waters.xml") +
                LimitText(Q("ячеек групп элементов в таблице вод"), 5, Q("строк: 2, групп: 3"));
       }},
      {"BytesOfOneMember",
       [](TImportFixture& f) {
         // Escaped by the writer, five bytes each: components.xml is the largest member.
         f.AddComponent(MakeRecord(QString(300, QChar(u'&'))), kNormalImage);
       },
       [](TReadLimits& l, const TSaved& s, int below) {
         const qint64 size = s.Size[Q("components.xml")];
         l.MemberSize = size - below;
         return Table("Компоненты", "components.xml") +
                LimitText(Q("байт в одном элементе архива"), size - 1, Q("в нём байт: %1").arg(FormatCount(size)));
       }},
      {"BytesOfAllMembers", nullptr,
       [](TReadLimits& l, const TSaved& s, int below) {
         l.ArchiveSize = s.Total - below;
         return Table("Фильтр брендов", "BrandFilter.dat") +
                LimitText(Q("байт во всех элементах архива"), s.Total - 1,
                          Q("с ним байт: %1").arg(FormatCount(s.Total)));
       }},
      {"XmlTags", nullptr,
       [](TReadLimits& l, const TSaved& s, int below) {
         l.XmlTags = s.Tags - below;
         return Table("Передозировка", "overdose.xml") + LimitText(Q("тегов XML в файле"), s.Tags - 1);
       }},
  };
}

class SaveLimits : public ::testing::TestWithParam<SaveLimitCase> {};

TEST_P(SaveLimits, PastOneTheSaveWritesNothingAndSaysWhichLimitAndTable) {
  const SaveLimitCase& c = GetParam();
  TImportFixture f;
  if (c.prepare) c.prepare(f);
  const QString file = f.dir.filePath(Q("база.zip"));
  ASSERT_NO_THROW(f.d.SaveDatabaseArchive(file));  // within the program's own limits
  const QByteArray saved = ReadBytes(file);
  const TSaved sizes = Measure(file);
  const QString why = c.limit(f.d.ReadLimits, sizes, 1);
  const std::string before = f.Dump();
  try {
    f.d.SaveDatabaseArchive(file);
    ADD_FAILURE() << "saved past the limit";
  } catch (const ECommandError& e) {
    EXPECT_EQ(e.text(), SaveRefusedText(file, why));
  }
  EXPECT_EQ(ReadBytes(file), saved);
  EXPECT_EQ(f.Dump(), before);
  // The file holds what the save would have written: opened with the same
  // limits, the reader refuses it at the same member and limit.
  const qsizetype open = why.indexOf(u'('), close = why.indexOf(Q("): "));
  const QString member = why.mid(open + 1, close - open - 1), limit = why.mid(close + 3);
  TDocument reader;
  reader.ReadLimits = f.d.ReadLimits;
  try {
    reader.LoadDatabaseArchive(file);
    ADD_FAILURE() << "opened past the limit";
  } catch (const ECommandError& e) {
    EXPECT_EQ(e.text(), DatabaseMemberErrorText(file, member, limit));
  }
  // Exactly at the limit the save writes, and the reader opens it.
  c.limit(f.d.ReadLimits, sizes, 0);
  EXPECT_NO_THROW(f.d.SaveDatabaseArchive(file));
  reader.ReadLimits = f.d.ReadLimits;
  EXPECT_NO_THROW(reader.LoadDatabaseArchive(file));
}

INSTANTIATE_TEST_SUITE_P(Save, SaveLimits, ::testing::ValuesIn(SaveLimitCases()),
                         [](const ::testing::TestParamInfo<SaveLimitCase>& info) { return std::string(info.param.name); });

TEST(SaveLimits, TheUserDeletesRecordsAndSavesAgain) {
  TImportFixture f;
  const QString file = f.dir.filePath(Q("база.zip"));
  f.d.ReadLimits.Records = 8;
  EXPECT_THROW(f.d.SaveDatabaseArchive(file), ECommandError);
  EXPECT_FALSE(QFile::exists(file));
  f.d.nxtgrdSystems.DeleteRow(0);
  ASSERT_NO_THROW(f.d.SaveDatabaseArchive(file));
  TDocument reopened;
  reopened.LoadDatabaseArchive(file);
  EXPECT_EQ(reopened.nxtgrdSystems.RowCount(), 1);
  EXPECT_EQ(reopened.nxtgrdComponents.RowCount(), 3);
}

// The members as the save writes them, without its check.
TArchiveMembers MembersOf(TDocument& d) {
  return {{Q(DatabaseMember::Elements), SaveElementsToXml(d.nxtgrdElements)},
          {Q(DatabaseMember::Waters), SaveWatersToXml(d.NextGridWater)},
          {Q(DatabaseMember::Systems), SaveSystemsToXml(d.nxtgrdSystems)},
          {Q(DatabaseMember::Stuffs), SaveStuffsToXml(d.nxtgrdStuffs)},
          {Q(DatabaseMember::Components), SaveComponentsToXml(d.nxtgrdComponents)},
          {Q(DatabaseMember::Overdose), SaveOverdoseToXml(d.ElementsOverdose->SElements)},
          {Q(DatabaseMember::BrandFilter), d.SaveBrandFilter()}};
}

TEST(SaveLimits, AtTheRealLimitsWhatTheSaveWritesOpensAndWhatItRefusesTheReaderRefusesToo) {
  struct Case {
    const char* what;
    std::function<void(TImportFixture&, int extra)> fill;
    const char* member;
    QString limit;
  };
  const Case cases[] = {
      {"records",
       [](TImportFixture& f, int extra) {
         for (qint64 i = 9; i < kMaxReadRecords + extra; ++i) AddRecordRow(f.d.nxtgrdComponents, MakeRecord(Q("c")));
       },
       "systems.xml", LimitText(Q("записей в файле"), kMaxReadRecords)},
      {"element symbols with those the records name",
       [](TImportFixture& f, int extra) {
         for (int i = f.d.nxtgrdElements.RowCount(); i < kMaxElements - 2; ++i)
           AddElementRow(f.d.nxtgrdElements, Q("X%1").arg(i), Q("N"));
         for (const char* symbol : {"Zn", "Cu", "B"})
           if (f.saltpetre->SElements.size() < size_t(4 + extra))
             f.saltpetre->SElements.push_back(MakeEntry(Q(symbol), Q(symbol), Q("1")));
       },
       "components.xml", LimitText(Q("символов элементов"), kMaxElements)},
  };
  for (const Case& c : cases) {
    for (const int extra : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (extra ? ", one more" : ", at the limit"));
      TImportFixture f;
      c.fill(f, extra);
      const QString file = f.dir.filePath(Q("база.zip"));
      TDocument reopened;
      if (extra == 0) {
        ASSERT_NO_THROW(f.d.SaveDatabaseArchive(file));
        EXPECT_NO_THROW(reopened.LoadDatabaseArchive(file));
        EXPECT_EQ(reopened.nxtgrdComponents.RowCount(), f.d.nxtgrdComponents.RowCount());
        continue;
      }
      try {
        f.d.SaveDatabaseArchive(file);
        ADD_FAILURE() << "saved past the limit";
      } catch (const ECommandError& e) {
        EXPECT_THAT(e.text().toStdString(), ::testing::HasSubstr(c.limit.toStdString()));
        EXPECT_THAT(e.text().toStdString(), ::testing::HasSubstr(Q("(%1): ").arg(Q(c.member)).toStdString()));
      }
      EXPECT_FALSE(QFile::exists(file));
      // Written without the check, the reader refuses it at the same member.
      WriteArchiveMembers(file, MembersOf(f.d));
      try {
        reopened.LoadDatabaseArchive(file);
        ADD_FAILURE() << "opened past the limit";
      } catch (const ECommandError& e) {
        EXPECT_EQ(e.text(), DatabaseMemberErrorText(file, Q(c.member), c.limit));
      }
    }
  }
}

}  // namespace
