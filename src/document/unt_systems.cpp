/*
 * Fills the element tree beside the systems list, keeps the narrow list (nxtgrdSystems) and the
 * wide table (nxtgrdSystems2) in step, rebuilds the wide table and the three system combos, and
 * runs the add, edit and delete commands. The two grids are linked only by their Uid columns.
 * BuildSystemGrid sets each Uid to the list row's index, so after rows are added or removed the
 * wide table must be rebuilt before the Uid lookups are used. Each command, on success, refills
 * the combos, rebuilds the wide table and refreshes the comparison views.
 */
#include "document/unt_systems.h"

#include "model/unt_strings.h"
#include "document/document.h"
#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "model/prompter.h"
#include "grid/table_columns.h"
#include "document/unt_waters.h"

namespace {

// A new table descriptor is built for each command: the list grid, its name and favourite columns,
// and the system combos, which the shared named-record helpers work on.
TNamedRecordTable SystemTable(TDocument& d) {
  return {d.nxtgrdSystems, SystemsCol::Name, SystemsCol::Favourite, PresentCombos({&d.cbb1, &d.cbb2, d.cbb3.data()})};
}

// Linear scan that returns the first row holding `uid`, or -1. With duplicate uids, later rows are
// never found.
int FindRowByUid(const TGridModel& grid, int uidCol, int uid) {
  for (int row = 0; row < grid.RowCount(); ++row)
    if (grid.CellInt(uidCol, row) == uid) return row;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- element tree

void AddSystemElementGroupRow(TGridModel& tree, const TZVElement& element) {
  // A group row is added only when no row already has exactly the same text, so many elements of
  // one group give one bold, collapsed group row.
  for (int row = 0; row < tree.RowCount(); ++row)
    if (tree.CellText(SystemElementsCol::Element, row) == element.EGroup) return;
  const int row = tree.AddRow();
  tree.SetCellText(SystemElementsCol::Element, row, element.EGroup);
  tree.SetCellBold(SystemElementsCol::Element, row, true);
  tree.SetCellBool(SystemElementsCol::IsGroup, row, true);
  tree.SetRowExpanded(row, false);
}

void AddSystemElementRow(TGridModel& tree, const TZVElement& entry) {
  // Entries without a group are dropped, because no group row could hold them.
  if (entry.EGroup.isEmpty()) return;
  int group = -1;
  for (int row = 0; row < tree.RowCount(); ++row) {
    const QString text = tree.CellText(SystemElementsCol::Element, row);
    // Unlike the exact comparison above, the group is found by SameKey. The first row with
    // non-empty matching text wins.
    if (!text.isEmpty() && SameKey(text, entry.EGroup)) {
      group = row;
      break;
    }
  }
  if (group < 0) return;
  Extended amount = 0;
  // A value that does not parse adds 0 to the sum but still appears as typed in the child row. For
  // example, entries "2", "x" and "3" in one group give GroupSum 0→2→2→5, and the group's Amount
  // cell shows 5.
  if (!TryTextToFloat(entry.EValue, amount)) amount = 0;
  const double total = tree.CellFloat(SystemElementsCol::GroupSum, group) + double(amount);
  tree.SetCellFloat(SystemElementsCol::GroupSum, group, total);
  tree.SetCellText(SystemElementsCol::Amount, group, FloatToStrG12(total));
  const int child = tree.AddChildRow(group);
  tree.SetCellText(SystemElementsCol::Element, child, entry.EName);
  tree.SetCellText(SystemElementsCol::Amount, child, entry.EValue);
}

void TDocument::ShowSelectedSystemElements(bool listHasFocus) {
  nxtgrdSystemElements.BeginUpdate();
  nxtgrdSystemElements.ClearRows();
  // Group rows come from the element table before any entries are added, so an entry whose group
  // is not in that table finds no row and is skipped.
  for (int row = 0; row < nxtgrdElements.RowCount(); ++row)
    if (auto e = nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row))
      AddSystemElementGroupRow(nxtgrdSystemElements, *e);
  const int sel = nxtgrdSystems.SelectedRow();
  if (sel >= 0) {
    if (auto rec = nxtgrdSystems.CellObjectAs<TZVSoilComponent>(SystemsCol::Name, sel))
      for (const auto& entry : rec->SElements)
        if (entry) AddSystemElementRow(nxtgrdSystemElements, *entry);
  }
  nxtgrdSystemElements.EndUpdate();
  // The wide table's selection follows the list's selection only when the list has focus, and the
  // two are matched by uid.
  if (listHasFocus && sel >= 0) {
    const int wide = FindRowByUid(nxtgrdSystems2, Systems2Col::Uid, nxtgrdSystems.CellInt(SystemsCol::Uid, sel));
    if (wide >= 0) nxtgrdSystems2.SetSelectedRow(wide);
  }
}

bool TDocument::SelectSystemFromWideRow(int row) {
  // Returns false, with nothing selected, for a row out of range or a uid that no list row holds.
  if (row < 0 || row >= nxtgrdSystems2.RowCount()) return false;
  const int list = FindRowByUid(nxtgrdSystems, SystemsCol::Uid, nxtgrdSystems2.CellInt(Systems2Col::Uid, row));
  if (list < 0) return false;
  nxtgrdSystems.SetSelectedRow(list);
  return true;
}

// ---------------------------------------------------------------- favourites

void TDocument::SystemsCellClick(int col, int row, bool listHasFocus) {
  // Only a click in the favourite column toggles the mark. When the flag is set, the new image is
  // copied to every wide row with the same uid.
  if (col != SystemsCol::Favourite || row < 0 || row >= nxtgrdSystems.RowCount()) return;
  nxtgrdSystems.ToggleFavourite(SystemsCol::Favourite, row);
  if (!listHasFocus) return;
  const int uid = nxtgrdSystems.CellInt(SystemsCol::Uid, row);
  const int image = nxtgrdSystems.CellInt(SystemsCol::Favourite, row);
  for (int r = 0; r < nxtgrdSystems2.RowCount(); ++r)
    if (nxtgrdSystems2.CellInt(Systems2Col::Uid, r) == uid) nxtgrdSystems2.SetCellInt(Systems2Col::Favourite, r, image);
}

void TDocument::Systems2CellClick(int col, int row, bool wideHasFocus) {
  // This mirrors SystemsCellClick in the other direction, from the wide table to the list.
  if (col != Systems2Col::Favourite || row < 0 || row >= nxtgrdSystems2.RowCount()) return;
  nxtgrdSystems2.ToggleFavourite(Systems2Col::Favourite, row);
  if (!wideHasFocus) return;
  const int uid = nxtgrdSystems2.CellInt(Systems2Col::Uid, row);
  const int image = nxtgrdSystems2.CellInt(Systems2Col::Favourite, row);
  for (int r = 0; r < nxtgrdSystems.RowCount(); ++r)
    if (nxtgrdSystems.CellInt(SystemsCol::Uid, r) == uid) nxtgrdSystems.SetCellInt(SystemsCol::Favourite, r, image);
}

// ---------------------------------------------------------------- wide table, combos

void BuildSystemGrid(const TGridModel& elements, TGridModel& systems, TGridModel& systems2) {
  systems2.BeginUpdate();
  systems2.ClearRows();
  RebuildGroupColumns(elements, systems2, Systems2Col::FirstGroup);
  TGroupCells cells(systems2, Systems2Col::FirstGroup);
  for (int i = 0; i < systems.RowCount(); ++i) {
    // The Uid is rewritten to the row index in both grids on every rebuild, which keeps uids
    // unique and in line with the current rows.
    systems.SetCellInt(SystemsCol::Uid, i, i);
    const int row = systems2.AddRow();
    systems2.SetCellText(Systems2Col::Name, row, systems.CellText(SystemsCol::Name, i));
    systems2.SetCellInt(Systems2Col::Uid, row, i);
    systems2.SetCellInt(Systems2Col::Favourite, row, systems.CellInt(SystemsCol::Favourite, i));
    if (auto rec = systems.CellObjectAs<TZVSoilComponent>(SystemsCol::Name, i)) cells.Fill(systems2, row, *rec);
  }
  systems2.EndUpdate();
}

std::vector<TComboItem> SystemComboItems(const TGridModel& systems) {
  std::vector<TComboItem> items;
  items.reserve(size_t(systems.RowCount()));
  for (int row = 0; row < systems.RowCount(); ++row) {
    const TObjectRef obj = systems.CellObject(SystemsCol::Name, row);
    const auto rec = std::dynamic_pointer_cast<TZVSoilComponent>(obj);
    // The combo text is the record's SName when the cell holds a record, otherwise the cell text.
    // The cell object goes along with the item.
    items.push_back(TComboItem{rec ? rec->SName : systems.CellText(SystemsCol::Name, row),
                               systems.CellInt(SystemsCol::Favourite, row), obj});
  }
  return items;
}

void TDocument::RebuildSystemGrid() { BuildSystemGrid(nxtgrdElements, nxtgrdSystems, nxtgrdSystems2); }

void TDocument::FillSystemCombos() {
  const std::vector<TComboItem> items = SystemComboItems(nxtgrdSystems);
  for (TComboModel* c : PresentCombos({&cbb1, &cbb2, cbb3.data()})) RefillComboKeepingRecord(*c, items, -1);
}

// ---------------------------------------------------------------- commands

void TDocument::AddNewSystem(IRecordEditor& editor) {
  TNamedRecordTable table = SystemTable(*this);
  if (!AddNamedRecord(editor, nxtgrdElements, table, QStringLiteral("Новая система питания"))) return;
  FillSystemCombos();
  RebuildSystemGrid();
  RefreshCompareViews(false);
}

void TDocument::EditSelectedSystem(IRecordEditor& editor) {
  TNamedRecordTable table = SystemTable(*this);
  if (!EditSelectedNamedRecord(editor, nxtgrdElements, table, QStringLiteral("Изменить систему питания"))) return;
  FillSystemCombos();
  RebuildSystemGrid();
  RefreshCompareViews(false);
}

void TDocument::DeleteSelectedSystem(IPrompter& prompter) {
  TNamedRecordTable table = SystemTable(*this);
  if (!DeleteSelectedNamedRecord(prompter, table, QStringLiteral("Удалить выбранную систему питания ?"))) return;
  // The combos are refilled before the rebuild, and the element tree is cleared because the
  // deleted system's entries no longer belong to any row.
  FillSystemCombos();
  nxtgrdSystemElements.ClearRows();
  RebuildSystemGrid();
  RefreshCompareViews(false);
}
