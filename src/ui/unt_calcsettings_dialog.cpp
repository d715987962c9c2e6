/*
 * Builds the automatic calculation settings dialog: a collapsible panel holding the minimum match
 * in percent, a button that opens the overdose dialog, and the Apply and Cancel buttons; Apply
 * accepts the dialog.
 */
#include "ui/unt_calcsettings_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/collapsible_panel.h"
#include "ui/dialog_parts.h"
#include "ui/inspector_view.h"
#include "ui/unt_forms.h"
#include "ui/unt_overdose_dialog.h"

TfrmCalcSettingsDlg::TfrmCalcSettingsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCalcSettingsDlg"));
  setWindowTitle(QStringLiteral("Автоматический расчет"));

  MatchPanel = new TCollapsiblePanel(QStringLiteral("Совпадение с системой питания"), this);
  MatchPanel->setObjectName(QStringLiteral("MatchPanel"));
  JvSpinMinprecision = new TNumberSpinBox(this);
  JvSpinMinprecision->setObjectName(QStringLiteral("JvSpinMinprecision"));
  // The minimum is a percentage from 0 to 100, stepped by 10 and starting at 0.
  JvSpinMinprecision->setRange(0, 100);
  JvSpinMinprecision->setSingleStep(10);
  JvSpinMinprecision->setValue(0);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Минимум"), this));
  row->addWidget(JvSpinMinprecision, 1);
  row->addWidget(new QLabel(QStringLiteral("%"), this));
  MatchPanel->ContentLayout()->addLayout(row);

  Button1 = new QPushButton(QStringLiteral("Допустимые передозировки ..."), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // With auto-default off, focusing this button does not make it the button that Enter presses.
  Button1->setAutoDefault(false);

  const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("Применить"), QStringLiteral("btnOk"),
                                                   QStringLiteral("Отмена"), QStringLiteral("btnCancel"));
  btnOk = buttons.Ok;
  btnCancel = buttons.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MatchPanel);
  layout->addWidget(Button1);
  layout->addStretch(1);
  layout->addLayout(buttons.Row);

  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &TfrmCalcSettingsDlg::Button1Click);

  SetFixedDialogFrame(this, QSize());
}

void TfrmCalcSettingsDlg::Button1Click() {
  // Opens the overdose dialog held by Forms() modally; when Forms() holds none, the click does
  // nothing.
  if (TFormOverdoseDialog* dlg = Forms().FormOverdoseDialog) dlg->exec();
}
