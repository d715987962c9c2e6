// The document's side of the comparison trees: the combos, the labels and
// their callers.
#include <gtest/gtest.h>

#include "calc/calc_fixtures.h"
#include "document/document.h"
#include "support/signal_log.h"

using namespace calcfix;
namespace CC = CompareCol;

namespace {

struct Doc {
  TDocument d;
  TZVSoilComponentPtr system = WorkedSystem(), water = WorkedWater();
  Doc() {
    FillElements(d.nxtgrdElements, {{"N", "N"}, {"N", "NO3"}, {"P", "P"}, {"K", "K"}, {"Ca", "Ca"},
                                    {"Mg", "Mg"}, {"S", "S"}, {"Fe", "Fe"}, {"Cl", "Cl"}});
    WorkedOverdose(d.nxtnspctrOverdoseElements);
    for (TComboModel* c : {&d.cbb1, &d.cbb2}) {
      c->AddItem(Q("other"), -1, MakeComponent({{"N", "1"}}));
      c->AddItem(Q("system"), -1, system);
    }
    for (TComboModel* c : {&d.cbWater1, &d.cbWater2}) {
      c->AddItem(Q("(N\\A)"));
      c->AddItem(Q("water"), -1, water);
    }
    const int r = d.nxtgrdStuffs.AddRow();
    d.nxtgrdStuffs.SetCellObject(StuffsCol::Name, r, MakeStuff({WorkedA(), WorkedB(), WorkedC()}));
    AddComponentRow(d.nxtgrdComponents, WorkedA(), true, 1);
    AddComponentRow(d.nxtgrdComponents, WorkedB(), true, 0.2, true);
    AddComponentRow(d.nxtgrdComponents, WorkedC(), true, 0.5);
  }
};

// With no solution row selected, EvaluateSelectedStuff gives 0. After a row is selected,
// cbb1Change fills only nxtgrdCompareElements2: the solutions tab writes to tree 2, and the
// components tab writes to tree 1.
TEST(CompareDocument, SolutionsTabCombos) {
  Doc x;
  SignalLog labels(&x.d, &TDocument::labelsChanged);
  x.d.cbWater1.SetSelectedIndex(1);
  x.d.cbb1.SetSelectedIndex(1);
  EXPECT_EQ(x.d.EvaluateSelectedStuff(), 0);  // no solution selected
  x.d.nxtgrdStuffs.SetSelectedRow(0);
  x.d.cbb1Change();
  EXPECT_GT(labels.count(), 0);
  EXPECT_EQ(x.d.StuffMatchText, Q("45,14%"));
  EXPECT_EQ(x.d.StuffNitrogenText, Q("NO3: 0% NH4: 0% NH2: 0%"));
  EXPECT_GT(x.d.nxtgrdCompareElements2.RowCount(), 0);
  EXPECT_EQ(x.d.nxtgrdCompareElements1.RowCount(), 0);  // the other tab is not touched

  // Item 0 of the water combo is no water.
  x.d.cbWater1.SetSelectedIndex(0);
  x.d.cbWater1Change();
  EXPECT_NE(x.d.StuffMatchText, Q("45,14%"));
  // Clearing the system combo resets the match label to 0% and empties tree 2, not just the label.
  x.d.cbb1.SetSelectedIndex(-1);
  x.d.cbb1Change();
  EXPECT_EQ(x.d.StuffMatchText, Q("0%"));
  EXPECT_EQ(x.d.nxtgrdCompareElements2.RowCount(), 0);
}

// The components tab reads the doses from the component table, so cbb2Change fills tree 1 and sets
// only the components match label, leaving the solutions label at 0%.
TEST(CompareDocument, ComponentsTabCombosAndUserChoice) {
  Doc x;
  x.d.cbWater2.SetSelectedIndex(1);
  x.d.cbb2.SetSelectedIndex(1);
  x.d.cbb2Change();
  EXPECT_EQ(x.d.ComponentsMatchText, Q("45,14%"));
  EXPECT_EQ(x.d.StuffMatchText, Q("0%"));
  // Looks up N's row by its label, because the tree's row order is built by the document and not
  // fixed here.
  const int n = [&] {
    for (int r = 0; r < x.d.nxtgrdCompareElements1.RowCount(); ++r)
      if (x.d.nxtgrdCompareElements1.CellText(CC::Element, r) == Q("N")) return r;
    return -1;
  }();
  ASSERT_GE(n, 0);
  EXPECT_DOUBLE_EQ(x.d.nxtgrdCompareElements1.CellFloat(CC::Cmp, n), 150);

  // A changed dose: the value-only refresh keeps the user's expansion.
  x.d.nxtgrdCompareElements1.SetRowExpanded(n, true);
  // Doubling row 0's dose from 1 to 2 is expected to double N's value in the Cmp column from 150
  // to 300.
  x.d.nxtgrdComponents.SetCellFloat(ComponentsCol::Dose, 0, 2);
  x.d.RefreshComponentsCompare(false, true);
  EXPECT_TRUE(x.d.nxtgrdCompareElements1.RowExpanded(n));
  EXPECT_DOUBLE_EQ(x.d.nxtgrdCompareElements1.CellFloat(CC::Cmp, n), 300);
  EXPECT_NE(x.d.ComponentsMatchText, Q("45,14%"));
  // The water combo rebuilds: the groups collapse.
  x.d.cbWater2Change();
  EXPECT_FALSE(x.d.nxtgrdCompareElements1.RowExpanded(n));
}

// With the first flag of each refresh set, both trees fill, but the match and nitrogen labels stay
// at their zero texts.
TEST(CompareDocument, ShowingLeavesTheMatchLabels) {
  Doc x;
  x.d.cbb1.SetSelectedIndex(1);
  x.d.cbb2.SetSelectedIndex(1);
  x.d.nxtgrdStuffs.SetSelectedRow(0);
  x.d.RefreshStuffCompare(true, false);
  x.d.RefreshComponentsCompare(true, false);
  EXPECT_EQ(x.d.StuffMatchText, Q("0%"));
  EXPECT_EQ(x.d.ComponentsMatchText, Q("0%"));
  EXPECT_EQ(x.d.StuffNitrogenText, Q("NO3: 0% NH4: 0% NH2: 0%"));
  EXPECT_GT(x.d.nxtgrdCompareElements1.RowCount(), 0);
  EXPECT_GT(x.d.nxtgrdCompareElements2.RowCount(), 0);
}

TEST(CompareDocument, DifferenceViewFollowsTheSettings) {
  Doc x;
  x.d.cbb1.SetSelectedIndex(1);
  x.d.nxtgrdStuffs.SetSelectedRow(0);
  // Returns the Diff text of N's group row; "?" means no such row, which makes the comparison
  // below fail visibly.
  auto diffOfN = [&x] {
    const TGridModel& t = x.d.nxtgrdCompareElements2;
    for (int r = 0; r < t.RowCount(); ++r)
      if (t.CellBool(CC::IsGroup, r) && t.CellText(CC::Element, r) == Q("N")) return t.CellText(CC::Diff, r);
    return Q("?");
  };
  // The diff-view setting is only read on RefreshCompareTrees: choice 1 shows N's difference as a
  // percentage, choice 0 as an absolute amount. Both texts describe the same gap, so 50 is 25% of
  // 200.
  x.d.SettingsItems.SetChoiceIndex(x.d.SettingsIndex.NxComboBoxItemDiffView, 1);
  x.d.RefreshCompareTrees();
  EXPECT_EQ(diffOfN(), Q("- 25%"));
  x.d.SettingsItems.SetChoiceIndex(x.d.SettingsIndex.NxComboBoxItemDiffView, 0);
  x.d.RefreshCompareTrees();
  EXPECT_EQ(diffOfN(), Q("- 50"));
}

// AddCompareTree registers a tree beyond the document's two. ApplyHighlightColors then sets the
// System column from the system colour setting and the Actual column from the components colour
// setting on every registered tree.
TEST(CompareDocument, HighlightColoursReachEveryTree) {
  TDocument d;
  auto dialogTree = std::make_unique<TGridModel>();
  SetupCompareGrid(*dialogTree, TCompareGrid::Dialog);
  d.AddCompareTree(dialogTree.get());
  d.SettingsItems.SetColor(d.SettingsIndex.NxColorItemSystem, 0x010203);
  d.SettingsItems.SetColor(d.SettingsIndex.NxColorItemComponents, 0x040506);
  d.ApplyHighlightColors();
  for (TGridModel* t : {&d.nxtgrdCompareElements1, &d.nxtgrdCompareElements2, dialogTree.get()}) {
    EXPECT_EQ(t->Column(CC::System).Color, std::optional<TColor>(0x010203));
    EXPECT_EQ(t->Column(CC::Actual).Color, std::optional<TColor>(0x040506));
  }
  dialogTree.reset();
  // The tree was destroyed after registration; this call must still run without touching it.
  d.ApplyHighlightColors();  // a tree that is gone is skipped
}

}  // namespace
