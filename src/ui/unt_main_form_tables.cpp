// The main window's element, water and nutrition-system tabs: tool buttons,
// grid events and colouring. The commands themselves are the document's.
#include <QCheckBox>

#include "grid/table_columns.h"
#include "document/unt_waters.h"
#include "ui/grid_view.h"
#include "ui/unt_element_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_overdose_dialog.h"
#include "ui/unt_stuff_dialog.h"
#include "ui/unt_system_dialog.h"

void TNutrivex::ConnectTableHandlers() {
  // The water table and the wide system table are striped by column.
  const auto stripes = [](int col, int) -> std::optional<TColor> { return ColumnStripeColor(col); };
  NextGridWater->setCellColoring(stripes);
  nxtgrdSystems2->setCellColoring(stripes);

  connect(NextGridWater, &TNextGrid::cellSelected, this, &TNutrivex::NextGridWaterSelectCell);
  connect(NextGridWater, &TNextGrid::cellClicked, this, &TNutrivex::NextGridWaterCellClick);
  connect(nxtgrdSystems, &TNextGrid::cellSelected, this, &TNutrivex::nxtgrdSystemsSelectCell);
  connect(nxtgrdSystems, &TNextGrid::cellClicked, this, &TNutrivex::nxtgrdSystemsCellClick);
  connect(nxtgrdSystems2, &TNextGrid::cellSelected, this, &TNutrivex::nxtgrdSystems2SelectCell);
  connect(nxtgrdSystems2, &TNextGrid::cellClicked, this, &TNutrivex::nxtgrdSystems2CellClick);
}

void TNutrivex::AttachTableDialogs() {
  // The overdose dialog edits the document's live store of the limits.
  if (TFormOverdoseDialog* dlg = Forms().FormOverdoseDialog) dlg->SetInspector(&m_doc.nxtnspctrOverdoseElements);
  // The solution dialog's combos are refilled with the main window's.
  if (TfrmStuffDlg* dlg = Forms().frmStuffDlg) {
    m_doc.cbb3 = &dlg->cbb3Items;
    m_doc.cbWater3 = &dlg->cbWater3Items;
  }
}

// ---------------------------------------------------------------- elements

// The element commands save the database: into a newly chosen file, when it
// had none, which joins the recent files.
void TNutrivex::btnAddElementClick() {
  Guard([this] {
    TElementDialogEditor editor(Forms().frmElementDlg);
    m_doc.AddElementCommand(editor, *m_prompter);
  });
  UpdateRecentFilesMenu();
}

void TNutrivex::btnEditElementClick() {
  Guard([this] {
    TElementDialogEditor editor(Forms().frmElementDlg);
    m_doc.EditElementCommand(editor, *m_prompter);
  });
  Guard([this] { ShowSelectedElementLists(); });
  UpdateRecentFilesMenu();
}

void TNutrivex::btnDeleteElementClick() {
  Guard([this] { m_doc.DeleteElementCommand(*m_prompter); });
  Guard([this] { ShowSelectedElementLists(); });
  SetButtonsState();
  UpdateRecentFilesMenu();
}

void TNutrivex::ShowSelectedElementLists() {
  ShowSelectedComponentElements();
  m_doc.ShowViewComponentElements(m_doc.nxtgrdViewComponents.SelectedRow());
}

// ---------------------------------------------------------------- waters

void TNutrivex::btnAddWaterClick() {
  Guard([this] {
    TSystemsDialogEditor editor(Forms().frmSystemsDlg);
    m_doc.AddNewWater(editor);
  });
}

void TNutrivex::btnEditWaterClick() {
  Guard([this] {
    TSystemsDialogEditor editor(Forms().frmSystemsDlg);
    m_doc.EditSelectedWater(editor);
  });
}

void TNutrivex::btnDeleteWaterClick() {
  Guard([this] {
    m_doc.DeleteSelectedWater(*m_prompter);
    SetButtonsState();
  });
}

void TNutrivex::NextGridWaterSelectCell(int, int) {
  Guard([this] { SetButtonsState(); });
}

void TNutrivex::NextGridWaterCellClick(int col, int row) {
  Guard([this, col, row] { m_doc.WaterCellClick(col, row); });
}

// ---------------------------------------------------------------- systems

void TNutrivex::btnAddSystemClick() {
  Guard([this] {
    TSystemsDialogEditor editor(Forms().frmSystemsDlg);
    m_doc.AddNewSystem(editor);
  });
}

void TNutrivex::btnEditSystemClick() {
  Guard([this] {
    TSystemsDialogEditor editor(Forms().frmSystemsDlg);
    m_doc.EditSelectedSystem(editor);
  });
}

void TNutrivex::btnDeleteSystemClick() {
  Guard([this] {
    m_doc.DeleteSelectedSystem(*m_prompter);
    SetButtonsState();
  });
}

void TNutrivex::UpdateSystemComboClick() {
  Guard([this] { m_doc.FillSystemCombos(); });
}

void TNutrivex::nxtgrdSystemsSelectCell(int, int) {
  Guard([this] {
    SetButtonsState();
    m_doc.ShowSelectedSystemElements(nxtgrdSystems->hasFocus());
  });
}

void TNutrivex::nxtgrdSystems2SelectCell(int, int row) {
  Guard([this, row] {
    // Only the user's own choice in the wide table leads the list; the
    // list's handler then runs as after a selection there.
    if (!nxtgrdSystems2->hasFocus() || !m_doc.SelectSystemFromWideRow(row)) return;
    SetButtonsState();
    m_doc.ShowSelectedSystemElements(nxtgrdSystems->hasFocus());
  });
}

void TNutrivex::nxtgrdSystemsCellClick(int col, int row) {
  Guard([this, col, row] { m_doc.SystemsCellClick(col, row, nxtgrdSystems->hasFocus()); });
}

void TNutrivex::nxtgrdSystems2CellClick(int col, int row) {
  Guard([this, col, row] { m_doc.Systems2CellClick(col, row, nxtgrdSystems2->hasFocus()); });
}
