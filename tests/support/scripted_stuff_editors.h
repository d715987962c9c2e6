#pragma once
// The solution dialog and the quick-solution dialog for tests: each opening is
// recorded, and a queue of steps plays the user's part (an empty queue
// cancels).
#include <deque>
#include <functional>
#include <vector>

#include "grid/checked_combo_model.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "document/unt_stuffs.h"

class TScriptedStuffEditor : public IStuffEditor {
 public:
  // Plays the user on the open dialog (ticks rows, types doses, name and
  // type); returns whether OK was pressed.
  using Step = std::function<bool(TStuffDlgRequest& request, TGridModel& grid)>;
  std::deque<Step> steps;
  std::vector<TStuffDlgRequest> shown;  // the request as the dialog opened
  // The grid's use marks and dose texts as the dialog opened.
  std::vector<std::vector<std::pair<bool, double>>> shownRows;
  TGridModel grid, elements;
  TCheckedComboModel brands;

  TScriptedStuffEditor() {
    SetupComponents2Grid(grid);
    SetupElementListGrid(elements, TElementListGrid::DialogElements);
  }

  TGridModel& ComponentGrid() override { return grid; }
  TGridModel& ComponentElements() override { return elements; }
  TCheckedComboModel& BrandCombo() override { return brands; }
  bool Execute(TStuffDlgRequest& request) override {
    shown.push_back(request);
    std::vector<std::pair<bool, double>> rows;
    for (int r = 0; r < grid.RowCount(); ++r)
      rows.emplace_back(grid.CellBool(ComponentsCol::Use, r), grid.CellFloat(ComponentsCol::Dose, r));
    shownRows.push_back(rows);
    if (steps.empty()) return false;
    Step s = std::move(steps.front());
    steps.pop_front();
    return s(request, grid);
  }

  // A step that sets name and type, ticks the given rows with their doses,
  // then presses OK.
  static Step Enter(const QString& name, const QString& type, std::vector<std::pair<int, double>> doses) {
    return [name, type, doses](TStuffDlgRequest& request, TGridModel& g) {
      request.Name = name;
      request.Type = type;
      for (const auto& [row, dose] : doses) {
        g.SetCellBool(ComponentsCol::Use, row, true);
        g.SetCellFloat(ComponentsCol::Dose, row, dose);
      }
      return true;
    };
  }
};

class TScriptedFastStuffEditor : public IFastStuffEditor {
 public:
  // Each answer is (name, type) typed before OK; an empty queue cancels.
  std::deque<std::pair<QString, QString>> answers;
  std::vector<TFastStuffRequest> shown;

  bool Execute(TFastStuffRequest& request) override {
    shown.push_back(request);
    if (answers.empty()) return false;
    request.Name = answers.front().first;
    request.Type = answers.front().second;
    answers.pop_front();
    return true;
  }
};
