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

}  // namespace
