// Look-ups of a record's key in its table.
#include <gtest/gtest.h>

#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "grid/unt_find.h"
#include "support/test_support.h"

namespace {

TEST(FindRows, KeyRuleOverEveryRowIncludingHidden) {
  TGridModel g;
  SetupComponentsGrid(g);
  AddRecordRow(g, MakeRecord("Urea", ""));
  AddRecordRow(g, MakeRecord("Селитра", "Yara"));
  AddRecordRow(g, MakeRecord("селитра", "yara"));
  g.SetRowHidden(1, true);
  EXPECT_EQ(FindComponentRow(g, *MakeRecord("UREA", "")), 0);
  EXPECT_EQ(FindComponentRow(g, *MakeRecord("Селитра", "YARA")), 1);  // hidden rows count
  EXPECT_EQ(FindComponentRow(g, *MakeRecord("селитра", "YaRa")), 2);  // Cyrillic case is exact
  EXPECT_EQ(FindComponentRow(g, *MakeRecord("Urea", "Yara")), -1);    // brand must match too
  EXPECT_EQ(FindComponentRow(g, *MakeRecord("Ure", "")), -1);

  TGridModel e;
  SetupElementsGrid(e);
  AddRecordRow(e, MakeEntry("N", "N"));
  AddRecordRow(e, MakeEntry("NO3", "N"));
  EXPECT_EQ(FindElementRow(e, *MakeEntry("no3", "n")), 1);
  EXPECT_EQ(FindElementRow(e, *MakeEntry("NO3", "K")), -1);

  TGridModel s;
  SetupStuffsGrid(s);
  AddRecordRow(s, MakeStuff("Вега", ""));
  AddRecordRow(s, MakeStuff("Вега", "Flora"));
  EXPECT_EQ(FindStuffRow(s, *MakeStuff("Вега", "flora")), 1);
  EXPECT_EQ(FindStuffRow(s, *MakeStuff("Вега", "")), 0);

  TGridModel w;
  SetupWaterGrid(w);
  AddRecordRow(w, MakeRecord("Tap", ""));
  EXPECT_EQ(FindWaterRow(w, *MakeRecord("TAP", "ignored")), 0);
  TGridModel sy;
  SetupSystemsGrid(sy);
  AddRecordRow(sy, MakeRecord("Hoagland", ""));
  EXPECT_EQ(FindSystemRow(sy, *MakeRecord("hoagland", "x")), 0);
  EXPECT_EQ(FindSystemRow(sy, *MakeRecord("Hoaglan", "")), -1);
}

// The index of a merge answers as the find operation does, for every row
// and for keys that differ from a row's in one character's case, and learns
// the rows appended after it was built.
TEST(FindRows, KeyIndexAgreesWithTheFindOperation) {
  TGridModel g;
  SetupComponentsGrid(g);
  const char* const rows[][2] = {{"Urea", ""}, {"Селитра", "Yara"}, {"селитра", "yara"}, {"UREA", ""},
                                 {"ab", "c"}, {"", ""}};
  for (const auto& r : rows) AddRecordRow(g, MakeRecord(r[0], r[1]));
  g.AddRow();  // a row without a record is never found
  g.SetRowHidden(1, true);
  TComponentRowIndex index(g, ComponentKey);
  const char* const probes[][2] = {{"urea", ""},    {"Urea", "x"},   {"СЕЛИТРА", "Yara"}, {"Селитра", "YARA"},
                                   {"селитра", "YARA"}, {"a", "bc"}, {"AB", "C"},     {"", ""}};
  for (const auto& p : probes) {
    const TZVSoilComponentPtr probe = MakeRecord(p[0], p[1]);
    EXPECT_EQ(index.Find(*probe), FindComponentRow(g, *probe)) << p[0] << "/" << p[1];
  }
  EXPECT_EQ(index.Find(*MakeRecord("Urea", "")), 0);  // the first of two rows with one key

  const TZVSoilComponentPtr added = MakeRecord("Хелат железа", "Valagro");
  EXPECT_EQ(index.Find(*added), -1);
  const int row = AddRecordRow(g, added);
  index.Appended(row, *added);
  EXPECT_EQ(index.Find(*MakeRecord("Хелат железа", "VALAGRO")), row);
  index.Appended(g.RowCount(), *MakeRecord("UREA", ""));  // a key it knows keeps its first row
  EXPECT_EQ(index.Find(*MakeRecord("Urea", "")), 0);

  TGridModel s;
  SetupStuffsGrid(s);
  AddRecordRow(s, MakeStuff("Вега", ""));
  AddRecordRow(s, MakeStuff("Вега", "Flora"));
  const TRowKeyIndex<TZVStuff> stuffs(s, StuffKey);
  EXPECT_EQ(stuffs.Find(*MakeStuff("Вега", "FLORA")), 1);
  TGridModel e;
  SetupElementsGrid(e);
  AddRecordRow(e, MakeEntry("NO3", "N"));
  const TRowKeyIndex<TZVElement> elements(e, ElementKey);
  EXPECT_EQ(elements.Find(*MakeEntry("no3", "n")), 0);
  EXPECT_EQ(elements.Find(*MakeEntry("NO3", "")), -1);
  TGridModel w;
  SetupWaterGrid(w);
  AddRecordRow(w, MakeRecord("Tap", "brand is no key"));
  EXPECT_EQ(TRowKeyIndex<TZVSoilComponent>(w, NameKey).Find(*MakeRecord("TAP", "")), 0);
}

}  // namespace
