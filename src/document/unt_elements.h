#pragma once
// The element table: look-up of an element by its symbol, the element dialog
// seam, and the group test the inspectors use.
#include <QHash>
#include <QString>

#include "model/unt_types_consts.h"
#include "storage/unt_xml_readers.h"

class TGridModel;
class TInspectorModel;

// The cells of an element-table row from its element: group, symbol,
// description and factor.
void WriteElementRow(TGridModel& elements, int row, const TZVElement& e);

// The symbols of an element table in a hash, so that a look-up does not
// scan the table. The index follows the table: it is built anew when the
// table changed since it was last built (TGridModel::Revision), and keeps
// in step by itself with the rows it appends.
class TElementIndex {
 public:
  explicit TElementIndex(TGridModel& elements) : m_elements(elements) {}

  // The element of the first row whose symbol cell (column 2) equals
  // `symbol` exactly and that holds an element; null when there is none.
  TZVElementPtr Find(const QString& symbol);
  // Find; when there is none, a row is appended with a new element: that
  // symbol, empty name, factor 0 and the group derived from the symbol.
  // `added` tells which happened. How many symbols a file may add, its
  // reader counts before the look-ups run (TReadBudget::TakeSymbol).
  TZVElementPtr FindOrAdd(const QString& symbol, bool* added = nullptr);

 private:
  void Sync();

  TGridModel& m_elements;
  QHash<QString, TZVElementPtr> m_bySymbol;
  quint64 m_revision = 0;
  bool m_built = false;
};

// TElementIndex::FindOrAdd on `elements` for one symbol.
TZVElementPtr LookupOrAddElement(TGridModel& elements, const QString& symbol, bool* added = nullptr);

// The symbol resolver of the readers: FindOrAdd of an index of `elements`
// that lives as long as the resolver.
TElementLookup CachedElementLookup(TGridModel& elements);

// True when an item of `inspector` after its first (the heading) refers to an
// element whose group equals `group` exactly.
bool IsElementsInspectorGroupExists(const TInspectorModel& inspector, const QString& group);

// The fields of the element dialog.
struct TElementFields {
  QString Symbol;  // "Элемент:"
  QString Name;    // "Название:"
  QString Group;   // "Группа:"
  Extended Factor = 0;  // "Оксид фактор:", as stored
};

// Runs the element dialog: shows it with the window title, the OK caption and
// the fields given, modally; on OK (its checks passed) writes what was
// entered back into `fields` and returns true. Cancel returns false. A
// factor the user left as shown comes back exactly as it was given.
class IElementEditor {
 public:
  virtual ~IElementEditor() = default;
  virtual bool Execute(const QString& title, const QString& okCaption, TElementFields& fields) = 0;
};
