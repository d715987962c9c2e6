/*
 * Finds or creates element records in the element table and arranges the rebuild of waters and
 * systems that follows an addition. LookupOrAddElement works on the grid alone. GetElementByName
 * calls it and asks for the rebuild only when a row was added. A nesting counter can postpone that
 * rebuild until the outermost deferral ends.
 */
#include "tables/unt_elements.h"

#include "tables/document.h"
#include "tables/grid_model.h"
#include "tables/table_columns.h"

TZVElementPtr LookupOrAddElement(TGridModel& elements, const QString& symbol, bool* added) {
  for (int row = 0; row < elements.RowCount(); ++row) {
    // A row counts only if its symbol matches and its group cell holds a TZVElement. A matching
    // row without an object is passed over, so the search can end in a second row with the same
    // symbol.
    if (elements.CellText(ElementsCol::Name, row) == symbol) {
      if (auto e = elements.CellObjectAs<TZVElement>(ElementsCol::Group, row)) {
        if (added) *added = false;
        return e;
      }
    }
  }
  auto e = std::make_shared<TZVElement>();
  e->EName = symbol;
  e->EFactor = 0;
  e->EGroup = DeriveElementGroup(symbol);
  // The object goes into the group column, the column the look-up reads back.
  const int row = elements.AddRow();
  elements.SetCellObject(ElementsCol::Group, row, e);
  elements.SetCellText(ElementsCol::Group, row, e->EGroup);
  elements.SetCellText(ElementsCol::Name, row, e->EName);
  elements.SetCellText(ElementsCol::Desc, row, QString());
  elements.SetCellFloat(ElementsCol::Factor, row, 0);
  if (added) *added = true;
  return e;
}

TZVElementPtr TDocument::GetElementByName(const QString& symbol) {
  bool added = false;
  TZVElementPtr e = LookupOrAddElement(nxtgrdElements, symbol, &added);
  if (added) ReloadSystemsAndWaters();
  return e;
}

void TDocument::ReloadSystemsAndWaters() {
  // Inside any deferral scope the request is only remembered, so repeated requests collapse into
  // one rebuild.
  if (m_deferDepth > 0) {
    m_rebuildPending = true;
    return;
  }
  m_rebuildPending = false;
  RebuildSystemsAndWatersFromMemory();
}

void TDocument::BeginDeferRebuild() { ++m_deferDepth; }

void TDocument::EndDeferRebuild() {
  // Only the outermost end rebuilds, and an end at depth 0 is ignored. Example: Begin, Begin, a
  // request, End leaves depth 1 and nothing runs; the second End runs one rebuild.
  if (m_deferDepth > 0 && --m_deferDepth == 0 && m_rebuildPending) ReloadSystemsAndWaters();
}

void TDocument::RebuildSystemsAndWatersFromMemory() {}
