/*
 * Edits a name and a set of per-element amounts in an inspector view, and refuses OK until both
 * are filled. TfrmSystemsDlg builds the widgets and keeps its own ElementItems in the view between
 * uses. TSystemsDialogEditor lends the view the caller's items for one modal run. It then gives
 * the view its ElementItems back and returns the edited name only after OK.
 */
#include "ui/unt_system_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog_parts.h"
#include "ui/inspector_view.h"

// Messages start out going to the dialog's own message boxes; SetPrompter can send them elsewhere.
TfrmSystemsDlg::TfrmSystemsDlg(QWidget* parent) : QDialog(parent), m_messages(this), m_prompter(&m_messages) {
  setObjectName(QStringLiteral("frmSystemsDlg"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(QStringLiteral("Система питания"));

  edt2 = new QLineEdit(this);
  edt2->setObjectName(QStringLiteral("edt2"));
  Label2 = new QLabel(QStringLiteral("Название"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setBuddy(edt2);

  nxtnspctrComponentElements2 = new TInspectorView(this);
  nxtnspctrComponentElements2->setObjectName(QStringLiteral("nxtnspctrComponentElements2"));
  nxtnspctrComponentElements2->SetInspector(&ElementItems);
  nxtnspctrComponentElements2->SetCaptionWidth(170);

  const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("btnOk"),
                                                   QStringLiteral("Отмена"), QStringLiteral("btn2"));
  btnOk = buttons.Ok;
  btn2 = buttons.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label2);
  layout->addWidget(edt2);
  layout->addWidget(nxtnspctrComponentElements2, 1);
  layout->addLayout(buttons.Row);

  connect(btnOk, &QPushButton::clicked, this, &TfrmSystemsDlg::btnOkClick);

  resize(346, 459);
}

TfrmSystemsDlg::~TfrmSystemsDlg() {
  // The items go before the view does.
  nxtnspctrComponentElements2->SetInspector(nullptr);
}

void TfrmSystemsDlg::btnOkClick() {
  if (edt2->text().trimmed().isEmpty()) {
    m_prompter->Error(QStringLiteral("Не указано название!"));
    edt2->setFocus();
    return;
  }
  // The view may have no inspector attached; then no amount is found and OK is refused.
  const TInspectorModel* items = nxtnspctrComponentElements2->Inspector();
  bool anyAmount = false;
  if (items) {
    nxtnspctrComponentElements2->CommitEdit();  // a value still being typed counts
    // Item 0 is skipped. Among the rest, only spin items count, and one whose text is anything but
    // "0" (for example "15") is enough.
    for (int k = 1; k < items->Count() && !anyAmount; ++k)
      anyAmount = items->Item(k).Kind == TInspectorItemKind::Spin && items->ValueText(k) != QLatin1String("0");
  }
  if (!anyAmount) {
    m_prompter->Error(QStringLiteral("Не установлено ни одного элемента!"));
    return;
  }
  accept();
}

bool TSystemsDialogEditor::Execute(const QString& title, const QString& okCaption, QString& name,
                                   TInspectorModel& items) {
  // Without a dialog nothing is shown and the caller's name is left as it was.
  if (!m_dialog) return false;
  TfrmSystemsDlg& d = *m_dialog;
  d.setWindowTitle(title);
  d.btnOk->setText(okCaption);
  d.edt2->setText(name);
  // The view shows the command's items for this use only.
  d.nxtnspctrComponentElements2->SetInspector(&items);
  const int result = Exec(d);
  // The view gets ElementItems back whether or not OK was pressed, so it no longer points at the
  // caller's items once they go out of scope.
  d.nxtnspctrComponentElements2->SetInspector(&d.ElementItems);
  // On cancel the caller's name keeps its old text, because it is only read back after OK.
  if (result != QDialog::Accepted) return false;
  name = d.edt2->text();
  return true;
}
