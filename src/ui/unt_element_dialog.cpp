#include "ui/unt_element_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog_parts.h"
#include "ui/inspector_view.h"

TfrmElementDlg::TfrmElementDlg(QWidget* parent) : QDialog(parent), m_messages(this), m_prompter(&m_messages) {
  setObjectName(QStringLiteral("frmElementDlg"));
  // A tool window with a small title bar.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Элемент"));

  edt1 = new QLineEdit(this);
  edt1->setObjectName(QStringLiteral("edt1"));
  edt2 = new QLineEdit(this);
  edt2->setObjectName(QStringLiteral("edt2"));
  edt3 = new QLineEdit(this);
  edt3->setObjectName(QStringLiteral("edt3"));
  edt4 = new TNumberSpinBox(this);
  edt4->setObjectName(QStringLiteral("edt4"));
  // The factor as stored, to the last of its ten decimals: a rounded
  // factor would shift every figure computed from it.
  edt4->SetDisplayDecimals(-1);
  edt4->setSingleStep(0.01);
  edt4->setValue(0);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Элемент:"), edt1);
  form->addRow(QStringLiteral("Название:"), edt2);
  form->addRow(QStringLiteral("Группа:"), edt3);
  form->addRow(QStringLiteral("Оксид фактор:"), edt4);

  const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("btnOk"),
                                                   QStringLiteral("Отмена"), QStringLiteral("btn2"));
  btnOk = buttons.Ok;
  btn2 = buttons.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch(1);
  layout->addLayout(buttons.Row);

  connect(btnOk, &QPushButton::clicked, this, &TfrmElementDlg::btnOkClick);

  SetFixedDialogFrame(this, QSize(288, 180));
}

void TfrmElementDlg::btnOkClick() {
  // Only the emptiness test trims; the fields are used as typed.
  if (edt1->text().trimmed().isEmpty()) {
    m_prompter->Error(QStringLiteral("Отсутствует элемент!"));
    edt1->setFocus();
    return;
  }
  if (edt3->text().trimmed().isEmpty()) {
    m_prompter->Error(QStringLiteral("Отсутствует группа!"));
    edt3->setFocus();
    return;
  }
  accept();
}

bool TElementDialogEditor::Execute(const QString& title, const QString& okCaption, TElementFields& fields) {
  if (!m_dialog) return false;
  TfrmElementDlg& d = *m_dialog;
  d.setWindowTitle(title);
  d.btnOk->setText(okCaption);
  d.edt1->setText(fields.Symbol);
  d.edt2->setText(fields.Name);
  d.edt3->setText(fields.Group);
  d.edt4->setValue(double(fields.Factor));
  const QString shownFactor = d.edt4->text();
  d.edt1->setFocus();
  if (Exec(d) != QDialog::Accepted) return false;
  fields.Symbol = d.edt1->text();
  fields.Name = d.edt2->text();
  fields.Group = d.edt3->text();
  // Left as shown, the factor stays exactly as given (the field holds a
  // double with ten decimals at most).
  if (d.edt4->text() != shownFactor) fields.Factor = d.edt4->ReportedValue();
  return true;
}
