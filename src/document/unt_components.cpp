/*
 * Keeps the components table, whose rows each hold a TZVSoilComponent record in the Use column,
 * together with the element dialog that creates and edits those records, the search marks, and the
 * cell colours and edits. A dialog runs BuildComponentInspector, then
 * LoadComponentValuesToInspector when editing, then the editor's Execute and a duplicate check by
 * name and brand. ElementsFromInspector then writes the record and WriteComponentRow its cells.
 * Edits and deletes also walk every solution to change or remove its copies, refresh the solutions
 * touched and the comparison. The command wrappers finally rebuild the brand lists and restore the
 * selection.
 */
#include "document/unt_components.h"
#include "document/unt_stuffs.h"

#include "model/UnitFloatDecimals.h"
#include "model/unt_strings.h"
#include "document/document.h"
#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "model/prompter.h"
#include "grid/table_columns.h"
#include "document/unt_brandfilter_table.h"

namespace {

constexpr TColor kCheckedRowColor = 0xF0E1D3;
constexpr TColor kSearchHitColor = 0x92F1DA;

TZVSoilComponentPtr RowRecord(const TGridModel& grid, int row) {
  // A row out of range gives an empty pointer, so callers only test for null.
  if (row < 0 || row >= grid.RowCount()) return {};
  return grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
}

// Blanks as the name check counts them: spaces and control characters.
QString TrimBlanks(const QString& s) {
  // Characters up to U+0020 count as blanks, so "\t a \n" trims to "a".
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= u' ') ++b;
  while (e > b && s[e - 1].unicode() <= u' ') --e;
  return s.mid(b, e - b);
}

}  // namespace

int AppendComponentRow(TGridModel& grid, const TZVSoilComponentPtr& component) {
  const int row = grid.AddRow();
  grid.SetCellObject(ComponentsCol::Use, row, component);
  WriteComponentRow(grid, row, component);
  // A new row starts with the normal image, that is, not a favourite.
  grid.SetCellInt(ComponentsCol::Favourite, row, kNormalImage);
  return row;
}

// ---------------------------------------------------------------- dialog

void BuildComponentInspector(TInspectorModel& items, const TGridModel& elements, bool createMode) {
  // Clearing and filling happen inside one update.
  items.BeginUpdate();
  items.Clear();
  TInspectorItem root;
  root.Kind = TInspectorItemKind::Text;
  root.Caption = QStringLiteral("Элементы");
  root.ReadOnly = true;
  root.Expanded = true;
  root.ExpandLocked = true;
  // The root's index becomes each spin's Parent, so every element sits under "Элементы".
  const int rootIndex = items.AddItem(root);
  for (int row = 0; row < elements.RowCount(); ++row) {
    const auto e = elements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
    if (!e) continue;
    TInspectorItem spin;
    spin.Kind = TInspectorItemKind::Spin;
    // Creating shows the name and its description; editing shows the name alone.
    spin.Caption = createMode ? e->EName + QStringLiteral(" - ") + e->EDesc : e->EName;
    spin.Number = 0;
    spin.Min = 0;
    spin.Max = 100;
    spin.Step = 0.1;
    spin.Suffix = QStringLiteral("%");
    // The element record in Object is how LoadComponentValuesToInspector and ElementsFromInspector
    // map a spin back to its element.
    spin.Object = e;
    spin.Parent = rootIndex;
    items.AddItem(spin);
  }
  items.EndUpdate();
}

void LoadComponentValuesToInspector(TInspectorModel& items, const TZVSoilComponent& component) {
  for (int i = 0; i < items.Count(); ++i) {
    const TInspectorItem& it = items.Item(i);
    if (it.Kind != TInspectorItemKind::Spin) continue;
    const auto e = std::dynamic_pointer_cast<TZVElement>(it.Object);
    if (!e) continue;
    // An element the component lacks comes back named kNullElementName, so that spin keeps its 0.
    const TZVElementPtr found = component.GetElementByName(e->EName);
    if (found->EName != kNullElementName) items.SetValueText(i, found->EValue);
  }
}

TComponentDlgCheck CheckComponentDialog(const QString& name, const TInspectorModel& items, IPrompter& prompter) {
  // The name check comes first, so a blank name is reported even when no element is set.
  if (TrimBlanks(name).isEmpty()) {
    prompter.Error(kComponentNoNameText);
    return TComponentDlgCheck::NoName;
  }
  bool allZero = true;
  for (int i = 0; i < items.Count() && allZero; ++i)
    if (items.Item(i).Kind == TInspectorItemKind::Spin && items.ValueText(i) != QStringLiteral("0")) allZero = false;
  if (allZero) {
    prompter.Error(kComponentNoElementsText);
    return TComponentDlgCheck::NoElements;
  }
  return TComponentDlgCheck::Ok;
}

AZVElement ElementsFromInspector(const TInspectorModel& items, bool withDesc) {
  AZVElement result;
  for (int i = 0; i < items.Count(); ++i) {
    const TInspectorItem& it = items.Item(i);
    if (it.Kind != TInspectorItemKind::Spin) continue;
    const auto source = std::dynamic_pointer_cast<TZVElement>(it.Object);
    if (!source) continue;
    const QString text = items.ValueText(i);
    // Only values above zero are kept; zero, negative and unreadable texts, which read as 0, are
    // dropped.
    if (!(TextToFloatDef(text, 0) > 0)) continue;
    // Each element is a new record, so the component never shares the dialog's element templates.
    // EValue keeps the text as typed.
    auto e = std::make_shared<TZVElement>();
    e->EName = source->EName;
    // Descriptions are copied only when creating.
    if (withDesc) e->EDesc = source->EDesc;
    e->EFactor = source->EFactor;
    e->EGroup = source->EGroup;
    e->EValue = text;
    result.push_back(std::move(e));
  }
  return result;
}

// ---------------------------------------------------------------- look-ups and lists

int FindComponentInGrid(const TGridModel& grid, const QString& name, const QString& brand, int skipRow) {
  // Returns the first row other than skipRow whose name and brand both match by the key rule. A
  // skipRow of -1 checks every row, and rows without a record never match.
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (row == skipRow) continue;
    const TZVSoilComponentPtr c = RowRecord(grid, row);
    if (c && SameKey(c->SName, name) && SameKey(c->SBreeder, brand)) return row;
  }
  return -1;
}

int FindElementGroupRow(const TGridModel& elements, const QString& group) {
  for (int row = 0; row < elements.RowCount(); ++row)
    if (elements.CellText(ElementsCol::Group, row) == group) return row;
  return -1;
}

void ShowComponentElements(const TGridModel& source, TGridModel& target, int /*col*/, int row, bool grouped,
                           const TGridModel& elements) {
  // With no selection or a row out of range, the target keeps its rows. Otherwise it is cleared,
  // even when the row has no record.
  if (source.SelectedRow() < 0 || row < 0 || row >= source.RowCount()) return;
  // The record is read from column 1 of the source grid.
  const auto component = source.CellObjectAs<TZVSoilComponent>(1, row);
  target.BeginUpdate();
  target.ClearRows();
  if (component) {
    for (const TZVElementPtr& e : component->SElements) {
      if (!grouped) {
        const int r = target.AddRow();
        target.SetCellText(ElementListCol::Element, r, e->EName);
        target.SetCellText(ElementListCol::Percent, r, e->EValue + QLatin1Char('%'));
        target.SetCellInt(ElementListCol::SortNo, r, FindElementGroupRow(elements, e->EGroup));
        continue;
      }
      int r = -1;
      for (int k = 0; k < target.RowCount() && r < 0; ++k)
        if (target.CellText(ElementListCol::Element, k) == e->EGroup) r = k;
      // Elements of one group add up. Amounts of 2 and 3.5 give one row with Value 5.5 and Percent
      // "5.5%".
      const double value = double(TextToFloatDef(e->EValue, 0));
      if (r < 0) {
        r = target.AddRow();
        target.SetCellText(ElementListCol::Element, r, e->EGroup);
        // The first element of a group shows its text as typed; after a sum, the text is formatted
        // from the number.
        target.SetCellText(ElementListCol::Percent, r, e->EValue + QLatin1Char('%'));
        target.SetCellFloat(ElementListCol::Value, r, value);
        target.SetCellInt(ElementListCol::SortNo, r, FindElementGroupRow(elements, e->EGroup));
      } else {
        const double sum = target.CellFloat(ElementListCol::Value, r) + value;
        target.SetCellFloat(ElementListCol::Value, r, sum);
        target.SetCellText(ElementListCol::Percent, r, FormatFloatTrim(sum) + QLatin1Char('%'));
      }
    }
    // Both layouts are sorted by the group's row in the elements grid.
    target.SortByColumn(ElementListCol::SortNo, true);
  }
  target.EndUpdate();
}

// ---------------------------------------------------------------- name search

void MarkComponentSearchMatches(TGridModel& grid, const QString& text) {
  grid.BeginUpdate();
  for (int row = 0; row < grid.RowCount(); ++row) {
    // Hidden rows keep whatever mark they had before.
    if (grid.RowHidden(row)) continue;
    grid.SetCellBool(ComponentsCol::SearchHit, row, ContainsTextCI(grid.CellText(ComponentsCol::Name, row), text));
  }
  grid.EndUpdate();
}

int FindNextComponent(const TGridModel& grid, const QString& text) {
  const int count = grid.RowCount();
  const int selected = grid.SelectedRow();
  // The search starts below the selection. With no selection, or with the last row selected, it
  // starts at row 0.
  const int start = (selected < 0 || selected >= count - 1) ? 0 : selected + 1;
  auto scan = [&](int from) {
    for (int row = from; row < count; ++row)
      if (!grid.RowHidden(row) && ContainsTextCI(grid.CellText(ComponentsCol::Name, row), text)) return row;
    return -1;
  };
  int hit = scan(start);
  // A scan from the middle wraps to the top once. With 5 rows and row 2 selected, rows 3 to 4 are
  // tried, then rows 0 to 4. The result is -1 when no visible row matches.
  if (hit < 0 && start > 0) hit = scan(0);
  return hit;
}

// ---------------------------------------------------------------- grid handlers

std::optional<TColor> ComponentCellColor(const TGridModel& grid, int col, int row) {
  if (row < 0 || row >= grid.RowCount()) return std::nullopt;
  // A search hit colours only the Name cell and takes precedence over the checked-row colour,
  // which in turn takes precedence over the zebra stripes.
  if (col == ComponentsCol::Name && grid.CellBool(ComponentsCol::SearchHit, row)) return kSearchHitColor;
  if (grid.CellBool(ComponentsCol::Use, row)) return kCheckedRowColor;
  return ZebraColor(row);
}

bool ComponentsCellClick(TGridModel& grid, int col, int row) {
  // Returns true only when a favourite cell was clicked and toggled.
  if (col != ComponentsCol::Favourite || row < 0 || row >= grid.RowCount()) return false;
  grid.ToggleFavourite(ComponentsCol::Favourite, row);
  return true;
}

bool ComponentsDoseEdited(TGridModel& grid, int col, int row, const QString& text) {
  // Returns true for any valid dose cell. Text that is not a number leaves the old value in place.
  if (col != ComponentsCol::Dose || row < 0 || row >= grid.RowCount()) return false;
  Extended value = 0;
  if (TryTextToFloat(text, value)) grid.SetCellFloat(ComponentsCol::Dose, row, double(value));
  return true;
}

void WriteComponentRow(TGridModel& grid, int row, const TZVSoilComponentPtr& component) {
  grid.SetCellText(ComponentsCol::Brand, row, component->SBreeder);
  grid.SetCellText(ComponentsCol::Name, row, component->SName);
  // The Elements column shows how many elements the record holds.
  grid.SetCellText(ComponentsCol::Elements, row, QString::number(component->SElements.size()));
}

// ---------------------------------------------------------------- document commands

int TDocument::AddNewComponent(TGridModel& grid, IComponentEditor& editor, IPrompter& prompter) {
  TInspectorModel& items = editor.Items();
  BuildComponentInspector(items, nxtgrdElements, true);
  TComponentDlgRequest request;
  request.Caption = QStringLiteral("Новый компонент");
  request.OkCaption = QStringLiteral("Создать");
  // The brand choices offered are the real brands of cbbBreeders, without the pseudo-brands.
  for (int i = 0; i < cbbBreeders.Count(); ++i) request.Brands << cbbBreeders.Caption(i);
  QString name, brand;
  if (!editor.Execute(request, name, brand)) return -1;

  // A duplicate name and brand selects the existing row and reports it, and nothing is added.
  if (const int other = FindComponentInGrid(grid, name, brand, -1); other >= 0) {
    grid.SetSelectedRow(other);
    grid.ScrollToRow(other);
    prompter.Information(kComponentExistsText);
    return -1;
  }
  auto component = std::make_shared<TZVSoilComponent>();
  component->SName = name;
  component->SBreeder = brand;
  component->SElements = ElementsFromInspector(items, true);
  // The result is the row in `grid`, or the row in the main table when the dialog's grid is
  // another table.
  int row = AppendComponentRow(grid, component);
  // The solution dialog's table and the main table hold the same record.
  if (&grid != &nxtgrdComponents) row = AppendComponentRow(nxtgrdComponents, component);
  return row;
}

int TDocument::EditSelectedComponent(TGridModel& grid, IComponentEditor& editor, IPrompter& prompter) {
  const int selected = grid.SelectedRow();
  // Returns -1 without opening the dialog when no record is selected.
  const TZVSoilComponentPtr component = RowRecord(grid, selected);
  if (!component) return -1;
  TInspectorModel& items = editor.Items();
  BuildComponentInspector(items, nxtgrdElements, false);
  LoadComponentValuesToInspector(items, *component);
  TComponentDlgRequest request;
  request.Caption = QStringLiteral("Изменить компонент");
  request.OkCaption = QStringLiteral("Применить");
  request.Name = component->SName;
  request.Brand = component->SBreeder;
  for (int i = 0; i < cbbBreeders.Count(); ++i) request.Brands << cbbBreeders.Caption(i);
  // The old name and brand are saved before the dialog, because the solutions' copies are found by
  // them.
  const QString oldName = component->SName, oldBrand = component->SBreeder;
  QString name, brand;
  if (!editor.Execute(request, name, brand)) return -1;

  if (const int other = FindComponentInGrid(grid, name, brand, selected); other >= 0) {
    grid.SetSelectedRow(other);
    grid.ScrollToRow(other);
    prompter.Information(kComponentExistsText);
    return -1;
  }
  // The record is changed in place. Because both tables hold the same record, the other table only
  // needs its cells rewritten.
  component->SName = name;
  component->SBreeder = brand;
  component->SElements = ElementsFromInspector(items, false);
  WriteComponentRow(grid, selected, component);
  int result = selected;
  if (&grid != &nxtgrdComponents) {
    if (const int mainRow = nxtgrdComponents.FindRowByObject(ComponentsCol::Use, component.get()); mainRow >= 0) {
      WriteComponentRow(nxtgrdComponents, mainRow, component);
      // The result is the main table's row, or the selected row when the record is not found
      // there.
      result = mainRow;
    }
  }

  // The solutions' copies under exactly the old name and brand follow.
  std::vector<int> changed;
  for (int row = 0; row < nxtgrdStuffs.RowCount(); ++row) {
    const auto stuff = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
    if (!stuff) continue;
    bool touched = false;
    for (const TZVSoilComponentPtr& copy : stuff->SComponents) {
      // Copies are matched by exact text, not by the key rule.
      if (copy->SName != oldName || copy->SBreeder != oldBrand) continue;
      copy->SName = name;
      copy->SBreeder = brand;
      // Each copy gets a list of new element records, so copies share no elements with the record
      // or with each other.
      copy->SElements = ElementsFromInspector(items, false);
      touched = true;
    }
    if (touched) changed.push_back(row);
  }
  RefreshChangedStuffs(*this, changed);
  // The main table's record changed, from whichever grid it was edited.
  RefreshComponentsCompare(false, true);
  return result;
}

void TDocument::DeleteSelectedComponent(TGridModel& grid, IPrompter& prompter) {
  const int selected = grid.SelectedRow();
  // An out-of-range selection returns before the confirmation is asked.
  if (selected < 0 || selected >= grid.RowCount()) return;
  if (!prompter.Confirm(kComponentDeleteText)) return;
  const TZVSoilComponentPtr component = RowRecord(grid, selected);
  // A row without a record still gives a name and brand from its cells, so the solutions' copies
  // can be removed by them.
  const QString name = component ? component->SName : grid.CellText(ComponentsCol::Name, selected);
  const QString brand = component ? component->SBreeder : grid.CellText(ComponentsCol::Brand, selected);
  grid.DeleteRow(selected);
  if (&grid != &nxtgrdComponents && component) {
    if (const int mainRow = nxtgrdComponents.FindRowByObject(ComponentsCol::Use, component.get()); mainRow >= 0)
      nxtgrdComponents.DeleteRow(mainRow);
  }

  std::vector<int> changed;
  for (int row = 0; row < nxtgrdStuffs.RowCount(); ++row) {
    const auto stuff = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
    if (!stuff) continue;
    const size_t before = stuff->SComponents.size();
    // A solution counts as changed only if the removal shrank its component list.
    stuff->DeleteComponentByNameBreeder(name, brand);
    if (stuff->SComponents.size() != before) changed.push_back(row);
  }
  RefreshChangedStuffs(*this, changed);
  // The main table lost a row that its comparison may have counted.
  RefreshComponentsCompare(false, true);
}

namespace {

// After an add or edit that changed `row`: the brand lists (filter not
// applied again), then the row selected and scrolled into view.
int AfterComponentAddOrEdit(TDocument& d, int row) {
  // Nothing is refreshed after a cancel or a duplicate, both of which give -1.
  if (row > -1) {
    // The current marks are stored first, so they survive the pruning and refilling of the brand
    // combo.
    d.StoreBrandChecks(d.JvCheckedComboBoxBreeders);
    d.FillBrandCombo(d.nxtgrdComponents, d.JvCheckedComboBoxBreeders, true);
    d.nxtgrdComponents.SetSelectedRow(row);
    d.nxtgrdComponents.ScrollToRow(row);
  }
  return row;
}

}  // namespace

int TDocument::AddComponentCommand(IComponentEditor& editor, IPrompter& prompter) {
  return AfterComponentAddOrEdit(*this, AddNewComponent(nxtgrdComponents, editor, prompter));
}

int TDocument::EditComponentCommand(IComponentEditor& editor, IPrompter& prompter) {
  return AfterComponentAddOrEdit(*this, EditSelectedComponent(nxtgrdComponents, editor, prompter));
}

void TDocument::DeleteComponentCommand(IPrompter& prompter) {
  // The row above keeps the selection, also when the user cancels.
  const int above = nxtgrdComponents.SelectedRow() - 1;
  DeleteSelectedComponent(nxtgrdComponents, prompter);
  // The marks are stored first, so a brand that is still present keeps its mark after the refill.
  StoreBrandChecks(JvCheckedComboBoxBreeders);
  FillBrandCombo(nxtgrdComponents, JvCheckedComboBoxBreeders, true);
  if (above > -1 && above < nxtgrdComponents.RowCount()) {
    nxtgrdComponents.SetSelectedRow(above);
    nxtgrdComponents.ScrollToRow(above);
  }
  // The tab's tree built anew, also after a cancel.
  RefreshComponentsCompare(true, true);
}

void TDocument::RefreshComponentElementFactors() {
  // The guard is held for the whole loop.
  const TDeferRebuild defer(*this);
  for (int row = 0; row < nxtgrdComponents.RowCount(); ++row) {
    const TZVSoilComponentPtr c = RowRecord(nxtgrdComponents, row);
    if (!c) continue;
    // Each element takes the factor of the document's element of the same name. Only the main
    // table's records are updated, not the solutions' copies.
    for (const TZVElementPtr& e : c->SElements) e->EFactor = GetElementByName(e->EName)->EFactor;
  }
}

void TDocument::ShowComponentElements(const TGridModel& source, TGridModel& target, int col, int row,
                                      bool grouped) {
  ::ShowComponentElements(source, target, col, row, grouped, nxtgrdElements);
}

void TDocument::ResetComponentsSelection() {
  // The chosen system is remembered, so it can be restored after the reset.
  const int system = cbb2.SelectedIndex();
  cbb2.SetSelectedIndex(-1);
  cbWater2.SetSelectedIndex(-1);
  nxtgrdComponents.BeginUpdate();
  for (int row = 0; row < nxtgrdComponents.RowCount(); ++row) {
    nxtgrdComponents.SetCellBool(ComponentsCol::Use, row, false);
    // Every row is unchecked and its dose set to 0.
    nxtgrdComponents.SetCellFloat(ComponentsCol::Dose, row, 0);
  }
  nxtgrdComponents.EndUpdate();
  // The water stays cleared. Restoring the system and calling cbb2Change rebuilds the tree and the
  // labels once.
  cbb2.SetSelectedIndex(system);
  cbb2Change();
}
