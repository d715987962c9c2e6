// The solution dialog without widgets: the check on OK, the recomputation of
// its tree and labels, the reset, the name search, the element list and its
// component commands reaching the main table by record identity.
#include <gtest/gtest.h>

#include "support/stuff_dialog_fixture.h"
#include "grid/checked_combo_model.h"
#include "grid/combo_model.h"
#include "document/unt_brandfilter_table.h"
#include "document/unt_stuff_dialog_logic.h"

namespace {

using namespace stuffdlg;

// The dialog's models over the shared database, filled as an opening does.
struct Dlg : TStuffDlgDatabase {
  TGridModel grid, elementList, tree;
  TComboModel systems, waters;
  TCheckedComboModel brands;
  TStuffDlgLogic logic{grid, elementList, tree, systems, waters, brands};
  int labelWrites = 0;

  Dlg() {
    SetupComponents2Grid(grid);
    SetupElementListGrid(elementList, TElementListGrid::DialogElements);
    SetupCompareGrid(tree, TCompareGrid::Dialog);
    FillDialogGrid(grid);
    FillCombos(systems, waters);
    d.StoreBrandChecks(d.JvCheckedComboBoxBreeders);
    d.FillBrandCombo(grid, brands, true);
    logic.SetDocument(&d);
    logic.OnLabelsChanged = [this] { ++labelWrites; };
  }
  int Row(const TZVSoilComponentPtr& rec) const { return RowOf(grid, rec); }
  // The tree row whose element column reads `text`.
  int TreeRow(const char* text) const {
    for (int r = 0; r < tree.RowCount(); ++r)
      if (tree.CellText(1, r) == Q(text)) return r;
    return -1;
  }
  void ChooseSystemAndWater() {
    systems.SetSelectedIndex(1);
    waters.SetSelectedIndex(1);
    logic.SystemOrWaterChanged();
  }
};

TEST(StuffDialogCheck, NameThenComponents) {
  struct Case {
    const char* name;
    int ticked;  // -1 none, else the row ticked
    bool hidden;
    TStuffDlgCheck expected;
  };
  const Case cases[] = {
      {"", 0, false, TStuffDlgCheck::NoName},
      {"   ", 0, false, TStuffDlgCheck::NoName},
      {" \t ", -1, false, TStuffDlgCheck::NoName},  // the name is checked first
      {"Раствор", -1, false, TStuffDlgCheck::NoComponents},
      {"  Раствор", 2, false, TStuffDlgCheck::Ok},  // leading blanks are accepted
      {"x", 3, true, TStuffDlgCheck::Ok},           // a ticked row hidden by the filter counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dlg x;
    if (c.ticked >= 0) x.grid.SetCellBool(ComponentsCol::Use, c.ticked, true);
    for (int r = 0; r < x.grid.RowCount(); ++r) x.grid.SetRowHidden(r, c.hidden);
    TScriptedPrompter p;
    EXPECT_EQ(CheckStuffDialog(Q(c.name), x.grid, p), c.expected);
    const QStringList expected = c.expected == TStuffDlgCheck::NoName         ? QStringList{kStuffNoNameText}
                                 : c.expected == TStuffDlgCheck::NoComponents ? QStringList{kStuffNoComponentsText}
                                                                              : QStringList{};
    EXPECT_EQ(p.errors, expected);
    EXPECT_TRUE(p.informations.isEmpty());
  }
  EXPECT_EQ(kStuffNoNameText, Q("Не указано название раствора!"));
  EXPECT_EQ(kStuffNoComponentsText, Q("В растворе нет ни одного компонента!"));
}

TEST(StuffDialogCompare, WorkedMixGivesTheScoreAndTheLabels) {
  Dlg x;
  EXPECT_EQ(x.logic.MatchText, Q("0%"));
  EXPECT_EQ(x.logic.NitrogenText, Q("NO3: 0%, NH4: 0%, NH2: 0%"));
  TickWorkedMix(x.grid, x);
  x.ChooseSystemAndWater();
  EXPECT_EQ(x.logic.MatchText, Q("45,14%"));
  EXPECT_EQ(x.logic.NitrogenText, Q("NO3: 0% NH4: 0% NH2: 0%"));
  ASSERT_GE(x.TreeRow("Ca"), 0);
  // Ca: water 20 + A 1 g/l at 18 % = 200 mg/l.
  EXPECT_EQ(x.tree.CellText(3, x.TreeRow("Ca")), Q("200"));
  // The main window's trees and labels are not touched.
  EXPECT_EQ(x.d.nxtgrdCompareElements1.RowCount(), 0);
  EXPECT_EQ(x.d.ComponentsMatchText, Q("0%"));
}

TEST(StuffDialogCompare, TickAndDoseKeepExpansionSystemChangeCollapses) {
  Dlg x;
  x.ChooseSystemAndWater();
  const int n = x.TreeRow("N");
  ASSERT_GE(n, 0);
  ASSERT_TRUE(x.tree.RowHasChildren(n));
  x.tree.SetRowExpanded(n, true);

  // Ticking the nitrate: values only, the group stays open, both labels.
  const int row = x.Row(x.nitrate);
  x.grid.SetCellBool(ComponentsCol::Use, row, true);
  x.grid.SetCellFloat(ComponentsCol::Dose, row, 1);
  EXPECT_TRUE(x.logic.CellChanged(ComponentsCol::Use, row));
  EXPECT_TRUE(x.tree.RowExpanded(x.TreeRow("N")));
  EXPECT_EQ(x.logic.NitrogenText, Q("NO3: 100% NH4: 0% NH2: 0%"));
  EXPECT_EQ(x.tree.CellText(3, x.TreeRow("NO3")), Q("100"));
  const QString match = x.logic.MatchText;
  EXPECT_NE(match, Q("0%"));

  // Other columns recompute nothing.
  const int writes = x.labelWrites;
  EXPECT_FALSE(x.logic.CellChanged(ComponentsCol::Name, row));
  EXPECT_FALSE(x.logic.CellChanged(ComponentsCol::Use, -1));
  EXPECT_EQ(x.labelWrites, writes);

  // A typed dose: the number into the cell, the tree and the nitrogen label;
  // the match label waits for the change report.
  EXPECT_TRUE(x.logic.DoseEdited(ComponentsCol::Dose, row, Q("2,5")));
  EXPECT_DOUBLE_EQ(x.grid.CellFloat(ComponentsCol::Dose, row), 2.5);
  EXPECT_EQ(x.tree.CellText(3, x.TreeRow("NO3")), Q("250"));
  EXPECT_EQ(x.logic.MatchText, match);
  EXPECT_TRUE(x.tree.RowExpanded(x.TreeRow("N")));
  x.logic.CellChanged(ComponentsCol::Dose, row);
  EXPECT_NE(x.logic.MatchText, match);

  // A text that is no number leaves the dose as it was.
  EXPECT_TRUE(x.logic.DoseEdited(ComponentsCol::Dose, row, Q("abc")));
  EXPECT_DOUBLE_EQ(x.grid.CellFloat(ComponentsCol::Dose, row), 2.5);
  EXPECT_FALSE(x.logic.DoseEdited(ComponentsCol::Name, row, Q("1")));

  // Another system or water: built anew, every group collapsed.
  x.logic.SystemOrWaterChanged();
  EXPECT_FALSE(x.tree.RowExpanded(x.TreeRow("N")));
}

TEST(StuffDialogCompare, NoSystemEmptiesTheTree) {
  Dlg x;
  TickWorkedMix(x.grid, x);
  x.ChooseSystemAndWater();
  x.systems.SetSelectedIndex(-1);
  x.logic.SystemOrWaterChanged();
  EXPECT_EQ(x.tree.RowCount(), 0);
  EXPECT_EQ(x.logic.MatchText, Q("0%"));
  EXPECT_EQ(x.logic.NitrogenText, Q("NO3: 0% NH4: 0% NH2: 0%"));
}

TEST(StuffDialogReset, UntickAllKeepTheChoicesRebuild) {
  Dlg x;
  TickWorkedMix(x.grid, x);
  x.grid.SetRowHidden(x.Row(x.a), true);  // hidden rows are reset too
  x.ChooseSystemAndWater();
  x.tree.SetRowExpanded(x.TreeRow("N"), true);
  ASSERT_EQ(x.logic.MatchText, Q("45,14%"));

  x.logic.Reset();
  for (int r = 0; r < x.grid.RowCount(); ++r) {
    EXPECT_FALSE(x.grid.CellBool(ComponentsCol::Use, r)) << r;
    EXPECT_EQ(x.grid.CellFloat(ComponentsCol::Dose, r), 0) << r;
  }
  EXPECT_EQ(x.systems.SelectedIndex(), 1);
  EXPECT_EQ(x.waters.SelectedIndex(), 1);
  EXPECT_FALSE(x.tree.RowExpanded(x.TreeRow("N")));
  // Only the water is left: Ca 20.
  EXPECT_EQ(x.tree.CellText(3, x.TreeRow("Ca")), Q("20"));
  EXPECT_EQ(x.tree.CellText(3, x.TreeRow("K")), QString());
  EXPECT_EQ(x.logic.MatchText, Q("0%"));
}

TEST(StuffDialogSearch, MarksIgnoreCyrillicCaseAndSkipHiddenRows) {
  Dlg x;
  const int nitrate = x.Row(x.nitrate);
  x.logic.MarkSearchMatches(Q("нит"));
  for (int r = 0; r < x.grid.RowCount(); ++r) EXPECT_EQ(x.grid.CellBool(ComponentsCol::SearchHit, r), r == nitrate);

  // A hidden row keeps its mark; an empty text clears the visible ones.
  x.grid.SetRowHidden(nitrate, true);
  x.logic.MarkSearchMatches(QString());
  EXPECT_TRUE(x.grid.CellBool(ComponentsCol::SearchHit, nitrate));
  x.grid.SetRowHidden(nitrate, false);
  x.logic.MarkSearchMatches(QString());
  EXPECT_FALSE(x.grid.CellBool(ComponentsCol::SearchHit, nitrate));
}

TEST(StuffDialogSearch, FindNextWrapsOnce) {
  // Rows: A, B, C, "Нитрат кальция".
  struct Case {
    const char* text;
    int selected;
    int hidden;
    int expected;
  };
  const Case cases[] = {
      {"нит", -1, -1, 3},  // nothing selected: from row 0
      {"нит", 3, -1, 3},   // the last row selected: from row 0 again
      {"A", 1, -1, 0},     // only above the selection: the second pass finds it
      {"A", 0, -1, 0},     // the only hit is the selected row itself, found by the second pass
      {"нит", 0, 3, -1},   // hidden rows are not found
      {"", -1, -1, -1},    // an empty text finds nothing
      {"zzz", 2, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " from " << c.selected);
    Dlg x;
    x.grid.SetSelectedRow(c.selected);
    if (c.hidden >= 0) x.grid.SetRowHidden(c.hidden, true);
    EXPECT_EQ(x.logic.FindNext(Q(c.text)), c.expected);
    EXPECT_EQ(x.grid.SelectedRow(), c.expected >= 0 ? c.expected : c.selected);
  }
}

TEST(StuffDialogElements, FlatAndGroupedAndButtons) {
  Dlg x;
  EXPECT_FALSE(x.logic.EditDeleteEnabled());
  const int row = x.Row(x.nitrate);
  x.logic.ShowElements(row, false);  // no selected row: nothing
  EXPECT_EQ(x.elementList.RowCount(), 0);
  x.grid.SetSelectedRow(row);
  EXPECT_TRUE(x.logic.EditDeleteEnabled());
  x.logic.ShowElements(row, false);
  ASSERT_EQ(x.elementList.RowCount(), 2);
  EXPECT_EQ(x.elementList.CellText(ElementListCol::Element, 0), Q("NO3"));
  EXPECT_EQ(x.elementList.CellText(ElementListCol::Percent, 0), Q("10%"));
  x.logic.ShowElements(row, true);
  EXPECT_EQ(x.elementList.CellText(ElementListCol::Element, 0), Q("N"));
}

TEST(StuffDialogBrands, FilterActsOnTheDialogGridOnly) {
  Dlg x;
  // Entries: favourites, no brand, Yara, Haifa.
  ASSERT_EQ(x.brands.Captions(), (QStringList{Q("* Избранные *"), Q("* Без бренда *"), Q("Yara"), Q("Haifa")}));
  x.brands.SetChecked(2, false);  // Yara off; the nitrate is a favourite
  x.logic.BrandFilterChanged();
  EXPECT_TRUE(x.grid.RowHidden(x.Row(x.a)));
  EXPECT_FALSE(x.grid.RowHidden(x.Row(x.nitrate)));
  EXPECT_FALSE(x.grid.RowHidden(x.Row(x.b)));
  for (int r = 0; r < x.d.nxtgrdComponents.RowCount(); ++r) EXPECT_FALSE(x.d.nxtgrdComponents.RowHidden(r));
}

TEST(StuffDialogCommands, AddSharesOneRecordWithTheMainTable) {
  Dlg x;
  TScriptedPrompter p;
  TScriptedComponentEditor ed;
  ed.Type("Сульфат магния", "Grow", {{"Mg", "9,8"}, {"S", "13"}});
  const int row = x.logic.AddComponent(ed, p);
  ASSERT_EQ(row, 4);
  ASSERT_EQ(x.d.nxtgrdComponents.RowCount(), 5);
  const auto rec = x.grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
  ASSERT_TRUE(rec);
  EXPECT_EQ(x.d.nxtgrdComponents.FindRowByObject(ComponentsCol::Use, rec.get()), 4);
  EXPECT_EQ(rec->SElements.size(), 2u);
  // The new brand is in both combos; the filter was not applied again.
  EXPECT_TRUE(x.brands.Captions().contains(Q("Grow")));
  EXPECT_TRUE(x.d.JvCheckedComboBoxBreeders.Captions().contains(Q("Grow")));

  // A duplicate key (Latin case folded) is refused and changes nothing.
  ed.Type("СУЛЬФАТ МАГНИЯ", "grow", {{"Mg", "1"}});
  EXPECT_EQ(x.logic.AddComponent(ed, p), 5);  // Cyrillic case differs: a new component
  ed.Type("Сульфат магния", "GROW", {{"Mg", "1"}});
  EXPECT_EQ(x.logic.AddComponent(ed, p), -1);
  EXPECT_EQ(p.informations, QStringList{kComponentExistsText});
  EXPECT_EQ(x.grid.RowCount(), 6);
  EXPECT_EQ(x.d.nxtgrdComponents.RowCount(), 6);

  // Cancelled: nothing.
  ed.answer = nullptr;
  EXPECT_EQ(x.logic.AddComponent(ed, p), -1);
  EXPECT_EQ(x.grid.RowCount(), 6);
}

TEST(StuffDialogCommands, EditReachesTheMainRowByIdentity) {
  Dlg x;
  // The main table is sorted differently and holds a second row with the
  // same key (a database file is not checked for duplicates).
  auto twin = Branded(calcfix::MakeComponent({{"K", "1"}}, "", "C"), "Haifa");
  const int twinRow = x.d.nxtgrdComponents.AddRow();
  x.d.nxtgrdComponents.SetCellObject(ComponentsCol::Use, twinRow, twin);
  WriteComponentRow(x.d.nxtgrdComponents, twinRow, twin);
  x.d.nxtgrdComponents.MoveRow(twinRow, 0);
  ASSERT_EQ(x.d.nxtgrdComponents.CellObject(ComponentsCol::Use, 0), twin);

  TScriptedPrompter p;
  TScriptedComponentEditor ed;
  ed.Type("C2", "Haifa", {{"K", "41"}});
  x.grid.SetSelectedRow(x.Row(x.c));
  const int row = x.logic.EditComponent(ed, p);
  EXPECT_EQ(row, x.Row(x.c));
  EXPECT_EQ(x.c->SName, Q("C2"));
  EXPECT_EQ(x.grid.CellText(ComponentsCol::Name, row), Q("C2"));
  const int mainRow = x.d.nxtgrdComponents.FindRowByObject(ComponentsCol::Use, x.c.get());
  EXPECT_EQ(x.d.nxtgrdComponents.CellText(ComponentsCol::Name, mainRow), Q("C2"));
  EXPECT_EQ(x.d.nxtgrdComponents.CellText(ComponentsCol::Name, 0), Q("C"));  // the twin is untouched
  EXPECT_EQ(twin->SName, Q("C"));

  // Without a selected row nothing happens.
  x.grid.SetSelectedRow(-1);
  const int uses = ed.uses;
  EXPECT_EQ(x.logic.EditComponent(ed, p), -1);
  EXPECT_EQ(ed.uses, uses);
}

TEST(StuffDialogCommands, DeleteSelectsTheRowAboveAndRebuilds) {
  struct Case {
    int selected;
    bool confirm;
    int rowsAfter;
    int selectedAfter;
  };
  const Case cases[] = {
      {0, true, 3, -1},  // the first row: no other row is selected
      {2, true, 3, 1},   // row k: row k - 1
      {2, false, 4, 1},  // cancelled: still the row above
      {0, false, 4, 0},  // cancelled on the first row: the selection stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << (c.confirm ? " OK" : " Cancel"));
    Dlg x;
    TickWorkedMix(x.grid, x);
    x.ChooseSystemAndWater();
    x.tree.SetRowExpanded(x.TreeRow("N"), true);
    const auto rec = x.grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, c.selected);
    x.grid.SetSelectedRow(c.selected);
    TScriptedPrompter p;
    p.confirmAnswers = {c.confirm};
    x.logic.DeleteComponent(p);
    EXPECT_EQ(p.confirmations, QStringList{kComponentDeleteText});
    EXPECT_EQ(x.grid.RowCount(), c.rowsAfter);
    EXPECT_EQ(x.d.nxtgrdComponents.RowCount(), c.rowsAfter);
    EXPECT_EQ(x.grid.SelectedRow(), c.selectedAfter);
    EXPECT_EQ(x.d.nxtgrdComponents.FindRowByObject(ComponentsCol::Use, rec.get()) >= 0, !c.confirm);
    EXPECT_FALSE(x.tree.RowExpanded(x.TreeRow("N")));  // rebuilt either way
  }
}

TEST(StuffDialogCommands, DeleteTakesTheIdenticalMainRowAndTheSolutionCopies) {
  Dlg x;
  auto twin = Branded(calcfix::MakeComponent({{"K", "1"}}, "", "A"), "Yara");
  const int twinRow = x.d.nxtgrdComponents.AddRow();
  x.d.nxtgrdComponents.SetCellObject(ComponentsCol::Use, twinRow, twin);
  WriteComponentRow(x.d.nxtgrdComponents, twinRow, twin);
  x.d.nxtgrdComponents.MoveRow(twinRow, 0);  // the twin comes first in the main table
  // A solution holding A under a Latin-case variant of its key.
  auto stuff = calcfix::MakeStuff({Branded(calcfix::MakeComponent({{"N", "1"}}, "1", "a"), "YARA")});
  const int s = x.d.nxtgrdStuffs.AddRow();
  x.d.nxtgrdStuffs.SetCellObject(StuffsCol::Name, s, stuff);

  x.grid.SetSelectedRow(x.Row(x.a));
  TScriptedPrompter p;
  x.logic.DeleteComponent(p);
  EXPECT_LT(x.d.nxtgrdComponents.FindRowByObject(ComponentsCol::Use, x.a.get()), 0);
  EXPECT_EQ(x.d.nxtgrdComponents.FindRowByObject(ComponentsCol::Use, twin.get()), 0);
  EXPECT_TRUE(stuff->SComponents.empty());
  EXPECT_EQ(x.d.nxtgrdStuffs.CellText(StuffsCol::Components, s), Q("0"));
}

TEST(StuffDialogCommands, WithoutADocumentNothingHappens) {
  TGridModel grid, list, tree;
  TComboModel systems, waters;
  TCheckedComboModel brands;
  TStuffDlgLogic logic(grid, list, tree, systems, waters, brands);
  TScriptedPrompter p;
  TScriptedComponentEditor ed;
  ed.Type("x", "", {});
  EXPECT_EQ(logic.AddComponent(ed, p), -1);
  EXPECT_EQ(ed.uses, 0);
  logic.DeleteComponent(p);
  logic.Recompute(true, true);
  EXPECT_TRUE(p.confirmations.isEmpty());
  EXPECT_EQ(logic.MatchText, Q("0%"));
}

}  // namespace
