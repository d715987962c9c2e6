// The solutions tab of the main window: new, edit and delete solution, the
// quick solution from the components tab, and the component list under the
// solutions table.
#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QMetaObject>

#include "document/document.h"
#include "document/unt_stuffs.h"
#include "ui/grid_view.h"
#include "ui/unt_faststuff_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_stuff_dialog.h"

namespace {

// Applies an in-place edit still open in `grid`, so that a dose being typed
// counts, and closes the editor.
void CommitOpenEdit(TNextGrid* grid) {
  if (!grid) return;
  // The open editor of the current cell, if any.
  QWidget* editor = grid->indexWidget(grid->currentIndex());
  if (!editor) return;
  QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
  QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

}  // namespace

void TNutrivex::ConnectStuffsTab() {
  connect(nxtgrdViewComponents, &TNextGrid::cellSelected, this, &TNutrivex::nxtgrdViewComponentsSelectCell);
}

void TNutrivex::btnAddStuffClick() {
  Guard([this] {
    const std::unique_ptr<IStuffEditor> editor = MakeStuffDialogEditor(m_doc);
    if (!editor) return;
    m_doc.AddNewStuff(*editor);
    SetButtonsState();
    // The dialog edits the components of the main table too.
    ShowSelectedComponentElements();
  });
}

void TNutrivex::btnEditStuffClick() {
  Guard([this] {
    if (m_doc.nxtgrdStuffs.SelectedRow() < 0) return;
    const std::unique_ptr<IStuffEditor> editor = MakeStuffDialogEditor(m_doc);
    if (!editor) return;
    m_doc.EditSelectedStuff(*editor);
    SetButtonsState();
    ShowSelectedComponentElements();
  });
}

void TNutrivex::btnDeleteStuffClick() {
  Guard([this] {
    if (!m_doc.DeleteSelectedStuff(*m_prompter)) return;
    SetButtonsState();
    for (TNextGrid* g : {nxtgrdStuffs, nxtgrdViewComponents, nxtgrdViewElements}) g->viewport()->update();
  });
}

void TNutrivex::btnCreateStuffClick() {
  Guard([this] {
    nxtgrdComponents->setFocus();
    CommitOpenEdit(nxtgrdComponents);
    TfrmFastStuffDlg* dlg = Forms().frmFastStuffDlg;
    if (!dlg) return;
    m_doc.CreateStuffFromCheckedComponents(*dlg, *m_prompter);
    SetButtonsState();
  });
}

void TNutrivex::nxtgrdViewComponentsSelectCell(int, int row) {
  Guard([this, row] {
    if (row >= 0) m_doc.ShowViewComponentElements(row);
  });
}
