#pragma once
// The water and nutrition-system dialog: a name and the amounts of the
// element groups in mg per litre. The caller sets the window title and the
// caption of btnOk, and builds the inspector's items for each use.
#include <QDialog>

#include "tables/inspector_model.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TInspectorView;

class TfrmSystemsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSystemsDlg(QWidget* parent = nullptr);
  ~TfrmSystemsDlg() override;

  TInspectorModel ElementItems;  // the items of nxtnspctrComponentElements2

  QLabel* Label2;                               // "Название"
  QLineEdit* edt2;                              // the name
  TInspectorView* nxtnspctrComponentElements2;  // one spin item per element group
  QPushButton* btnOk;                           // default button; caption set by the caller
  QPushButton* btn2;                            // "Отмена"

 public slots:
  void btnOkClick();
};
