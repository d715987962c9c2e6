#pragma once
// The element table: look-up of an element by its symbol, the element dialog
// seam, and the group test the inspectors use.
#include <QString>

#include "model/unt_types_consts.h"
#include "storage/unt_xml_readers.h"

class TGridModel;
class TInspectorModel;

// The cells of an element-table row from its element: group, symbol,
// description and factor.
void WriteElementRow(TGridModel& elements, int row, const TZVElement& e);

// The element of the first row whose symbol cell (column 2) equals `symbol`
// exactly. When there is none, a row is appended with a new element: that
// symbol, empty name, factor 0 and the group derived from the symbol.
// `added` tells which happened.
TZVElementPtr LookupOrAddElement(TGridModel& elements, const QString& symbol, bool* added = nullptr);

// The symbol resolver of a load's readers: LookupOrAddElement on `elements`,
// remembering each answer. Only for a table that nothing but this look-up
// changes while it is in use (the fresh element table of a load).
TElementLookup CachedElementLookup(TGridModel& elements);

// An element heads its group when its group is its own symbol (exactly).
inline bool IsGroupHead(const TZVElement& e) { return e.EGroup == e.EName; }

// True when an item of `inspector` after its first (the heading) refers to an
// element whose group equals `group` exactly.
bool IsElementsInspectorGroupExists(const TInspectorModel& inspector, const QString& group);

// The fields of the element dialog.
struct TElementFields {
  QString Symbol;  // "Элемент:"
  QString Name;    // "Название:"
  QString Group;   // "Группа:"
  double Factor = 0;  // "Оксид фактор:", two decimals
};

// Runs the element dialog: shows it with the window title, the OK caption and
// the fields given, modally; on OK (its checks passed) writes what was
// entered back into `fields` and returns true. Cancel returns false.
class IElementEditor {
 public:
  virtual ~IElementEditor() = default;
  virtual bool Execute(const QString& title, const QString& okCaption, TElementFields& fields) = 0;
};
