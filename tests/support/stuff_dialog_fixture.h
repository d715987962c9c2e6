#pragma once
// The solution dialog's tests share this database: the worked example of the
// match score (system, water, components A, B and C; their mix scores
// 45,14%), a nitrate component "Нитрат кальция", brands, and the main
// component table; plus a scripted component dialog.
#include <QString>
#include <functional>
#include <vector>

#include "calc/calc_fixtures.h"
#include "support/scripted_prompter.h"
#include "document/document.h"
#include "grid/inspector_model.h"
#include "grid/table_columns.h"
#include "document/unt_components.h"

namespace stuffdlg {

// The component dialog, scripted: `answer` plays the user and returns
// whether OK is pressed; without one the dialog is cancelled.
class TScriptedComponentEditor : public IComponentEditor {
 public:
  TInspectorModel items;
  std::function<bool(TScriptedComponentEditor&, QString& name, QString& brand)> answer;
  int uses = 0;

  TInspectorModel& Items() override { return items; }
  bool Execute(const TComponentDlgRequest& request, QString& name, QString& brand) override {
    ++uses;
    name = request.Name;
    brand = request.Brand;
    return answer && answer(*this, name, brand);
  }
  void Set(const char* symbol, const char* text) {
    for (int i = 0; i < items.Count(); ++i)
      if (const auto e = std::dynamic_pointer_cast<TZVElement>(items.Item(i).Object); e && e->EName == Q(symbol))
        items.SetValueText(i, Q(text));
  }
  // The user types this name, brand and these values, then presses OK.
  void Type(const char* name, const char* brand, std::vector<std::pair<const char*, const char*>> values) {
    answer = [name, brand, values](TScriptedComponentEditor& ed, QString& n, QString& b) {
      n = Q(name);
      b = Q(brand);
      for (const auto& [symbol, text] : values) ed.Set(symbol, text);
      return true;
    };
  }
};

inline TZVSoilComponentPtr Branded(TZVSoilComponentPtr c, const char* brand) {
  c->SBreeder = Q(brand);
  return c;
}

// The document of the tests: the worked example's element table, overdose
// limits and main component table (A "Yara", B without brand, C "Haifa",
// "Нитрат кальция" "Yara" favourite), the system and the water.
struct TStuffDlgDatabase {
  TDocument d;
  TZVSoilComponentPtr system = calcfix::WorkedSystem();
  TZVSoilComponentPtr water = calcfix::WorkedWater();
  TZVSoilComponentPtr a = Branded(calcfix::WorkedA(), "Yara");
  TZVSoilComponentPtr b = Branded(calcfix::WorkedB(), "");
  TZVSoilComponentPtr c = Branded(calcfix::WorkedC(), "Haifa");
  TZVSoilComponentPtr nitrate =
      Branded(calcfix::MakeComponent({{"NO3", "10", "N"}, {"Ca", "19"}}, "", "Нитрат кальция"), "Yara");

  TStuffDlgDatabase() {
    calcfix::FillElements(d.nxtgrdElements, {{"N", "N"}, {"N", "NO3"}, {"P", "P"}, {"K", "K"}, {"Ca", "Ca"},
                                             {"Mg", "Mg"}, {"S", "S"}, {"Fe", "Fe"}, {"Cl", "Cl"}});
    calcfix::WorkedOverdose(d.nxtnspctrOverdoseElements);
    for (const auto& r : {a, b, c, nitrate}) {
      const int row = d.nxtgrdComponents.AddRow();
      d.nxtgrdComponents.SetCellObject(ComponentsCol::Use, row, r);
      WriteComponentRow(d.nxtgrdComponents, row, r);
      d.nxtgrdComponents.SetCellInt(ComponentsCol::Favourite, row, r == nitrate ? kFavouriteImage : kNormalImage);
    }
    d.FillBrandCombo(d.nxtgrdComponents, d.JvCheckedComboBoxBreeders, true);
  }

  // The solution command's filling of the dialog's grid: one row per main
  // row, the very record, use unticked and dose 0.
  void FillDialogGrid(TGridModel& grid) const {
    grid.ClearRows();
    for (int row = 0; row < d.nxtgrdComponents.RowCount(); ++row) {
      const auto rec = d.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
      const int r = grid.AddRow();
      grid.SetCellObject(ComponentsCol::Use, r, rec);
      WriteComponentRow(grid, r, rec);
      grid.SetCellInt(ComponentsCol::Favourite, r, d.nxtgrdComponents.CellInt(ComponentsCol::Favourite, row));
    }
  }

  // Systems: "other", then the worked system; waters: "(N\A)", the water.
  void FillCombos(TComboModel& systems, TComboModel& waters) const {
    systems.SetItems({{Q("other"), -1, calcfix::MakeComponent({{"N", "1"}})}, {Q("system"), -1, system}},
                     TComboKeep::Nothing);
    waters.SetItems({{Q("(N\\A)"), -1, nullptr}, {Q("water"), -1, water}}, TComboKeep::Nothing);
  }
};

// The row of the dialog's grid that holds `rec`.
inline int RowOf(const TGridModel& grid, const TZVSoilComponentPtr& rec) {
  return grid.FindRowByObject(ComponentsCol::Use, rec.get());
}

// Ticks the worked mix: A 1, B 0,2, C 0,5.
inline void TickWorkedMix(TGridModel& grid, const TStuffDlgDatabase& db) {
  for (const auto& [rec, dose] : {std::pair{db.a, 1.0}, {db.b, 0.2}, {db.c, 0.5}}) {
    grid.SetCellBool(ComponentsCol::Use, RowOf(grid, rec), true);
    grid.SetCellFloat(ComponentsCol::Dose, RowOf(grid, rec), dose);
  }
}

}  // namespace stuffdlg
