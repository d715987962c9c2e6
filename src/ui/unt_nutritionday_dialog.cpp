#include "ui/unt_nutritionday_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/combo_binding.h"
#include "ui/inspector_view.h"
#include "ui/unt_images.h"

TFormNutritionDay::TFormNutritionDay(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormNutritionDay"));
  setWindowTitle(QStringLiteral("Период питания"));

  cbStuff = new QComboBox(this);
  cbStuff->setObjectName(QStringLiteral("cbStuff"));
  cbStuff->setMaxVisibleItems(10);
  new TComboBinding(cbStuff, &cbStuffItems);
  cbWater = new QComboBox(this);
  cbWater->setObjectName(QStringLiteral("cbWater"));
  new TComboBinding(cbWater, &cbWaterItems, SmallImages());

  JvSpinDays = new TNumberSpinBox(this);
  JvSpinDays->setObjectName(QStringLiteral("JvSpinDays"));
  JvSpinDays->SetDisplayDecimals(0);
  JvSpinDays->setRange(1, 9999999999.0);
  JvSpinDays->setValue(1);
  DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setCalendarPopup(true);
  auto* daysRow = new QHBoxLayout;
  daysRow->addWidget(JvSpinDays, 1);
  daysRow->addWidget(DateTimePicker1, 1);

  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->addRow(QStringLiteral("Готовый раствор"), cbStuff);
  form->addRow(QStringLiteral("Вода"), cbWater);
  form->addRow(QStringLiteral("Дни"), daysRow);

  Button1 = new QPushButton(QStringLiteral("Создать"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch(1);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &TFormNutritionDay::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormNutritionDay::Button1Click() { accept(); }
