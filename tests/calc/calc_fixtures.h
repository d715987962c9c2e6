#pragma once
// Short forms of the shared builders for the records, the overdose inspector
// and the tables the score and the comparison trees read.
#include <QString>
#include <initializer_list>
#include <utility>

#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "grid/table_columns.h"
#include "model/unt_types_consts.h"
#include "support/test_support.h"

namespace calcfix {

struct El {
  const char* name;
  const char* value;
  const char* group = nullptr;  // the name when not given
  long double factor = 0;
};

inline TZVElementPtr MakeElement(const El& e) {
  return MakeEntry(Q(e.name), Q(e.group ? e.group : e.name), Q(e.value), e.factor);
}

inline TZVSoilComponentPtr MakeComponent(std::initializer_list<El> elements, const char* dose = "",
                                         const char* name = "") {
  AZVElement entries;
  for (const El& e : elements) entries.push_back(MakeElement(e));
  return MakeRecord(Q(name), {}, std::move(entries), Q(dose));
}

inline TZVStuffPtr MakeStuff(std::initializer_list<TZVSoilComponentPtr> components) {
  return ::MakeStuff({}, {}, components);
}

// The overdose inspector: a header item, then one spin item per limit whose
// object is an element with that symbol.
inline void FillOverdose(TInspectorModel& m, std::initializer_list<std::pair<const char*, double>> limits) {
  m.Clear();
  const int head = m.AddText(Q("Превышение дозы E на n-%"), QString());
  for (const auto& [name, value] : limits) {
    const int i = m.AddSpin(Q(name), value, 0, 100, 1, head);
    m.SetObject(i, MakeElement({name, "0"}));
  }
}

// Element table rows: (group, symbol).
inline void FillElements(TGridModel& elements, std::initializer_list<std::pair<const char*, const char*>> rows) {
  elements.ClearRows();
  for (const auto& [group, symbol] : rows) {
    const int r = elements.AddRow();
    elements.SetCellObject(ElementsCol::Group, r, MakeElement({symbol, "", group}));
    elements.SetCellText(ElementsCol::Group, r, Q(group));
    elements.SetCellText(ElementsCol::Name, r, Q(symbol));
  }
}

// A component-table row: use mark, record and dose.
inline int AddComponentRow(TGridModel& grid, const TZVSoilComponentPtr& c, bool checked, double dose,
                           bool hidden = false) {
  const int r = AddRecordRow(grid, c);
  grid.SetCellBool(ComponentsCol::Use, r, checked);
  grid.SetCellFloat(ComponentsCol::Dose, r, dose);
  if (hidden) grid.SetRowHidden(r, true);
  return r;
}

// The worked example: allowances, system, water and the three components.
inline void WorkedOverdose(TInspectorModel& m) {
  FillOverdose(m, {{"N", 20}, {"P", 10}, {"K", 10}, {"Ca", 30}, {"Mg", 30}, {"S", 30}, {"Fe", 100}});
}
inline TZVSoilComponentPtr WorkedSystem() {
  return MakeComponent({{"N", "200"}, {"P", "50"}, {"K", "200"}, {"Ca", "160"}, {"Mg", "50"}, {"S", "70"}, {"Fe", "2"}});
}
inline TZVSoilComponentPtr WorkedWater() { return MakeComponent({{"Ca", "20"}, {"Cl", "10"}}); }
inline TZVSoilComponentPtr WorkedA(const char* dose = "1") {
  return MakeComponent({{"N", "15"}, {"Ca", "18"}}, dose, "A");
}
inline TZVSoilComponentPtr WorkedB(const char* dose = "0,2") {
  return MakeComponent({{"P2O5", "52", "P", 0.4364L}, {"K2O", "34", "K", 0.8301L}}, dose, "B");
}
inline TZVSoilComponentPtr WorkedC(const char* dose = "0,5") {
  return MakeComponent({{"K", "40"}, {"S", "16"}}, dose, "C");
}

}  // namespace calcfix
