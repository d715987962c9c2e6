/*
 * Keeps the element table and the element entries held by components, waters, systems and solution
 * records in step. A symbol index maps each symbol to the record in its row, and adds a row for an
 * unknown symbol. The document's look-up then rebuilds systems and waters unless a deferral is
 * open. The add, edit and delete operations work on the selected row through the editor and
 * prompter. Each command runs its operation inside the read-limit check, saves the database,
 * rebuilds systems, waters and compare views, and only then rethrows a save failure.
 */
#include "document/unt_elements.h"

#include <QHash>

#include "document/document.h"
#include "document/unt_stuffs.h"
#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "model/prompter.h"
#include "grid/table_columns.h"
#include "model/unt_strings.h"

namespace {

const QString kNewElementTitle = QStringLiteral("Новый элемент");
const QString kEditElementTitle = QStringLiteral("Изменить элемент");
const QString kCreateCaption = QStringLiteral("Создать");
const QString kApplyCaption = QStringLiteral("Применить");

QString ElementExistsText(const QString& symbol) {
  return QStringLiteral("Элемент \"%1\" уже существует").arg(symbol);
}

// The record lives as the object of the group cell, so a row written without SetCellObject yields
// null here.
TZVElementPtr ElementOfRow(const TGridModel& elements, int row) {
  return elements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
}

// First row other than `skipRow` whose symbol equals `symbol` by the key rule.
int FindSymbolRow(const TGridModel& elements, const QString& symbol, int skipRow = -1) {
  for (int row = 0; row < elements.RowCount(); ++row) {
    if (row == skipRow) continue;
    // Duplicates are judged by SameKey on the shown symbol cell, while the index below matches the
    // exact text.
    if (SameKey(elements.CellText(ElementsCol::Name, row), symbol)) return row;
  }
  return -1;
}

// Every record that holds element entries of its own, in the order the
// edit and the delete visit them.
template <class F>
void ForEachSolutionCopy(const TGridModel& stuffs, F&& f) {
  for (int row = 0; row < stuffs.RowCount(); ++row) {
    if (auto stuff = stuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row))
      for (const auto& c : stuff->SComponents)
        if (c) f(*c);
  }
}

// Calls f on the record held in column 1 of each row, skipping rows that hold none.
template <class F>
void ForEachRecord(const TGridModel& grid, F&& f) {
  for (int row = 0; row < grid.RowCount(); ++row)
    if (auto rec = grid.CellObjectAs<TZVSoilComponent>(1, row)) f(*rec);
}

}  // namespace

// Writes only the four visible cells; callers set the row's object themselves, before or after.
void WriteElementRow(TGridModel& elements, int row, const TZVElement& e) {
  elements.SetCellText(ElementsCol::Group, row, e.EGroup);
  elements.SetCellText(ElementsCol::Name, row, e.EName);
  elements.SetCellText(ElementsCol::Desc, row, e.EDesc);
  elements.SetCellFloat(ElementsCol::Factor, row, double(e.EFactor));
}

// Rebuilds the whole map only on first use or after the table's revision has moved, so a run of
// look-ups with no change in between costs one scan.
void TElementIndex::Sync() {
  if (m_built && m_revision == m_elements.Revision()) return;
  m_bySymbol.clear();
  for (int row = 0; row < m_elements.RowCount(); ++row) {
    const auto e = ElementOfRow(m_elements, row);
    const QString symbol = e ? m_elements.CellText(ElementsCol::Name, row) : QString();
    // Rows without a record are left out, and with duplicate symbols the topmost row wins.
    if (e && !m_bySymbol.contains(symbol)) m_bySymbol.insert(symbol, e);
  }
  m_revision = m_elements.Revision();
  m_built = true;
}

// A null pointer when the symbol is unknown.
TZVElementPtr TElementIndex::Find(const QString& symbol) {
  Sync();
  return m_bySymbol.value(symbol);
}

TZVElementPtr TElementIndex::FindOrAdd(const QString& symbol, bool* added) {
  if (TZVElementPtr e = Find(symbol)) {
    if (added) *added = false;
    return e;
  }
  // An unknown symbol gets a new row with factor 0 and the group DeriveElementGroup gives it, and
  // is put in the map before the row exists.
  auto e = std::make_shared<TZVElement>();
  e->EName = symbol;
  e->EFactor = 0;
  e->EGroup = DeriveElementGroup(symbol);
  m_bySymbol.insert(symbol, e);
  const int row = m_elements.AddRow();
  m_elements.SetCellObject(ElementsCol::Group, row, e);
  WriteElementRow(m_elements, row, *e);
  m_revision = m_elements.Revision();  // the new row is in the index already
  if (added) *added = true;
  return e;
}

// Builds a throwaway index, so each call scans the whole table; repeated look-ups should use
// CachedElementLookup.
TZVElementPtr LookupOrAddElement(TGridModel& elements, const QString& symbol, bool* added) {
  return TElementIndex(elements).FindOrAdd(symbol, added);
}

// The lambda shares one index, so look-ups on the same table reuse its map as long as only the
// index adds rows.
TElementLookup CachedElementLookup(TGridModel& elements) {
  auto index = std::make_shared<TElementIndex>(elements);
  return [index](const QString& symbol) { return index->FindOrAdd(symbol); };
}

bool IsElementsInspectorGroupExists(const TInspectorModel& inspector, const QString& group) {
  // Item 0 is never examined; only items whose object is an element count.
  for (int k = 1; k < inspector.Count(); ++k) {
    if (auto e = std::dynamic_pointer_cast<TZVElement>(inspector.Item(k).Object))
      if (e->EGroup == group) return true;
  }
  return false;
}

TZVElementPtr TDocument::GetElementByName(const QString& symbol) {
  // The index is made on first use and then follows the table through its revision.
  if (!m_elementIndex) m_elementIndex = std::make_unique<TElementIndex>(nxtgrdElements);
  bool added = false;
  TZVElementPtr e = m_elementIndex->FindOrAdd(symbol, &added);
  // Only a new element rebuilds systems and waters, which may be deferred.
  if (added) ReloadSystemsAndWaters();
  return e;
}

void TDocument::ReloadSystemsAndWaters() {
  // While a deferral is open the rebuild is only noted, so a batch of adds rebuilds once when the
  // outermost EndDeferRebuild runs.
  if (m_deferDepth > 0) {
    m_rebuildPending = true;
    return;
  }
  m_rebuildPending = false;
  RebuildSystemsAndWatersFromMemory();
}

void TDocument::BeginDeferRebuild() { ++m_deferDepth; }

void TDocument::EndDeferRebuild() {
  // An unmatched End at depth 0 does nothing, and the pending rebuild runs only when the last open
  // deferral closes.
  if (m_deferDepth > 0 && --m_deferDepth == 0 && m_rebuildPending) ReloadSystemsAndWaters();
}

// ---------------------------------------------------------------- operations

void TDocument::AddNewElement(IElementEditor& editor, IPrompter& prompter) {
  TElementFields f;  // empty symbol, name and group, factor 0
  if (!editor.Execute(kNewElementTitle, kCreateCaption, f)) return;
  // A new element's row is added directly; any index catches up on its next look-up because the
  // table's revision moves.
  if (FindSymbolRow(nxtgrdElements, f.Symbol) >= 0) {
    prompter.Information(ElementExistsText(f.Symbol));
    return;
  }
  auto e = std::make_shared<TZVElement>();
  e->EName = f.Symbol;
  e->EDesc = f.Name;
  e->EFactor = f.Factor;
  e->EGroup = f.Group;
  const int row = nxtgrdElements.AddRow();
  nxtgrdElements.SetCellObject(ElementsCol::Group, row, e);
  WriteElementRow(nxtgrdElements, row, *e);
}

void TDocument::EditSelectedElement(IElementEditor& editor, IPrompter& prompter) {
  const int row = nxtgrdElements.SelectedRow();
  if (row < 0) return;
  const TZVElementPtr e = ElementOfRow(nxtgrdElements, row);
  if (!e) return;
  // Base elements are refused before the dialog opens.
  if (IsBaseElement(e->EName)) {
    prompter.Information(QStringLiteral("Данный элемент является базовым, его нельзя редактировать!"));
    return;
  }
  TElementFields f{e->EName, e->EDesc, e->EGroup, e->EFactor};
  const QString oldSymbol = e->EName;
  if (!editor.Execute(kEditElementTitle, kApplyCaption, f)) return;
  // The own row is skipped, so keeping the same symbol is allowed; a clash selects and shows the
  // other row and changes nothing.
  if (const int other = FindSymbolRow(nxtgrdElements, f.Symbol, row); other >= 0) {
    prompter.Information(ElementExistsText(f.Symbol));
    nxtgrdElements.SetSelectedRow(other);
    nxtgrdElements.ScrollToRow(other);
    return;
  }
  // The dialog may have run code that moved rows: find the element again.
  const int at = nxtgrdElements.FindRowByObject(ElementsCol::Group, e.get());
  // The record is changed even when its row was not found again; only the cells are then left
  // unwritten.
  e->EName = f.Symbol;
  e->EDesc = f.Name;
  e->EFactor = f.Factor;
  e->EGroup = f.Group;
  if (at >= 0) WriteElementRow(nxtgrdElements, at, *e);

  // The copies: the first entry with the old symbol takes the new symbol,
  // factor and group; its name and amount stay.
  auto carry = [&](TZVSoilComponent& rec) {
    // Only the first entry with the old symbol is renamed, and an entry whose name is
    // kNullElementName is never touched.
    const TZVElementPtr entry = rec.GetElementByName(oldSymbol);
    if (!entry || entry->EName == kNullElementName) return;
    entry->EName = f.Symbol;
    entry->EFactor = f.Factor;
    entry->EGroup = f.Group;
  };
  ForEachSolutionCopy(nxtgrdStuffs, carry);
  ForEachRecord(nxtgrdComponents, carry);
  ForEachRecord(nxtgrdSystems, carry);
  ForEachRecord(NextGridWater, carry);
}

std::vector<int> TDocument::DeleteSelectedElement(IPrompter& prompter) {
  const int row = nxtgrdElements.SelectedRow();
  if (row < 0) return {};
  const TZVElementPtr e = ElementOfRow(nxtgrdElements, row);
  // Without a record the symbol comes from the row's symbol cell.
  const QString symbol = e ? e->EName : nxtgrdElements.CellText(ElementsCol::Name, row);
  if (IsBaseElement(symbol)) {
    prompter.Information(QStringLiteral("Данный элемент является базовым, его нельзя удалять!"));
    return {};
  }
  // Nothing is removed unless the user confirms.
  if (!prompter.Confirm(QStringLiteral("Удалить выбранный элемент ?"))) return {};
  // True when the record held the symbol.
  auto remove = [&symbol](TZVSoilComponent& rec) {
    const size_t before = rec.SElements.size();
    rec.DeleteElementByName(symbol);
    return rec.SElements.size() != before;
  };
  // Each component that lost an entry gets its element-count cell rewritten.
  for (int r = 0; r < nxtgrdComponents.RowCount(); ++r) {
    const auto rec = nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, r);
    if (rec && remove(*rec))
      nxtgrdComponents.SetCellText(ComponentsCol::Elements, r, QString::number(rec->SElements.size()));
  }
  ForEachRecord(NextGridWater, remove);
  ForEachRecord(nxtgrdSystems, remove);
  std::vector<int> stuffs;  // the solutions whose copies lost an entry
  for (int r = 0; r < nxtgrdStuffs.RowCount(); ++r) {
    bool changed = false;
    if (const auto stuff = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, r))
      for (const auto& c : stuff->SComponents)
        if (c) changed |= remove(*c);
    if (changed) stuffs.push_back(r);
  }
  // The row is found again by its record after the prompts; without a record the selected row
  // index is used.
  const int at = e ? nxtgrdElements.FindRowByObject(ElementsCol::Group, e.get()) : row;
  if (at >= 0) nxtgrdElements.DeleteRow(at);
  return stuffs;
}

// ---------------------------------------------------------------- handlers

namespace {

// An element command's operation, and whether it changed the element table
// (every operation that changes anything does).
std::function<bool()> ElementOperation(TDocument& d, std::function<void()> operation) {
  // Reports a change by comparing the element table's revision before and after, whatever else the
  // operation touched.
  return [&d, operation = std::move(operation)] {
    const quint64 before = d.nxtgrdElements.Revision();
    operation();
    return d.nxtgrdElements.Revision() != before;
  };
}

// An element command's operation that the program could not open again
// once saved is refused.
QString ElementChangeRefusedText(const QString& limit) {
  // The limit's own text goes between the refusal line and the note that nothing changed.
  return QStringLiteral("Изменение элементов не выполнено: программа не смогла бы открыть базу данных с ним.\n%1\n\n"
                        "Элементы и база данных остались как были.")
      .arg(limit);
}

}  // namespace

// The save's failure is held back until systems, waters and compare views are rebuilt, so they
// show the change whether or not the save worked.
void TDocument::AddElementCommand(IElementEditor& editor, IPrompter& prompter) {
  TArchiveMembers checked;
  ChangeWithinReadLimits(true, ElementOperation(*this, [&] { AddNewElement(editor, prompter); }),
                         ElementChangeRefusedText, {}, &checked);
  const std::exception_ptr saveError = SaveAfterElementChange(prompter, std::move(checked));
  ReloadSystemsAndWaters();
  RefreshCompareViews(true);
  if (saveError) std::rethrow_exception(saveError);
}

namespace {

// What the edit and delete commands rebuild after their operation and the
// save, whatever their outcome; then the save's failure, if any.
void RebuildAfterElementEditOrDelete(TDocument& d, const std::exception_ptr& saveError) {
  d.ReloadSystemsAndWaters();
  d.RefreshCompareViews(true);
  if (saveError) std::rethrow_exception(saveError);
}

}  // namespace

void TDocument::EditElementCommand(IElementEditor& editor, IPrompter& prompter) {
  TArchiveMembers checked;
  ChangeWithinReadLimits(true, ElementOperation(*this, [&] { EditSelectedElement(editor, prompter); }),
                         ElementChangeRefusedText, {}, &checked);
  RebuildAfterElementEditOrDelete(*this, SaveAfterElementChange(prompter, std::move(checked)));
}

void TDocument::DeleteElementCommand(IPrompter& prompter) {
  std::vector<int> stuffs;
  TArchiveMembers checked;
  // The solutions' lists show the copies once the delete is kept.
  ChangeWithinReadLimits(true, ElementOperation(*this, [&] { stuffs = DeleteSelectedElement(prompter); }),
                         ElementChangeRefusedText, [&] { RefreshChangedStuffs(*this, stuffs); }, &checked);
  // The save runs before the rebuild, and the rebuild rethrows its failure.
  RebuildAfterElementEditOrDelete(*this, SaveAfterElementChange(prompter, std::move(checked)));
}
