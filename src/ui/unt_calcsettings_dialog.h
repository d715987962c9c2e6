#pragma once
// Settings of the best-solution search: the minimum match with the nutrition
// system, and the way to the allowed overdoses.
#include <QDialog>

class QPushButton;
class TCollapsiblePanel;
class TNumberSpinBox;

class TfrmCalcSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCalcSettingsDlg(QWidget* parent = nullptr);

  TCollapsiblePanel* MatchPanel;      // "Совпадение с системой питания"
  TNumberSpinBox* JvSpinMinprecision; // "Минимум" ... "%": 0 to 100, step 10, starts at 0
  QPushButton* Button1;               // "Допустимые передозировки ..."
  QPushButton* btnOk;                 // "Применить", the default button
  QPushButton* btnCancel;             // "Отмена"

 public slots:
  // Shows the overdose dialog modally; its result is not used.
  void Button1Click();
};
