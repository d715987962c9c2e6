#pragma once
// The column lists of the program's tables. Each setup function adds the
// columns of one table to an empty model (and sets whether the user may drag
// its rows); the index constants below are the indexes the rest of the
// program uses.
#include <QString>

#include "model/unt_colors.h"

class TGridModel;

namespace ElementsCol {  // nxtgrdElements
constexpr int No = 0, Group = 1, Name = 2, Desc = 3, Factor = 4;
}

namespace ComponentsCol {  // nxtgrdComponents and the solution dialog's nxtgrdComponents2
constexpr int No = 0, Use = 1, Brand = 2, Name = 3, Elements = 4, Dose = 5, SearchHit = 6, SearchNo = 7,
              Favourite = 8;
constexpr int FavouritePosition = 2;  // display position of the favourite column
}

namespace WaterCol {  // NextGridWater
constexpr int No = 0, Name = 1, Favourite = 2, FirstGroup = 3;
constexpr int FavouritePosition = 1;
}

namespace SystemsCol {  // nxtgrdSystems
constexpr int No = 0, Name = 1, Uid = 2, Favourite = 3;
constexpr int FavouritePosition = 1;
}

namespace Systems2Col {  // nxtgrdSystems2
constexpr int No = 0, Favourite = 1, Name = 2, Uid = 3, FirstGroup = 4;
}

namespace SystemElementsCol {  // nxtgrdSystemElements
constexpr int No = 0, Element = 1, Amount = 2, GroupSum = 3, IsGroup = 4;
}

namespace StuffsCol {  // nxtgrdStuffs
constexpr int No = 0, Name = 1, Type = 2, Components = 3, Elements = 4, Id = 5;
}

namespace ViewComponentsCol {  // nxtgrdViewComponents
constexpr int No = 0, Brand = 1, Name = 2, Elements = 3, Dose = 4, DoseTotal = 5;
}

namespace ElementListCol {  // nxtgrdViewElements, nxtgrdComponentElements, nxtgrdComponentElements2
constexpr int No = 0, Element = 1, Percent = 2, Value = 3, SortNo = 4;
}

namespace TempStuffsCol {  // NextGridTempStuffs
constexpr int No = 0, Score = 1, Components = 2, ScoreKey = 3;
}

namespace NutritionChartCol {  // NextGridNutritionChart
constexpr int No = 0, Use = 1, Day = 2, Stuff = 3, Water = 4, StuffId = 5;
}

namespace CompareCol {  // nxtgrdCompareElements1, 2 and 3
constexpr int No = 0, Element = 1, System = 2, Actual = 3, Diff = 4, TSys = 5, IsGroup = 6, Cmp = 7;
}

// Background colours of the target and actual columns of the comparison trees
// until the settings give others.
inline constexpr TColor kCompareSystemColor = 0xD9ECDE;
inline constexpr TColor kCompareActualColor = 0xF0E7E6;

enum class TElementListGrid {
  ViewElements,       // nxtgrdViewElements (solutions tab)
  ComponentElements,  // nxtgrdComponentElements (components tab)
  DialogElements      // nxtgrdComponentElements2 (solution dialog)
};

enum class TCompareGrid {
  Stuffs,      // nxtgrdCompareElements2 (solutions tab)
  Components,  // nxtgrdCompareElements1 (components tab)
  Dialog       // nxtgrdCompareElements3 (solution dialog)
};

void SetupElementsGrid(TGridModel& m);
void SetupComponentsGrid(TGridModel& m);
void SetupComponents2Grid(TGridModel& m);  // the solution dialog's copy
void SetupWaterGrid(TGridModel& m);        // columns 0-2; groups via AddGroupNumberColumn
void SetupSystemsGrid(TGridModel& m);
void SetupSystems2Grid(TGridModel& m);  // columns 0-3; groups via AddGroupNumberColumn
void SetupSystemElementsGrid(TGridModel& m);
void SetupStuffsGrid(TGridModel& m);
void SetupViewComponentsGrid(TGridModel& m);
void SetupElementListGrid(TGridModel& m, TElementListGrid which);
void SetupTempStuffsGrid(TGridModel& m);
void SetupNutritionChartGrid(TGridModel& m);
void SetupCompareGrid(TGridModel& m, TCompareGrid which);

// An element-group column of the water and wide system tables: number,
// right-aligned values, width 40, centred header captioned with the symbol.
// Returns the new column's index.
int AddGroupNumberColumn(TGridModel& m, const QString& symbol);
// The element-group columns those tables get for an element table: one per
// row whose element heads its group.
int CountGroupHeads(const TGridModel& elements);
