#pragma once
// The nutrition-day dialog of the schedule: the ready solution, the water,
// the number of days and the first day.
#include <QDialog>

#include "document/unt_chart.h"
#include "grid/combo_model.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class TComboBinding;
class TNumberSpinBox;

class TFormNutritionDay : public QDialog, public INutritionDayEditor {
  Q_OBJECT

 public:
  explicit TFormNutritionDay(QWidget* parent = nullptr);

  // The lists of the two combos; filled by the schedule's commands.
  TComboModel cbStuffItems;
  TComboModel cbWaterItems;

  QComboBox* cbStuff;          // "Готовый раствор", 10 items visible
  QComboBox* cbWater;          // "Вода", with the favourite images
  TNumberSpinBox* JvSpinDays;  // "Дни": 1 to 9999999999, starts at 1
  QDateEdit* DateTimePicker1;  // the first day
  QPushButton* Button1;        // "Создать"
  QPushButton* Button2;        // "Отмена"

  // The schedule's command: the lists above, a modal run, the chosen day.
  TComboModel& StuffCombo() override { return cbStuffItems; }
  TComboModel& WaterCombo() override { return cbWaterItems; }
  bool Execute() override;
  QDate Day() const override;

 public slots:
  void Button1Click();
};
