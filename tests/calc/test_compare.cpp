// Comparison trees: rows, amounts, targets, difference texts, the nitrogen
// text and expansion across updates.
#include <gtest/gtest.h>

#include "calc/Unt_Calcstuff.h"
#include "calc/calc_fixtures.h"
#include "calc/unt_compare.h"

using namespace calcfix;
namespace CC = CompareCol;

namespace {

// N with its three forms, single-element groups, a group whose only element
// has another symbol, and the micro group "M" of two elements.
void StandardElements(TGridModel& elements) {
  // Each pair is a group and then a symbol, and one group's pairs need not sit together. The row
  // test expects all four N forms under a single N row even though P and K come between them.
  FillElements(elements, {{"N", "N"},
                          {"P", "P"},
                          {"N", "NO3"},
                          {"K", "K"},
                          {"N", "NH4"},
                          {"N", "NH2"},
                          {"Q", "Qx"},
                          {"M", "Fe"},
                          {"M", "Mn"}});
}

// Holds the three grids that CompareComponentsWithSystem reads and fills. The constructor sets up
// the grid columns before StandardElements fills the element table.
struct Tree {
  TGridModel elements, tree, components;
  Tree() {
    SetupElementsGrid(elements);
    SetupCompareGrid(tree, TCompareGrid::Components);
    SetupComponentsGrid(components);
    StandardElements(elements);
  }
  // Scans the rows in order and returns the first one whose text and group flag both match, or -1.
  // The flag is needed because "N" names both a group row and an element row.
  int Row(const char* text, bool group) const {
    for (int r = 0; r < tree.RowCount(); ++r)
      if (tree.CellText(CC::Element, r) == Q(text) && tree.CellBool(CC::IsGroup, r) == group) return r;
    return -1;
  }
  // A missing row gives -1, so the amount checks fail against their expected values instead of
  // reading an invalid row. The default looks up group rows.
  double Amount(const char* text, bool group = true) const {
    const int r = Row(text, group);
    return r < 0 ? -1 : tree.CellFloat(CC::Cmp, r);
  }
  void Update(const TZVSoilComponentPtr& system, const TZVSoilComponentPtr& water, bool rebuild,
              int mode = kDiffInGrams) {
    // rebuild true recreates the rows. With false, only the values are refreshed, and the
    // expansion test shows that rows the user opened stay open.
    CompareComponentsWithSystem(tree, elements, system.get(), water.get(), components, rebuild, mode);
  }
};

// Group rows are bold at level 0 and element rows sit at level 1, with no row expanded. Only
// groups with more than one element get child rows. Q gets none even though its only symbol
// differs from the group name.
TEST(CompareTree, RowsFollowTheElementTable) {
  Tree t;
  BuildCompareRows(t.tree, t.elements);
  struct R {
    const char* text;
    bool group;
    int level;
  } expected[] = {{"N", true, 0},  {"N", false, 1},   {"NO3", false, 1}, {"NH4", false, 1},
                  {"NH2", false, 1}, {"P", true, 0},  {"K", true, 0},    {"Q", true, 0},
                  {"M", true, 0},  {"Fe", false, 1},  {"Mn", false, 1}};
  ASSERT_EQ(t.tree.RowCount(), int(std::size(expected)));
  for (int r = 0; r < t.tree.RowCount(); ++r) {
    const R& e = expected[r];
    EXPECT_EQ(t.tree.CellText(CC::Element, r), Q(e.text)) << r;
    EXPECT_EQ(t.tree.CellBool(CC::IsGroup, r), e.group) << r;
    EXPECT_EQ(t.tree.CellBold(CC::Element, r), e.group) << r;
    EXPECT_EQ(t.tree.RowLevel(r), e.level) << r;
    EXPECT_FALSE(t.tree.RowExpanded(r)) << r;
  }
}

TEST(CompareTree, AmountsTargetsAndNitrogenForms) {
  Tree t;
  auto system = MakeComponent({{"N", "200"}, {"P", "50"}, {"Fe", "2,5"}});
  // 1 g/l: 100 mg NO3 and 50 mg NH4 in group N, 20 mg Fe in group M.
  AddComponentRow(t.components,
                  MakeComponent({{"NO3", "10", "N"}, {"NH4", "5", "N"}, {"Fe", "2", "M"}, {"Qx", "9", "Q"}}), true, 1);
  // At a dose of 1 the 10 % of NO3 gives 100 mg/l and the 5 % of NH4 gives 50. Qx adds nothing to
  // Q, per the check below.
  t.Update(system, nullptr, true);

  // The group sums its forms, 100 + 50 = 150. The element row "N" stays 0 because no component
  // carries that symbol.
  EXPECT_DOUBLE_EQ(t.Amount("N"), 150);
  EXPECT_DOUBLE_EQ(t.Amount("NO3", false), 100);
  EXPECT_DOUBLE_EQ(t.Amount("NH4", false), 50);
  EXPECT_DOUBLE_EQ(t.Amount("N", false), 0);
  EXPECT_DOUBLE_EQ(t.Amount("M"), 20);
  EXPECT_DOUBLE_EQ(t.Amount("Fe", false), 20);
  EXPECT_DOUBLE_EQ(t.Amount("Q"), 0);  // its only element has another symbol
  EXPECT_EQ(t.tree.CellText(CC::Actual, t.Row("N", true)), Q("150"));
  // Nothing supplies P, so its Actual cell is left empty, not written as "0".
  EXPECT_EQ(t.tree.CellText(CC::Actual, t.Row("P", true)), QString());
  // The shares are taken of the N group's 150 mg: 100/150 rounds to 67 % and 50/150 rounds to 33
  // %.
  EXPECT_EQ(GetNitrogenFormsText(t.tree), Q("NO3: 67% NH4: 33% NH2: 0%"));

  // The target reaches the group row and the element row of its symbol.
  for (auto [text, group] : {std::pair{"N", true}, std::pair{"N", false}}) {
    const int r = t.Row(text, group);
    EXPECT_EQ(t.tree.CellText(CC::System, r), Q("200"));
    EXPECT_DOUBLE_EQ(t.tree.CellFloat(CC::TSys, r), 200);
  }
  EXPECT_EQ(t.tree.CellText(CC::System, t.Row("Fe", false)), Q("2,5"));
  EXPECT_EQ(t.tree.CellText(CC::System, t.Row("NO3", false)), QString());

  // Differences: group rows only.
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("N", true)), Q("- 50"));
  EXPECT_EQ(t.tree.CellColor(CC::Diff, t.Row("N", true)), clNavy);
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("M", true)), Q("+ 20"));
  EXPECT_EQ(t.tree.CellColor(CC::Diff, t.Row("M", true)), clRed);
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("K", true)), QString());
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("Fe", false)), QString());
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("NO3", false)), QString());
}

TEST(CompareTree, WaterAndSingleElementGroups) {
  Tree t;
  auto system = MakeComponent({{"P", "50"}});
  // K's text is no number and counts as 0. Cl has no row in the tree and is dropped.
  auto water = MakeComponent({{"P", "3"}, {"K", "not a number"}, {"Cl", "10"}});
  t.Update(system, water, true);
  EXPECT_DOUBLE_EQ(t.Amount("P"), 3);
  EXPECT_DOUBLE_EQ(t.Amount("K"), 0);
  EXPECT_EQ(t.tree.CellText(CC::Actual, t.Row("K", true)), Q("0"));  // written, though 0
}

TEST(CompareTree, ElementOutsideItsRecordedGroup) {
  Tree t;
  auto system = MakeComponent({{"N", "100"}});
  // Its stored group names no row: only its own row gets the amount.
  AddComponentRow(t.components, MakeComponent({{"NO3", "10", "Old"}}), true, 1);
  t.Update(system, nullptr, true);
  EXPECT_DOUBLE_EQ(t.Amount("NO3", false), 100);
  EXPECT_DOUBLE_EQ(t.Amount("N"), 0);
}

// X belongs to G1, to G2 and to its own group X. The component records G1, so G2 gets nothing
// while the X group row and both X element rows get 10.
TEST(CompareTree, SymbolInTwoGroupsReachesTheGroupRowOnce) {
  Tree t;
  FillElements(t.elements, {{"G1", "X"}, {"G1", "Y"}, {"G2", "X"}, {"G2", "Z"}, {"X", "X"}});
  auto system = MakeComponent({{"G1", "1"}});
  AddComponentRow(t.components, MakeComponent({{"X", "1", "G1"}}), true, 1);  // 10 mg/l
  t.Update(system, nullptr, true);
  EXPECT_DOUBLE_EQ(t.Amount("G1"), 10);
  EXPECT_DOUBLE_EQ(t.Amount("G2"), 0);
  EXPECT_DOUBLE_EQ(t.Amount("X"), 10);  // the single-element group row of the same symbol
  int xRows = 0;
  for (int r = 0; r < t.tree.RowCount(); ++r)
    if (!t.tree.CellBool(CC::IsGroup, r) && t.tree.CellText(CC::Element, r) == Q("X")) {
      EXPECT_DOUBLE_EQ(t.tree.CellFloat(CC::Cmp, r), 10);
      ++xRows;
    }
  // There are two X element rows, one under G1 and one under G2. Group X has only one element and
  // so has no child row.
  EXPECT_EQ(xRows, 2);

  // Also when the group row found by the element's group is the one its symbol names.
  Tree u;
  FillElements(u.elements, {{"X", "X"}, {"G", "X"}, {"G", "Y"}});
  AddComponentRow(u.components, MakeComponent({{"X", "1", "X"}}), true, 1);
  u.Update(system, nullptr, true);
  EXPECT_DOUBLE_EQ(u.Amount("X"), 10);
}

TEST(CompareTree, HiddenCheckedComponentCounts) {
  Tree t;
  auto system = MakeComponent({{"P", "50"}});
  // The hidden but checked row counts, 1 % at dose 1 giving 10 mg. The unchecked row does not
  // count at all.
  AddComponentRow(t.components, MakeComponent({{"P", "1"}}), true, 1, /*hidden=*/true);
  AddComponentRow(t.components, MakeComponent({{"P", "1"}}), false, 1);
  t.Update(system, nullptr, true);
  EXPECT_DOUBLE_EQ(t.Amount("P"), 10);
}

TEST(CompareTree, NoSystemEmptiesTheTree) {
  Tree t;
  t.Update(MakeComponent({{"P", "50"}}), nullptr, true);
  ASSERT_GT(t.tree.RowCount(), 0);
  // A null system empties the tree whether or not rebuild is set. The nitrogen text of an empty
  // tree reads 0 % for each form.
  t.Update(nullptr, nullptr, false);
  EXPECT_EQ(t.tree.RowCount(), 0);
  EXPECT_EQ(GetNitrogenFormsText(t.tree), Q("NO3: 0% NH4: 0% NH2: 0%"));
  t.Update(nullptr, nullptr, true);
  EXPECT_EQ(t.tree.RowCount(), 0);
}

TEST(CompareTree, ValueOnlyUpdateKeepsExpansionAndResetsTargets) {
  Tree t;
  auto system = MakeComponent({{"N", "200"}, {"P", "50"}});
  const int dose = AddComponentRow(t.components, MakeComponent({{"NO3", "10", "N"}}), true, 1);
  t.Update(system, nullptr, true);
  const int n = t.Row("N", true), m = t.Row("M", true);
  t.tree.SetRowExpanded(n, true);  // the user opens group N

  t.components.SetCellFloat(ComponentsCol::Dose, dose, 2);
  // This drops P, the last target of the system. P's target text, its TSys value and its
  // difference are then cleared, not left at 50.
  system->SElements.pop_back();  // the system no longer names P
  t.Update(system, nullptr, false);
  EXPECT_TRUE(t.tree.RowExpanded(n));
  EXPECT_FALSE(t.tree.RowExpanded(m));
  EXPECT_DOUBLE_EQ(t.Amount("N"), 200);  // recomputed, not added to the old 100
  EXPECT_EQ(t.tree.CellText(CC::Actual, n), Q("200"));
  EXPECT_EQ(t.tree.CellText(CC::Diff, n), QString());  // 200 - 200
  const int p = t.Row("P", true);
  EXPECT_EQ(t.tree.CellText(CC::System, p), QString());
  EXPECT_DOUBLE_EQ(t.tree.CellFloat(CC::TSys, p), 0);
  EXPECT_EQ(t.tree.CellText(CC::Diff, p), QString());

  // A full rebuild recreates the rows collapsed, which loses the expansion.
  t.Update(system, nullptr, true);
  EXPECT_FALSE(t.tree.RowExpanded(t.Row("N", true)));
}

TEST(CompareTree, DifferenceTexts) {
  struct Case {
    int mode;
    double target, actual;
    const char* text;  // nullptr: empty, colour untouched
    TColor color;
  } cases[] = {
      // percent
      {kDiffInPercent, 150, 150, "  0%", clNavy},
      {kDiffInPercent, 150, 151.4, "+ 1%", clRed},
      {kDiffInPercent, 150, 0, "- 100%", clNavy},
      {kDiffInPercent, 80, 10, "- 88%", clNavy},    // 12.5 -> 12
      {kDiffInPercent, 80, 90, "+ 12%", clRed},     // 112.5 -> 112
      {kDiffInPercent, 80, 70, "- 12%", clNavy},    // 87.5 -> 88
      {kDiffInPercent, 0, 5, "+ 100%", clRed},
      {kDiffInPercent, 0, 0, nullptr, 0},
      {kDiffInPercent, 0, -3, nullptr, 0},           // no share of a negative amount
      {kDiffInPercent, -5, 0, "- 100%", clNavy},
      // grams
      {kDiffInGrams, 150, 120.5, "- 29,5", clNavy},
      {kDiffInGrams, 0, 3, "+ 3", clRed},
      {kDiffInGrams, 5, 5, nullptr, 0},
      {kDiffInGrams, 0, 1e-12, "+ 0", clRed},
      {kDiffInGrams, 1e-12, 0, "- 0", clNavy},
  };
  for (const Case& c : cases) {
    // When HasColor is false the caller leaves the cell colour as it was. Text and colour come
    // together: navy below the target, red above it.
    const TDifference d = CompareDifference(c.target, c.actual, c.mode);
    const QString what = QStringLiteral("mode %1, target %2, actual %3").arg(c.mode).arg(c.target).arg(c.actual);
    EXPECT_EQ(d.Text, c.text ? Q(c.text) : QString()) << what.toStdString();
    EXPECT_EQ(d.HasColor, c.text != nullptr) << what.toStdString();
    if (c.text) {
      EXPECT_EQ(d.Color, c.color) << what.toStdString();
    }
  }
}

// Twenty mg against 10 first gives a red + 10. An update that brings the difference to zero
// empties the text but keeps the red.
TEST(CompareTree, EmptyDifferenceKeepsTheColour) {
  Tree t;
  auto system = MakeComponent({{"P", "10"}});
  const int row = AddComponentRow(t.components, MakeComponent({{"P", "2"}}), true, 1);  // 20 mg
  t.Update(system, nullptr, true);
  const int p = t.Row("P", true);
  EXPECT_EQ(t.tree.CellColor(CC::Diff, p), clRed);
  t.components.SetCellFloat(ComponentsCol::Dose, row, 0.5);  // exactly 10 mg
  t.Update(system, nullptr, false);
  EXPECT_EQ(t.tree.CellText(CC::Diff, p), QString());
  EXPECT_EQ(t.tree.CellColor(CC::Diff, p), clRed);
}

TEST(CompareTree, SolutionWithoutSelectionCountsOnlyTheWater) {
  Tree t;
  auto system = MakeComponent({{"N", "200"}, {"P", "50"}, {"K", "0"}});
  // With no stuff and no water every actual amount is 0. N and P read - 100 %, while K with target
  // 0 stays empty.
  CompareStuffWithSystem(t.tree, t.elements, system.get(), nullptr, nullptr, true, kDiffInPercent);
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("N", true)), Q("- 100%"));
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("P", true)), Q("- 100%"));
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("K", true)), QString());

  auto water = MakeComponent({{"P", "5"}});
  // A dose of 0,5 with 10 % P gives 50 mg. With the 5 mg of the water that makes 55, which is 110
  // % of 50 and reads + 10 %.
  auto stuff = MakeStuff({MakeComponent({{"P", "10"}, {"NH2", "20", "N"}}, "0,5")});  // 50 mg P, 100 mg NH2
  CompareStuffWithSystem(t.tree, t.elements, system.get(), water.get(), nullptr, false, kDiffInPercent);
  EXPECT_DOUBLE_EQ(t.Amount("P"), 5);
  // The stuff adds to the water's 5 mg rather than replacing it.
  CompareStuffWithSystem(t.tree, t.elements, system.get(), water.get(), stuff.get(), false, kDiffInPercent);
  EXPECT_DOUBLE_EQ(t.Amount("P"), 55);
  EXPECT_EQ(t.tree.CellText(CC::Diff, t.Row("P", true)), Q("+ 10%"));
  EXPECT_EQ(GetNitrogenFormsText(t.tree), Q("NO3: 0% NH4: 0% NH2: 100%"));
}

TEST(CompareTree, NitrogenFormsOutsideGroupN) {
  Tree t;
  // The forms sit in their own group: N stays 0, and their shares are 0.
  FillElements(t.elements, {{"N", "N"}, {"F", "NO3"}, {"F", "nh4"}});
  auto system = MakeComponent({{"N", "10"}});
  AddComponentRow(t.components, MakeComponent({{"NO3", "1", "F"}, {"nh4", "1", "F"}}), true, 1);
  t.Update(system, nullptr, true);
  EXPECT_DOUBLE_EQ(t.Amount("F"), 20);
  EXPECT_EQ(GetNitrogenFormsText(t.tree), Q("NO3: 0% NH4: 0% NH2: 0%"));

  // Case is ignored for the names, and a share rounds half to even.
  FillElements(t.elements, {{"n", "n"}, {"n", "No3"}, {"n", "NH4"}});
  t.components.ClearRows();
  AddComponentRow(t.components, MakeComponent({{"No3", "1", "n"}, {"NH4", "7", "n"}}), true, 1);  // 10 + 70
  t.Update(system, nullptr, true);
  EXPECT_EQ(GetNitrogenFormsText(t.tree), Q("NO3: 12% NH4: 88% NH2: 0%"));
}

TEST(CompareTree, HighlightColours) {
  TGridModel tree;
  SetupCompareGrid(tree, TCompareGrid::Dialog);
  // The first colour goes to the System column and the second to the Actual column.
  ApplyCompareHighlightColors(tree, 0x112233, 0x445566);
  EXPECT_EQ(tree.Column(CC::System).Color, std::optional<TColor>(0x112233));
  EXPECT_EQ(tree.Column(CC::Actual).Color, std::optional<TColor>(0x445566));
}

}  // namespace
