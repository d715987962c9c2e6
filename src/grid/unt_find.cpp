/*
 * Finds the row of a table whose record matches a given record's key, and builds the folded keys
 * that TRowKeyIndex hashes. Each Find*Row hands findRow a lambda over its key fields, and findRow
 * scans from row 0, reads the record in column 1 and returns the first match or -1. The *Key
 * functions lower only Latin letters, so equal folded keys mean exactly what SameKey finds equal.
 */
#include "grid/unt_find.h"

#include "model/unt_strings.h"
#include "grid/grid_model.h"

namespace {
template <class T, class Match>
std::int32_t findRow(const TGridModel& grid, Match match) {
  for (int row = 0; row < grid.RowCount(); ++row) {
    const auto rec = grid.CellObjectAs<T>(1, row);
    // A row whose cell holds no T (null) is skipped rather than ending the scan.
    if (rec && match(*rec)) return row;
  }
  return -1;
}
}  // namespace

std::int32_t FindComponentRow(const TGridModel& grid, const TZVSoilComponent& c) {
  return findRow<TZVSoilComponent>(grid, [&](const TZVSoilComponent& r) {
    return SameKey(r.SName, c.SName) && SameKey(r.SBreeder, c.SBreeder);
  });
}

std::int32_t FindElementRow(const TGridModel& grid, const TZVElement& e) {
  return findRow<TZVElement>(
      grid, [&](const TZVElement& r) { return SameKey(r.EName, e.EName) && SameKey(r.EGroup, e.EGroup); });
}

std::int32_t FindSystemRow(const TGridModel& grid, const TZVSoilComponent& s) {
  // Only SName takes part, so records with names "Ab" and "aB" match even when their SBreeder
  // values differ.
  return findRow<TZVSoilComponent>(grid, [&](const TZVSoilComponent& r) { return SameKey(r.SName, s.SName); });
}

std::int32_t FindWaterRow(const TGridModel& grid, const TZVSoilComponent& w) {
  return findRow<TZVSoilComponent>(grid, [&](const TZVSoilComponent& r) { return SameKey(r.SName, w.SName); });
}

std::int32_t FindStuffRow(const TGridModel& grid, const TZVStuff& s) {
  return findRow<TZVStuff>(
      grid, [&](const TZVStuff& r) { return SameKey(r.SName, s.SName) && SameKey(r.SType, s.SType); });
}

TFoldedKey ComponentKey(const TZVSoilComponent& c) { return {LowerLatin(c.SName), LowerLatin(c.SBreeder)}; }

TFoldedKey ElementKey(const TZVElement& e) { return {LowerLatin(e.EName), LowerLatin(e.EGroup)}; }

// The second part is empty for every record, so these keys differ only by name, as in
// FindSystemRow and FindWaterRow.
TFoldedKey NameKey(const TZVSoilComponent& r) { return {LowerLatin(r.SName), QString()}; }

TFoldedKey StuffKey(const TZVStuff& s) { return {LowerLatin(s.SName), LowerLatin(s.SType)}; }
