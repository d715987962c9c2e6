// Database archives made to take minutes or gigabytes: each is refused
// (or read within the limits) before anything is built for it, and a
// refused archive leaves the open database, its combos, its overdose
// inspector, its brand filter, the current file and the recent files
// exactly as they were. The archives are generated here.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "document/document.h"
#include "document/unt_elements.h"
#include "grid/table_columns.h"
#include "storage/unt_brandfilter.h"
#include "storage/unt_database.h"
#include "storage/unt_limits.h"
#include "support/document_state.h"
#include "support/generated_files.h"
#include "support/test_support.h"

namespace {

class HostileArchives : public ::testing::Test {
 public:
  QString Path(const char* name) const { return dir.filePath(Q(name)); }

  // The open database: a few elements, components of two brands (one of
  // them filtered out), a water and a system chosen in the combos, an
  // overdose limit; saved and opened from current.zip.
  void OpenCurrent() {
    d.SettingsFileName = Path("settings.ini");
    d.ElementsOverdose = std::make_shared<TZVSoilComponent>();
    AddElementRow(d.nxtgrdElements, Q("N"), Q("N"), Q("Азот"));
    AddElementRow(d.nxtgrdElements, Q("NO3"), Q("N"), Q("Нитрат"));
    AddElementRow(d.nxtgrdElements, Q("K"), Q("K"), Q("Калий"));
    for (const char* brand : {"Yara", "Буй"}) {
      const int r = AddRecordRow(d.nxtgrdComponents, MakeRecord(Q("Селитра"), Q(brand)), ComponentsCol::Favourite);
      d.nxtgrdComponents.SetCellText(ComponentsCol::Brand, r, Q(brand));
    }
    AddRecordRow(d.NextGridWater, MakeRecord(Q("Водопровод"), {}, {MakeEntry(Q("K"), Q("K"), Q("3"))}),
                 WaterCol::Favourite);
    AddRecordRow(d.nxtgrdSystems, MakeRecord(Q("Томат"), {}, {MakeEntry(Q("N"), Q("N"), Q("200"))}),
                 SystemsCol::Favourite);
    d.ElementsOverdose->SElements = {MakeEntry(Q("N"), {}, Q("15"))};
    d.SaveDatabaseArchive(Path("current.zip"));
    d.LoadDatabaseArchive(Path("current.zip"));
    d.cbb1.SetSelectedIndex(0);
    d.cbWater2.SetSelectedIndex(1);
    d.JvCheckedComboBoxBreeders.setCheckedFromUser(3, false);  // "Буй"
    d.StoreBrandChecks(d.JvCheckedComboBoxBreeders);
  }

  // The members of the open database, some replaced.
  QString Archive(const char* name, const TArchiveMembers& replace) {
    TArchiveMembers members;
    for (const char* m : {DatabaseMember::Elements, DatabaseMember::Waters, DatabaseMember::Systems,
                          DatabaseMember::Stuffs, DatabaseMember::Components, DatabaseMember::Overdose,
                          DatabaseMember::BrandFilter}) {
      QByteArray bytes = ReadArchiveMember(Path("current.zip"), Q(m));
      for (const auto& [rn, rb] : replace)
        if (rn == Q(m)) bytes = rb;
      members.emplace_back(Q(m), bytes);
    }
    WriteArchiveMembers(Path(name), members);
    return Path(name);
  }

  // Opens `file`, which must be refused with a message naming `member` and
  // holding `limitText`; nothing of the open database may change.
  void ExpectRefused(const QString& file, const char* member, const QString& limitText) {
    const std::string before = DumpDocumentState(d);
    const QByteArray bytes = ReadBytes(file);
    try {
      d.LoadDatabaseArchive(file);
      ADD_FAILURE() << "the archive was opened";
    } catch (const ECommandError& e) {
      EXPECT_TRUE(e.text().contains(Q("\"%1\"").arg(Q(member)))) << e.text().toStdString();
      EXPECT_TRUE(e.text().contains(limitText)) << e.text().toStdString();
    }
    EXPECT_EQ(DumpDocumentState(d), before);
    EXPECT_EQ(ReadBytes(file), bytes);
  }

  QTemporaryDir dir;
  TDocument d;
};

TEST_F(HostileArchives, MillionsOfEmptyRecordsAreRefusedBeforeTheyAreBuilt) {
  // 5 million empty components: 60 MB inflated, a few hundred KB in the
  // archive. The count before the parse stops at the first record past the
  // limit.
  OpenCurrent();
  const QString file =
      Archive("empty_records.zip",
              {{Q("components.xml"), "<Components>" + Repeat("<Component/>", 5000000) + "</Components>"}});
  ExpectRefused(file, "components.xml", LimitText(Q("записей в файле"), kMaxReadRecords));
}

TEST_F(HostileArchives, ThousandsOfNewSymbolsInOneRecordAreRefused) {
  OpenCurrent();
  QByteArray component = "<Components><Component Name=\"c\">";
  for (int i = 0; i < 20000; ++i) component += "<Element Name=\"X" + QByteArray::number(i) + "\" Value=\"1\"/>";
  const QString file = Archive("symbols.zip", {{Q("components.xml"), component + "</Component></Components>"}});
  ExpectRefused(file, "components.xml", LimitText(Q("символов элементов"), kMaxElements));
}

TEST_F(HostileArchives, GroupColumnsForEveryWaterAreCountedBeforeTheyAreBuilt) {
  OpenCurrent();
  // As many groups as the element table may hold, beyond it: refused with
  // the element table.
  const QByteArray thirtyThousand = "<Waters>" + Repeat("<Water Name=\"w\"/>", 30000) + "</Waters>";
  const QByteArray noSystems = "<Systems/>";  // whose entries would add a group
  ExpectRefused(Archive("groups.zip", {{Q("elements.xml"), GroupHeadsXml(3000)},
                                       {Q("waters.xml"), thirtyThousand},
                                       {Q("systems.xml"), noSystems}}),
                "elements.xml", LimitText(Q("символов элементов"), kMaxElements));
  // Within it, 1 000 groups for 600 waters are more cells than a table may
  // have: every member was read when this is found, and still nothing of
  // the open database changes.
  const QByteArray sixHundred = "<Waters>" + Repeat("<Water Name=\"w\"/>", 600) + "</Waters>";
  ExpectRefused(Archive("cells.zip", {{Q("elements.xml"), GroupHeadsXml(1000)},
                                      {Q("waters.xml"), sixHundred},
                                      {Q("systems.xml"), noSystems}}),
                "waters.xml",
                LimitText(Q("ячеек групп элементов в таблице вод"), kMaxGroupCells, Q("строк: 600, групп: 1 000")));
  // 1 000 groups for the 500 waters that fit load, with a column each.
  const QByteArray fiveHundred = "<Waters>" + Repeat("<Water Name=\"w\"/>", 500) + "</Waters>";
  d.LoadDatabaseArchive(Archive("fits.zip", {{Q("elements.xml"), GroupHeadsXml(1000)},
                                             {Q("waters.xml"), fiveHundred},
                                             {Q("systems.xml"), noSystems}}));
  EXPECT_EQ(d.NextGridWater.RowCount(), 500);
  EXPECT_EQ(d.NextGridWater.ColumnCount(), WaterCol::FirstGroup + 1000);
  EXPECT_EQ(d.nxtnspctrOverdoseElements.Count(), 1 + 1000);
}

TEST_F(HostileArchives, BrandFiltersBeyondTheLimitAreRefused) {
  OpenCurrent();
  // Pairs of entries: a brand of the archive's components, kept, and one
  // that no component has, pruned.
  auto brandFile = [](int pairs) {
    TBrands brands{{Q("* Избранные *"), true}, {Q("* Без бренда *"), true}};
    for (int i = 0; i < pairs; ++i) {
      brands.push_back({Q("b%1").arg(i), i % 3 != 0});
      brands.push_back({Q("gone%1").arg(i), false});
    }
    return SaveBrandsToBytes(brands);
  };
  QByteArray components = "<Components>";
  for (int i = 0; i < 3; ++i) components += "<Component Name=\"c\" Breeder=\"B" + QByteArray::number(i) + "\"/>";
  components += "<Component Name=\"c\" Breeder=\"Буй\"/></Components>";

  // 200 000 pairs: more entries than the program reads.
  ExpectRefused(Archive("big_filter.zip", {{Q("components.xml"), components},
                                           {Q("BrandFilter.dat"), brandFile(200000)}}),
                "BrandFilter.dat", LimitText(Q("записей в фильтре брендов"), kMaxReadBrandCount));
  // A damaged filter file is no refusal: the archive opens and the marks of
  // the open database carry over ("Буй" stays unticked).
  d.LoadDatabaseArchive(Archive("damaged_filter.zip", {{Q("components.xml"), components},
                                                       {Q("BrandFilter.dat"), brandFile(10).left(30)}}));
  EXPECT_EQ(d.JvCheckedComboBoxBreeders.Captions(),
            (QStringList{Q("* Избранные *"), Q("* Без бренда *"), Q("B0"), Q("B1"), Q("B2"), Q("Буй")}));
  EXPECT_FALSE(d.JvCheckedComboBoxBreeders.Checked(5));
  EXPECT_TRUE(d.nxtgrdComponents.RowHidden(3));

  // 40 000 pairs are read: the marks of the kept half apply, the other half
  // is pruned.
  d.LoadDatabaseArchive(Archive("filter.zip", {{Q("components.xml"), components},
                                               {Q("BrandFilter.dat"), brandFile(40000)}}));
  QStringList brands;
  for (const TBrand& b : d.Brands) brands << b.Name + (b.Visible ? Q("+") : Q("-"));
  EXPECT_EQ(brands, (QStringList{Q("* Избранные *+"), Q("* Без бренда *+"), Q("B0-"), Q("B1+"), Q("B2+"), Q("Буй+")}));
  EXPECT_TRUE(d.nxtgrdComponents.RowHidden(0));
  EXPECT_FALSE(d.nxtgrdComponents.RowHidden(1));
}

TEST_F(HostileArchives, ALoadBuildsOnTheNewTablesAndKeepsWhatTheViewSet) {
  OpenCurrent();
  TComboModel dialogSystems, dialogWaters;  // the solution dialog's combos
  d.cbb3 = &dialogSystems;
  d.cbWater3 = &dialogWaters;
  d.NextGridWater.SetColumnWidth(WaterCol::Name, 222);  // as the user dragged it
  d.nxtgrdComponents.SetColumnWidth(ComponentsCol::Name, 111);
  d.LoadDatabaseArchive(Archive("new.zip", {{Q("elements.xml"), GroupHeadsXml(3)},
                                            {Q("waters.xml"), "<Waters><Water Name=\"a\"/><Water Name=\"b\"/></Waters>"},
                                            {Q("systems.xml"), "<Systems><System Name=\"s\"/></Systems>"}}));
  EXPECT_EQ(d.NextGridWater.Column(WaterCol::Name).Width, 222);
  EXPECT_EQ(d.nxtgrdComponents.Column(ComponentsCol::Name).Width, 111);
  QStringList groups;
  for (int c = WaterCol::FirstGroup; c < d.NextGridWater.ColumnCount(); ++c) groups << d.NextGridWater.Column(c).Caption;
  EXPECT_EQ(groups, (QStringList{Q("G0"), Q("G1"), Q("G2")}));
  EXPECT_EQ(ComboItemsText(dialogWaters), Q("(N\\A),a,b @-1"));
  EXPECT_EQ(ComboItemsText(dialogSystems), Q("s @-1"));
  // Look-ups see the new element table, not the old one.
  EXPECT_EQ(d.GetElementByName(Q("G1"))->EGroup, Q("G1"));
  const int rows = d.nxtgrdElements.RowCount();
  EXPECT_EQ(d.GetElementByName(Q("NO3"))->EGroup, Q("N"));  // added anew
  EXPECT_EQ(d.nxtgrdElements.RowCount(), rows + 1);
}

}  // namespace
