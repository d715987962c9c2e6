#include "ui/unt_component_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/combo_binding.h"
#include "ui/inspector_view.h"

TfrmComponentDlg::TfrmComponentDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmComponentDlg"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(QStringLiteral("Компонент"));

  cbbBreeders = new QComboBox(this);
  cbbBreeders->setObjectName(QStringLiteral("cbbBreeders"));
  cbbBreeders->setEditable(true);
  cbbBreeders->setInsertPolicy(QComboBox::NoInsert);
  new TComboBinding(cbbBreeders, &BreederItems);
  auto* brandLabel = new QLabel(QStringLiteral("Бренд"), this);
  brandLabel->setBuddy(cbbBreeders);

  edt2 = new QLineEdit(this);
  edt2->setObjectName(QStringLiteral("edt2"));
  auto* nameLabel = new QLabel(QStringLiteral("Название компонента"), this);
  nameLabel->setBuddy(edt2);

  nxtnspctrComponentElements = new TInspectorView(this);
  nxtnspctrComponentElements->setObjectName(QStringLiteral("nxtnspctrComponentElements"));
  nxtnspctrComponentElements->SetInspector(&ElementItems);
  nxtnspctrComponentElements->SetCaptionWidth(170);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(brandLabel);
  layout->addWidget(cbbBreeders);
  layout->addWidget(nameLabel);
  layout->addWidget(edt2);
  layout->addWidget(nxtnspctrComponentElements, 1);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, &TfrmComponentDlg::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  resize(346, 443);
}

TfrmComponentDlg::~TfrmComponentDlg() {
  // The items go before the view does.
  nxtnspctrComponentElements->SetInspector(nullptr);
}

void TfrmComponentDlg::btnOkClick() { accept(); }
