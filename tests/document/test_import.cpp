// The import of a database file: the merge rules of each kind and mode, the
// keys, what one file does to several tables, the refreshes, a round trip
// through the program's own writers, and the files that must change nothing.
#include <gtest/gtest.h>

#include <functional>

#include "document/import_fixture.h"
#include "grid/unt_find.h"
#include "model/prompter.h"
#include "storage/unt_database.h"
#include "storage/unt_xml_writers.h"

namespace {

// ---------------------------------------------------------------- rows as text

QString Fav(const TGridModel& g, int col, int row) { return col < 0 ? QString() : QString::number(g.CellInt(col, row)); }

// One row of a table as the merge leaves it: record key, what the record
// holds, favourite image and the cells the import writes.
QString ComponentRow(const TGridModel& g, int r) {
  const auto c = g.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, r);
  return c->SName + u'/' + c->SBreeder + u'|' + EntriesText(c->SElements) + u'|' +
         Fav(g, ComponentsCol::Favourite, r) + u'|' + g.CellText(ComponentsCol::Brand, r) + u'/' +
         g.CellText(ComponentsCol::Name, r) + u'/' + g.CellText(ComponentsCol::Elements, r);
}
QString ElementRow(const TGridModel& g, int r) {
  const auto e = g.CellObjectAs<TZVElement>(ElementsCol::Group, r);
  return e->EName + u'/' + e->EGroup + u'|' + e->EDesc + u'|' + e->EValue + u'|' + FloatToStr(e->EFactor) + u'|' +
         g.CellText(ElementsCol::Group, r) + u'/' + g.CellText(ElementsCol::Name, r) + u'/' +
         g.CellText(ElementsCol::Desc, r) + u'/' + FloatToStr(g.CellFloat(ElementsCol::Factor, r));
}
QString NamedRow(const TGridModel& g, int r, int favCol) {
  const auto c = g.CellObjectAs<TZVSoilComponent>(1, r);
  return c->SName + u'|' + EntriesText(c->SElements) + u'|' + Fav(g, favCol, r) + u'|' + g.CellText(1, r);
}
QString StuffRow(const TGridModel& g, int r) {
  const auto s = g.CellObjectAs<TZVStuff>(StuffsCol::Name, r);
  QStringList copies;
  for (const auto& c : s->SComponents) copies << c->SName + u'/' + c->SBreeder + u'/' + c->SValue + u'/' + EntriesText(c->SElements);
  return s->SName + u'/' + s->SType + u'|' + copies.join(u' ') + u'|' + g.CellText(StuffsCol::Name, r) + u'/' +
         g.CellText(StuffsCol::Type, r) + u'/' + g.CellText(StuffsCol::Components, r) + u'/' +
         g.CellText(StuffsCol::Elements, r);
}

// ---------------------------------------------------------------- the kinds

// A record kind as the case table sees it: its table, a one-record file for
// a key ("name" or "name/second key field"), the text of a row, the text a
// row holding the imported record must have, and the keys of the fixture.
struct Kind {
  std::function<TGridModel&(TDocument&)> table;
  int favCol;
  std::function<QByteArray(const QStringList& key)> file;
  std::function<QString(const TGridModel&, int)> row;
  std::function<QString(const QStringList& key, const QString& fav)> imported;
  const char* existing;          // a key of the fixture
  const char* existingImported;  // the same key with other Latin capitals
  const char* favourite;         // a favourite's key (none for elements and solutions)
  const char* favouriteImported;
  const char* fresh;             // a key the table lacks
};

QByteArray Xml(const QString& s) { return s.toUtf8(); }

// Waters and systems: records by name alone, with a favourite column.
Kind NamedKind(TGridModel TDocument::*table, int favCol, const char* root, const char* record, const char* existing,
               const char* existingImported, const char* favourite, const char* favouriteImported,
               const char* fresh) {
  return {[table](TDocument& d) -> TGridModel& { return d.*table; }, favCol,
          [root, record](const QStringList& k) {
            return Xml(Q("<%1><%2 Name=\"%3\" fav=\"1\"><Element Name=\"NO3\" Value=\"9\"/></%2></%1>")
                           .arg(Q(root), Q(record), k[0]));
          },
          [favCol](const TGridModel& g, int r) { return NamedRow(g, r, favCol); },
          [](const QStringList& k, const QString& fav) { return k[0] + Q("|NO3=9@N@0,23|") + fav + u'|' + k[0]; },
          existing, existingImported, favourite, favouriteImported, fresh};
}

const Kind& KindOf(const std::string& name) {
  static const std::map<std::string, Kind> kinds = {
      {"components",
       {[](TDocument& d) -> TGridModel& { return d.nxtgrdComponents; }, ComponentsCol::Favourite,
        [](const QStringList& k) {
          // "fav" is never read: imported rows are not favourites.
          return Xml(Q("<Components><Component Name=\"%1\" Breeder=\"%2\" fav=\"1\">"
                       "<Element Name=\"K2O\" Value=\"9\"/></Component></Components>")
                         .arg(k[0], k[1]));
        },
        ComponentRow,
        [](const QStringList& k, const QString& fav) {
          return k[0] + u'/' + k[1] + Q("|K2O=9@K@0,83|") + fav + u'|' + k[1] + u'/' + k[0] + Q("/1");
        },
        "Селитра NPK/Yara", "Селитра npk/YARA", "Urea/", "UREA/", "Хелат/Yara"}},
      {"elements",
       {[](TDocument& d) -> TGridModel& { return d.nxtgrdElements; }, -1,
        [](const QStringList& k) {
          return Xml(Q("<Elements><Element Name=\"%1\" Desc=\"Импорт\" Factor=\"2\" Group=\"%2\" Value=\"7\"/>"
                       "</Elements>")
                         .arg(k[0], k[1]));
        },
        ElementRow,
        [](const QStringList& k, const QString&) {
          return k[0] + u'/' + k[1] + Q("|Импорт||2|") + k[1] + u'/' + k[0] + Q("/Импорт/2");
        },
        "Mg/Mg", "mg/MG", nullptr, nullptr, "Si/Si"}},  // Mg is a base element
      {"systems", NamedKind(&TDocument::nxtgrdSystems, SystemsCol::Favourite, "Systems", "System", "Hoagland",
                            "HOAGLAND", "Flora", "FLORA", "Новая")},
      {"waters", NamedKind(&TDocument::NextGridWater, WaterCol::Favourite, "Waters", "Water", "Tap", "TAP", "Osmos",
                           "OSMOS", "Родник")},
      {"stuffs",
       {[](TDocument& d) -> TGridModel& { return d.nxtgrdStuffs; }, -1,
        [](const QStringList& k) {
          return Xml(Q("<Stuffs><Stuff Name=\"%1\" Type=\"%2\"><Component Name=\"Селитра NPK\" Breeder=\"Yara\" "
                       "Value=\"2\"><Element Name=\"K2O\" Value=\"9\"/></Component></Stuff></Stuffs>")
                         .arg(k[0], k[1]));
        },
        StuffRow,
        [](const QStringList& k, const QString&) {
          return k[0] + u'/' + k[1] + Q("|Селитра NPK/Yara/2/K2O=9@K@0,83|") + k[0] + u'/' + k[1] + Q("/1/1");
        },
        "Вега A/Veg", "Вега a/VEG", nullptr, nullptr, "Цвет/Bloom"}},
  };
  return kinds.at(name);
}

QStringList Key(const char* key) { return Q(key).split(u'/'); }

QStringList Rows(const Kind& k, TDocument& d) {
  QStringList out;
  const TGridModel& g = k.table(d);
  for (int r = 0; r < g.RowCount(); ++r) out << k.row(g, r);
  return out;
}

int RowOfKey(const Kind& k, TDocument& d, const char* key) {
  const QStringList rows = Rows(k, d);
  for (int r = 0; r < rows.size(); ++r)
    if (rows[r].startsWith(Q(key) + u'|')) return r;
  return -1;
}

// ---------------------------------------------------------------- merge rules

struct MergeCase {
  const char* kind;
  const char* target;  // "new", "existing", "favourite"
  int mode;
  const char* outcome;  // "added", "replaced", "kept"
};

std::string MergeCaseName(const ::testing::TestParamInfo<MergeCase>& info) {
  const MergeCase& c = info.param;
  return std::string(c.kind) + "_" + c.target + "_mode" + std::to_string(c.mode) + "_" + c.outcome;
}

class MergeRules : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeRules, EachKindModeAndRow) {
  const MergeCase& c = GetParam();
  const Kind& k = KindOf(c.kind);
  TImportFixture f;
  const std::string target = c.target;
  const char* stored = target == "existing" ? k.existing : target == "favourite" ? k.favourite : nullptr;
  const char* key = target == "existing" ? k.existingImported : target == "favourite" ? k.favouriteImported : k.fresh;
  const int row = stored ? RowOfKey(k, f.d, stored) : -1;
  ASSERT_TRUE(!stored || row >= 0);
  const TGridModel& g = k.table(f.d);
  const TObjectRef storedRecord = row >= 0 ? g.CellObject(1, row) : nullptr;
  const QString fav = row >= 0 ? Fav(g, k.favCol, row) : QString();
  QStringList expected = Rows(k, f.d);
  const QString solutionId = k.favCol < 0 && row >= 0 && std::string(c.kind) == "stuffs"
                                 ? g.CellText(StuffsCol::Id, row) : QString();

  f.Import(k.file(Key(key)), c.mode);

  const std::string outcome = c.outcome;
  if (outcome == "added") expected << k.imported(Key(key), k.favCol < 0 ? QString() : QString::number(kNormalImage));
  if (outcome == "replaced") {
    QStringList replacing = Key(key);
    // A replaced element keeps the symbol as the table spells it, and
    // spells its group as the group's head (here itself) is spelled.
    if (std::string(c.kind) == "elements") replacing[0] = replacing[1] = Key(stored)[0];
    expected[row] = k.imported(replacing, fav);
  }
  EXPECT_EQ(Rows(k, f.d), expected);
  if (outcome == "kept") {
    EXPECT_EQ(g.CellObject(1, row), storedRecord);
  }
  if (std::string(c.kind) == "stuffs") {
    // Every solution row has its id; a replaced one keeps it.
    const int at = outcome == "added" ? g.RowCount() - 1 : row;
    EXPECT_EQ(g.CellText(StuffsCol::Id, at).size(), 38);
    if (outcome != "added") {
      EXPECT_EQ(g.CellText(StuffsCol::Id, at), solutionId);
    }
  }
}

std::vector<MergeCase> MergeCases() {
  std::vector<MergeCase> cases;
  for (const char* kind : {"components", "elements", "systems", "waters", "stuffs"}) {
    const bool hasFavourites = KindOf(kind).favourite != nullptr;
    for (int mode = 1; mode <= 3; ++mode) {
      cases.push_back({kind, "new", mode, "added"});
      cases.push_back({kind, "existing", mode, mode == 2 ? "kept" : "replaced"});
      if (hasFavourites) cases.push_back({kind, "favourite", mode, mode == 1 ? "replaced" : "kept"});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FileImport, MergeRules, ::testing::ValuesIn(MergeCases()), MergeCaseName);

// ---------------------------------------------------------------- keys and file order

TEST(FileImport, LatinCaseIsOneKeyCyrillicCaseTwoAndTheSecondOfOneKeyFindsTheFirst) {
  const QByteArray file = Xml(
      Q("<Components>"
        "<Component Name=\"селитра NPK\" Breeder=\"Yara\"/>"  // Cyrillic case differs: a new key
        "<Component Name=\"Хелат\" Breeder=\"X\"><Element Name=\"K\" Value=\"1\"/></Component>"
        "<Component Name=\"ХЕЛАТ\" Breeder=\"x\"><Element Name=\"K\" Value=\"2\"/></Component>"  // Cyrillic: new
        "<Component Name=\"Хелат\" Breeder=\"x\"><Element Name=\"K\" Value=\"3\"/></Component>"  // the first one's key
        "</Components>"));
  struct Case {
    int mode;
    const char* chelate;  // the row of the first "Хелат" after the import
  };
  for (const Case& c : {Case{1, "Хелат/x|K=3@K@0|6|x/Хелат/1"}, Case{2, "Хелат/X|K=1@K@0|6|X/Хелат/1"},
                        Case{3, "Хелат/x|K=3@K@0|6|x/Хелат/1"}}) {
    SCOPED_TRACE(c.mode);
    TImportFixture f;
    f.Import(file, c.mode);
    const TGridModel& g = f.d.nxtgrdComponents;
    ASSERT_EQ(g.RowCount(), 6);
    EXPECT_EQ(ComponentRow(g, 0), Q("Селитра NPK/Yara|K2O=46@K@0,83;NO3=13@N@0,23|6|Yara/Селитра NPK/2"));
    EXPECT_EQ(ComponentRow(g, 3), Q("селитра NPK/Yara||6|Yara/селитра NPK/0"));
    EXPECT_EQ(ComponentRow(g, 4), Q(c.chelate));
    EXPECT_EQ(ComponentRow(g, 5), Q("ХЕЛАТ/x|K=2@K@0|6|x/ХЕЛАТ/1"));
  }
}

TEST(FileImport, RowHiddenByTheBrandFilterIsFoundAndStaysHidden) {
  TImportFixture f;
  ASSERT_TRUE(f.d.nxtgrdComponents.RowHidden(2));
  f.Import(Xml(Q("<Components><Component Name=\"сульфат\" Breeder=\"hidden\"/>"
                 "<Component Name=\"Сульфат\" Breeder=\"HIDDEN\"><Element Name=\"K\" Value=\"41\"/></Component>"
                 "</Components>")),
           mmOverwrite);
  const TGridModel& g = f.d.nxtgrdComponents;
  ASSERT_EQ(g.RowCount(), 4);  // "сульфат" differs in its Cyrillic case: a new row
  EXPECT_EQ(ComponentRow(g, 2), Q("Сульфат/HIDDEN|K=41@K@0|6|HIDDEN/Сульфат/1"));
  EXPECT_TRUE(g.RowHidden(2));
  EXPECT_TRUE(g.RowHidden(3));  // its brand is unticked too: the filter applies to the new row
}

TEST(FileImport, RootNamesInAnyLatinCaseChooseTheKind) {
  for (const char* root : {"Waters", "WATERS", "wAtErS"}) {
    SCOPED_TRACE(root);
    TImportFixture f;
    f.Import(Xml(Q("<%1><Water Name=\"Родник\"/></%1>").arg(Q(root))), mmOverwrite);
    EXPECT_EQ(f.d.NextGridWater.RowCount(), 3);
    EXPECT_EQ(f.d.cbWater1.Count(), 4);  // "(N\A)" and three waters
  }
  TImportFixture f;
  f.Import(Xml(Q("<SYSTEMS><system Name=\"Новая\"/></SYSTEMS>")), mmOverwrite);
  EXPECT_EQ(f.d.nxtgrdSystems.RowCount(), 3);
  EXPECT_EQ(f.d.nxtgrdSystems2.RowCount(), 3);
  EXPECT_EQ(f.d.cbb1.Count(), 3);
}

TEST(FileImport, RootOfNoKindIsReportedAfterTheBrandFilterRefresh) {
  for (const char* content : {"<Вода><Water Name=\"Родник\"/></Вода>", "<Database/>", "<!-- nothing -->", ""}) {
    SCOPED_TRACE(content);
    TImportFixture f;
    // A brand the combo does not list yet: the refresh brings it in.
    f.AddComponent(MakeRecord(Q("Новый"), Q("Nova")), kNormalImage);
    const std::string before = f.Dump();
    const QString file = f.File(Q("x.xml"), Xml(Q(content)));
    f.prompter.mergeModeAnswers = {1};
    EXPECT_FALSE(RunGuarded(f.prompter, [&] { f.d.ImportFileCommand(f.prompter, file); }));
    EXPECT_EQ(f.prompter.informations,
              QStringList{Q("Файл \"%1\" не содержит таблиц базы данных: ничего не импортировано.").arg(file)});
    EXPECT_TRUE(f.prompter.errors.isEmpty());
    EXPECT_EQ(f.Dump(), before);
    EXPECT_GE(f.BrandEntry(Q("Nova")), 0);
    EXPECT_FALSE(f.d.JvCheckedComboBoxBreeders.Checked(f.BrandEntry(Q("Hidden"))));  // earlier marks stay
  }
}

// ---------------------------------------------------------------- several tables

TEST(FileImport, SolutionKeptInModeTwoStillAddsItsMissingComponents) {
  TImportFixture f;
  f.Import(Xml(Q("<Stuffs><Stuff Name=\"Вега A\" Type=\"Veg\">"
                 "<Component Name=\"Селитра NPK\" Breeder=\"Yara\" Value=\"3\"><Element Name=\"K2O\" Value=\"1\"/>"
                 "</Component>"
                 "<Component Name=\"Хелат железа\" Breeder=\"\" Value=\"0,1\"><Element Name=\"Fe\" Value=\"13\"/>"
                 "</Component></Stuff></Stuffs>")),
           mmNewOnly);
  EXPECT_EQ(f.d.nxtgrdStuffs.RowCount(), 1);
  EXPECT_EQ(f.d.nxtgrdStuffs.CellObject(StuffsCol::Name, 0), f.vega);
  const TGridModel& g = f.d.nxtgrdComponents;
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(ComponentRow(g, 0), Q("Селитра NPK/Yara|K2O=46@K@0,83;NO3=13@N@0,23|6|Yara/Селитра NPK/2"));
  // No dose in the component table; the new symbol's group is derived from it.
  EXPECT_EQ(ComponentRow(g, 3), Q("Хелат железа/|Fe=13@Fe@0|6|/Хелат железа/1"));
  EXPECT_FALSE(g.CellBool(ComponentsCol::Use, 3));
  EXPECT_EQ(g.CellFloat(ComponentsCol::Dose, 3), 0);
}

TEST(FileImport, ComponentsResyncTheSolutionsAfterAComponentsImportNotAfterASolutionsImport) {
  {
    TImportFixture f;
    f.Import(Xml(Q("<Components><Component Name=\"Селитра NPK\" Breeder=\"Yara\">"
                   "<Element Name=\"K2O\" Value=\"50\"/></Component></Components>")),
             mmOverwrite);
    EXPECT_EQ(EntriesText(f.copy->SElements), Q("K2O=50@K@0,83"));
    EXPECT_EQ(f.copy->SValue, Q("1,5"));
  }
  TImportFixture f;
  f.Import(Xml(Q("<Stuffs><Stuff Name=\"Цвет\" Type=\"Bloom\">"
                 "<Component Name=\"селитра npk\" Breeder=\"YARA\" Value=\"2\"/>"  // Cyrillic "с": another key
                 "<Component Name=\"Селитра npk\" Breeder=\"YARA\" Value=\"2\"><Element Name=\"K2O\" Value=\"50\"/>"
                 "</Component></Stuff></Stuffs>")),
           mmOverwrite);
  // The component row's record is updated in place and its cells follow.
  const TGridModel& g = f.d.nxtgrdComponents;
  EXPECT_EQ(g.CellObject(ComponentsCol::Use, 0), f.saltpetre);
  EXPECT_EQ(ComponentRow(g, 0), Q("Селитра npk/YARA|K2O=50@K@0,83|6|YARA/Селитра npk/1"));
  // The other solution's copy is not resynchronised.
  EXPECT_EQ(EntriesText(f.copy->SElements), Q("K2O=46@K@0,83;NO3=13@N@0,23"));
  EXPECT_EQ(StuffRow(f.d.nxtgrdStuffs, 1),
            Q("Цвет/Bloom|селитра npk/YARA/2/ Селитра npk/YARA/2/K2O=50@K@0,83|Цвет/Bloom/2/1"));
}

// A dump of the tables without the element table's lines.
std::string WithoutElements(const std::string& dump) {
  QStringList lines = Q(dump.c_str()).split(u'\n');
  lines.removeIf([](const QString& line) { return line.startsWith(Q("E ")); });
  return lines.join(u'\n').toStdString();
}

TEST(FileImport, UnknownSymbolsReachTheElementTableEvenFromDroppedRecordsWithOneRebuild) {
  const char* files[] = {
      "<Components><Component Name=\"Urea\"><Element Name=\"Si\" Value=\"1\"/><Element Name=\"Se\" Value=\"1\"/>"
      "</Component></Components>",
      "<Waters><Water Name=\"Tap\"><Element Name=\"Si\" Value=\"1\"/><Element Name=\"Se\" Value=\"1\"/></Water></Waters>",
      "<Systems><System Name=\"Hoagland\"><Element Name=\"Si\" Value=\"1\"/><Element Name=\"Se\" Value=\"1\"/>"
      "</System></Systems>",
      "<Stuffs><Stuff Name=\"Вега A\" Type=\"Veg\"><Component Name=\"Urea\"><Element Name=\"Si\" Value=\"1\"/>"
      "<Element Name=\"Se\" Value=\"1\"/></Component></Stuff></Stuffs>",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    TImportFixture f;
    const std::string tablesBefore = f.Dump();
    f.Import(Xml(Q(file)), mmNewOnly);  // every record is kept as it was
    EXPECT_EQ(f.ElementSymbols(), (QStringList{Q("N"), Q("NO3"), Q("K"), Q("K2O"), Q("Mg"), Q("Si"), Q("Se")}));
    EXPECT_EQ(f.d.rebuilds, 1);
    // The new groups have their columns; the records stay as they were.
    EXPECT_EQ(f.d.NextGridWater.Column(f.d.NextGridWater.ColumnCount() - 1).Caption, Q("Se"));
    EXPECT_EQ(f.d.nxtgrdSystems2.RowCount(), 2);
    EXPECT_EQ(WithoutElements(f.Dump()), WithoutElements(tablesBefore));
  }
  // A new water and a new system with a symbol of their own stay in their
  // tables through the rebuild, the new group's column holding their value.
  TImportFixture f;
  f.Import(Xml(Q("<Waters><Water Name=\"Родник\"><Element Name=\"Si\" Value=\"7\"/></Water></Waters>")), mmOverwrite);
  f.Import(Xml(Q("<Systems><System Name=\"Новая\"><Element Name=\"Se\" Value=\"3\"/></System></Systems>")),
           mmOverwrite);
  EXPECT_EQ(f.d.rebuilds, 2);
  const TGridModel& w = f.d.NextGridWater;
  ASSERT_EQ(w.RowCount(), 3);
  EXPECT_EQ(w.CellText(WaterCol::Name, 2), Q("Родник"));
  EXPECT_EQ(w.Column(w.ColumnCount() - 2).Caption, Q("Si"));
  EXPECT_EQ(w.CellFloat(w.ColumnCount() - 2, 2), 7);
  const TGridModel& s2 = f.d.nxtgrdSystems2;
  ASSERT_EQ(s2.RowCount(), 3);
  EXPECT_EQ(s2.CellText(Systems2Col::Name, 2), Q("Новая"));
  EXPECT_EQ(s2.CellFloat(s2.ColumnCount() - 1, 2), 3);
  EXPECT_EQ(f.d.cbb1.Count(), 3);
  EXPECT_EQ(f.d.cbWater1.Count(), 4);
}

TEST(FileImport, ElementsAreKeyedBySymbolAndGroupAndTheirFactorsReachTheComponents) {
  TImportFixture f;
  f.Import(Xml(Q("<ELEMENTS>"
                 "<Element Name=\"NO3\" Desc=\"Нитрат калия\" Factor=\"1\" Group=\"K\"/>"  // another group: new
                 "<Element Name=\"K2O\" Desc=\"\" Factor=\"3\"/>"                         // no group: new
                 "<element name=\"K2o\" desc=\"Оксид\" factor=\"2\" group=\"k\"/>"        // replaces K2O
                 "<Unknown Name=\"X\" Factor=\"oops\"/>"                                 // not a record
                 "</ELEMENTS>")),
           mmOverwriteExceptFavourites);
  const TGridModel& g = f.d.nxtgrdElements;
  ASSERT_EQ(g.RowCount(), 7);
  // A replaced row keeps its symbol's spelling; the group is the file's,
  // spelled as the table spells its head K.
  EXPECT_EQ(ElementRow(g, 3), Q("K2O/K|Оксид||2|K/K2O/Оксид/2"));
  EXPECT_EQ(ElementRow(g, 5), Q("NO3/K|Нитрат калия||1|K/NO3/Нитрат калия/1"));
  EXPECT_EQ(ElementRow(g, 6), Q("K2O/|||3|/K2O//3"));
  // The components take the factor of the first K2O of the table (exact symbol).
  EXPECT_EQ(EntriesText(f.saltpetre->SElements), Q("K2O=46@K@2;NO3=13@N@0,23"));
  EXPECT_EQ(EntriesText(f.copy->SElements), Q("K2O=46@K@2;NO3=13@N@0,23"));
}

TEST(FileImport, ElementSpelledOtherwiseKeepsTheTableSpellingAndTheComponentsTheirFactor) {
  // "k2o" is the key of K2O: the row takes the file's description, factor
  // and group, and every entry naming K2O still finds its element.
  for (const int mode : {mmOverwrite, mmOverwriteExceptFavourites}) {
    SCOPED_TRACE(mode);
    TImportFixture f;
    f.Import(Xml(Q("<Elements><Element Name=\"k2o\" Desc=\"Оксид\" Factor=\"0,9\" Group=\"K\"/></Elements>")), mode);
    EXPECT_EQ(f.ElementSymbols(), (QStringList{Q("N"), Q("NO3"), Q("K"), Q("K2O"), Q("Mg")}));
    EXPECT_EQ(ElementRow(f.d.nxtgrdElements, 3), Q("K2O/K|Оксид||0,9|K/K2O/Оксид/0,9"));
    EXPECT_EQ(EntriesText(f.saltpetre->SElements), Q("K2O=46@K@0,9;NO3=13@N@0,23"));
    EXPECT_EQ(EntriesText(f.copy->SElements), Q("K2O=46@K@0,9;NO3=13@N@0,23"));
    EXPECT_EQ(f.d.rebuilds, 1);
  }
}

TEST(FileImport, ElementsImportRefillsTheOverdoseListKeepingTheLimitsShown) {
  // A new group head gets its overdose item, as after an element edit, and
  // a limit typed into the list before the import stays.
  TImportFixture f;
  f.d.FillOverdoseInspector();
  const TInspectorModel& o = f.d.nxtnspctrOverdoseElements;
  const int k = o.IndexOfCaption(Q("K - Калий"));
  ASSERT_GT(k, 0);
  f.d.nxtnspctrOverdoseElements.SetNumber(k, 35);
  f.Import(Xml(Q("<Elements><Element Name=\"Se\" Desc=\"Селен\" Factor=\"0\" Group=\"Se\"/></Elements>")),
           mmOverwrite);
  EXPECT_GT(o.IndexOfCaption(Q("Se - Селен")), 0);
  const int kAfter = o.IndexOfCaption(Q("K - Калий"));
  ASSERT_GT(kAfter, 0);
  EXPECT_EQ(o.Number(kAfter), 35);
}

TEST(FileImport, ElementSpelledOtherwiseKeepsTheTableSpellingOfItsGroupAndHeadsItStill) {
  // "n" in group "n" is the key of N: the row keeps "N" as symbol and
  // group, so N still heads its group, the waters and systems keep its
  // column and the overdose list its limit.
  TImportFixture f;
  f.d.FillOverdoseInspector();
  f.Import(Xml(Q("<Elements><Element Name=\"n\" Desc=\"Азот общий\" Factor=\"0\" Group=\"n\"/></Elements>")),
           mmOverwrite);
  EXPECT_EQ(f.ElementSymbols(), (QStringList{Q("N"), Q("NO3"), Q("K"), Q("K2O"), Q("Mg")}));
  const auto n = f.d.nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, 0);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->EGroup, Q("N"));
  EXPECT_EQ(n->EDesc, Q("Азот общий"));
  EXPECT_TRUE(IsGroupHead(*n));
  EXPECT_GT(f.d.nxtnspctrOverdoseElements.IndexOfCaption(Q("N - Азот общий")), 0);
  QStringList waterGroups;
  for (int c = WaterCol::FirstGroup; c < f.d.NextGridWater.ColumnCount(); ++c)
    waterGroups << f.d.NextGridWater.Column(c).Caption;
  EXPECT_TRUE(waterGroups.contains(Q("N"))) << waterGroups.join(u' ').toStdString();
}

TEST(FileImport, AnAddedElementJoinsTheGroupOfItsHeadAsTheTableSpellsIt) {
  // "k" is the key of K: KCl joins potassium's group, spelled "K", which K
  // heads. A group whose head the same file appends is spelled as that row:
  // Se heads "se", and SeO2 in "SE" joins it.
  TImportFixture f;
  f.Import(Xml(Q("<Elements><Element Name=\"KCl\" Desc=\"Хлорид калия\" Factor=\"0,52\" Group=\"k\"/>"
                 "<Element Name=\"Se\" Desc=\"Селен\" Factor=\"0\" Group=\"se\"/>"
                 "<Element Name=\"SeO2\" Factor=\"0,71\" Group=\"SE\"/></Elements>")),
           mmOverwrite);
  const TGridModel& g = f.d.nxtgrdElements;
  ASSERT_EQ(g.RowCount(), 8);
  EXPECT_EQ(ElementRow(g, 5), Q("KCl/K|Хлорид калия||0,52|K/KCl/Хлорид калия/0,52"));
  EXPECT_EQ(ElementRow(g, 6), Q("Se/Se|Селен||0|Se/Se/Селен/0"));
  EXPECT_EQ(ElementRow(g, 7), Q("SeO2/Se|||0,71|Se/SeO2//0,71"));
  // The waters and systems have a column per head: Se is one more.
  QStringList waterGroups;
  for (int c = WaterCol::FirstGroup; c < f.d.NextGridWater.ColumnCount(); ++c)
    waterGroups << f.d.NextGridWater.Column(c).Caption;
  EXPECT_EQ(waterGroups, (QStringList{Q("N"), Q("K"), Q("Mg"), Q("Se")}));
}

TEST(FileImport, ElementsImportAtTheSymbolLimitCountsWhatTheFactorRefreshAdds) {
  // The element table one symbol short of its limit.
  const auto nearlyFull = [](TImportFixture& f) {
    for (int i = f.d.nxtgrdElements.RowCount(); i < kMaxElements - 1; ++i)
      AddElementRow(f.d.nxtgrdElements, Q("E%1").arg(i), Q("N"));
  };
  const QByteArray oneNew = "<Elements><Element Name=\"Se\" Factor=\"0\" Group=\"Se\"/></Elements>";
  {
    SCOPED_TRACE("a re-spelled symbol at the limit adds nothing");
    TImportFixture f;
    nearlyFull(f);
    f.Import(oneNew, mmOverwrite);
    f.Import(Xml(Q("<Elements><Element Name=\"k2o\" Factor=\"0,5\" Group=\"K\"/></Elements>")), mmOverwrite);
    EXPECT_EQ(f.d.nxtgrdElements.RowCount(), kMaxElements);
    EXPECT_EQ(EntriesText(f.saltpetre->SElements), Q("K2O=46@K@0,5;NO3=13@N@0,23"));
    EXPECT_EQ(EntriesText(f.copy->SElements), Q("K2O=46@K@0,5;NO3=13@N@0,23"));
  }
  {
    SCOPED_TRACE("a component names a symbol no row spells: the refresh would pass the limit");
    TImportFixture f;
    nearlyFull(f);
    f.saltpetre->SElements.push_back(MakeEntry(Q("Zz"), Q("Zz"), Q("1")));
    const std::string before = f.Dump();
    try {
      f.Import(oneNew, mmOverwrite);
      ADD_FAILURE() << "imported";
    } catch (const ECommandError& e) {
      EXPECT_EQ(e.text(), Q("Не удалось импортировать файл \"%1\":\nФайл не помещается в открытую базу данных. "
                            "Таблица \"Элементы\" (elements.xml): %2\n\nНичего не импортировано.")
                              .arg(f.dir.filePath(Q("import.xml")), LimitText(Q("символов элементов"), kMaxElements)));
    }
    EXPECT_EQ(f.Dump(), before);
    EXPECT_EQ(f.d.nxtgrdElements.RowCount(), kMaxElements - 1);
    EXPECT_EQ(f.d.rebuilds, 0);
  }
}

TEST(FileImport, FullStopsBetweenDigitsOfValuesAndDosesBecomeDecimalCommas) {
  const QString values[][2] = {
      {Q("13.7"), Q("13,7")}, {Q("0.25"), Q("0,25")}, {Q("13,7"), Q("13,7")}, {Q(".5"), Q(".5")},
      {Q("5."), Q("5.")},     {Q("a.b"), Q("a.b")},   {Q("1.2.3"), Q("1,2,3")},
  };
  QString entries, expected;
  for (const auto& v : values) {
    entries += Q("<Element Name=\"N\" Value=\"%1\"/>").arg(v[0]);
    expected += (expected.isEmpty() ? Q("") : Q(";")) + Q("N=%1@N@0").arg(v[1]);
  }
  const auto record = [](const TGridModel& g, int row) { return g.CellObjectAs<TZVSoilComponent>(1, row); };
  {
    TImportFixture f;
    f.Import(Xml(Q("<Components><Component Name=\"Новый\">%1</Component></Components>").arg(entries)), mmOverwrite);
    EXPECT_EQ(EntriesText(record(f.d.nxtgrdComponents, 3)->SElements), expected);
  }
  {
    TImportFixture f;
    f.Import(Xml(Q("<Waters><Water Name=\"Новая\">%1</Water></Waters>").arg(entries)), mmOverwrite);
    EXPECT_EQ(EntriesText(record(f.d.NextGridWater, 2)->SElements), expected);
    f.Import(Xml(Q("<Systems><System Name=\"Новая\">%1</System></Systems>").arg(entries)), mmOverwrite);
    EXPECT_EQ(EntriesText(record(f.d.nxtgrdSystems, 2)->SElements), expected);
  }
  {
    TImportFixture f;
    f.Import(Xml(Q("<Stuffs><Stuff Name=\"Новый\"><Component Name=\"Новый\" Value=\"1.5\">%1</Component>"
                   "</Stuff></Stuffs>")
                     .arg(entries)),
             mmOverwrite);
    const auto stuff = f.d.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, 1);
    ASSERT_EQ(stuff->SComponents.size(), 1u);
    EXPECT_EQ(stuff->SComponents[0]->SValue, Q("1,5"));
    EXPECT_EQ(EntriesText(stuff->SComponents[0]->SElements), expected);
    EXPECT_EQ(EntriesText(record(f.d.nxtgrdComponents, 3)->SElements), expected);
  }
}

// ---------------------------------------------------------------- round trip

TEST(FileImport, TablesWrittenByTheProgramComeBackRecordByRecord) {
  TImportFixture source;
  // No favourites: imported rows never are. Water and system entries carry
  // their element's factor, as an import gives them.
  for (int r = 0; r < source.d.nxtgrdComponents.RowCount(); ++r)
    source.d.nxtgrdComponents.SetCellInt(ComponentsCol::Favourite, r, kNormalImage);
  for (TGridModel* g : {&source.d.NextGridWater, &source.d.nxtgrdSystems}) {
    const int favCol = g == &source.d.NextGridWater ? WaterCol::Favourite : SystemsCol::Favourite;
    for (int r = 0; r < g->RowCount(); ++r) {
      g->SetCellInt(favCol, r, kNormalImage);
      g->CellObjectAs<TZVSoilComponent>(1, r)->SElements.push_back(MakeEntry(Q("K2O"), Q("K"), Q("0,5"), 0.83));
    }
  }
  source.vega->SComponents.push_back(MakeRecord(Q("Urea"), {}, {MakeEntry(Q("N"), Q("N"), Q("46"))}, Q("0,25")));

  TImportFixture target;
  target.d.nxtgrdElements.ClearRows();
  target.d.nxtgrdComponents.ClearRows();
  target.d.NextGridWater.ClearRows();
  target.d.nxtgrdSystems.ClearRows();
  target.d.nxtgrdStuffs.ClearRows();
  const std::pair<const char*, QByteArray> files[] = {
      {"elements.xml", SaveElementsToXml(source.d.nxtgrdElements)},
      {"components.xml", SaveComponentsToXml(source.d.nxtgrdComponents)},
      {"waters.xml", SaveWatersToXml(source.d.NextGridWater)},
      {"systems.xml", SaveSystemsToXml(source.d.nxtgrdSystems)},
      {"stuffs.xml", SaveStuffsToXml(source.d.nxtgrdStuffs)},
  };
  // Every key is new to the target; mode 2 keeps a solution's components
  // from overwriting the component rows they came from.
  for (const auto& [name, bytes] : files) target.d.ImportDatabaseFile(target.File(Q(name), bytes), mmNewOnly);
  EXPECT_EQ(target.Dump(), source.Dump());
}

// ---------------------------------------------------------------- files that change nothing

struct BadFile {
  const char* name;     // the case
  const char* fixture;  // under tests/data/import/
  const char* phrase;   // in the message, after the file name
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadImportFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadImportFiles, MergeNothingAndSayWhyInOneMessage) {
  const BadFile& c = GetParam();
  const QString file = Q(NV_TEST_DATA "/import/") + Q(c.fixture);
  ASSERT_TRUE(QFile::exists(file));
  TImportFixture f;
  const std::string before = f.Dump();
  const QStringList brands = f.d.JvCheckedComboBoxBreeders.Captions();
  f.prompter.mergeModeAnswers = {mmOverwrite};
  RunGuarded(f.prompter, [&] { f.d.ImportFileCommand(f.prompter, file); });

  ASSERT_EQ(f.prompter.errors.size(), 1);
  EXPECT_TRUE(f.prompter.informations.isEmpty());
  const QString& message = f.prompter.errors[0];
  EXPECT_TRUE(message.startsWith(Q("Не удалось импортировать файл \"%1\":\n").arg(file))) << message.toStdString();
  EXPECT_TRUE(message.contains(Q(c.phrase))) << message.toStdString();
  EXPECT_TRUE(message.endsWith(Q("Ничего не импортировано."))) << message.toStdString();
  EXPECT_EQ(f.Dump(), before);  // element symbols included
  EXPECT_EQ(f.d.JvCheckedComboBoxBreeders.Captions(), brands);
  EXPECT_EQ(f.d.rebuilds, 0);
}

INSTANTIATE_TEST_SUITE_P(
    FileImport, BadImportFiles,
    ::testing::Values(BadFile{"NotXml", "not_xml.xml", "Документ XML повреждён"},
                      BadFile{"DocumentTypeDeclaration", "doctype.xml", "DOCTYPE"},
                      BadFile{"TruncatedAfterAGoodRecord", "truncated_components.xml", "Документ XML повреждён"},
                      BadFile{"TruncatedSolutions", "truncated_stuffs.xml", "Документ XML повреждён"},
                      BadFile{"FactorNotANumber", "factor_not_a_number.xml",
                              "в записи 2 значение \"Factor\" не является числом: \"0.5x\"."},
                      BadFile{"FactorEmpty", "factor_empty.xml", "в записи 1 значение \"Factor\" не является числом: \"\"."},
                      BadFile{"FactorMissing", "factor_missing.xml",
                              "в записи 3 значение \"Factor\" не является числом: \"\"."}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(FileImport, MissingAndOversizedFilesMergeNothing) {
  TImportFixture f;
  const std::string before = f.Dump();
  const QString missing = f.dir.filePath(Q("нет такого.xml"));
  const QString large = f.File(Q("large.xml"), Xml(Q("<Components>")));
  ASSERT_TRUE(QFile::resize(large, kMaxDatabaseMemberSize + 1));  // sparse: nothing is written
  for (const auto& [file, why] : {std::pair{missing, Q("файл не найден.")},
                                  std::pair{large, Q("файл больше допустимых 64 МБ.")}}) {
    f.prompter.errors.clear();
    f.prompter.mergeModeAnswers = {mmOverwrite};
    RunGuarded(f.prompter, [&] { f.d.ImportFileCommand(f.prompter, file); });
    EXPECT_EQ(f.prompter.errors, QStringList{Q("Не удалось импортировать файл \"%1\":\n%2\n\nНичего не импортировано.")
                                                 .arg(file, why)});
  }
  EXPECT_EQ(f.Dump(), before);
}

TEST(FileImport, SmallFileIsReadWithoutSettingTheSizeCapAside) {
  // A file of a few hundred bytes needs no more memory than that: with 24 MB
  // of address space to spare, far below the 64 MB cap, it still imports.
  TImportFixture f;
  const QString file = f.File(Q("small.xml"), Xml(Q("<Components><Component Name=\"Хелат\" Breeder=\"X\">"
                                                     "<Element Name=\"K\" Value=\"1\"/></Component></Components>")));
  f.prompter.mergeModeAnswers = {mmOverwrite};
  {
    const TAddressSpaceLimit limit(24 << 20);
    if (!limit.Active()) GTEST_SKIP() << "the address space cannot be limited here";
    RunGuarded(f.prompter, [&] { f.d.ImportFileCommand(f.prompter, file); });
  }
  EXPECT_TRUE(f.prompter.errors.isEmpty()) << f.prompter.errors.join(Q("\n")).toStdString();
  EXPECT_GE(FindComponentRow(f.d.nxtgrdComponents, *MakeRecord(Q("Хелат"), Q("X"))), 0);
}

TEST(FileImport, WhatWouldTakeTheDatabasePastTheLimitsMergesNothing) {
  // The open database with the file's records must stay a database that
  // the program opens again once it is saved.
  struct Case {
    const char* what;
    std::function<void(TImportFixture&)> prepare;
    std::function<QByteArray(const TImportFixture&)> file;
    QString limit;
  };
  // 1 000 group heads (N, K and Mg among them) and as many waters and
  // systems as fill their group cells to the limit.
  constexpr int kHeads = 1000;
  const auto cellsFull = [](TImportFixture& f) {
    for (int i = 3; i < kHeads; ++i) AddElementRow(f.d.nxtgrdElements, Q("G%1").arg(i), Q("G%1").arg(i));
    for (int i = 2; i < kMaxGroupCells / kHeads; ++i) {
      f.AddNamed(f.d.NextGridWater, WaterCol::Favourite, Q("w%1").arg(i), kNormalImage);
      f.AddNamed(f.d.nxtgrdSystems, SystemsCol::Favourite, Q("s%1").arg(i), kNormalImage);
    }
  };
  // The limit's text, after the table and member it names.
  const auto cellsText = [](const char* table, int rows, int groups) {
    const bool waters = Q(table) == Q("вод");
    return Q(waters ? "Таблица \"Воды\" (waters.xml): " : "Таблица \"Системы питания\" (systems.xml): ") +
           LimitText(Q("ячеек групп элементов в таблице %1").arg(Q(table)), kMaxGroupCells,
                     Q("строк: %1, групп: %2").arg(FormatCount(rows), FormatCount(groups)));
  };
  const Case cases[] = {
      {"one water more", cellsFull, [](const TImportFixture&) { return QByteArray("<Waters><Water Name=\"new\"/></Waters>"); },
       cellsText("вод", kMaxGroupCells / kHeads + 1, kHeads)},
      {"one system more", cellsFull,
       [](const TImportFixture&) { return QByteArray("<Systems><System Name=\"new\"/></Systems>"); },
       cellsText("систем питания", kMaxGroupCells / kHeads + 1, kHeads)},
      {"a component whose new symbol heads a group", cellsFull,
       [](const TImportFixture&) {
         return QByteArray("<Components><Component Name=\"new\"><Element Name=\"Zn\" Value=\"1\"/></Component></Components>");
       },
       cellsText("вод", kMaxGroupCells / kHeads, kHeads + 1)},
      {"a solution whose new symbol heads a group", cellsFull,
       [](const TImportFixture&) {
         return QByteArray("<Stuffs><Stuff Name=\"new\"><Component Name=\"c\"><Element Name=\"Zn\" Value=\"1\"/>"
                           "</Component></Stuff></Stuffs>");
       },
       cellsText("вод", kMaxGroupCells / kHeads, kHeads + 1)},
      {"an element heading a group of its own", cellsFull,
       [](const TImportFixture&) {
         return QByteArray("<Elements><Element Name=\"Se\" Factor=\"0\" Group=\"Se\"/></Elements>");
       },
       cellsText("вод", kMaxGroupCells / kHeads, kHeads + 1)},
      {"an element that comes to head its group",
       [&](TImportFixture& f) {
         cellsFull(f);
         AddElementRow(f.d.nxtgrdElements, Q("Se"), Q("se"));  // no head: not its exact symbol
       },
       [](const TImportFixture&) {
         return QByteArray("<Elements><Element Name=\"Se\" Factor=\"0\" Group=\"Se\"/></Elements>");
       },
       cellsText("вод", kMaxGroupCells / kHeads, kHeads + 1)},
      {"the symbols the file adds to the element table", [](TImportFixture&) {},
       [](const TImportFixture& f) {
         QByteArray xml = "<Components><Component Name=\"new\">";
         for (int i = f.d.nxtgrdElements.RowCount(); i <= kMaxElements; ++i)
           xml += "<Element Name=\"X" + QByteArray::number(i) + "\" Value=\"1\"/>";
         return xml + "</Component></Components>";
       },
       Q("Таблица \"Элементы\" (elements.xml): ") + LimitText(Q("символов элементов"), kMaxElements)},
      {"the records of the file and of the database",
       [](TImportFixture& f) {
         // Nine records (a solution's component copy among them), then as
         // many as the limit leaves room for but one.
         for (qint64 i = 9; i < kMaxReadRecords - 1; ++i) AddRecordRow(f.d.nxtgrdComponents, MakeRecord(Q("c")));
       },
       [](const TImportFixture&) { return QByteArray("<Waters><Water Name=\"a\"/><Water Name=\"b\"/></Waters>"); },
       Q("Таблица \"Системы питания\" (systems.xml): ") + LimitText(Q("записей в файле"), kMaxReadRecords)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TImportFixture f;
    c.prepare(f);
    const std::string before = f.Dump();
    try {
      f.Import(c.file(f), mmOverwrite);
      ADD_FAILURE() << "imported";
    } catch (const ECommandError& e) {
      EXPECT_EQ(e.text(), Q("Не удалось импортировать файл \"%1\":\nФайл не помещается в открытую базу данных. %2\n\n"
                            "Ничего не импортировано.")
                              .arg(f.dir.filePath(Q("import.xml")), c.limit));
    }
    EXPECT_EQ(f.Dump(), before);
    EXPECT_EQ(f.d.rebuilds, 0);
  }
}

// ---------------------------------------------------------------- the question and one component

TEST(MergeModeQuestion, AskedBeforeAnyReadingAndCancelledByAnythingButAMode) {
  TImportFixture f;
  const std::string before = f.Dump();
  const QString file = f.File(Q("c.xml"), Xml(Q("<Components><Component Name=\"Новый\"/></Components>")));
  for (int answer : {0, 4, -1}) {
    f.prompter.mergeModeAnswers = {answer};
    f.d.ImportFileCommand(f.prompter, file);
  }
  EXPECT_EQ(f.Dump(), before);
  ASSERT_EQ(f.prompter.mergeModeQuestions.size(), 3);
  // The text as the users know it: three lines, a Latin "c" before "перезаписью", a blank at the end.
  const QString& q = f.prompter.mergeModeQuestions[0];
  EXPECT_EQ(q.count(Q("c перезаписью")), 2);
  EXPECT_EQ(q.count(Q("\r\n")), 2);
  EXPECT_TRUE(q.endsWith(Q("избранных. ")));
  f.prompter.mergeModeAnswers = {mmNewOnly};
  f.d.ImportFileCommand(f.prompter, file);
  EXPECT_EQ(f.d.nxtgrdComponents.RowCount(), 4);
}

TEST(MergeImportedComponent, ResultsAndWhatTheRowKeeps) {
  struct Case {
    const char* name;
    const char* brand;
    int mode;
    quint16 result;
    const char* row;  // the row of that key afterwards
  };
  const Case cases[] = {
      {"Urea", "", 1, mrReplaced, "Urea/|Si=5@Si@0|7|/Urea/1"},  // a favourite stays one
      {"Urea", "", 3, mrKept, "Urea/|N=46@N@0|7|/Urea/1"},
      {"Селитра NPK", "Yara", 3, mrReplaced, "Селитра NPK/Yara|Si=5@Si@0|6|Yara/Селитра NPK/1"},
      {"Селитра NPK", "Yara", 2, mrKept, "Селитра NPK/Yara|K2O=46@K@0,83;NO3=13@N@0,23|6|Yara/Селитра NPK/2"},
      {"Urea", "", 0, mrKept, "Urea/|N=46@N@0|7|/Urea/1"},  // a mode outside 1 to 3 changes no row
      {"Urea", "", 4, mrKept, "Urea/|N=46@N@0|7|/Urea/1"},
      {"Новый", "", 4, mrAdded, "Новый/|Si=5@Si@0|6|/Новый/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
    TImportFixture f;
    TGridModel& g = f.d.nxtgrdComponents;
    for (int r = 0; r < g.RowCount(); ++r) {
      g.SetCellBool(ComponentsCol::Use, r, true);
      g.SetCellFloat(ComponentsCol::Dose, r, 1.5);
    }
    const TZVSoilComponentPtr imported = MakeRecord(Q(c.name), Q(c.brand), {MakeEntry(Q("Si"), Q("Si"), Q("5"))});
    imported->SValue = Q("9");
    imported->SElements[0]->EDesc = Q("описание");
    EXPECT_EQ(f.d.MergeImportedComponent(*imported, c.mode), c.result);
    imported->SElements[0]->EValue = Q("changed later");  // the table holds a copy
    const int row = FindComponentRow(g, *imported);
    EXPECT_EQ(ComponentRow(g, row), Q(c.row));
    const auto rec = g.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
    EXPECT_TRUE(rec->SValue.isEmpty());
    EXPECT_TRUE(rec->SElements[0]->EDesc.isEmpty());
    // A replaced row keeps its use check and dose; an added one is unchecked at 0.
    EXPECT_EQ(g.CellBool(ComponentsCol::Use, row), c.result != mrAdded);
    EXPECT_EQ(g.CellFloat(ComponentsCol::Dose, row), c.result == mrAdded ? 0 : 1.5);
  }
  // Without elements: an element count of 0.
  TImportFixture f;
  EXPECT_EQ(f.d.MergeImportedComponent(*MakeRecord(Q("UREA")), mmOverwrite), mrReplaced);
  EXPECT_EQ(ComponentRow(f.d.nxtgrdComponents, 1), Q("UREA/||7|/UREA/0"));
}

}  // namespace
