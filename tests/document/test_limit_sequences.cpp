// Sequences of the program's own commands (file imports, the calculator's
// list, an element rename, saves and opens) over a small database whose read
// limits are lowered to what the sequence needs. Whatever the sequence, what
// the program accepted it saves, and what it saved it opens again; the
// command that would take the database past a limit is refused with one
// message naming the table and the limit, and leaves the document and its
// file exactly as they were.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>

#include "document/import_fixture.h"
#include "grid/table_columns.h"
#include "net/unt_webimport.h"
#include "storage/unt_database.h"
#include "storage/unt_limits.h"
#include "storage/unt_xml_writers.h"
#include "support/document_state.h"
#include "support/scripted_editors.h"

namespace {

const char* const kMembers[] = {DatabaseMember::Elements, DatabaseMember::Components, DatabaseMember::Waters,
                                DatabaseMember::Stuffs,   DatabaseMember::Systems,    DatabaseMember::Overdose,
                                DatabaseMember::BrandFilter};

// What a saved database holds: the bytes of each member and of all, and what
// the program has once it opened it (records with the solutions' copies,
// element entries with the overdose list's, element symbols with those the
// records add, group heads).
struct TMeasured {
  QHash<QString, qint64> Size;
  qint64 Total = 0;
  qint64 Records = 0, Entries = 0, Elements = 0, Heads = 0;
};

TMeasured Measure(const QString& file) {
  TMeasured m;
  for (const char* member : kMembers) {
    const qint64 size = ReadArchiveMember(file, Q(member)).size();
    m.Size[Q(member)] = size;
    m.Total += size;
  }
  TDocument d;
  d.LoadDatabaseArchive(file);
  for (const TGridModel* table : {&d.nxtgrdComponents, &d.NextGridWater, &d.nxtgrdSystems})
    for (int row = 0; row < table->RowCount(); ++row) {
      ++m.Records;
      m.Entries += qint64(table->CellObjectAs<TZVSoilComponent>(1, row)->SElements.size());
    }
  for (int row = 0; row < d.nxtgrdStuffs.RowCount(); ++row) {
    ++m.Records;
    for (const auto& copy : d.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row)->SComponents) {
      ++m.Records;
      m.Entries += qint64(copy->SElements.size());
    }
  }
  m.Entries += qint64(d.ElementsOverdose->SElements.size());
  m.Elements = d.nxtgrdElements.RowCount();
  m.Heads = CountGroupHeads(d.nxtgrdElements);
  return m;
}

// The progress dialog of the calculator's list, as positions.
class TProgressPositions : public IWebImportProgress {
 public:
  QList<int> positions;
  void Show(const QString&, const QString&) override {}
  void SetCancel(std::function<void()>) override {}
  void SetText(const QString&) override {}
  void SetPosition(int position) override { positions << position; }
  void Hide() override {}
};

// The fixture's database as a user keeps it: saved to its file and opened
// from it, so that the element commands save by themselves.
struct TSequence : TImportFixture {
  QString file = dir.filePath(Q("база.zip"));
  TScriptedElementEditor editor;
  TProgressPositions progress;

  void SaveAndOpen() {
    d.SaveDatabaseArchive(file);
    d.LoadDatabaseArchive(file);
  }
};

// One command of a sequence; returns its message when it was refused, else
// nothing.
using TStep = std::function<QString(TSequence&)>;

// Runs one command: its refusal's message, or nothing when it went through.
QString RefusalText(const std::function<void()>& command) {
  try {
    command();
    return QString();
  } catch (const ECommandError& e) {
    return e.text();
  }
}

TStep ImportFile(const QByteArray& xml, int mode) {
  return [xml, mode](TSequence& f) {
    const QString refused = RefusalText([&] { f.Import(xml, mode); });
    EXPECT_TRUE(refused.isEmpty() ||
                refused.startsWith(Q("Не удалось импортировать файл \"%1\"").arg(f.dir.filePath(Q("import.xml")))))
        << refused.toStdString();
    return refused;
  };
}

TStep SaveAndOpen() {
  return [](TSequence& f) { return RefusalText([&] { f.SaveAndOpen(); }); };
}

// "Изменить элемент" on the row of `from`, giving it the symbol and group `to`.
TStep RenameElement(const char* from, const char* to) {
  return [from, to](TSequence& f) {
    for (int row = 0; row < f.d.nxtgrdElements.RowCount(); ++row)
      if (f.d.nxtgrdElements.CellText(ElementsCol::Name, row) == Q(from)) f.d.nxtgrdElements.SetSelectedRow(row);
    f.editor.answers = {TElementFields{Q(to), QString(), Q(to), 0}};
    return RefusalText([&] { f.d.EditElementCommand(f.editor, f.prompter); });
  };
}

// "Добавить элемент": the symbol `symbol` in the group `group`.
TStep AddElement(const char* symbol, const char* group) {
  return [symbol, group](TSequence& f) {
    f.editor.answers = {TElementFields{Q(symbol), QString(), Q(group), 0}};
    return RefusalText([&] { f.d.AddElementCommand(f.editor, f.prompter); });
  };
}

// `count` fertilisers "F" of brand "B" holding Ca, on the calculator's list.
TStep ImportList(int count) {
  return [count](TSequence& f) {
    QString list;
    for (int i = 1; i <= count; ++i)
      list += Q(R"("%1":{"id":%1,"title":"F","vendor":"B","elements":[{"element_id":4,"quantity":"1.5"},],)"
                R"("actual_elements":[1]},)")
                  .arg(i);
    TWebImportCounts counts;
    return RefusalText([&] { f.d.ParseNutrientsText(list, mmOverwrite, counts, &f.progress); });
  };
}

QByteArray Components(const QList<QByteArray>& components) {
  QByteArray xml = "<Components>";
  for (const QByteArray& c : components) xml += c;
  return xml + "</Components>";
}

// Five components, each of its own brand of a hundred characters.
QByteArray LongBrands(char letter) {
  QList<QByteArray> components;
  for (int i = 0; i < 5; ++i)
    components << "<Component Name=\"c" + QByteArray(1, letter) + QByteArray::number(i) + "\" Breeder=\"" +
                      QByteArray(99, letter) + QByteArray::number(i) + "\"/>";
  return Components(components);
}

QString Table(const char* name, const char* member) { return Q("Таблица \"%1\" (%2): ").arg(Q(name), Q(member)); }
QString Limit(const char* what) { return Q("Превышен предел программы: %1 больше ").arg(Q(what)); }

struct SequenceCase {
  const char* name;
  std::function<void(TSequence&)> prepare;  // the opened database before the sequence
  std::vector<TStep> steps;
  // The limits, from what the sequence saves with the program's own.
  std::function<void(TReadLimits&, const TMeasured&)> limit;
  int refused;  // the step refused; -1: none
  QString why;  // what its message says, table and limit
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

std::vector<SequenceCase> SequenceCases() {
  return {
      {"CopiesOfAComponentGetItsFirstElement",
       [](TSequence& f) {
         // Ten solutions of five copies of a component without elements:
         // the solutions are the largest member.
         f.AddComponent(MakeRecord(Q("Bare"), Q("B")), kNormalImage);
         for (int i = 0; i < 10; ++i) {
           AZVSoilComponent copies;
           for (int k = 0; k < 5; ++k) copies.push_back(MakeRecord(Q("Bare"), Q("B"), {}, Q("1")));
           AddStuffRow(f.d.nxtgrdStuffs, MakeStuff(Q("s%1").arg(i), {}, copies), Q("id%1").arg(i));
         }
       },
       {ImportFile(Components({"<Component Name=\"Bare\" Breeder=\"B\"><Element Name=\"K\" Value=\"1\"/></Component>"}),
                   mmOverwrite)},
       [](TReadLimits& l, const TMeasured& m) { l.MemberSize = m.Size[Q("stuffs.xml")] - 1; }, 0,
       Table("Растворы", "stuffs.xml") + Limit("байт в одном элементе архива")},
      {"AnElementNamedTwiceFirstShortThenLong",
       [](TSequence& f) { AddElementRow(f.d.nxtgrdElements, Q("Zn"), Q("Zn"), QString(500, u'd')); },
       {ImportFile("<Elements><Element Name=\"Zn\" Desc=\"\" Factor=\"0\" Group=\"Zn\"/>"
                   "<Element Name=\"Zn\" Desc=\"" + QByteArray(900, 'x') + "\" Factor=\"0\" Group=\"Zn\"/></Elements>",
                   mmOverwrite)},
       [](TReadLimits& l, const TMeasured& m) { l.MemberSize = m.Size[Q("elements.xml")] - 1; }, 0,
       Table("Элементы", "elements.xml") + Limit("байт в одном элементе архива")},
      {"AGroupRespelledByItsSecondCopyMakesAHead", nullptr,
       {ImportFile("<Elements><Element Name=\"ab\" Factor=\"0\" Group=\"AB\"/>"
                   "<Element Name=\"ab\" Factor=\"0\" Group=\"AB\"/></Elements>",
                   mmOverwrite)},
       // Two waters, and the head "ab" makes four groups.
       [](TReadLimits& l, const TMeasured&) { l.GroupCells = 2 * 4 - 1; }, 0,
       Table("Воды", "waters.xml") + Limit("ячеек групп элементов в таблице вод")},
      {"AKeyWrittenTwiceInOneFileCountsOnce", nullptr,
       {ImportFile("<Elements><Element Name=\"Se\" Factor=\"0\" Group=\"Se\"/>"
                   "<Element Name=\"Se\" Factor=\"0\" Group=\"Se\"/></Elements>",
                   mmNewOnly)},
       [](TReadLimits& l, const TMeasured& m) { l.Elements = m.Elements; }, -1, {}},
      {"TheOverdoseListGainsAHeadAtTheReopen", nullptr,
       {ImportFile(Components({"<Component Name=\"Цинк\"><Element Name=\"Zn\" Value=\"1\"/></Component>"}), mmOverwrite),
        SaveAndOpen(),
        ImportFile(Components({"<Component Name=\"Калий\"><Element Name=\"K\" Value=\"2\"/></Component>"}), mmOverwrite)},
       [](TReadLimits& l, const TMeasured& m) { l.Entries = m.Entries - 1; }, 2,
       Table("Передозировка", "overdose.xml") + Limit("элементов во всех записях файла")},
      // A new group head has its item in the overdose list from the command
      // that adds it: the check sees the entry the save writes.
      {"AnAddedElementHeadsAGroup", nullptr, {AddElement("Se", "Se"), SaveAndOpen()},
       [](TReadLimits& l, const TMeasured& m) { l.Entries = m.Entries - 1; }, 0,
       Table("Передозировка", "overdose.xml") + Limit("элементов во всех записях файла")},
      {"AnImportedSymbolHeadsAGroup", nullptr,
       {ImportFile(Components({"<Component Name=\"Селен\"><Element Name=\"Se\" Value=\"1\"/></Component>"}),
                   mmOverwrite),
        SaveAndOpen(), SaveAndOpen()},
       // The component's entry fits; the list's item for its new head does not.
       [](TReadLimits& l, const TMeasured& m) { l.Entries = m.Entries - 1; }, 0,
       Table("Передозировка", "overdose.xml") + Limit("элементов во всех записях файла")},
      {"BrandsOfTwoImportsWithoutASave", nullptr, {ImportFile(LongBrands('a'), mmOverwrite), ImportFile(LongBrands('b'), mmOverwrite)},
       [](TReadLimits& l, const TMeasured& m) { l.ArchiveSize = m.Total - 1; }, 1,
       Table("Фильтр брендов", "BrandFilter.dat") + Limit("байт во всех элементах архива")},
      {"AReimportThatAddsNothingAtExactlyTheLimit", nullptr,
       {[](TSequence& f) { return ImportFile(SaveComponentsToXml(f.d.nxtgrdComponents), mmOverwrite)(f); }},
       [](TReadLimits& l, const TMeasured& m) {
         l.MemberSize = m.Size[Q("components.xml")];
         l.ArchiveSize = m.Total;
       },
       -1, {}},
      {"ARenameLeavesASymbolTheReaderAdds", nullptr,
       {// N gets a second row, in another group.
        ImportFile("<Elements><Element Name=\"N\" Desc=\"\" Factor=\"0\" Group=\"P\"/></Elements>", mmOverwrite),
        // A component names a new symbol twice; the rename carries into the first.
        ImportFile(Components({"<Component Name=\"Z\"><Element Name=\"Zz\" Value=\"1\"/>"
                               "<Element Name=\"Zz\" Value=\"2\"/></Component>"}),
                   mmOverwrite),
        RenameElement("Zz", "Z1")},
       [](TReadLimits& l, const TMeasured& m) { l.Elements = m.Elements - 1; }, 2,
       Table("Компоненты", "components.xml") + Limit("символов элементов")},
      {"ARefusedElementsImportKeepsTheLimitsTyped",
       [](TSequence& f) {
         // A limit typed into the overdose list and not saved yet.
         const int k = f.d.nxtnspctrOverdoseElements.IndexOfCaption(Q("K - Калий"));
         ASSERT_GT(k, 0);
         f.d.nxtnspctrOverdoseElements.SetNumber(k, 35);
       },
       // A factor the components' entries take, and a symbol more.
       {ImportFile("<Elements><Element Name=\"K2O\" Factor=\"0,9\" Group=\"K\"/>"
                   "<Element Name=\"Se\" Factor=\"0\" Group=\"Se\"/></Elements>",
                   mmOverwrite)},
       [](TReadLimits& l, const TMeasured& m) { l.Elements = m.Elements - 1; }, 0,
       Table("Элементы", "elements.xml") + Limit("символов элементов")},
      {"AListOfMoreFertilisersThanTheLimit", nullptr,
       {[](TSequence& f) {
         const QString refused = ImportList(30)(f);
         // The list is read no further than the fertiliser past the limit.
         if (!refused.isEmpty()) {
           EXPECT_EQ(f.progress.positions.last(), NutrientsProgressPosition(21, 30));
         }
         return refused;
       }},
       // The thirty are one component: the database would hold ten records.
       [](TReadLimits& l, const TMeasured&) { l.Records = 20; }, 0, Limit("записей в файле") + Q("20.")},
  };
}

class LimitSequences : public ::testing::TestWithParam<SequenceCase> {
 protected:
  static void Prepare(TSequence& f, const SequenceCase& c) {
    f.SaveAndOpen();
    if (c.prepare) c.prepare(f);
  }
};

TEST_P(LimitSequences, WhatIsAcceptedSavesAndWhatIsSavedOpens) {
  const SequenceCase& c = GetParam();
  // What the sequence saves with the program's own limits.
  TMeasured measured;
  {
    TSequence unlimited;
    Prepare(unlimited, c);
    for (const TStep& step : c.steps) ASSERT_EQ(step(unlimited), QString());
    unlimited.d.SaveDatabaseArchive(unlimited.file);
    measured = Measure(unlimited.file);
  }
  TSequence f;
  Prepare(f, c);
  c.limit(f.d.ReadLimits, measured);
  for (int i = 0; i < int(c.steps.size()); ++i) {
    SCOPED_TRACE(i);
    const std::string before = DumpDocumentState(f.d);
    const QByteArray saved = ReadBytes(f.file);
    const int rebuilds = f.d.rebuilds;
    const QString refused = c.steps[size_t(i)](f);
    if (i != c.refused) {
      EXPECT_EQ(refused, QString());
      continue;
    }
    EXPECT_THAT(refused.toStdString(), ::testing::HasSubstr(c.why.toStdString()));
    EXPECT_EQ(DumpDocumentState(f.d), before);
    EXPECT_EQ(ReadBytes(f.file), saved);
    EXPECT_EQ(f.d.rebuilds, rebuilds);
  }
  // What the program holds, it saves, and opens again as it was.
  ASSERT_NO_THROW(f.d.SaveDatabaseArchive(f.file));
  TDocument reopened;
  reopened.ReadLimits = f.d.ReadLimits;
  ASSERT_NO_THROW(reopened.LoadDatabaseArchive(f.file));
  EXPECT_EQ(DumpDatabase(reopened.nxtgrdElements, reopened.nxtgrdComponents, reopened.NextGridWater,
                         reopened.nxtgrdSystems, reopened.nxtgrdStuffs, &reopened.ElementsOverdose->SElements),
            DumpDatabase(f.d.nxtgrdElements, f.d.nxtgrdComponents, f.d.NextGridWater, f.d.nxtgrdSystems,
                         f.d.nxtgrdStuffs, &f.d.ElementsOverdose->SElements));
}

INSTANTIATE_TEST_SUITE_P(Commands, LimitSequences, ::testing::ValuesIn(SequenceCases()),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

}  // namespace
