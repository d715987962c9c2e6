#pragma once
// The quick-solution dialog: name and type of the solution made from the
// components in use, with the numbers of its components and elements.
#include <QDialog>

#include "document/unt_stuffs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class IPrompter;

class TfrmFastStuffDlg : public QDialog, public IFastStuffEditor {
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
  // Where the check on "Создать" reports; message boxes over the dialog when null.
  IPrompter* Prompter = nullptr;

  // Empties the edits, shows the request's caption and counts, runs the
  // dialog; on OK the typed name and type go back into the request.
  bool Execute(TFastStuffRequest& request) override;

 public slots:
  void btn1Click();
};
