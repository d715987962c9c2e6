#pragma once
// Look-ups of a record's key in its table, by the key rule. Each scans from
// row 0 (hidden rows count), reads the record of column 1 and returns the
// first row whose key fields all match, or -1.
#include <QHash>
#include <QString>

#include <cstdint>
#include <utility>

#include "grid/grid_model.h"
#include "model/unt_types_consts.h"

std::int32_t FindComponentRow(const TGridModel& grid, const TZVSoilComponent& c);  // SName, SBreeder
std::int32_t FindElementRow(const TGridModel& grid, const TZVElement& e);          // EName, EGroup
std::int32_t FindSystemRow(const TGridModel& grid, const TZVSoilComponent& s);     // SName
std::int32_t FindWaterRow(const TGridModel& grid, const TZVSoilComponent& w);      // SName
std::int32_t FindStuffRow(const TGridModel& grid, const TZVStuff& s);              // SName, SType

// A record's key with its Latin letters folded to lower case: two records
// have equal keys exactly when the key rule finds them equal.
using TFoldedKey = std::pair<QString, QString>;
TFoldedKey ComponentKey(const TZVSoilComponent& c);  // SName, SBreeder
TFoldedKey ElementKey(const TZVElement& e);          // EName, EGroup
TFoldedKey NameKey(const TZVSoilComponent& r);       // SName: systems and waters
TFoldedKey StuffKey(const TZVStuff& s);              // SName, SType

// The rows of a table by their records' keys, for a merge that looks many
// records up: built with one scan, it answers as the find operation of the
// kind does (the first row with the key, hidden rows included), and learns
// each row the merge appends. Rows must not be deleted or moved, nor keys
// changed other than in the case of their Latin letters, while it is used.
template <class T>
class TRowKeyIndex {
 public:
  using TKeyOf = TFoldedKey (*)(const T&);
  TRowKeyIndex(const TGridModel& grid, TKeyOf keyOf) : m_keyOf(keyOf) {
    m_rows.reserve(grid.RowCount());
    for (int row = 0; row < grid.RowCount(); ++row)
      if (const auto rec = grid.CellObjectAs<T>(1, row)) Appended(row, *rec);
  }
  // The first row whose record has the key of `rec`; -1 when none.
  int Find(const T& rec) const { return m_rows.value(m_keyOf(rec), -1); }
  // A row added at the end of the table, holding `rec`.
  void Appended(int row, const T& rec) {
    const TFoldedKey key = m_keyOf(rec);
    if (!m_rows.contains(key)) m_rows.insert(key, row);
  }

 private:
  TKeyOf m_keyOf;
  QHash<TFoldedKey, int> m_rows;
};

using TComponentRowIndex = TRowKeyIndex<TZVSoilComponent>;
