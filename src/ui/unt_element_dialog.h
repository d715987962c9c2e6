#pragma once
// The element dialog: symbol, long name, group and oxide factor of one
// element. The caller sets the window title and the caption of btnOk for the
// mode it opens it in (create or edit).
#include <QDialog>

class QLineEdit;
class QPushButton;
class TNumberSpinBox;

class TfrmElementDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmElementDlg(QWidget* parent = nullptr);

  QLineEdit* edt1;       // "Элемент:" the symbol
  QLineEdit* edt2;       // "Название:" the long name
  QLineEdit* edt3;       // "Группа:" the group symbol
  TNumberSpinBox* edt4;  // "Оксид фактор:" two decimals, step 0,01, no limits
  QPushButton* btnOk;    // default button; caption set by the caller
  QPushButton* btn2;     // "Отмена"

 public slots:
  void btnOkClick();
};
