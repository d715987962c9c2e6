/*
 * Checks how selecting a row of the solutions table fills the component and element views for the
 * current litre count, and how that selection scores the solution against the system picked in the
 * first system combo. The fixture stores one solution with two component copies, one of them with
 * a dose that is no number, above a row with no solution object.
 */
#include <gtest/gtest.h>

#include "document/document.h"
#include "grid/table_columns.h"
#include "document/unt_stuffs.h"
#include "support/test_support.h"

namespace {

// A solution's copy of a "Yara" component with one element of its own group.
TZVSoilComponentPtr Copy(const char* name, const char* dose, const char* element, const char* value) {
  // Symbol and group of the single entry are both `element`; the dose goes to the copy's own
  // value.
  return MakeRecord(Q(name), Q("Yara"), {MakeEntry(Q(element), Q(element), Q(value))}, Q(dose));
}

struct StuffDoc : ::testing::Test {
  TDocument d;
  void SetUp() override {
    AddRecordRow(d.nxtgrdStuffs, MakeStuff(Q("Вега"), {},
                                           {Copy("Калиевая селитра", "0,5", "K", "38"), Copy("Мочевина", "abc", "N", "46")}));
    d.nxtgrdStuffs.AddRow();  // a row without a solution
  }
};

TEST_F(StuffDoc, SelectingASolutionShowsItsComponentsForTheLitres) {
  // Litres set before any selection still rewrite the DoseTotal caption; each shown total is dose
  // times litres, so 0,5 at 2,5 litres reads 1,25.
  d.CalcLitersChange(2.5);
  EXPECT_EQ(d.nxtgrdViewComponents.Column(ViewComponentsCol::DoseTotal).Caption, Q("г. мл./2,5 литр."));
  // A leftover element row shows that selecting a solution empties the element view.
  d.nxtgrdViewElements.AddRow();
  d.nxtgrdStuffs.SetSelectedRow(0);
  d.StuffsSelectCell(0);
  ASSERT_EQ(d.nxtgrdViewComponents.RowCount(), 2);
  EXPECT_EQ(d.nxtgrdViewElements.RowCount(), 0);
  EXPECT_EQ(d.nxtgrdViewComponents.CellText(ViewComponentsCol::Brand, 0), Q("Yara"));
  EXPECT_EQ(d.nxtgrdViewComponents.CellText(ViewComponentsCol::Dose, 0), Q("0,5"));
  EXPECT_EQ(d.nxtgrdViewComponents.CellText(ViewComponentsCol::DoseTotal, 0), Q("1,25"));
  EXPECT_EQ(d.nxtgrdViewComponents.CellText(ViewComponentsCol::DoseTotal, 1), Q("0"));  // not a number
  EXPECT_EQ(d.nxtgrdViewComponents.CellText(ViewComponentsCol::Elements, 1), Q("1"));

  // the litres change recomputes what shows the selected solution
  d.CalcLitersChange(0.5);
  EXPECT_EQ(d.nxtgrdViewComponents.Column(ViewComponentsCol::DoseTotal).Caption, Q("г. мл./0,5 литр."));
  EXPECT_EQ(d.nxtgrdViewComponents.CellText(ViewComponentsCol::DoseTotal, 0), Q("0,25"));

  // a row without a solution empties the lists; a negative row changes nothing
  d.StuffsSelectCell(1);
  EXPECT_EQ(d.nxtgrdViewComponents.RowCount(), 0);
  d.StuffsSelectCell(0);
  // The negative row leaves row 0's two components in place.
  d.StuffsSelectCell(-1);
  EXPECT_EQ(d.nxtgrdViewComponents.RowCount(), 2);
}

TEST_F(StuffDoc, SelectingASolutionScoresItAgainstTheChosenSystem) {
  auto system = std::make_shared<TZVSoilComponent>();
  system->SName = Q("Test");
  auto k = std::make_shared<TZVElement>();
  k->EName = k->EGroup = Q("K");
  k->EValue = Q("190");
  system->SElements.push_back(k);
  d.cbb1.SetItems({TComboItem{Q("Test"), -1, system}});
  d.cbb1.SetSelectedIndex(0);
  // No solution is selected yet, so the match text stays at 0%.
  EXPECT_EQ(d.StuffMatchText, Q("0%"));
  d.nxtgrdStuffs.SetSelectedRow(0);
  d.StuffsSelectCell(0);
  EXPECT_NE(d.StuffMatchText, Q("0%"));
}

}  // namespace
