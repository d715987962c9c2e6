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

// The ticked rows of a component grid (hidden rows included), in row order,
// as the solution's copies.
AZVSoilComponent CheckedComponentCopies(const TGridModel& grid) {
  AZVSoilComponent out;
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (!grid.CellBool(ComponentsCol::Use, row)) continue;
    if (const auto c = grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row))
      out.push_back(StuffComponentCopy(*c, grid.CellFloat(ComponentsCol::Dose, row)));
  }
  return out;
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

namespace {

// Fills the solution dialog for one opening; `stuff` is the solution being
// edited, nullptr in create mode. Throws when a stored dose does not convert.
void FillStuffDialog(TDocument& d, IStuffEditor& editor, TStuffDlgRequest& request, const TZVStuff* stuff) {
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

  if (stuff) {
    // Every row of exactly the same name and brand is marked, not only the first.
    for (const TZVSoilComponentPtr& copy : stuff->SComponents) {
      if (!copy) continue;
      for (int row = 0; row < grid.RowCount(); ++row) {
        const auto c = grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
        if (!c || c->SName != copy->SName || c->SBreeder != copy->SBreeder) continue;
        grid.SetCellBool(ComponentsCol::Use, row, true);
        grid.SetCellFloat(ComponentsCol::Dose, row, static_cast<double>(TextToFloat(copy->SValue)));
      }
    }
  }
}

// Fills the brand combo, shows the dialog, and builds the solution on OK.
TZVStuffPtr RunStuffDialog(TDocument& d, IStuffEditor& editor, TStuffDlgRequest& request) {
  d.StoreBrandChecks(d.JvCheckedComboBoxBreeders);
  d.FillBrandCombo(editor.ComponentGrid(), editor.BrandCombo(), true);
  if (!editor.Execute(request)) return nullptr;
  auto stuff = std::make_shared<TZVStuff>();
  stuff->SName = request.Name;
  stuff->SType = request.Type;
  stuff->SComponents = CheckedComponentCopies(editor.ComponentGrid());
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
  FillStuffDialog(*this, editor, request, nullptr);
  const TZVStuffPtr stuff = RunStuffDialog(*this, editor, request);
  if (!stuff) return -1;
  return AppendStuffRow(nxtgrdStuffs, stuff, CountStuffElementGroups(*stuff));
}

int TDocument::EditSelectedStuff(IStuffEditor& editor) {
  const int row = nxtgrdStuffs.SelectedRow();
  if (row < 0) return -1;
  const auto old = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
  if (!old) return -1;
  TStuffDlgRequest request;
  FillStuffDialog(*this, editor, request, old.get());
  const TZVStuffPtr stuff = RunStuffDialog(*this, editor, request);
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
