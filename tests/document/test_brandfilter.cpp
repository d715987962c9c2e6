// The brand filter of the component table: the combo's entries, the marks
// kept in Brands, the visibility of the rows and the member BrandFilter.dat.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "storage/unt_brandfilter.h"
#include "document/document.h"
#include "grid/table_columns.h"
#include "document/unt_brandfilter_table.h"
#include "support/test_support.h"

namespace {

// Adds a component row, sets its Favourite cell from the flag and writes its Brand and Name cells
// from the record, returning the row index.
int AddComponent(TGridModel& g, const char* name, const char* brand, bool favourite = false) {
  const TZVSoilComponentPtr c = MakeRecord(Q(name), Q(brand));
  const int r = AddRecordRow(g, c, ComponentsCol::Favourite, favourite);
  g.SetCellText(ComponentsCol::Brand, r, c->SBreeder);
  g.SetCellText(ComponentsCol::Name, r, c->SName);
  return r;
}

// Returns -1 when no entry has that caption.
int IndexOf(const TCheckedComboModel& combo, const QString& caption) {
  return int(combo.Captions().indexOf(caption));
}

// A document whose handler runs are counted.
struct Fixture {
  // The combo's OnChange is wrapped so that every run of the document's filter handler is counted.
  // Tests use this count to tell a detached fill from an attached one.
  TDocument d;
  int handlerRuns = 0;
  Fixture() {
    d.JvCheckedComboBoxBreeders.OnChange = [this] {
      ++handlerRuns;
      d.JvCheckedComboBoxBreedersChange();
    };
  }
  // Detaching is the default. A detached fill must not run the handler, which leaves the rows'
  // visibility untouched.
  void Fill(bool detach = true) { d.FillBrandCombo(d.nxtgrdComponents, d.JvCheckedComboBoxBreeders, detach); }
  TCheckedComboModel& combo() { return d.JvCheckedComboBoxBreeders; }
  std::vector<bool> Shown() const {
    std::vector<bool> r;
    for (int i = 0; i < d.nxtgrdComponents.RowCount(); ++i) r.push_back(!d.nxtgrdComponents.RowHidden(i));
    return r;
  }
};

// Brands are keyed so that Latin case folds ("Yara", "YARA" and "Yara" give one entry, spelled as
// first met) while "Агро" and "агро" stay apart. The empty brand goes to the no-brand
// pseudo-entry, and every entry starts checked.
TEST(BrandFilter, ComboEntriesAreDeduplicatedByTheKeyRule) {
  Fixture f;
  AddComponent(f.d.nxtgrdComponents, "A", "Yara");
  AddComponent(f.d.nxtgrdComponents, "B", "");
  AddComponent(f.d.nxtgrdComponents, "C", "YARA");
  AddComponent(f.d.nxtgrdComponents, "D", "Агро");
  AddComponent(f.d.nxtgrdComponents, "E", "агро");  // Cyrillic case counts: a brand of its own
  AddComponent(f.d.nxtgrdComponents, "F", "Yara");
  f.Fill();
  EXPECT_EQ(f.combo().Captions(),
            QStringList({Q("* Избранные *"), Q("* Без бренда *"), Q("Yara"), Q("Агро"), Q("агро")}));
  for (int i = 0; i < f.combo().Count(); ++i) EXPECT_TRUE(f.combo().Checked(i)) << i;
  // The component dialog's list: the brands without the pseudo-entries.
  ASSERT_EQ(f.d.cbbBreeders.Count(), 3);
  EXPECT_EQ(f.d.cbbBreeders.Caption(0), Q("Yara"));
  EXPECT_EQ(f.d.cbbBreeders.Caption(2), Q("агро"));
  EXPECT_EQ(f.handlerRuns, 0);  // detached: no filter

  // Yara and YARA follow one mark.
  f.combo().setCheckedFromUser(IndexOf(f.combo(), Q("Yara")), false);
  EXPECT_EQ(f.handlerRuns, 1);
  EXPECT_EQ(f.Shown(), std::vector<bool>({false, true, false, true, true, false}));
  f.combo().setCheckedFromUser(IndexOf(f.combo(), Q("агро")), false);
  EXPECT_EQ(f.Shown(), std::vector<bool>({false, true, false, true, false, false}));
}

TEST(BrandFilter, VisibilityTruthTable) {
  struct Case {
    const char* brand;
    bool favourite;
    bool favouritesChecked, noBrandChecked, brandChecked;
    bool shown;
  };
  // A row without a brand follows only the no-brand mark, whatever its favourite flag. A branded
  // row is shown when its brand's mark is checked, or when it is a favourite and the favourites
  // mark is checked.
  const Case cases[] = {
      // no brand: only "* Без бренда *" counts
      {"", false, false, false, false, false},
      {"", false, true, true, true, true},
      {"", true, true, false, true, false},  // a favourite without a brand is hidden ...
      {"", true, false, true, false, true},  // ... and shown by "* Без бренда *" alone
      // a brand: its own mark, or the favourite rule
      {"Yara", false, true, true, true, true},
      {"Yara", false, true, true, false, false},
      {"Yara", true, true, false, false, true},
      {"Yara", true, false, true, false, false},
      {"Yara", true, false, false, true, true},
      {"yara", false, false, false, true, true},  // the key rule finds the entry
  };
  // Each case is checked twice, directly through IsBrandChecked and through ApplyBrandFilter on a
  // fresh grid, so the two paths must agree.
  for (const Case& c : cases) {
    TCheckedComboModel combo;
    combo.AddItem(kBrandFavourites, c.favouritesChecked);
    combo.AddItem(kBrandNone, c.noBrandChecked);
    // The entry is stored as "YARA", so the "Yara" and "yara" cases reach it only through the key
    // rule.
    combo.AddItem(Q("YARA"), c.brandChecked);
    const int image = c.favourite ? kFavouriteImage : kNormalImage;
    EXPECT_EQ(IsBrandChecked(combo, Q(c.brand), image), c.shown)
        << c.brand << " fav=" << c.favourite << " marks " << c.favouritesChecked << c.noBrandChecked
        << c.brandChecked;

    TGridModel grid;
    SetupComponentsGrid(grid);
    AddComponent(grid, "X", c.brand, c.favourite);
    ApplyBrandFilter(grid, combo);
    EXPECT_EQ(!grid.RowHidden(0), c.shown);
  }
}

TEST(BrandFilter, MarksAreRestoredPrunedAndNewBrandsStartChecked) {
  Fixture f;
  AddComponent(f.d.nxtgrdComponents, "A", "Yara");
  AddComponent(f.d.nxtgrdComponents, "B", "Буйские");
  // "yara" must match the combo entry "Yara", and "Gone" matches no row.
  f.d.Brands = {{kBrandFavourites, false}, {kBrandNone, true}, {Q("yara"), false}, {Q("Gone"), false},
                {Q("Буйские"), true}};
  f.Fill();
  EXPECT_EQ(f.combo().Captions(), QStringList({kBrandFavourites, kBrandNone, Q("Yara"), Q("Буйские")}));
  EXPECT_FALSE(f.combo().Checked(0));
  EXPECT_TRUE(f.combo().Checked(1));
  EXPECT_FALSE(f.combo().Checked(2));  // "yara" in Brands is the entry "Yara"
  EXPECT_TRUE(f.combo().Checked(3));
  // Pruned: the brand no row has is gone, the rest keep their order.
  ASSERT_EQ(f.d.Brands.size(), 4u);
  EXPECT_EQ(f.d.Brands[2].Name, Q("yara"));
  EXPECT_EQ(f.d.Brands[3].Name, Q("Буйские"));

  // A brand met for the first time starts checked; a brand whose last
  // component changed loses its mark at the next refill.
  AddComponent(f.d.nxtgrdComponents, "C", "Новый");
  f.d.StoreBrandChecks(f.combo());
  f.d.nxtgrdComponents.DeleteRow(0);
  f.Fill();
  EXPECT_EQ(f.combo().Captions(), QStringList({kBrandFavourites, kBrandNone, Q("Буйские"), Q("Новый")}));
  EXPECT_TRUE(f.combo().Checked(3));
  // The second store happens while Yara is absent from the combo, so Brands forgets its old
  // unchecked mark, and the refill treats Yara as new and checks it.
  AddComponent(f.d.nxtgrdComponents, "A", "Yara");
  f.d.StoreBrandChecks(f.combo());
  f.Fill();
  EXPECT_TRUE(f.combo().Checked(IndexOf(f.combo(), Q("Yara"))));
}

// StoreBrandChecks replaces Brands wholesale with the combo's captions and marks. All four earlier
// entries vanish.
TEST(BrandFilter, StoreBrandChecksMirrorsTheCombo) {
  TDocument d;
  d.Brands = {{Q("a"), true}, {Q("b"), true}, {Q("c"), true}, {Q("d"), true}};
  TCheckedComboModel combo;
  combo.AddItem(Q("x"), false);
  combo.AddItem(Q("y"), true);
  d.StoreBrandChecks(combo);
  EXPECT_EQ(d.Brands, (TBrands{{Q("x"), false}, {Q("y"), true}}));
}

// A detached fill restores the marks without filtering, so both rows stay shown. An attached fill
// runs the handler exactly once, and that run hides the unchecked Yara row.
TEST(BrandFilter, AttachedRefillAppliesTheFilterOnce) {
  Fixture f;
  AddComponent(f.d.nxtgrdComponents, "A", "Yara");
  AddComponent(f.d.nxtgrdComponents, "B", "Буйские");
  f.d.Brands = {{kBrandFavourites, true}, {kBrandNone, true}, {Q("Yara"), false}};
  f.Fill(/*detach=*/true);
  EXPECT_EQ(f.handlerRuns, 0);
  EXPECT_EQ(f.Shown(), std::vector<bool>({true, true}));
  f.Fill(/*detach=*/false);
  EXPECT_EQ(f.handlerRuns, 1);
  EXPECT_EQ(f.Shown(), std::vector<bool>({false, true}));
}

// Hiding a row must not clear its Use flag or its dose. Unchecking all and inverting all each run
// the handler once, which makes two runs.
TEST(BrandFilter, HiddenRowsKeepChecksAndDoses) {
  Fixture f;
  const int r = AddComponent(f.d.nxtgrdComponents, "A", "Yara");
  f.d.nxtgrdComponents.SetCellBool(ComponentsCol::Use, r, true);
  f.d.nxtgrdComponents.SetCellFloat(ComponentsCol::Dose, r, 1.5);
  f.Fill();
  f.combo().uncheckAllFromUser();
  EXPECT_TRUE(f.d.nxtgrdComponents.RowHidden(r));
  EXPECT_TRUE(f.d.nxtgrdComponents.CellBool(ComponentsCol::Use, r));
  EXPECT_EQ(f.d.nxtgrdComponents.CellFloat(ComponentsCol::Dose, r), 1.5);
  f.combo().invertAllFromUser();
  EXPECT_FALSE(f.d.nxtgrdComponents.RowHidden(r));
  EXPECT_EQ(f.handlerRuns, 2);
}

// ---------------------------------------------------------------- the member

struct FileFixture : Fixture {
  // The three rows are a branded row, a row without a brand and a favourite row of another brand,
  // so the combo always holds four entries.
  FileFixture() {
    AddComponent(d.nxtgrdComponents, "A", "Yara");
    AddComponent(d.nxtgrdComponents, "B", "");
    AddComponent(d.nxtgrdComponents, "C", "Буйские", true);
  }
  std::vector<bool> Marks() {
    std::vector<bool> r;
    for (int i = 0; i < combo().Count(); ++i) r.push_back(combo().Checked(i));
    return r;
  }
};

// Loading an empty member fills the combo with every mark checked. Unchecking Буйские and the
// no-brand entry then gives the marks that are saved.
TEST(BrandFilterFile, SaveAndLoadKeepTheMarks) {
  FileFixture a;
  a.d.LoadBrandFilter(QByteArray());
  a.combo().setCheckedFromUser(IndexOf(a.combo(), Q("Буйские")), false);
  a.combo().setCheckedFromUser(1, false);
  const QByteArray member = a.d.SaveBrandFilter();

  FileFixture b;
  EXPECT_EQ(b.d.LoadBrandFilter(member), TBrandFileStatus::Ok);
  EXPECT_EQ(b.Marks(), std::vector<bool>({true, false, true, false}));
  // The loaded marks hide only B. C stays shown even though its brand is unchecked, because it is
  // a favourite and the favourites mark is checked. The load runs the handler exactly once.
  EXPECT_EQ(b.Shown(), std::vector<bool>({true, false, true}));  // C is a favourite
  EXPECT_EQ(b.d.Brands.size(), 4u);
  EXPECT_EQ(b.handlerRuns, 1);
}

TEST(BrandFilterFile, DamagedOrMissingMembers) {
  // Each damaged member starts from a valid save of `stored` with one change. The cases below pair
  // each with the status LoadBrandFilter must report.
  const TBrands stored = {{kBrandFavourites, false}, {kBrandNone, false}, {Q("Yara"), false}};
  QByteArray wrongChecksum = SaveBrandsToBytes(stored);
  wrongChecksum[4] = char(wrongChecksum[4] ^ 0x40);
  QByteArray badFirst = SaveBrandsToBytes(stored);
  badFirst[0] = 9;
  QByteArray badSecond = SaveBrandsToBytes(stored);
  badSecond[1] = 13;
  const QByteArray truncated = SaveBrandsToBytes(stored).left(60);  // inside the second entry
  QByteArray hugeCount = QByteArray::fromHex("080effffffff0f00000000");

  // The marks before the load: everything checked but "Yara".
  const TBrands before = {{kBrandFavourites, true}, {kBrandNone, true}, {Q("Yara"), false}};
  // Only a checksum mismatch still applies the file's marks, all false, plus the new Буйские
  // checked. Other failures and a missing member keep the marks held in Brands beforehand. An
  // empty array loads fine but stores no marks, so every entry is checked. Every case still fills
  // four entries and runs the handler once.
  const struct {
    const char* what;
    QByteArray member;
    TBrandFileStatus status;
    std::vector<bool> marks;
  } cases[] = {
      {"wrong checksum restores the file's marks", wrongChecksum, TBrandFileStatus::ChecksumMismatch,
       {false, false, false, true}},
      {"bad first byte", badFirst, TBrandFileStatus::BadElementSize, {true, true, false, true}},
      {"bad second byte", badSecond, TBrandFileStatus::BadKind, {true, true, false, true}},
      {"truncated", truncated, TBrandFileStatus::Truncated, {true, true, false, true}},
      {"huge count", hugeCount, TBrandFileStatus::TooManyEntries, {true, true, false, true}},
      {"no member", QByteArray(), TBrandFileStatus::Ok, {true, true, false, true}},
      {"empty array", QByteArray::fromHex("080e00"), TBrandFileStatus::Ok, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileFixture f;
    f.d.Brands = before;
    EXPECT_EQ(f.d.LoadBrandFilter(c.member), c.status);
    EXPECT_EQ(f.Marks(), c.marks);
    EXPECT_EQ(f.combo().Count(), 4);
    EXPECT_EQ(f.handlerRuns, 1);
  }
}

}  // namespace

namespace {

// The brand marks travel inside the database archive. After loading, b has three rows, not six, so
// the load replaces the fixture's rows. Only the Yara row ends up hidden.
TEST(BrandFilterFile, SurvivesAnArchiveSaveAndLoad) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("database.zip"));
  {
    FileFixture a;
    a.d.ElementsOverdose = std::make_shared<TZVSoilComponent>();
    a.d.LoadBrandFilter(QByteArray());
    a.combo().setCheckedFromUser(IndexOf(a.combo(), Q("Yara")), false);
    a.d.SaveDatabaseArchive(file);
  }
  FileFixture b;
  b.d.ElementsOverdose = std::make_shared<TZVSoilComponent>();
  b.d.LoadDatabaseArchive(file);
  ASSERT_EQ(b.d.nxtgrdComponents.RowCount(), 3);
  EXPECT_EQ(b.combo().Captions(), QStringList({kBrandFavourites, kBrandNone, Q("Yara"), Q("Буйские")}));
  EXPECT_EQ(b.Marks(), std::vector<bool>({true, true, false, true}));
  EXPECT_EQ(b.Shown(), std::vector<bool>({false, true, true}));
}

}  // namespace
