#include "ui/dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TDialogButtons MakeDialogButtons(QDialog* dialog, const QString& okCaption, const QString& okName,
                                 const QString& cancelCaption, const QString& cancelName) {
  auto* ok = new QPushButton(okCaption, dialog);
  ok->setObjectName(okName);
  ok->setDefault(true);
  auto* cancel = new QPushButton(cancelCaption, dialog);
  cancel->setObjectName(cancelName);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return {ok, cancel, row};
}
