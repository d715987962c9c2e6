/*
 * A modal dialog for one nutrition period of the schedule, seen by the schedule through
 * INutritionDayEditor. The schedule's command fills cbStuffItems and cbWaterItems through
 * StuffCombo and WaterCombo, calls Execute, then reads the chosen items and Day. The constructor
 * binds each combo to its model and lays out the days spin box beside the first-day picker. Only
 * the "Создать" button is connected here, and it accepts the dialog.
 */
#include "ui/unt_nutritionday_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/combo_binding.h"
#include "ui/dialog_parts.h"
#include "ui/elided_combo.h"
#include "ui/inspector_view.h"
#include "ui/unt_images.h"

TFormNutritionDay::TFormNutritionDay(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormNutritionDay"));
  setWindowTitle(QStringLiteral("Период питания"));

  cbStuff = new TElidedComboBox(this);
  cbStuff->setObjectName(QStringLiteral("cbStuff"));
  cbStuff->setMaxVisibleItems(10);
  new TComboBinding(cbStuff, &cbStuffItems);
  cbWater = new TElidedComboBox(this);
  cbWater->setObjectName(QStringLiteral("cbWater"));
  // Only the water combo's binding gets the small images for its items; the solution combo's has
  // none.
  new TComboBinding(cbWater, &cbWaterItems, SmallImages());

  JvSpinDays = new TNumberSpinBox(this);
  JvSpinDays->setObjectName(QStringLiteral("JvSpinDays"));
  JvSpinDays->SetDisplayDecimals(0);
  // The bound is far above any real count; with zero display decimals only whole days are shown,
  // and the range keeps the value at least 1.
  JvSpinDays->setRange(1, 9999999999.0);
  JvSpinDays->setValue(1);
  // The date is set once, when the dialog is built, so a later Execute shows the date left there
  // by the last run, not necessarily today.
  DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  auto* daysRow = new QHBoxLayout;
  daysRow->addWidget(JvSpinDays, 1);
  daysRow->addWidget(DateTimePicker1, 1);

  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->addRow(QStringLiteral("Готовый раствор"), cbStuff);
  form->addRow(QStringLiteral("Вода"), cbWater);
  form->addRow(QStringLiteral("Дни"), daysRow);

  const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("Создать"), QStringLiteral("Button1"),
                                                   QStringLiteral("Отмена"), QStringLiteral("Button2"));
  Button1 = buttons.Ok;
  Button2 = buttons.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch(1);
  layout->addLayout(buttons.Row);

  connect(Button1, &QPushButton::clicked, this, &TFormNutritionDay::Button1Click);

  SetFixedDialogFrame(this, QSize());
}

void TFormNutritionDay::Button1Click() { accept(); }

bool TFormNutritionDay::Execute() {
  // The solution combo gets focus on every run, so keyboard input starts there.
  cbStuff->setFocus();
  return exec() == QDialog::Accepted;
}

QDate TFormNutritionDay::Day() const { return DateTimePicker1->date(); }
