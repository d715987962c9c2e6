#pragma once
// Waters and the water combos' item list for the combo tests.
#include <memory>
#include <vector>

#include "grid/combo_model.h"
#include "support/test_support.h"

inline TZVSoilComponentPtr Water(const char* name) { return MakeRecord(Q(name)); }

// The water combos' list: "(N\A)" first, then one item per water.
inline std::vector<TComboItem> WaterItems(const std::vector<TZVSoilComponentPtr>& waters) {
  std::vector<TComboItem> items{{Q("(N\\A)"), -1, nullptr}};
  for (const auto& w : waters) items.push_back({w->SName, 6, w});
  return items;
}
