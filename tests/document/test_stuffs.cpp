#include <gtest/gtest.h>

#include "document/document.h"
#include "grid/table_columns.h"
#include "document/unt_stuffs.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

TZVSoilComponentPtr Copy(const char* name, const char* dose, const char* element, const char* value) {
  auto c = std::make_shared<TZVSoilComponent>();
  c->SName = Q(name);
  c->SBreeder = Q("Yara");
  c->SValue = Q(dose);
  auto e = std::make_shared<TZVElement>();
  e->EName = Q(element);
  e->EGroup = Q(element);
  e->EValue = Q(value);
  c->SElements.push_back(e);
  return c;
}

struct StuffDoc : ::testing::Test {
  TDocument d;
  void SetUp() override {
    auto stuff = std::make_shared<TZVStuff>();
    stuff->SName = Q("Вега");
    stuff->SComponents = {Copy("Калиевая селитра", "0,5", "K", "38"), Copy("Мочевина", "abc", "N", "46")};
    const int r = d.nxtgrdStuffs.AddRow();
    d.nxtgrdStuffs.SetCellObject(StuffsCol::Name, r, stuff);
    d.nxtgrdStuffs.AddRow();  // a row without a solution
  }
};

TEST_F(StuffDoc, SelectingASolutionShowsItsComponentsForTheLitres) {
  d.CalcLitersChange(2.5);
  EXPECT_EQ(d.nxtgrdViewComponents.Column(ViewComponentsCol::DoseTotal).Caption, Q("г. мл./2,5 литр."));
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
  EXPECT_EQ(d.StuffMatchText, Q("0%"));
  d.nxtgrdStuffs.SetSelectedRow(0);
  d.StuffsSelectCell(0);
  EXPECT_NE(d.StuffMatchText, Q("0%"));
}

}  // namespace
