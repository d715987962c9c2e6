/*
 * A dialog that shows, but does not own, the document's overdose inspector model through a
 * TInspectorView inside a collapsible panel. SetInspector attaches the model, and edits go
 * straight into it. done commits an open edit before closing, so a value being typed is kept. The
 * destructor detaches the model before the view is destroyed.
 */
#include "ui/unt_overdose_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/collapsible_panel.h"
#include "ui/dialog_parts.h"
#include "ui/inspector_view.h"

TFormOverdoseDialog::TFormOverdoseDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormOverdoseDialog"));
  setWindowTitle(QStringLiteral("Допустимое превышение дозы"));

  OverdosePanel = new TCollapsiblePanel(QStringLiteral("Допустимое превышение дозы"), this);
  OverdosePanel->setObjectName(QStringLiteral("OverdosePanel"));
  nxtnspctrOverdoseElements = new TInspectorView(this);
  nxtnspctrOverdoseElements->setObjectName(QStringLiteral("nxtnspctrOverdoseElements"));
  nxtnspctrOverdoseElements->SetCaptionWidth(120);
  OverdosePanel->ContentLayout()->addWidget(nxtnspctrOverdoseElements, 1);

  const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("Применить"), QStringLiteral("btnOk"),
                                                   QStringLiteral("Отмена"), QStringLiteral("btnCancel"));
  btnOk = buttons.Ok;
  btnCancel = buttons.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(OverdosePanel, 1);
  layout->addLayout(buttons.Row);

  // Only "Применить" is connected here, and it accepts the dialog.
  connect(btnOk, &QPushButton::clicked, this, &TFormOverdoseDialog::btnOkClick);

  SetFixedDialogFrame(this, QSize(270, 461));
}

TFormOverdoseDialog::~TFormOverdoseDialog() {
  // The items go before the view does.
  nxtnspctrOverdoseElements->SetInspector(nullptr);
}

void TFormOverdoseDialog::SetInspector(TInspectorModel* items) { nxtnspctrOverdoseElements->SetInspector(items); }

TInspectorModel* TFormOverdoseDialog::Inspector() const { return nxtnspctrOverdoseElements->Inspector(); }

void TFormOverdoseDialog::btnOkClick() { accept(); }

void TFormOverdoseDialog::done(int result) {
  // QDialog's accept and reject both end in done, so the typed value reaches the model even on
  // "Отмена" or Escape.
  nxtnspctrOverdoseElements->CommitEdit();
  QDialog::done(result);
}
