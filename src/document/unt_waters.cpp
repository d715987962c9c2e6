/*
 * Implements the record flow that waters and nutrition systems share, plus the document's water
 * commands. A water command wraps the water table in a TNamedRecordTable and runs the add, edit or
 * delete helper. Only when that helper reports a change does it refill the water combos, rebuild
 * the group columns and refresh the compare views. The dialog's items come from BuildRecordItems
 * over the element table, and MakeRecordFromItems turns them back into a new record object, so an
 * edit swaps the record rather than changing it. ReplaceComboData then points combo items at the
 * new object. TGroupCells matches group columns to record entries by lower-cased symbol and writes
 * one number per column.
 */
#include "document/unt_waters.h"

#include <algorithm>

#include "model/unt_strings.h"
#include "document/document.h"
#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "model/prompter.h"
#include "grid/table_columns.h"
#include "document/unt_elements.h"

namespace {

const QString kCreateCaption = QStringLiteral("Создать");
const QString kApplyCaption = QStringLiteral("Применить");

// Only spin items carry an element. The heading and items of any other kind give null, and so does
// an item whose object is not a TZVElement. MakeRecordFromItems skips every null.
TZVElementPtr ItemElement(const TInspectorModel& items, int k) {
  const TInspectorItem& it = items.Item(k);
  if (it.Kind != TInspectorItemKind::Spin) return nullptr;
  return std::dynamic_pointer_cast<TZVElement>(it.Object);
}

// A value text that does not parse counts as 0, so a malformed amount shows as 0 in the group
// cells instead of stopping the fill.
double AmountOf(const TZVElement& entry) {
  Extended v = 0;
  return TryTextToFloat(entry.EValue, v) ? double(v) : 0.0;
}

}  // namespace

// Keeps the given order and drops null pointers: {&a, nullptr, &c} gives {&a, &c}.
std::vector<TComboModel*> PresentCombos(std::initializer_list<TComboModel*> combos) {
  std::vector<TComboModel*> out;
  for (TComboModel* c : combos)
    if (c) out.push_back(c);
  return out;
}

// The item list is built without a record, so every item starts at the spin's initial 0. If the
// dialog is cancelled, the table is left unchanged.
bool AddNamedRecord(IRecordEditor& editor, const TGridModel& elements, TNamedRecordTable& table,
                    const QString& title) {
  TInspectorModel items;
  BuildRecordItems(elements, items);
  QString name;
  if (!editor.Execute(title, kCreateCaption, name, items)) return false;
  const TZVSoilComponentPtr rec = MakeRecordFromItems(name, items);
  const int row = table.Grid.AddRow();
  // The record is stored as the name cell's object. Edit, delete and the combos find the row
  // through this object.
  table.Grid.SetCellObject(table.NameCol, row, rec);
  table.Grid.SetCellText(table.NameCol, row, name);
  // A new row starts with the normal image. ToggleFavourite switches it later.
  table.Grid.SetCellInt(table.FavouriteCol, row, kNormalImage);
  return true;
}

bool EditSelectedNamedRecord(IRecordEditor& editor, const TGridModel& elements, TNamedRecordTable& table,
                             const QString& title) {
  // Returns false when no row is selected (-1) and, just below, when the selected row holds no
  // record.
  const int row = table.Grid.SelectedRow();
  if (row < 0) return false;
  const auto old = table.Grid.CellObjectAs<TZVSoilComponent>(table.NameCol, row);
  if (!old) return false;
  TInspectorModel items;
  BuildRecordItems(elements, items, old.get());
  QString name = old->SName;
  if (!editor.Execute(title, kApplyCaption, name, items)) return false;
  // The row is looked up again by the old record's identity instead of reusing `row`. A row that
  // moved while the dialog was open is still the one updated, and a record that is gone by then
  // turns the edit into a no-op.
  const int at = table.Grid.FindRowByObject(table.NameCol, old.get());
  if (at < 0) return false;
  // A new record object replaces the old one. The old object is left with its pre-edit values for
  // anything that still holds it.
  const TZVSoilComponentPtr rec = MakeRecordFromItems(name, items);
  table.Grid.SetCellObject(table.NameCol, at, rec);
  table.Grid.SetCellText(table.NameCol, at, name);
  // Combos keep their selection by record identity. Without this repointing, a combo item would
  // still hold the replaced record, and a later refill would find no matching item.
  for (TComboModel* c : table.Combos) ReplaceComboData(*c, old, rec);
  return true;
}

bool DeleteSelectedNamedRecord(IPrompter& prompter, TNamedRecordTable& table, const QString& question) {
  const int row = table.Grid.SelectedRow();
  if (row < 0) return false;
  const TObjectRef rec = table.Grid.CellObject(table.NameCol, row);
  if (!prompter.Confirm(question)) return false;
  // A row without a record falls back to the index that was selected before the prompt.
  const int at = rec ? table.Grid.FindRowByObject(table.NameCol, rec.get()) : row;
  if (at < 0) return false;
  table.Grid.DeleteRow(at);
  return true;
}

// ---------------------------------------------------------------- shared flow

void BuildRecordItems(const TGridModel& elements, TInspectorModel& items, const TZVSoilComponent* record) {
  items.BeginUpdate();
  items.Clear();
  const int head = items.AddHeading(kRecordItemsHeading);
  items.SetExpandLocked(head, true);

  // Which entries of the record an item already shows.
  const size_t entryCount = record ? record->SElements.size() : 0;
  // `shown` marks each record entry that already has an item, so no entry is added twice across
  // the head loop, the group passes and the final pass. Without a record its size is 0, and every
  // entry loop does nothing.
  std::vector<bool> shown(entryCount, false);
  auto addItem = [&](const QString& caption, const TZVElementPtr& element, const TZVElement* entry, int parent) {
    const int k = items.AddSpin(caption, 0, 0, kRecordItemMax, kRecordItemStep, parent);
    items.SetSuffix(k, kRecordItemSuffix);
    items.SetObject(k, element);
    // Without an entry, the item keeps the spin's initial 0, which MakeRecordFromItems drops.
    if (entry) items.SetValueText(k, entry->EValue);
  };
  // The element an entry stands for: the element table's one of that
  // symbol, else the entry itself.
  auto elementOf = [&elements](const TZVElementPtr& entry) {
    // Matches on the exact name text, unlike the SameKey match used for heads. A row with that
    // name but no element object in the Group column is passed over.
    for (int row = 0; row < elements.RowCount(); ++row)
      if (elements.CellText(ElementsCol::Name, row) == entry->EName)
        if (auto e = elements.CellObjectAs<TZVElement>(ElementsCol::Group, row)) return e;
    return entry;
  };
  // The record's other entries of `group` under the item `parent`.
  auto addOthers = [&](const QString* group, int parent) {
    for (size_t i = 0; i < entryCount; ++i) {
      const TZVElementPtr& entry = record->SElements[i];
      // Null entries are skipped and never marked as shown.
      if (shown[i] || !entry) continue;
      const TZVElementPtr e = elementOf(entry);
      // With a group given, entries of other groups wait for a later head or for the final pass.
      // With null, every remaining entry is taken.
      if (group && e->EGroup != *group) continue;
      shown[i] = true;
      addItem(entry->EName, e, entry.get(), parent);
    }
  };

  for (int row = 0; row < elements.RowCount(); ++row) {
    const auto e = elements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
    // Rows that are not group heads are skipped. So are heads whose group
    // IsElementsInspectorGroupExists already finds among the items, which gives a group only one
    // head item.
    if (!e || !IsGroupHead(*e) || IsElementsInspectorGroupExists(items, e->EGroup)) continue;
    // The head's amount is the record's first entry of its symbol.
    const TZVElement* own = nullptr;
    // Only the first entry with the head's symbol fills the head item. A later entry with the same
    // symbol stays unmarked and gets an item of its own through addOthers.
    for (size_t i = 0; i < entryCount && !own; ++i) {
      const TZVElementPtr& entry = record->SElements[i];
      if (entry && SameKey(entry->EName, e->EName)) {
        own = entry.get();
        shown[i] = true;
      }
    }
    // `k` is the index the head item is about to take, so addOthers nests the group's other
    // entries under it.
    const int k = items.Count();
    // An element with symbol X and description D gives the caption "X - D".
    addItem(e->EName + QStringLiteral(" - ") + e->EDesc, e, own, head);
    addOthers(&e->EGroup, k);
  }
  // Entries of a group without a head.
  addOthers(nullptr, head);
  items.EndUpdate();
}

TZVSoilComponentPtr MakeRecordFromItems(const QString& name, const TInspectorModel& items) {
  auto rec = std::make_shared<TZVSoilComponent>();
  rec->SName = name;
  // Starts at 1 because item 0 is the heading that BuildRecordItems adds first.
  for (int k = 1; k < items.Count(); ++k) {
    const TZVElementPtr e = ItemElement(items, k);
    if (!e) continue;
    const QString value = items.ValueText(k);
    // Only the exact text "0" is dropped. Any other text, even one that reads as zero, makes an
    // entry.
    if (value == QLatin1String("0")) continue;
    auto entry = std::make_shared<TZVElement>();
    // The fields come from the item's element, which is the element-table element when one exists.
    // An edit therefore picks up the element table's current description, factor and group.
    entry->EName = e->EName;
    entry->EDesc = e->EDesc;
    entry->EFactor = e->EFactor;
    entry->EGroup = e->EGroup;
    entry->EValue = value;
    rec->SElements.push_back(std::move(entry));
  }
  return rec;
}

void RebuildGroupColumns(const TGridModel& elements, TGridModel& grid, int firstGroupCol) {
  // Columns are removed from the last one backwards, so the indices still to be removed stay
  // valid.
  for (int col = grid.ColumnCount() - 1; col >= firstGroupCol; --col) grid.RemoveColumn(col);
  for (int row = 0; row < elements.RowCount(); ++row) {
    const auto e = elements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
    if (e && IsGroupHead(*e)) AddGroupNumberColumn(grid, e->EGroup);
  }
}

// Columns are keyed by lower-cased caption. Two columns with the same caption share a key, and
// both get filled. m_values and m_found hold one slot per column from firstGroupCol on, and none
// when the grid has fewer columns.
TGroupCells::TGroupCells(const TGridModel& grid, int firstGroupCol) : m_first(firstGroupCol) {
  for (int col = firstGroupCol; col < grid.ColumnCount(); ++col)
    m_columns[LowerLatin(grid.Column(col).Caption)].push_back(col);
  m_values.resize(size_t(std::max(0, grid.ColumnCount() - firstGroupCol)));
  m_found.resize(m_values.size());
}

void TGroupCells::Fill(TGridModel& grid, int row, const TZVSoilComponent& record) {
  // The object is reused for every row in BuildWaterGrid, so both arrays are reset before each
  // row.
  std::fill(m_values.begin(), m_values.end(), 0.0);
  std::fill(m_found.begin(), m_found.end(), false);
  // One pass over the entries: each column takes the first entry of its
  // symbol (the look-up of TZVSoilComponent::GetElementByName, whose miss is
  // an entry named "-1" and counts as absent).
  for (const TZVElementPtr& entry : record.SElements) {
    if (!entry) continue;
    const auto it = m_columns.constFind(LowerLatin(entry->EName));
    if (it == m_columns.cend()) continue;
    for (const int col : *it) {
      const size_t k = size_t(col - m_first);
      // m_found makes the first entry of a symbol win. Entries "K" = "12.5" and then "k" = "3"
      // give column "K" the value 12.5.
      if (m_found[k]) continue;
      m_found[k] = true;
      m_values[k] = entry->EName == kNullElementName ? 0.0 : AmountOf(*entry);
    }
  }
  // Every group column is written, so a column without a matching entry gets 0 instead of keeping
  // the previous row's value.
  for (size_t k = 0; k < m_values.size(); ++k) grid.SetCellFloat(m_first + int(k), row, m_values[k]);
}

// Builds the column map on each call. For many rows of one table, TGroupCells builds it once.
void FillGroupCells(TGridModel& grid, int row, int firstGroupCol, const TZVSoilComponent& record) {
  TGroupCells(grid, firstGroupCol).Fill(grid, row, record);
}

void RefillComboKeepingRecord(TComboModel& combo, std::vector<TComboItem> items, int indexWhenGone) {
  const int oldIndex = combo.SelectedIndex();
  const TObjectRef oldData = combo.SelectedData();
  // With Data kept, SetItems selects the item that holds the same record object, or nothing when
  // there is none.
  combo.SetItems(std::move(items), TComboKeep::Data);
  if (oldData) {
    // A record that has disappeared falls back to `indexWhenGone`. FillWaterCombos passes 0, which
    // is the "(N\A)" item.
    if (combo.SelectedIndex() < 0) combo.SetSelectedIndex(indexWhenGone);
  } else if (oldIndex >= 0 && combo.IsValidIndex(oldIndex) && !combo.Data(oldIndex)) {
    combo.SetSelectedIndex(oldIndex);  // "(N\A)" stays chosen
  }
}

void ReplaceComboData(TComboModel& combo, const TObjectRef& from, const TObjectRef& to) {
  // Items are matched by the object behind the reference. A null `from` would match every item
  // without a record, so it returns early.
  if (!from) return;
  for (int k = 0; k < combo.Count(); ++k) {
    if (combo.Data(k) != from) continue;
    // Only Data changes; caption and image are kept. SetItem emits ItemChanged and leaves the
    // selected index alone.
    TComboItem item = combo.Item(k);
    item.Data = to;
    combo.SetItem(k, std::move(item));
  }
}

// ---------------------------------------------------------------- waters

namespace {

// Built fresh for each command over NextGridWater and the water combos that currently exist.
TNamedRecordTable WaterTable(TDocument& d) {
  return {d.NextGridWater, WaterCol::Name, WaterCol::Favourite,
          PresentCombos({&d.cbWater1, &d.cbWater2, d.cbWater3.data()})};
}

}  // namespace

void TDocument::AddNewWater(IRecordEditor& editor) {
  TNamedRecordTable table = WaterTable(*this);
  // Nothing is refilled or rebuilt when the dialog is cancelled or adds nothing.
  if (!AddNamedRecord(editor, nxtgrdElements, table, QStringLiteral("Вода"))) return;
  FillWaterCombos();
  RebuildWaterGrid();
  RefreshCompareViews(false);
}

void TDocument::EditSelectedWater(IRecordEditor& editor) {
  TNamedRecordTable table = WaterTable(*this);
  if (!EditSelectedNamedRecord(editor, nxtgrdElements, table, QStringLiteral("Изменить воду"))) return;
  FillWaterCombos();
  RebuildWaterGrid();
  RefreshCompareViews(false);
}

void TDocument::DeleteSelectedWater(IPrompter& prompter) {
  TNamedRecordTable table = WaterTable(*this);
  // No grid rebuild follows a delete, because removing a row leaves the group columns as they are.
  if (!DeleteSelectedNamedRecord(prompter, table, QStringLiteral("Удалить выбранную воду ?"))) return;
  FillWaterCombos();
  RefreshCompareViews(false);
}

void BuildWaterGrid(const TGridModel& elements, TGridModel& waters) {
  waters.BeginUpdate();
  // Rows are not touched here. Rows whose name cell holds no record keep the initial cells of the
  // new columns.
  RebuildGroupColumns(elements, waters, WaterCol::FirstGroup);
  TGroupCells cells(waters, WaterCol::FirstGroup);
  for (int row = 0; row < waters.RowCount(); ++row) {
    if (auto rec = waters.CellObjectAs<TZVSoilComponent>(WaterCol::Name, row)) cells.Fill(waters, row, *rec);
  }
  waters.EndUpdate();
}

std::vector<TComboItem> WaterComboItems(const TGridModel& waters) {
  std::vector<TComboItem> items;
  items.reserve(size_t(waters.RowCount()) + 1);
  // Item 0 has no image (-1) and no record, which RefillComboKeepingRecord relies on to keep
  // "(N\A)" selected.
  items.push_back(TComboItem{kNoWaterCaption, -1, nullptr});
  for (int row = 0; row < waters.RowCount(); ++row) {
    const TObjectRef obj = waters.CellObject(WaterCol::Name, row);
    const auto rec = std::dynamic_pointer_cast<TZVSoilComponent>(obj);
    // A row without a record object is captioned with its cell text and carries whatever object
    // that cell holds.
    items.push_back(TComboItem{rec ? rec->SName : waters.CellText(WaterCol::Name, row),
                               waters.CellInt(WaterCol::Favourite, row), obj});
  }
  return items;
}

void TDocument::RebuildWaterGrid() { BuildWaterGrid(nxtgrdElements, NextGridWater); }

// Each present combo gets its own copy of the item list. A selection that has disappeared falls
// back to item 0.
void TDocument::FillWaterCombos() {
  const std::vector<TComboItem> items = WaterComboItems(NextGridWater);
  for (TComboModel* c : PresentCombos({&cbWater1, &cbWater2, cbWater3.data()}))
    RefillComboKeepingRecord(*c, items, 0);
}

void TDocument::WaterCellClick(int col, int row) {
  // Clicks outside the favourite column, or on a row out of range, are ignored.
  if (col != WaterCol::Favourite || row < 0 || row >= NextGridWater.RowCount()) return;
  NextGridWater.ToggleFavourite(WaterCol::Favourite, row);
  // The combos are refilled so their images follow the toggled favourite cell.
  FillWaterCombos();
}

// Waters and systems after an element was added: columns, values and combos
// from the records in memory; the rows stay as they are.
void TDocument::RebuildSystemsAndWatersFromMemory() {
  RebuildWaterGrid();
  FillWaterCombos();
  RebuildSystemGrid();
  FillSystemCombos();
}
