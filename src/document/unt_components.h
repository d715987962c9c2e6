#pragma once
// The component table: the component dialog's items and checks, the look-up
// of a component by its key, the element lists, the name search and the
// row colours. The commands that change the table are TDocument methods
// (add, edit, delete, reset, element factors), defined in unt_components.cpp.
#include <QString>
#include <QStringList>
#include <optional>

#include "model/unt_colors.h"
#include "model/unt_types_consts.h"

class IPrompter;
class TGridModel;
class TInspectorModel;

// ---- the component dialog ----

inline const QString kComponentExistsText = QStringLiteral("Компонент с таким названием и брендом уже существует!");
inline const QString kComponentNoNameText = QStringLiteral("Не указано название компонента!");
inline const QString kComponentNoElementsText = QStringLiteral("Не установлено ни одного элемента!");
inline const QString kComponentDeleteText = QStringLiteral("Удалить выбранный компонент ?");

// What the command shows in the dialog.
struct TComponentDlgRequest {
  QString Caption;     // window title
  QString OkCaption;   // caption of btnOk
  QString Name;        // name edit
  QString Brand;       // brand combo's text
  QStringList Brands;  // the brand combo's list
};

// The component dialog as the commands see it. The windows put the real
// dialog behind it; tests script it.
class IComponentEditor {
 public:
  virtual ~IComponentEditor() = default;
  // The spin items of the element percentages; the command rebuilds them
  // before every use.
  virtual TInspectorModel& Items() = 0;
  // Shows the dialog modally. True when it closed with OK (its checks have
  // passed); `name` and `brand` then hold the texts as typed.
  virtual bool Execute(const TComponentDlgRequest& request, QString& name, QString& brand) = 0;
};

// The inspector of the dialog: a read-only root "Элементы" locked expanded,
// under it one spin item per row of the element table (0 to 100, step 0.1,
// suffix "%", referring to the row's element), captioned "EName - EDesc"
// when creating and "EName" when editing. Every spin starts at 0.
void BuildComponentInspector(TInspectorModel& items, const TGridModel& elements, bool createMode);

// The component's percentages into the spin items: each item whose element
// symbol the component has (TZVSoilComponent::GetElementByName) takes that
// entry's value text; the others keep theirs.
void LoadComponentValuesToInspector(TInspectorModel& items, const TZVSoilComponent& component);

enum class TComponentDlgCheck { Ok, NoName, NoElements };
// The check on OK: a name that is blank after trimming, then every spin at
// "0", are reported through the prompter's error message.
TComponentDlgCheck CheckComponentDialog(const QString& name, const TInspectorModel& items, IPrompter& prompter);

// New element entries for every spin item whose value is above 0, in item
// order: symbol, factor and group of the referred element, the value as the
// item shows it, and the description only when `withDesc`.
AZVElement ElementsFromInspector(const TInspectorModel& items, bool withDesc);

// ---- look-ups and lists ----

// The first row other than `skipRow` whose record has this name and brand by
// the key rule; -1 when none. Hidden rows count.
int FindComponentInGrid(const TGridModel& grid, const QString& name, const QString& brand, int skipRow);

// The first row of the element table whose group cell (column 1) equals the
// text exactly; -1 when none.
int FindElementGroupRow(const TGridModel& elements, const QString& group);

// The elements of the record in `row` of `source` into the element list
// `target`, flat or summed by group, sorted by the group's element-table
// row. Nothing happens when `source` has no selected row or `row` holds no
// record. `col` is not used.
void ShowComponentElements(const TGridModel& source, TGridModel& target, int col, int row, bool grouped,
                           const TGridModel& elements);

// ---- name search ----

// Sets the hit mark (column 6) of every visible row from the search text;
// hidden rows keep theirs. An empty text marks nothing.
void MarkComponentSearchMatches(TGridModel& grid, const QString& text);
// Find next: the first visible row after the selected one whose name
// contains the text, wrapping once to row 0; -1 when none.
int FindNextComponent(const TGridModel& grid, const QString& text);

// ---- grid handlers ----

// Background of a component-table cell outside the selected row: zebra,
// checked rows $F0E1D3, search hits $92F1DA in the name column.
std::optional<TColor> ComponentCellColor(const TGridModel& grid, int col, int row);
// A click in the favourite column toggles the star. True when it did.
bool ComponentsCellClick(TGridModel& grid, int col, int row);
// A dose typed in column 5: the text as a number in the dose cell. A text
// that is not a number leaves the cell as it is. True for column 5.
bool ComponentsDoseEdited(TGridModel& grid, int col, int row, const QString& text);

// Cells of a component row from its record: brand, name and element count.
void WriteComponentRow(TGridModel& grid, int row, const TZVSoilComponentPtr& component);
// A new row at the end holding the record, with those cells, unchecked and
// not a favourite; returns its index.
int AppendComponentRow(TGridModel& grid, const TZVSoilComponentPtr& component);
