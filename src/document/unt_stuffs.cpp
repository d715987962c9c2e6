#include "document/unt_stuffs.h"

#include <set>

#include "model/UnitFloatDecimals.h"
#include "model/unt_strings.h"
#include "model/unt_utils.h"
#include "document/document.h"
#include "model/prompter.h"
#include "grid/table_columns.h"
#include "document/unt_components.h"
#include "grid/unt_find.h"

namespace {

const QString kNoStuffNameText = QStringLiteral("Не указано название раствора!");
const QString kNoCheckedComponentsText = QStringLiteral("Нет используемых компонентов!");
const QString kDeleteStuffText = QStringLiteral("Удалить выбранный раствор ?");

// The solution's own copy of a table component with the given dose: name,
// brand, dose text and a copy of every element with all five fields.
TZVSoilComponentPtr StuffComponentCopy(const TZVSoilComponent& c, double dose) {
  auto copy = std::make_shared<TZVSoilComponent>();
  copy->SName = c.SName;
  copy->SBreeder = c.SBreeder;
  copy->SValue = StuffDoseText(dose);
  for (const TZVElementPtr& e : c.SElements)
    if (e) copy->SElements.push_back(CopyElement(*e));
  return copy;
}

// The records of the rows that stood for an edited solution's components,
// in the solution's order.
using TComponentOrder = std::vector<const TZVSoilComponent*>;

// The ticked rows of a component grid (hidden rows included) as the
// solution's copies: first the rows whose records `first` names, in its
// order, then the other ticked rows in row order.
AZVSoilComponent CheckedComponentCopies(const TGridModel& grid, const TComponentOrder& first = {}) {
  std::vector<int> rows;
  for (int row = 0; row < grid.RowCount(); ++row)
    if (grid.CellBool(ComponentsCol::Use, row) && grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row))
      rows.push_back(row);
  std::vector<int> ordered;
  for (const TZVSoilComponent* rec : first) {
    for (int& row : rows) {
      if (row < 0 || grid.CellObject(ComponentsCol::Use, row).get() != rec) continue;
      ordered.push_back(row);
      row = -1;
      break;
    }
  }
  for (const int row : rows)
    if (row >= 0) ordered.push_back(row);
  AZVSoilComponent out;
  for (const int row : ordered)
    out.push_back(StuffComponentCopy(*grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row),
                                     grid.CellFloat(ComponentsCol::Dose, row)));
  return out;
}

// The dialog row that stands for a solution's component: a free row of
// exactly the same name and brand, else a free row of the same name and
// brand by the key rule; -1 when there is none.
int FreeRowFor(const TGridModel& grid, const TZVSoilComponent& copy, const std::vector<bool>& taken) {
  for (const bool exact : {true, false}) {
    for (int row = 0; row < grid.RowCount(); ++row) {
      if (taken[size_t(row)]) continue;
      const auto c = grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
      if (!c) continue;
      const bool same = exact ? c->SName == copy.SName && c->SBreeder == copy.SBreeder
                              : SameKey(c->SName, copy.SName) && SameKey(c->SBreeder, copy.SBreeder);
      if (same) return row;
    }
  }
  return -1;
}

}  // namespace

void WriteStuffRow(TGridModel& grid, int row, const TZVStuffPtr& stuff, int elements) {
  grid.SetCellObject(StuffsCol::Name, row, stuff);
  grid.SetCellText(StuffsCol::Name, row, stuff->SName);
  grid.SetCellText(StuffsCol::Type, row, stuff->SType);
  grid.SetCellText(StuffsCol::Components, row, QString::number(stuff->SComponents.size()));
  grid.SetCellText(StuffsCol::Elements, row, QString::number(elements));
}

int AppendStuffRow(TGridModel& grid, const TZVStuffPtr& stuff, int elements) {
  const int row = grid.AddRow();
  WriteStuffRow(grid, row, stuff, elements);
  grid.SetCellText(StuffsCol::Id, row, CreateGuidString());
  return row;
}

void RefreshChangedStuffs(TDocument& d, const std::vector<int>& rows) {
  bool selectedChanged = false;
  for (const int row : rows) {
    const auto stuff = d.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
    if (!stuff) continue;
    d.nxtgrdStuffs.SetCellText(StuffsCol::Components, row, QString::number(stuff->SComponents.size()));
    d.nxtgrdStuffs.SetCellText(StuffsCol::Elements, row, QString::number(CountStuffElements(*stuff)));
    selectedChanged |= row == d.nxtgrdStuffs.SelectedRow();
  }
  if (!selectedChanged) return;
  // The component selected under the solution stays selected, with its
  // elements, while its copy is still there.
  const TGridModel& view = d.nxtgrdViewComponents;
  const TObjectRef selected =
      view.SelectedRow() >= 0 ? view.CellObject(ViewComponentsCol::Brand, view.SelectedRow()) : nullptr;
  d.ShowSelectedStuffComponents(d.nxtgrdStuffs.SelectedRow());
  if (const int row = selected ? view.FindRowByObject(ViewComponentsCol::Brand, selected.get()) : -1; row >= 0) {
    d.nxtgrdViewComponents.SetSelectedRow(row);
    d.ShowViewComponentElements(row);
  }
  d.RefreshStuffCompare(false, true);
}

namespace {

// Fills the solution dialog for one opening; `stuff` is the solution being
// edited, nullptr in create mode. Returns the records of the rows that stand
// for the solution's components, in its order. Throws when a stored dose
// does not convert.
TComponentOrder FillStuffDialog(TDocument& d, IStuffEditor& editor, TStuffDlgRequest& request,
                                const TZVStuff* stuff) {
  TGridModel& grid = editor.ComponentGrid();
  editor.ComponentElements().ClearRows();
  grid.BeginUpdate();
  struct TEndUpdate {
    TGridModel& g;
    ~TEndUpdate() { g.EndUpdate(); }
  } endUpdate{grid};
  grid.ClearRows();

  request.EditMode = stuff != nullptr;
  request.Caption = stuff ? QStringLiteral("Изменить раствор") : QStringLiteral("Новый раствор");
  request.OkCaption = stuff ? QStringLiteral("Применить") : QStringLiteral("Создать");
  request.Name = stuff ? stuff->SName : QString();
  request.Type = stuff ? stuff->SType : QString();

  const TGridModel& table = d.nxtgrdComponents;
  for (int r = 0; r < table.RowCount(); ++r) {
    const auto c = table.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, r);
    if (!c) continue;
    const int row = grid.AddRow();
    grid.SetCellObject(ComponentsCol::Use, row, c);
    grid.SetCellBool(ComponentsCol::Use, row, false);
    WriteComponentRow(grid, row, c);
    grid.SetCellFloat(ComponentsCol::Dose, row, 0);
    grid.SetCellBool(ComponentsCol::SearchHit, row, false);
    grid.SetCellInt(ComponentsCol::Favourite, row, table.CellInt(ComponentsCol::Favourite, r));
  }

  TComponentOrder order;
  if (!stuff) return order;
  // Each component of the solution ticks one row and each row serves one
  // component, so that applying without a change keeps the solution as it
  // was. A component without a row of the table is shown as a row of its
  // own, a copy of the solution's.
  std::vector<bool> taken(size_t(grid.RowCount()), false);
  for (const TZVSoilComponentPtr& copy : stuff->SComponents) {
    if (!copy) continue;
    const double dose = static_cast<double>(TextToFloat(copy->SValue));
    int row = FreeRowFor(grid, *copy, taken);
    if (row < 0) {
      const TZVSoilComponentPtr own = StuffComponentCopy(*copy, dose);
      row = grid.AddRow();
      grid.SetCellObject(ComponentsCol::Use, row, own);
      WriteComponentRow(grid, row, own);
      grid.SetCellBool(ComponentsCol::SearchHit, row, false);
      grid.SetCellInt(ComponentsCol::Favourite, row, kNormalImage);
      taken.push_back(false);
    }
    taken[size_t(row)] = true;
    grid.SetCellBool(ComponentsCol::Use, row, true);
    grid.SetCellFloat(ComponentsCol::Dose, row, dose);
    order.push_back(grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row).get());
  }
  return order;
}

// Fills the brand combo, shows the dialog, and builds the solution on OK:
// the components of `order` that stay ticked keep their places.
TZVStuffPtr RunStuffDialog(TDocument& d, IStuffEditor& editor, TStuffDlgRequest& request,
                           const TComponentOrder& order) {
  d.StoreBrandChecks(d.JvCheckedComboBoxBreeders);
  d.FillBrandCombo(editor.ComponentGrid(), editor.BrandCombo(), true);
  if (!editor.Execute(request)) return nullptr;
  auto stuff = std::make_shared<TZVStuff>();
  stuff->SName = request.Name;
  stuff->SType = request.Type;
  stuff->SComponents = CheckedComponentCopies(editor.ComponentGrid(), order);
  return stuff;
}

}  // namespace

bool FastStuffNameAccepted(const QString& name, IPrompter& prompter) {
  if (!name.isEmpty()) return true;
  prompter.Error(kNoStuffNameText);
  return false;
}

QString StuffDoseText(Extended dose) { return FloatToStr(dose); }

int CountStuffElementGroups(const TZVStuff& stuff) {
  std::set<QString> groups;
  for (const TZVSoilComponentPtr& c : stuff.SComponents)
    if (c)
      for (const TZVElementPtr& e : c->SElements)
        if (e) groups.insert(LowerLatin(e->EGroup));
  return static_cast<int>(groups.size());
}

int TDocument::AddNewStuff(IStuffEditor& editor) {
  TStuffDlgRequest request;
  const TComponentOrder order = FillStuffDialog(*this, editor, request, nullptr);
  const TZVStuffPtr stuff = RunStuffDialog(*this, editor, request, order);
  if (!stuff) return -1;
  return AppendStuffRow(nxtgrdStuffs, stuff, CountStuffElementGroups(*stuff));
}

int TDocument::EditSelectedStuff(IStuffEditor& editor) {
  const int row = nxtgrdStuffs.SelectedRow();
  if (row < 0) return -1;
  const auto old = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
  if (!old) return -1;
  TStuffDlgRequest request;
  const TComponentOrder order = FillStuffDialog(*this, editor, request, old.get());
  const TZVStuffPtr stuff = RunStuffDialog(*this, editor, request, order);
  if (!stuff) return -1;
  // The dialog is modal, but the row is looked up again by its record in
  // case the table moved under it.
  const int target = nxtgrdStuffs.FindRowByObject(StuffsCol::Name, old.get());
  if (target < 0) return -1;
  WriteStuffRow(nxtgrdStuffs, target, stuff, CountStuffElementGroups(*stuff));
  // The lists under the table held the discarded record's copies.
  if (target == nxtgrdStuffs.SelectedRow()) StuffsSelectCell(target);
  return target;
}

bool TDocument::DeleteSelectedStuff(IPrompter& prompter) {
  const int row = nxtgrdStuffs.SelectedRow();
  if (row < 0) return false;
  if (!prompter.Confirm(kDeleteStuffText)) return false;
  // The selection may have moved while the question was open.
  if (row >= nxtgrdStuffs.RowCount()) return false;
  nxtgrdStuffs.DeleteRow(row);
  nxtgrdViewComponents.ClearRows();
  nxtgrdViewElements.ClearRows();
  // Nothing is selected now: the tree and its labels no longer count the
  // deleted solution.
  RefreshStuffCompare(false, true);
  return true;
}

void TDocument::SyncStuffComponentsWithDatabase() {
  const TComponentRowIndex index(nxtgrdComponents, ComponentKey);
  for (int row = 0; row < nxtgrdStuffs.RowCount(); ++row) {
    const auto stuff = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
    if (!stuff) continue;
    for (const TZVSoilComponentPtr& copy : stuff->SComponents) {
      if (!copy) continue;
      const int found = index.Find(*copy);
      if (found < 0) continue;
      const auto c = nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, found);
      if (!c) continue;
      AZVElement elements;
      for (const TZVElementPtr& e : c->SElements) {
        if (!e) continue;
        auto ne = std::make_shared<TZVElement>();
        ne->EName = e->EName;
        ne->EValue = e->EValue;
        ne->EFactor = e->EFactor;
        ne->EGroup = e->EGroup;
        elements.push_back(ne);
      }
      copy->SElements = std::move(elements);
    }
  }
}

int TDocument::CreateStuffFromCheckedComponents(IFastStuffEditor& editor, IPrompter& prompter) {
  TFastStuffRequest request;
  // Counted from the copies the solution would get, so the dialog shows the
  // numbers the new row will show.
  TZVStuff preview;
  preview.SComponents = CheckedComponentCopies(nxtgrdComponents);
  request.ComponentsCount = QString::number(preview.SComponents.size());
  request.ElementsCount = QString::number(CountStuffElements(preview));
  request.Caption = QStringLiteral("Новый раствор");
  if (preview.SComponents.empty()) {
    prompter.Error(kNoCheckedComponentsText);
    return -1;
  }
  if (!editor.Execute(request)) return -1;
  auto stuff = std::make_shared<TZVStuff>();
  stuff->SName = request.Name;
  stuff->SType = request.Type;
  stuff->SComponents = CheckedComponentCopies(nxtgrdComponents);
  return AppendStuffRow(nxtgrdStuffs, stuff, CountStuffElements(*stuff));
}

void TDocument::ShowSelectedStuffComponents(int stuffRow) {
  nxtgrdViewComponents.BeginUpdate();
  nxtgrdViewComponents.ClearRows();
  nxtgrdViewElements.ClearRows();
  const bool valid = stuffRow >= 0 && stuffRow < nxtgrdStuffs.RowCount();
  if (const auto stuff = valid ? nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, stuffRow) : nullptr) {
    for (const TZVSoilComponentPtr& c : stuff->SComponents) {
      const int r = nxtgrdViewComponents.AddRow();
      nxtgrdViewComponents.SetCellObject(ViewComponentsCol::Brand, r, c);
      nxtgrdViewComponents.SetCellText(ViewComponentsCol::Brand, r, c->SBreeder);
      nxtgrdViewComponents.SetCellText(ViewComponentsCol::Name, r, c->SName);
      nxtgrdViewComponents.SetCellText(ViewComponentsCol::Elements, r, QString::number(c->SElements.size()));
      nxtgrdViewComponents.SetCellText(ViewComponentsCol::Dose, r, c->SValue);
      nxtgrdViewComponents.SetCellText(ViewComponentsCol::DoseTotal, r,
                                       FormatFloatTrim(TextToFloatDef(c->SValue, 0) * Extended(CalcLiters)));
    }
  }
  nxtgrdViewComponents.EndUpdate();
}

void TDocument::ShowViewComponentElements(int row) {
  ShowComponentElements(nxtgrdViewComponents, nxtgrdViewElements, 0, row, ViewElementsGrouped);
}

QString CalcLitersCaption(double litres) {
  return QStringLiteral("г. мл./") + FormatFloatTrim(litres) + QStringLiteral(" литр.");
}

void TDocument::StuffsSelectCell(int row) {
  if (row < 0) return;
  ShowSelectedStuffComponents(row);
  RefreshStuffCompare(false, true);
}

void TDocument::CalcLitersChange(double litres) {
  CalcLiters = litres;
  nxtgrdViewComponents.SetColumnCaption(ViewComponentsCol::DoseTotal, CalcLitersCaption(litres));
  if (nxtgrdStuffs.SelectedRow() >= 0) StuffsSelectCell(nxtgrdStuffs.SelectedRow());
}
