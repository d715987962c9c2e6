#pragma once
// Look-ups of a record's key in its table, by the key rule. Each scans from
// row 0 (hidden rows count), reads the record of column 1 and returns the
// first row whose key fields all match, or -1.
#include <cstdint>

#include "model/unt_types_consts.h"

class TGridModel;

std::int32_t FindComponentRow(const TGridModel& grid, const TZVSoilComponent& c);  // SName, SBreeder
std::int32_t FindElementRow(const TGridModel& grid, const TZVElement& e);          // EName, EGroup
std::int32_t FindSystemRow(const TGridModel& grid, const TZVSoilComponent& s);     // SName
std::int32_t FindWaterRow(const TGridModel& grid, const TZVSoilComponent& w);      // SName
std::int32_t FindStuffRow(const TGridModel& grid, const TZVStuff& s);              // SName, SType
