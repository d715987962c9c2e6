#pragma once
// The quick-solution dialog: name and type of the solution made from the
// components in use, with the numbers of its components and elements.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmFastStuffDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFastStuffDlg(QWidget* parent = nullptr);

  QLabel* Label1;                // "Название раствора:"
  QLineEdit* edtStuffName;
  QLabel* Label2;                // "Тип раствора:"
  QLineEdit* edtStuffType;
  QLabel* Label3;                // "Компонентов в растворе:"
  QLabel* LabelComponentsCount;  // "0"
  QLabel* Label4;                // "Элементов во всех компонентах:"
  QLabel* LabelElementsCount;    // "0"
  QPushButton* btn1;             // "Создать", the default button
  QPushButton* btn2;             // "Отмена"

 public slots:
  void btn1Click();
};
