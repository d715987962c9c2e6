/*
 * Builds the quick-solution dialog: edits for the name and type, labels for the two counts, and
 * the "Создать" and "Отмена" buttons. Execute loads the request into the widgets, runs exec, and
 * copies the two edits back into the request only when the dialog is accepted. The counts arrive
 * as text and are shown unchanged. "Создать" closes the dialog only when FastStuffNameAccepted
 * accepts the typed name, with its messages going to Prompter or to message boxes.
 */
#include "ui/unt_faststuff_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog_parts.h"
#include "ui/unt_prompter_ui.h"

TfrmFastStuffDlg::TfrmFastStuffDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFastStuffDlg"));
  setWindowTitle(QStringLiteral("Новый раствор"));

  // Each label is owned by the dialog and gets its object name from a Latin-1 literal.
  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  Label1 = label("Label1", QStringLiteral("Название раствора:"));
  edtStuffName = new QLineEdit(this);
  edtStuffName->setObjectName(QStringLiteral("edtStuffName"));
  Label1->setBuddy(edtStuffName);
  Label2 = label("Label2", QStringLiteral("Тип раствора:"));
  edtStuffType = new QLineEdit(this);
  edtStuffType->setObjectName(QStringLiteral("edtStuffType"));
  Label2->setBuddy(edtStuffType);
  Label3 = label("Label3", QStringLiteral("Компонентов в растворе:"));
  LabelComponentsCount = label("LabelComponentsCount", QStringLiteral("0"));
  Label4 = label("Label4", QStringLiteral("Элементов во всех компонентах:"));
  LabelElementsCount = label("LabelElementsCount", QStringLiteral("0"));

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(edtStuffName, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(edtStuffType, 1, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(LabelComponentsCount, 2, 1);
  grid->addWidget(Label4, 3, 0);
  grid->addWidget(LabelElementsCount, 3, 1);
  // Only the column of edits and counts stretches when the dialog is wider.
  grid->setColumnStretch(1, 1);

  const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("Создать"), QStringLiteral("btn1"),
                                                   QStringLiteral("Отмена"), QStringLiteral("btn2"));
  btn1 = buttons.Ok;
  btn2 = buttons.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons.Row);

  connect(btn1, &QPushButton::clicked, this, &TfrmFastStuffDlg::btn1Click);

  SetFixedDialogFrame(this, QSize(393, 165));
}

bool TfrmFastStuffDlg::Execute(TFastStuffRequest& request) {
  edtStuffName->setText(request.Name);
  edtStuffType->setText(request.Type);
  // The counts come as strings and are shown as given, with no check that they are numbers.
  LabelComponentsCount->setText(request.ComponentsCount);
  LabelElementsCount->setText(request.ElementsCount);
  setWindowTitle(request.Caption);
  edtStuffName->setFocus();
  // When the dialog is cancelled, the request keeps its name and type.
  if (exec() != QDialog::Accepted) return false;
  request.Name = edtStuffName->text();
  request.Type = edtStuffType->text();
  return true;
}

void TfrmFastStuffDlg::btn1Click() {
  TMessagePrompter messages(this);
  // The stack prompter lives only for this click and shows its messages over the dialog.
  IPrompter& prompter = Prompter ? *Prompter : messages;
  // When the name is refused, the dialog stays open with the focus back on the name edit.
  if (!FastStuffNameAccepted(edtStuffName->text(), prompter)) {
    edtStuffName->setFocus();
    return;
  }
  accept();
}
