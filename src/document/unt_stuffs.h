#pragma once
// The solutions table: the dialogs of the solution commands and the rules
// they share. The commands (creating, editing and deleting solutions,
// keeping their component copies in step with the component table, the
// quick solution from the used components, and what shows the selected
// solution) are TDocument methods, defined in unt_stuffs.cpp.
#include <QString>
#include <memory>
#include <vector>

#include "model/unt_types_consts.h"

class TDocument;
class TGridModel;
class TCheckedComboModel;
class IPrompter;

// ---- the solution editor dialog ----

// What one opening of the solution dialog shows and what the user typed.
struct TStuffDlgRequest {
  bool EditMode = false;
  QString Caption;    // window title: "Новый раствор" / "Изменить раствор"
  QString OkCaption;  // btnOk: "Создать" / "Применить"
  QString Name;       // edtStuffName: in as shown, out as typed (not trimmed)
  QString Type;       // edtStuffType: in as shown, out as typed
};

// The solution dialog as the solution commands see it. Before Execute the
// command fills ComponentGrid (columns of ComponentsCol: use unticked, dose 0,
// the cell object of column Use the very record of the main table's row,
// search marks cleared; in edit mode each component of the solution ticks
// one row with its dose, and one that has no row in the table gets a ticked
// row of its own after them), empties ComponentElements and fills BrandCombo
// from the main window's brand checks. Execute shows the dialog modally with the
// request's captions, name and type; on OK it writes the typed name and type
// back and returns true (the dialog's own check has passed). After OK the
// command reads the ticked rows and doses of ComponentGrid.
class IStuffEditor {
 public:
  virtual ~IStuffEditor() = default;
  virtual TGridModel& ComponentGrid() = 0;        // nxtgrdComponents2
  virtual TGridModel& ComponentElements() = 0;    // nxtgrdComponentElements2
  virtual TCheckedComboModel& BrandCombo() = 0;   // the dialog's JvCheckedComboBoxBreeders
  virtual bool Execute(TStuffDlgRequest& request) = 0;
};

// ---- the quick solution dialog ----

struct TFastStuffRequest {
  QString Caption;          // "Новый раствор"
  QString ComponentsCount;  // LabelComponentsCount
  QString ElementsCount;    // LabelElementsCount
  QString Name;             // edtStuffName: in empty, out as typed
  QString Type;             // edtStuffType: in empty, out as typed
};

class IFastStuffEditor {
 public:
  virtual ~IFastStuffEditor() = default;
  // Shows the dialog modally; true when it closed with OK (its check passed).
  virtual bool Execute(TFastStuffRequest& request) = 0;
};

// The quick solution dialog's check on "Создать": an empty name (no character
// at all; a blank is a name) is refused with "Не указано название раствора!".
bool FastStuffNameAccepted(const QString& name, IPrompter& prompter);

// ---- the rules of the commands ----

// The dose as a solution stores it: the general 15-digit float text with the
// program's decimal separator (1.5 gives "1,5").
QString StuffDoseText(Extended dose);

// Number of distinct element groups (Latin letters without case, the empty
// group counting as one) over all components of the solution.
int CountStuffElementGroups(const TZVStuff& stuff);

// Columns 1 to 4 of a solution row (the record, name, type, number of
// components); column 4 holds `elements`.
void WriteStuffRow(TGridModel& grid, int row, const TZVStuffPtr& stuff, int elements);
// A new row at the end with those cells and a new id; returns its index.
int AppendStuffRow(TGridModel& grid, const TZVStuffPtr& stuff, int elements);
// After the component copies of the solutions in `rows` of nxtgrdStuffs
// changed (a component renamed or deleted, an element deleted): their
// numbers of components and elements, and, when the selected solution is
// among them, its components (the one selected among them kept, with its
// elements, while it is still there) and the comparison with their labels.
void RefreshChangedStuffs(TDocument& d, const std::vector<int>& rows);

// Caption of the per-litres dose column: "г. мл./" + litres + " литр.".
QString CalcLitersCaption(double litres);
