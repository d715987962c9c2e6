// The grid model: cell conversions, rows and trees, sorting, moving,
// hidden rows, update brackets, object references and the column lists.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "support/typed_signal_log.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"

namespace {

// A flat table: row number, text, number, image columns.
struct FlatGrid : ::testing::Test {
  TGridModel m;
  // Column indices follow the order in which SetUp adds the columns, so column 0 is always the
  // row-number column and these three name the data columns that the tests write and read.
  static constexpr int kText = 1, kNumber = 2, kImage = 3;
  // SetUp runs before each TEST_F body, so every FlatGrid test starts from an empty grid with the
  // same four columns.
  void SetUp() override {
    m.AddColumn(TGridColumn::Make(TColumnKind::RowNumber, "№", 30));
    m.AddColumn(TGridColumn::Make(TColumnKind::Text, "Text", 80));
    m.AddColumn(TGridColumn::Make(TColumnKind::Number, "Number", 80));
    m.AddColumn(TGridColumn::Make(TColumnKind::Image, "", 24));
  }
  // Appends one row and fills its three data cells, returning the new row index so callers can
  // select it or attach an object to it. Number and image default to 0.
  int Add(const QString& text, double number = 0, int image = 0) {
    const int r = m.AddRow();
    m.SetCellText(kText, r, text);
    m.SetCellFloat(kNumber, r, number);
    m.SetCellInt(kImage, r, image);
    return r;
  }
  // Reads the text column from top to bottom. Tests compare this list with the expected row order
  // after a sort, move or delete.
  QStringList Texts() const {
    QStringList out;
    for (int r = 0; r < m.RowCount(); ++r) out << m.CellText(kText, r);
    return out;
  }
};

// One cell of one kind, written one way and read back every way.
struct ConversionCase {
  // Used by the instantiation's name generator as the test-name suffix, so each value must be a
  // distinct identifier-safe string.
  const char* name;
  TColumnKind kind;
  // Writes cell (0, 0), the only cell the parameterised test creates, through one of the typed
  // setters.
  std::function<void(TGridModel&)> write;  // writes cell (0, 0)
  // The expected results of CellText, CellFloat, CellInt and CellBool for that cell, checked in
  // that order.
  QString text;
  double value;
  int integer;
  bool boolean;
};

class GridConversions : public ::testing::TestWithParam<ConversionCase> {};

// Builds a one-column grid of the case's kind, adds one row, runs the case's writer and reads the
// cell back in all four ways, so a single setter is checked against every getter.
TEST_P(GridConversions, ReadsBackEveryWay) {
  const ConversionCase& c = GetParam();
  TGridModel m;
  TGridColumn col = TGridColumn::Make(c.kind, "c", 50);
  // Every kind gets the same two-item pick list; for List cells, index 0 reads as "Первый" and
  // index 1 as "Второй".
  col.PickList = {"Первый", "Второй"};
  m.AddColumn(col);
  m.AddRow();
  c.write(m);
  EXPECT_EQ(m.CellText(0, 0), c.text);
  // The float read is compared within a few units in the last place rather than for exact
  // equality.
  EXPECT_DOUBLE_EQ(m.CellFloat(0, 0), c.value);
  EXPECT_EQ(m.CellInt(0, 0), c.integer);
  EXPECT_EQ(m.CellBool(0, 0), c.boolean);
}

using K = TColumnKind;
// The cases show the conversion rules. Numbers print with a comma as the decimal separator. "1.5"
// with a full stop does not parse and reads as "0", 0 and false. Halves round to even when read as
// int: 0.5 gives 0, 3.5 gives 4 and 87.5 gives 88. A List cell shows its pick-list caption by
// index and is blank when unset (-1) or out of range (5). The date text 01.01.1900 reads as 2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GridConversions,
    ::testing::Values(
        ConversionCase{"NumberHalf", K::Number, [](TGridModel& m) { m.SetCellFloat(0, 0, 0.5); }, "0,5", 0.5, 0, true},
        ConversionCase{"NumberWhole", K::Number, [](TGridModel& m) { m.SetCellFloat(0, 0, 2); }, "2", 2, 2, true},
        ConversionCase{"NumberHalfEven", K::Number, [](TGridModel& m) { m.SetCellFloat(0, 0, 3.5); }, "3,5", 3.5, 4, true},
        ConversionCase{"NumberFromText", K::Number, [](TGridModel& m) { m.SetCellText(0, 0, "1,25"); }, "1,25", 1.25, 1, true},
        ConversionCase{"NumberFromBadText", K::Number, [](TGridModel& m) { m.SetCellText(0, 0, "abc"); }, "0", 0, 0, false},
        ConversionCase{"NumberFromFullStop", K::Number, [](TGridModel& m) { m.SetCellText(0, 0, "1.5"); }, "0", 0, 0, false},
        ConversionCase{"NumberFromBool", K::Number, [](TGridModel& m) { m.SetCellBool(0, 0, true); }, "1", 1, 1, true},
        ConversionCase{"NumberNegative", K::Number, [](TGridModel& m) { m.SetCellInt(0, 0, -1); }, "-1", -1, -1, true},
        ConversionCase{"TextFromFloat", K::Text, [](TGridModel& m) { m.SetCellFloat(0, 0, 12.5); }, "12,5", 12.5, 12, true},
        ConversionCase{"TextNotNumber", K::Text, [](TGridModel& m) { m.SetCellText(0, 0, "Азот"); }, "Азот", 0, 0, false},
        ConversionCase{"TextFromInt", K::Text, [](TGridModel& m) { m.SetCellInt(0, 0, 7); }, "7", 7, 7, true},
        ConversionCase{"TextFromBool", K::Text, [](TGridModel& m) { m.SetCellBool(0, 0, true); }, "True", 0, 0, true},
        ConversionCase{"CheckFromBool", K::CheckBox, [](TGridModel& m) { m.SetCellBool(0, 0, true); }, "True", 1, 1, true},
        ConversionCase{"CheckFromInt", K::CheckBox, [](TGridModel& m) { m.SetCellInt(0, 0, 5); }, "True", 1, 1, true},
        ConversionCase{"CheckFromText", K::CheckBox, [](TGridModel& m) { m.SetCellText(0, 0, "false"); }, "False", 0, 0, false},
        ConversionCase{"ImageRounds", K::Image, [](TGridModel& m) { m.SetCellFloat(0, 0, 6.6); }, "7", 7, 7, true},
        ConversionCase{"ImageFromText", K::Image, [](TGridModel& m) { m.SetCellText(0, 0, "6"); }, "6", 6, 6, true},
        ConversionCase{"ProgressHalfEven", K::Progress, [](TGridModel& m) { m.SetCellFloat(0, 0, 87.5); }, "88", 88, 88, true},
        ConversionCase{"ListByIndex", K::List, [](TGridModel& m) { m.SetCellInt(0, 0, 1); }, "Второй", 1, 1, true},
        ConversionCase{"ListByText", K::List, [](TGridModel& m) { m.SetCellText(0, 0, "Первый"); }, "Первый", 0, 0, false},
        ConversionCase{"ListOutOfRange", K::List, [](TGridModel& m) { m.SetCellInt(0, 0, 5); }, "", 5, 5, true},
        ConversionCase{"ListUnset", K::List, [](TGridModel&) {}, "", -1, -1, true},
        ConversionCase{"DateUnset", K::Date, [](TGridModel&) {}, "", 0, 0, false},
        ConversionCase{"DateFromText", K::Date, [](TGridModel& m) { m.SetCellText(0, 0, "01.01.1900"); }, "01.01.1900", 2, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Dates are written and read back in dd.MM.yyyy form. 5 March 2024 shows as "05.03.2024" and
// converts back to the same QDate.
TEST(GridCells, DateRoundTripsAndNumberShowsDoses) {
  TGridModel m;
  m.AddColumn(TGridColumn::Make(TColumnKind::Date, "День", 90));
  m.AddRow();
  m.SetCellDate(0, 0, QDate(2024, 3, 5));
  EXPECT_EQ(m.CellText(0, 0), "05.03.2024");
  EXPECT_EQ(m.CellDate(0, 0), QDate(2024, 3, 5));

  // A number cell holding one half shows 0,5 and a dose of 2 shows 2.
  TGridModel c;
  SetupComponentsGrid(c);
  const int a = c.AddRow(), b = c.AddRow();
  c.SetCellFloat(ComponentsCol::Dose, a, 0.5);
  c.SetCellFloat(ComponentsCol::Dose, b, 2);
  EXPECT_EQ(c.CellText(ComponentsCol::Dose, a), "0,5");
  EXPECT_EQ(c.CellText(ComponentsCol::Dose, b), "2");
  // A freshly added row's dose cell, never written, already reads as "0".
  EXPECT_EQ(c.CellText(ComponentsCol::Dose, c.AddRow()), "0");  // default 0
}

// A cell without a colour of its own reports its column's colour. In the components layout, Brand
// carries 0x408000 and Name carries black.
TEST(GridCells, BoldAndColourDefaultToTheColumn) {
  TGridModel m;
  SetupComponentsGrid(m);
  const int r = m.AddRow();
  EXPECT_EQ(m.CellColor(ComponentsCol::Brand, r), 0x408000u);
  EXPECT_EQ(m.CellColor(ComponentsCol::Name, r), clBlack);
  m.SetCellColor(ComponentsCol::Brand, r, clRed);
  m.SetCellBold(ComponentsCol::Brand, r, true);
  EXPECT_EQ(m.CellColor(ComponentsCol::Brand, r), clRed);
  EXPECT_TRUE(m.CellBold(ComponentsCol::Brand, r));
  // ResetCellColor removes the cell's own colour, so the column colour shows again.
  m.ResetCellColor(ComponentsCol::Brand, r);
  EXPECT_EQ(m.CellColor(ComponentsCol::Brand, r), 0x408000u);
}

// Both column and row indices are range-checked and throw std::out_of_range. DeleteRow uses the
// same check.
TEST(GridCells, OutOfRangeAccessThrows) {
  TGridModel m;
  SetupElementsGrid(m);
  // Column 1 exists, but there are no rows yet, so row 0 is out of range.
  EXPECT_THROW(m.CellText(1, 0), std::out_of_range);
  m.AddRow();
  EXPECT_THROW(m.CellText(5, 0), std::out_of_range);
  EXPECT_THROW(m.SetCellText(1, -1, "x"), std::out_of_range);
  EXPECT_THROW(m.DeleteRow(1), std::out_of_range);
  // Once AddRow has run, the same cell that threw before is readable.
  EXPECT_NO_THROW(m.CellText(1, 0));
}

// Each pair is (before, after) for one toggle: 6 and 7 swap, 0 becomes 7 and 8 becomes 6.
TEST(GridCells, ToggleFavourite) {
  TGridModel m;
  SetupWaterGrid(m);
  const int r = m.AddRow();
  for (auto [before, after] : {std::pair{6, 7}, {7, 6}, {0, 7}, {8, 6}}) {
    m.SetCellInt(WaterCol::Favourite, r, before);
    m.ToggleFavourite(WaterCol::Favourite, r);
    EXPECT_EQ(m.CellInt(WaterCol::Favourite, r), after) << before;
  }
}

// ---------------------------------------------------------------- sorting

TEST_F(FlatGrid, StableSortKeepsOrderOfEqualKeys) {
  // The numbers are 2, 1, 2, 1, 2. Because the sort is stable, rows with equal keys keep their
  // insertion order in both directions. Descending therefore gives a, c, e and then b, d, not the
  // ascending list reversed.
  Add("a", 2);
  Add("b", 1);
  Add("c", 2);
  Add("d", 1);
  Add("e", 2);
  m.SortByColumn(kNumber, true);
  EXPECT_EQ(Texts(), (QStringList{"b", "d", "a", "c", "e"}));
  m.SortByColumn(kNumber, false);
  EXPECT_EQ(Texts(), (QStringList{"a", "c", "e", "b", "d"}));
}

// Under Russian collation, ё sorts with е and letter order comes before case. So "Еда" < "ёж" <
// "жук", and "яблоко" sorts before "Яма".
TEST_F(FlatGrid, CyrillicTextsSortByRussianCollation) {
  // Code-point order would put "Яма" first and "ёж" last.
  for (const char* t : {"яблоко", "ёж", "Яма", "арбуз", "Еда", "жук"}) Add(QString::fromUtf8(t));
  m.SortByColumn(kText, true);
  EXPECT_EQ(Texts(), (QStringList{"арбуз", "Еда", "ёж", "жук", "яблоко", "Яма"}));
  m.SortByColumn(kText, false);
  EXPECT_EQ(Texts(), (QStringList{"Яма", "яблоко", "жук", "ёж", "Еда", "арбуз"}));
}

// Numbers sort as values: 2.5, 9, 10, 100. Text order would put "100" right after "10". The image
// column is numeric too.
TEST_F(FlatGrid, NumberAndImageColumnsSortNumerically) {
  Add("ten", 10, 6);
  Add("nine", 9, 7);
  Add("hundred", 100, 6);
  Add("half", 2.5, 7);
  m.SortByColumn(kNumber, true);
  EXPECT_EQ(Texts(), (QStringList{"half", "nine", "ten", "hundred"}));
  // The rows were half(7), nine(7), ten(6), hundred(6). A descending image sort finds them already
  // in order, and stability keeps them as they are.
  m.SortByColumn(kImage, false);
  EXPECT_EQ(Texts(), (QStringList{"half", "nine", "ten", "hundred"}));  // 7, 7, 6, 6, stable
  m.SortByColumn(kImage, true);
  // Ascending puts the two 6s first, each pair keeping its previous relative order.
  EXPECT_EQ(Texts(), (QStringList{"ten", "hundred", "half", "nine"}));
}

// The Components column is Text kind even though it holds counts, so "100" sorts before "2"
// character by character.
TEST(GridSort, CountsInTextColumnsSortAsText) {
  TGridModel m;
  SetupStuffsGrid(m);
  for (const char* n : {"10", "9", "2", "100"}) m.SetCellText(StuffsCol::Components, m.AddRow(), n);
  m.SortByColumn(StuffsCol::Components, true);
  QStringList got;
  for (int r = 0; r < m.RowCount(); ++r) got << m.CellText(StuffsCol::Components, r);
  EXPECT_EQ(got, (QStringList{"10", "100", "2", "9"}));
}

// Column 0 is not Sortable, so sorting by it leaves the rows unchanged. Its cells show the row's
// position, and the selection follows "b" from row 0 to row 1.
TEST_F(FlatGrid, RowNumberColumnNeverSortsAndSelectionFollowsItsRow) {
  Add("b", 2);
  Add("a", 1);
  m.SetSelectedRow(0);  // "b"
  m.SortByColumn(0, true);
  EXPECT_EQ(Texts(), (QStringList{"b", "a"}));
  EXPECT_FALSE(m.Column(0).Sortable);
  m.SortByColumn(kText, true);
  EXPECT_EQ(Texts(), (QStringList{"a", "b"}));
  EXPECT_EQ(m.SelectedRow(), 1);
  EXPECT_EQ(m.CellText(0, 0), "1");
  EXPECT_EQ(m.CellText(0, 1), "2");
}

// A tree: groups with children, built like the system element tree.
struct TreeGrid : ::testing::Test {
  // Uses the system-elements layout, whose Element column holds each row's caption.
  TGridModel m;
  void SetUp() override { SetupSystemElementsGrid(m); }
  // Appends a top-level row.
  int Group(const QString& t) {
    const int r = m.AddRow();
    m.SetCellText(SystemElementsCol::Element, r, t);
    return r;
  }
  // AddChildRow places the new row at the end of the parent's subtree and returns its index. Rows
  // below it shift down by one.
  int Child(int parent, const QString& t) {
    const int r = m.AddChildRow(parent);
    m.SetCellText(SystemElementsCol::Element, r, t);
    return r;
  }
  // Each row is encoded as text/level/parent text, with "-" for top-level rows, so one list
  // comparison checks both order and tree shape.
  QStringList Layout() const {  // "text/level/parentText"
    QStringList out;
    for (int r = 0; r < m.RowCount(); ++r) {
      const int p = m.RowParent(r);
      out << m.CellText(SystemElementsCol::Element, r) + "/" + QString::number(m.RowLevel(r)) + "/" +
                 (p < 0 ? QString("-") : m.CellText(SystemElementsCol::Element, p));
    }
    return out;
  }
};

// Trace: N(0) and K(1); NO3 goes in at 1 and K moves to 2; K's child goes in at 3; NH4 goes in at
// 2, after NO3. NO3-a ends NO3's subtree at row 2, which pushes NH4 to 3.
TEST_F(TreeGrid, ChildrenFollowTheirParentSubtree) {
  Group("N");
  Group("K");
  Child(0, "NO3");
  EXPECT_EQ(m.RowParent(2), -1);  // "K" moved down by one
  Child(2, "K");
  Child(0, "NH4");  // after NO3, before the next group
  const int grand = Child(1, "NO3-a");
  EXPECT_EQ(Layout(), (QStringList{"N/0/-", "NO3/1/N", "NO3-a/2/NO3", "NH4/1/N", "K/0/-", "K/1/K"}));
  EXPECT_EQ(grand, 2);
  // SubtreeEnd returns one past the last row of a subtree. N spans rows 0 to 3, so the result is
  // 4.
  EXPECT_EQ(m.SubtreeEnd(0), 4);
  EXPECT_TRUE(m.RowHasChildren(0));
  EXPECT_TRUE(m.RowHasChildren(1));
  EXPECT_FALSE(m.RowHasChildren(3));
  EXPECT_FALSE(m.RowExpanded(0));  // new rows start collapsed
  EXPECT_TRUE(m.HasChildRows());
}

// Sorting orders siblings within each level and moves every group together with its children.
// Ascending gives Ca, N (NH4, NO3), S. Descending reverses both the groups and the children.
TEST_F(TreeGrid, SortKeepsChildrenWithTheirParent) {
  const int s = Group("S");
  Child(s, "SO4");
  const int ca = Group("Ca");
  Child(ca, "Ca");
  const int n = Group("N");
  Child(n, "NO3");
  Child(n, "NH4");
  m.SortByColumn(SystemElementsCol::Element, true);
  EXPECT_EQ(Layout(), (QStringList{"Ca/0/-", "Ca/1/Ca", "N/0/-", "NH4/1/N", "NO3/1/N", "S/0/-", "SO4/1/S"}));
  m.SortByColumn(SystemElementsCol::Element, false);
  EXPECT_EQ(Layout(), (QStringList{"S/0/-", "SO4/1/S", "N/0/-", "NO3/1/N", "NH4/1/N", "Ca/0/-", "Ca/1/Ca"}));
}

// Deleting a parent removes its whole subtree with a single rowsRemoved signal. Here rows 0 to 2
// (N, NO3, NH4) are removed, reported as (0, 2).
TEST_F(TreeGrid, DeletingAParentDropsItsChildren) {
  const int n = Group("N");
  Child(n, "NO3");
  Child(n, "NH4");
  const int k = Group("K");
  Child(k, "K");
  auto obj = std::make_shared<TZVElement>();
  std::weak_ptr<TZVElement> weak = obj;
  // After obj.reset() the grid holds the only reference, so the weak pointer expiring shows that
  // deleting the row released its objects.
  m.SetCellObject(SystemElementsCol::Element, 1, obj);  // NO3
  obj.reset();
  TypedSignalLog removed(&m, &TGridModel::rowsRemoved);
  m.DeleteRow(0);
  EXPECT_EQ(Layout(), (QStringList{"K/0/-", "K/1/K"}));
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed.calls[0], std::make_tuple(0, 2));
  EXPECT_TRUE(weak.expired());
  // Deleting a child leaves its parent.
  m.DeleteRow(1);
  EXPECT_EQ(Layout(), (QStringList{"K/0/-"}));
  // K loses its only child, so no row in the grid has children.
  EXPECT_FALSE(m.RowHasChildren(0));
  EXPECT_FALSE(m.HasChildRows());
}

// ---------------------------------------------------------------- moving, hiding, selection

TEST_F(FlatGrid, MoveRowPlacesTheRowAtTheTarget) {
  // MoveRow(from, to) leaves the moved row at index "to", and the selection moves with it. Trace:
  // a b c d, moving 2 to 0, gives c a b d; moving 0 to 3 gives a b d c; moving 1 to 2 gives a d b
  // c.
  for (const char* t : {"a", "b", "c", "d"}) Add(t);
  m.SetSelectedRow(2);  // "c"
  m.MoveRow(2, 0);
  EXPECT_EQ(Texts(), (QStringList{"c", "a", "b", "d"}));
  EXPECT_EQ(m.SelectedRow(), 0);
  m.MoveRow(0, 3);
  EXPECT_EQ(Texts(), (QStringList{"a", "b", "d", "c"}));
  EXPECT_EQ(m.SelectedRow(), 3);
  m.MoveRow(1, 2);
  EXPECT_EQ(Texts(), (QStringList{"a", "d", "b", "c"}));
}

TEST_F(TreeGrid, MoveRowTakesTheSubtree) {
  Child(Group("A"), "a1");
  Child(Group("B"), "b1");
  // Moving a group carries its children along. B's subtree (rows 2 and 3) ends up at rows 0 and 1.
  m.MoveRow(2, 0);  // B before A
  EXPECT_EQ(Layout(), (QStringList{"B/0/-", "b1/1/B", "A/0/-", "a1/1/A"}));
  m.MoveRow(0, 2);  // and back after A's subtree
  EXPECT_EQ(Layout(), (QStringList{"A/0/-", "a1/1/A", "B/0/-", "b1/1/B"}));
  // Row 1 is a child, and row 2 belongs to another group, so the move is rejected with
  // std::invalid_argument.
  EXPECT_THROW(m.MoveRow(1, 2), std::invalid_argument);  // a child onto another parent's row
}

// Deleting a row above the selection shifts the selection from 2 to 1. Deleting the selected row
// clears the selection to -1. Selecting a nonexistent row also leaves -1.
TEST_F(FlatGrid, DeleteShiftsSelectionAndClearsItWhenItsRowGoes) {
  for (const char* t : {"a", "b", "c"}) Add(t);
  m.SetSelectedRow(2);
  m.DeleteRow(0);
  EXPECT_EQ(m.SelectedRow(), 1);
  m.DeleteRow(1);
  EXPECT_EQ(m.SelectedRow(), -1);
  m.SetSelectedRow(7);
  EXPECT_EQ(m.SelectedRow(), -1);
}

// The row-number column counts only visible rows: with row 1 hidden, row 2 shows "2" and the
// hidden row's DisplayNumber is 0.
TEST_F(FlatGrid, HiddenRowsAreSkippedByTheRowNumbers) {
  for (const char* t : {"a", "b", "c"}) Add(t);
  TypedSignalLog hidden(&m, &TGridModel::rowHiddenChanged);
  m.SetRowHidden(1, true);
  m.SetRowHidden(1, true);  // no change, no signal
  EXPECT_EQ(hidden.count(), 1);
  EXPECT_TRUE(m.RowHidden(1));
  EXPECT_EQ(m.CellText(0, 0), "1");
  EXPECT_EQ(m.CellText(0, 2), "2");
  EXPECT_EQ(m.DisplayNumber(1), 0);
  // The descending sort turns a b c into c b a. The hidden flag stays with "b", which is still at
  // index 1.
  m.SortByColumn(kText, false);  // c, b, a: the flag moves with its row
  EXPECT_EQ(Texts(), (QStringList{"c", "b", "a"}));
  EXPECT_TRUE(m.RowHidden(1));
  EXPECT_FALSE(m.RowHidden(0));
}

// BeginUpdate nests, so two begins need two ends. Inside the bracket, changes emit no cell, insert
// or remove signals. Only the outermost EndUpdate emits a single aboutToReset and reset pair,
// which also covers the change made between the two ends.
TEST_F(FlatGrid, UpdateBracketNotifiesOnceAtTheEnd) {
  Add("x");
  TypedSignalLog aboutToReset(&m, &TGridModel::rowsAboutToBeReset);
  TypedSignalLog reset(&m, &TGridModel::rowsReset);
  TypedSignalLog cells(&m, &TGridModel::cellChanged);
  TypedSignalLog inserted(&m, &TGridModel::rowInserted);
  TypedSignalLog removed(&m, &TGridModel::rowsRemoved);
  m.BeginUpdate();
  m.BeginUpdate();
  Add("y", 2);
  m.SortByColumn(kText, false);
  m.DeleteRow(0);
  // The bracket is still open at depth one, so nothing is reported yet. The rows are now x alone:
  // y was added, the sort put y first, and row 0 was deleted.
  m.EndUpdate();
  EXPECT_EQ(reset.count(), 0);
  m.SetCellText(kText, 0, "z");
  m.EndUpdate();
  m.EndUpdate();  // unbalanced end is ignored
  EXPECT_EQ(aboutToReset.count(), 1);
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(cells.count(), 0);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(Texts(), (QStringList{"z"}));
  // Outside a bracket each change is told.
  m.SetCellText(kText, 0, "w");
  EXPECT_EQ(cells.count(), 1);
}

// The grid holds shared references to its cell objects. Deleting a row releases them, and
// ClearRows releases the grid's reference even while another holder keeps the object alive.
TEST_F(FlatGrid, RowReferencesAreDroppedOnDeleteAndClear) {
  auto a = std::make_shared<TZVSoilComponent>();
  auto b = std::make_shared<TZVSoilComponent>();
  std::weak_ptr<TZVSoilComponent> wa = a, wb = b;
  m.SetCellObject(kText, Add("a"), a);
  m.SetCellObject(kText, Add("b"), b);
  auto keep = b;  // another holder keeps b alive
  a.reset();
  b.reset();
  // CellObjectAs returns the stored object when the requested type matches and null when it does
  // not.
  EXPECT_EQ(m.CellObjectAs<TZVSoilComponent>(kText, 0).get(), wa.lock().get());
  EXPECT_EQ(m.CellObjectAs<TZVStuff>(kText, 0), nullptr);  // wrong type
  // The object is found by pointer, so the search returns row 1, where b was stored.
  EXPECT_EQ(m.FindRowByObject(kText, keep.get()), 1);
  m.DeleteRow(0);
  EXPECT_TRUE(wa.expired());
  m.ClearRows();
  EXPECT_FALSE(wb.expired());
  keep.reset();
  EXPECT_TRUE(wb.expired());
  EXPECT_EQ(m.RowCount(), 0);
}

// Group columns are appended after the water table's three fixed columns, at indices 3, 4 and 5,
// and each one emits columnInserted.
TEST(GridColumns, GroupColumnsAreAddedAndRemovedAtRunTime) {
  TGridModel m;
  SetupWaterGrid(m);
  const int r = m.AddRow();
  m.SetCellText(WaterCol::Name, r, "Осмос");
  m.SetCellInt(WaterCol::Favourite, r, kFavouriteImage);
  TypedSignalLog inserted(&m, &TGridModel::columnInserted);
  EXPECT_EQ(AddGroupNumberColumn(m, "N"), 3);
  EXPECT_EQ(AddGroupNumberColumn(m, "P"), 4);
  EXPECT_EQ(AddGroupNumberColumn(m, "K"), 5);
  EXPECT_EQ(inserted.count(), 3);
  const TGridColumn& p = m.Column(4);
  EXPECT_EQ(p.Kind, TColumnKind::Number);
  EXPECT_EQ(p.Caption, "P");
  EXPECT_EQ(p.Width, 40);
  EXPECT_EQ(p.Alignment, Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(p.HeaderAlignment, Qt::AlignCenter);
  EXPECT_EQ(m.CellFloat(4, r), 0);  // new cells start at 0
  m.SetCellFloat(3, r, 1.5);
  m.SetCellFloat(5, r, 7);
  // Removing column 4 moves K's column and its cell values left to index 4. The values in the
  // fixed columns and in column 3 stay as they were.
  m.RemoveColumn(4);
  ASSERT_EQ(m.ColumnCount(), 5);
  EXPECT_EQ(m.Column(4).Caption, "K");
  EXPECT_EQ(m.CellFloat(4, r), 7);
  EXPECT_EQ(m.CellFloat(3, r), 1.5);
  EXPECT_EQ(m.CellText(WaterCol::Name, r), "Осмос");
  EXPECT_EQ(m.CellInt(WaterCol::Favourite, r), kFavouriteImage);
  while (m.ColumnCount() > WaterCol::FirstGroup) m.RemoveColumn(m.ColumnCount() - 1);
  EXPECT_EQ(m.CellText(WaterCol::Name, r), "Осмос");
}

// ---------------------------------------------------------------- column lists

struct ColumnExpectation {
  // The properties checked for one column index. Columns not listed in a case are not checked.
  int col;
  TColumnKind kind;
  const char* caption;
  bool visible;
};

struct TableCase {
  const char* name;
  std::function<void(TGridModel&)> setup;
  // The expected ColumnCount, checked before any column is read, and the expected RowsDraggable
  // flag.
  int columns;
  bool draggable;
  std::vector<ColumnExpectation> expect;
};

class ColumnLists : public ::testing::TestWithParam<TableCase> {};

// Each setup function must produce the listed column count, drag flag and, for each listed column,
// its kind, caption and visibility.
TEST_P(ColumnLists, MatchTheTable) {
  const TableCase& t = GetParam();
  TGridModel m;
  t.setup(m);
  ASSERT_EQ(m.ColumnCount(), t.columns);
  EXPECT_EQ(m.RowsDraggable(), t.draggable);
  EXPECT_FALSE(m.Column(0).Sortable);  // every table starts with a row-number column
  for (const ColumnExpectation& e : t.expect) {
    SCOPED_TRACE(e.col);
    const TGridColumn& c = m.Column(e.col);
    EXPECT_EQ(c.Kind, e.kind);
    EXPECT_EQ(c.Caption, QString::fromUtf8(e.caption));
    EXPECT_EQ(c.Visible, e.visible);
  }
}

// Captions are compared exactly after UTF-8 decoding, so " №" with a leading space and "№" are
// different expectations.
INSTANTIATE_TEST_SUITE_P(
    Tables, ColumnLists,
    ::testing::Values(
        TableCase{"Elements", SetupElementsGrid, 5, true,
                  {{0, K::RowNumber, "№", true}, {1, K::Text, "Группа", true}, {2, K::Text, "Элемент", true},
                   {4, K::Number, "Оксид фактор", true}}},
        TableCase{"Components", SetupComponentsGrid, 9, true,
                  {{1, K::CheckBox, "Использовать", true}, {3, K::Text, "Название компонента", true},
                   {5, K::Number, "г. мл./литр", true}, {6, K::CheckBox, "", false},
                   {7, K::Number, "UID", false}, {8, K::Image, "", true}}},
        TableCase{"Components2", SetupComponents2Grid, 9, false,
                  {{0, K::RowNumber, " №", true}, {7, K::Number, "", false}, {8, K::Image, "", true}}},
        TableCase{"Water", SetupWaterGrid, 3, true, {{1, K::Text, "Вода", true}, {2, K::Image, "", true}}},
        TableCase{"Systems", SetupSystemsGrid, 4, true,
                  {{1, K::Text, "Система питания", true}, {2, K::Number, "UID", false}, {3, K::Image, "", true}}},
        TableCase{"Systems2", SetupSystems2Grid, 4, true,
                  {{1, K::Image, "", true}, {2, K::Text, "Система питания", true}, {3, K::Number, "UID", false}}},
        TableCase{"SystemElements", SetupSystemElementsGrid, 5, false,
                  {{0, K::RowNumber, "№", false}, {1, K::Tree, "Элемент", true}, {2, K::Text, "мг./литр", true},
                   {3, K::Number, "", false}, {4, K::CheckBox, "", false}}},
        TableCase{"Stuffs", SetupStuffsGrid, 6, true,
                  {{1, K::Text, "Название раствора", true}, {2, K::Text, "Тип", true},
                   {3, K::Text, "Компоненты", true}, {5, K::Text, "id", false}}},
        TableCase{"ViewComponents", SetupViewComponentsGrid, 6, false,
                  {{1, K::Text, "Бренд", true}, {4, K::Text, "г. мл./литр", true}, {5, K::Text, "г. мл./ 00 л", true}}},
        TableCase{"ViewElements", [](TGridModel& m) { SetupElementListGrid(m, TElementListGrid::ViewElements); }, 5,
                  false, {{0, K::RowNumber, " №", true}, {2, K::Text, "%", true}, {4, K::Number, "", false}}},
        TableCase{"ComponentElements",
                  [](TGridModel& m) { SetupElementListGrid(m, TElementListGrid::ComponentElements); }, 5, false,
                  {{0, K::RowNumber, "№", true}, {3, K::Number, "Value", false}, {4, K::Number, "SortNo", false}}},
        TableCase{"DialogElements", [](TGridModel& m) { SetupElementListGrid(m, TElementListGrid::DialogElements); },
                  5, false, {{2, K::Text, "Кол-во", true}, {3, K::Number, "", false}}},
        TableCase{"TempStuffs", SetupTempStuffsGrid, 4, false,
                  {{1, K::Progress, "Раствор", true}, {2, K::Number, "Компоненты", true}, {3, K::Number, "", false}}},
        TableCase{"NutritionChart", SetupNutritionChartGrid, 6, true,
                  {{1, K::CheckBox, "Использовать", true}, {2, K::Date, "День", true}, {3, K::List, "Раствор", true},
                   {4, K::List, "Вода", true}, {5, K::Text, "Stuff id", true}}},
        TableCase{"CompareStuffs", [](TGridModel& m) { SetupCompareGrid(m, TCompareGrid::Stuffs); }, 8, false,
                  {{0, K::RowNumber, " №", false}, {1, K::Tree, "Элемент", true}, {2, K::Text, "Система", true},
                   {3, K::Text, "Раствор", true}, {4, K::Text, "+\\-", true}, {5, K::Number, "TSys", false},
                   {6, K::CheckBox, "", false}, {7, K::Number, "Cmp", false}}},
        TableCase{"CompareComponents", [](TGridModel& m) { SetupCompareGrid(m, TCompareGrid::Components); }, 8,
                  false, {{0, K::RowNumber, "№", false}, {3, K::Text, "Компоненты", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnDetails, EditingSortingColoursAndNames) {
  TGridModel c;
  SetupComponentsGrid(c);
  EXPECT_TRUE(c.Column(ComponentsCol::Use).Editable);
  EXPECT_TRUE(c.Column(ComponentsCol::Dose).Editable);
  // The dose column's editing step is 0.1.
  EXPECT_DOUBLE_EQ(c.Column(ComponentsCol::Dose).Step, 0.1);
  EXPECT_FALSE(c.Column(ComponentsCol::Name).Editable);
  EXPECT_EQ(c.Column(ComponentsCol::Brand).FontColor, 0x408000u);
  EXPECT_TRUE(c.Column(ComponentsCol::Brand).Sortable);

  TGridModel d;
  SetupComponents2Grid(d);
  // The second component layout is read through the same ComponentsCol indices. In it, the Brand
  // column is not sortable.
  EXPECT_TRUE(d.Column(ComponentsCol::Use).Sortable);
  EXPECT_TRUE(d.Column(ComponentsCol::Name).Sortable);
  EXPECT_TRUE(d.Column(ComponentsCol::Dose).Sortable);
  EXPECT_FALSE(d.Column(ComponentsCol::Brand).Sortable);

  TGridModel e;
  SetupElementsGrid(e);
  EXPECT_EQ(e.Column(ElementsCol::Group).Alignment, Qt::AlignCenter);
  EXPECT_EQ(e.Column(ElementsCol::Factor).Alignment, Qt::AlignLeft | Qt::AlignVCenter);

  // In all three compare layouts no column sorts, the System and Actual columns have the same
  // background colours and the Diff header is centred. Only the Element width differs: 131 in the
  // dialog layout and 115 otherwise.
  for (TCompareGrid which : {TCompareGrid::Stuffs, TCompareGrid::Components, TCompareGrid::Dialog}) {
    TGridModel t;
    SetupCompareGrid(t, which);
    for (int col = 0; col < t.ColumnCount(); ++col) EXPECT_FALSE(t.Column(col).Sortable) << col;
    EXPECT_EQ(t.Column(CompareCol::System).Color, std::optional<TColor>(0xD9ECDE));
    EXPECT_EQ(t.Column(CompareCol::Actual).Color, std::optional<TColor>(0xF0E7E6));
    EXPECT_EQ(t.Column(CompareCol::Diff).HeaderAlignment, Qt::AlignCenter);
    EXPECT_EQ(t.Column(CompareCol::Element).Width, which == TCompareGrid::Dialog ? 131 : 115);
  }
  TGridModel cmp;
  SetupCompareGrid(cmp, TCompareGrid::Stuffs);
  // FindColumnByName matches a column's name string rather than its caption, and returns -1 when
  // no column has that name.
  EXPECT_EQ(cmp.FindColumnByName("nxnmbrclmn4"), CompareCol::Cmp);

  TGridModel temp;
  SetupTempStuffsGrid(temp);
  EXPECT_EQ(temp.FindColumnByName("NxNumberColumn8"), TempStuffsCol::ScoreKey);
  EXPECT_EQ(temp.FindColumnByName("nothing"), -1);
}

}  // namespace
