#pragma once
// Waters and the record flow they share with the nutrition systems: the
// dialog's item list, the record built from it, the element-group columns
// and the combos that keep their record across refills.
#include <QHash>
#include <QString>
#include <initializer_list>
#include <vector>

#include "model/unt_colors.h"
#include "model/unt_types_consts.h"
#include "grid/combo_model.h"

class IPrompter;
class TGridModel;
class TInspectorModel;

// Runs the water / nutrition-system dialog: window title, OK caption and the
// name field as given, `items` as the inspector's items (built by the caller).
// On OK (its checks passed) `name` holds the field's text as typed, the items
// hold the values entered, and it returns true; otherwise false.
class IRecordEditor {
 public:
  virtual ~IRecordEditor() = default;
  virtual bool Execute(const QString& title, const QString& okCaption, QString& name, TInspectorModel& items) = 0;
};

// Texts of the dialog's item list.
inline const QString kRecordItemsHeading = QStringLiteral("Элементы");
inline const QString kRecordItemSuffix = QStringLiteral("мг/литр");
inline constexpr double kRecordItemMax = 100000000;
inline constexpr double kRecordItemStep = 0.1;

// The item list of the dialog: the heading "Элементы", then one spin item per
// group head of the element table (in row order, one per group), each
// referring to its element-table element. With a record, every entry it
// holds is shown and holds its amount: the first entry of a head's symbol
// (Latin letters without case) in the head's item, each other entry in an
// item of its own captioned with its symbol, under its group's head item or,
// when its group has no head, under the heading. Such an item refers to the
// element-table element of the entry's symbol (the entry itself when there
// is none).
void BuildRecordItems(const TGridModel& elements, TInspectorModel& items, const TZVSoilComponent* record = nullptr);
// A new record named `name` with one entry per spin item whose value text is
// not "0" (fields from the item's element, EValue the value text), in item
// order.
TZVSoilComponentPtr MakeRecordFromItems(const QString& name, const TInspectorModel& items);

// Removes the columns from `firstGroupCol` on and appends one number column
// per group head of the element table, captioned with the group symbol.
void RebuildGroupColumns(const TGridModel& elements, TGridModel& grid, int firstGroupCol);
// Writes the record's amount of each group column's caption into that row
// (the entry's value as a number, 0 when absent or not a number).
void FillGroupCells(TGridModel& grid, int row, int firstGroupCol, const TZVSoilComponent& record);
// FillGroupCells for many rows of one table: the columns are looked at once,
// and each row then takes one pass over its record's entries.
class TGroupCells {
 public:
  TGroupCells(const TGridModel& grid, int firstGroupCol);
  void Fill(TGridModel& grid, int row, const TZVSoilComponent& record);

 private:
  int m_first;
  QHash<QString, std::vector<int>> m_columns;  // symbol, Latin letters lower-cased
  std::vector<double> m_values;
  std::vector<bool> m_found;
};

// The water table's group columns and their values for every row, from
// the element table (TDocument::RebuildWaterGrid on any water table).
void BuildWaterGrid(const TGridModel& elements, TGridModel& waters);

// Background of a cell of the water table and of the wide system table,
// outside the selected row: striped by the column's index.
inline TColor ColumnStripeColor(int col) { return (col % 2) ? TColor(0xEAEAEA) : TColor(0xF4F4F4); }

// Caption of item 0 of the water combos: no water.
inline const QString kNoWaterCaption = QStringLiteral("(N\\A)");

// The items of a water combo: "(N\A)" without a record, then one item per
// row of the water table: its name, its favourite image, its record.
std::vector<TComboItem> WaterComboItems(const TGridModel& waters);

// Refills a combo and keeps the record that was selected (identity). When
// that record is gone, `indexWhenGone` is selected (-1: none). A selected
// item without a record (the water combos' "(N\A)") stays selected when the
// new list still starts with such an item there.
void RefillComboKeepingRecord(TComboModel& combo, std::vector<TComboItem> items, int indexWhenGone);
// Items that refer to `from` refer to `to` afterwards (a record replaced by
// an edit stays selected).
void ReplaceComboData(TComboModel& combo, const TObjectRef& from, const TObjectRef& to);

// The combos among `combos` that exist (the solution dialog's may not yet).
std::vector<TComboModel*> PresentCombos(std::initializer_list<TComboModel*> combos);

// A table of element records by name, the waters or the nutrition systems:
// the record in the name column, a favourite image column, and the combos
// that list the records.
struct TNamedRecordTable {
  TGridModel& Grid;
  int NameCol;
  int FavouriteCol;
  std::vector<TComboModel*> Combos;
};
// The record dialog's commands on such a table, before the caller refills
// its combos and rebuilds its group columns; each returns whether the table
// changed. Add: a new record from the dialog (`okCaption` "Создать") as the
// last row, favourite image normal. Edit: the selected row's record shown
// and replaced by a new one (its row found again by identity), the combos
// referring to the new record. Delete: the selected row, once the user
// confirms `question`.
bool AddNamedRecord(IRecordEditor& editor, const TGridModel& elements, TNamedRecordTable& table,
                    const QString& title);
bool EditSelectedNamedRecord(IRecordEditor& editor, const TGridModel& elements, TNamedRecordTable& table,
                             const QString& title);
bool DeleteSelectedNamedRecord(IPrompter& prompter, TNamedRecordTable& table, const QString& question);
