// The components tab of the main window: the component commands, the grid's
// handlers, the name search, the element lists and the brand filter combo.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "grid/table_columns.h"
#include "document/unt_components.h"
#include "ui/checked_combo.h"
#include "ui/grid_view.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"

// Hands the brand filter the document's checked model and the window's guard, so its actions run
// like any other command. Cell colours are read from the document's component model rather than
// from the widget. A click on the second grouping box emits toggled before clicked, so
// ViewElementsGrouped is already updated when cbGroupedView2Click refills the list.
void TNutrivex::ConnectComponentsTab() {
  JvCheckedComboBoxBreeders->setMaxVisibleItems(13);
  JvCheckedComboBoxBreeders->SetCheckedModel(&m_doc.JvCheckedComboBoxBreeders);
  JvCheckedComboBoxBreeders->Guard = [this](const std::function<void()>& action) { Guard(action); };

  nxtgrdComponents->setCellColoring(
      [this](int col, int row) { return ComponentCellColor(m_doc.nxtgrdComponents, col, row); });
  connect(nxtgrdComponents, &TNextGrid::cellClicked, this, &TNutrivex::nxtgrdComponentsCellClick);
  connect(nxtgrdComponents, &TNextGrid::cellEdited, this, &TNutrivex::nxtgrdComponentsEdit);
  connect(nxtgrdComponents, &TNextGrid::cellChanged, this, &TNutrivex::nxtgrdComponentsChange);
  connect(nxtgrdComponents, &TNextGrid::afterEdit, this, &TNutrivex::nxtgrdComponentsAfterEdit);
  connect(nxtgrdComponents, &TNextGrid::afterSort, this, &TNutrivex::nxtgrdComponentsAfterSort);
  connect(nxtgrdComponents, &TNextGrid::cellSelected, this, &TNutrivex::nxtgrdComponentsSelectCell);

  connect(EditSearchComponents1, &QLineEdit::textEdited, this, [this] { EditSearchComponents1Change(); });
  connect(btn1, &QPushButton::clicked, this, &TNutrivex::btn1Click);
  connect(cbGroupedView1, &QCheckBox::clicked, this, &TNutrivex::cbGroupedView1Click);
  // The document refills that list after its commands too, grouped as the box says.
  connect(cbGroupedView2, &QCheckBox::toggled, this, [this](bool on) { m_doc.ViewElementsGrouped = on; });
  connect(cbGroupedView2, &QCheckBox::clicked, this, &TNutrivex::cbGroupedView2Click);
}

// Runs only when the dialog exists. Afterwards the buttons and the element list are brought up to
// date, because the command may have changed which row is selected.
void TNutrivex::btnAddComponentClick() {
  Guard([this] {
    if (TfrmComponentDlg* dlg = Forms().frmComponentDlg) {
      m_doc.AddComponentCommand(*dlg, *m_prompter);
      SetButtonsState();
      ShowSelectedComponentElements();
    }
  });
}

void TNutrivex::btnEditComponentClick() {
  Guard([this] {
    if (TfrmComponentDlg* dlg = Forms().frmComponentDlg) {
      m_doc.EditComponentCommand(*dlg, *m_prompter);
      SetButtonsState();
      ShowSelectedComponentElements();
    }
  });
}

void TNutrivex::btnDeleteComponentClick() {
  Guard([this] {
    // The prompter is passed in so that tests can answer the confirmation through a scripted
    // prompter.
    m_doc.DeleteComponentCommand(*m_prompter);
    SetButtonsState();
    ShowSelectedComponentElements();
  });
}

// With no selected row the list is emptied rather than left showing the previous component.
// Otherwise the list is filled from the selected row, with column 0 passed as the column.
void TNutrivex::ShowSelectedComponentElements() {
  const int row = m_doc.nxtgrdComponents.SelectedRow();
  if (row < 0) {
    m_doc.nxtgrdComponentElements.ClearRows();
    return;
  }
  m_doc.ShowComponentElements(m_doc.nxtgrdComponents, m_doc.nxtgrdComponentElements, 0, row,
                              cbGroupedView1->isChecked());
}

void TNutrivex::btnRefreshComponentsClick() {
  Guard([this] { m_doc.ResetComponentsSelection(); });
}

// Only the marks in the model change, not the rows, so a repaint of the viewport is enough to show
// them.
void TNutrivex::EditSearchComponents1Change() {
  Guard([this] {
    MarkComponentSearchMatches(m_doc.nxtgrdComponents, EditSearchComponents1->text());
    nxtgrdComponents->viewport()->update();
  });
}

void TNutrivex::btn1Click() {
  Guard([this] {
    // A negative row means nothing matched; the selection and scroll position are then left as
    // they were.
    const int row = FindNextComponent(m_doc.nxtgrdComponents, EditSearchComponents1->text());
    if (row < 0) return;
    nxtgrdComponents->setFocus();
    // The model's selection is set before the handler runs, because the handler reads the selected
    // row and the grouping from the shared state.
    m_doc.nxtgrdComponents.SetSelectedRow(row);
    m_doc.nxtgrdComponents.ScrollToRow(row);
    // The row found is selected as a click selects it.
    nxtgrdComponentsSelectCell(ComponentsCol::Name, row);
  });
}

void TNutrivex::cbGroupedView1Click() {
  Guard([this] {
    // Refills the list for the current selection so that it takes the new grouping at once.
    m_doc.ShowComponentElements(m_doc.nxtgrdComponents, m_doc.nxtgrdComponentElements, 0,
                                m_doc.nxtgrdComponents.SelectedRow(), cbGroupedView1->isChecked());
  });
}

void TNutrivex::cbGroupedView2Click() {
  Guard([this] { m_doc.ShowViewComponentElements(m_doc.nxtgrdViewComponents.SelectedRow()); });
}

void TNutrivex::nxtgrdComponentsCellClick(int col, int row) {
  Guard([this, col, row] {
    if (ComponentsCellClick(m_doc.nxtgrdComponents, col, row)) nxtgrdComponents->viewport()->update();
  });
}

void TNutrivex::nxtgrdComponentsEdit(int col, int row, const QString& text) {
  Guard([this, col, row, text] {
    // The comparison is refreshed only when ComponentsDoseEdited reports that it accepted the
    // text.
    if (ComponentsDoseEdited(m_doc.nxtgrdComponents, col, row, text)) m_doc.RefreshComponentsCompare(false, false);
  });
}

void TNutrivex::nxtgrdComponentsChange(int col, int row) {
  Guard([this, col, row] {
    // Only the Use and Dose columns affect the comparison, so changes in other columns and
    // negative rows are ignored.
    if (row < 0 || (col != ComponentsCol::Use && col != ComponentsCol::Dose)) return;
    m_doc.RefreshComponentsCompare(false, true);
    nxtgrdComponents->viewport()->update();
  });
}

void TNutrivex::nxtgrdComponentsAfterEdit(int, int) {
  Guard([this] { SetButtonsState(); });
}

void TNutrivex::nxtgrdComponentsAfterSort(int) {
  Guard([this] {
    // Moves the view back to the top after a sort; an empty table is skipped because it has no row
    // 0.
    if (m_doc.nxtgrdComponents.RowCount() > 0) m_doc.nxtgrdComponents.ScrollToRow(0);
  });
}

void TNutrivex::nxtgrdComponentsSelectCell(int col, int row) {
  Guard([this, col, row] {
    // A negative row leaves the buttons and the element list as they were.
    if (row < 0) return;
    SetButtonsState();
    m_doc.ShowComponentElements(m_doc.nxtgrdComponents, m_doc.nxtgrdComponentElements, col, row,
                                cbGroupedView1->isChecked());
  });
}
