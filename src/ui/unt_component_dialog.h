#pragma once
// The component dialog: brand, name and the percentages of the elements of
// one fertiliser component. The caller sets the window title and the caption
// of btnOk, and builds the inspector's items for each use.
#include <QDialog>

#include "grid/combo_model.h"
#include "grid/inspector_model.h"
#include "document/unt_components.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TInspectorView;
class IPrompter;

class TfrmComponentDlg : public QDialog, public IComponentEditor {
  Q_OBJECT

 public:
  explicit TfrmComponentDlg(QWidget* parent = nullptr);
  ~TfrmComponentDlg() override;

  TComboModel BreederItems;     // the brands of cbbBreeders
  TInspectorModel ElementItems; // the items of nxtnspctrComponentElements

  QComboBox* cbbBreeders;                      // "Бренд": a list whose text can also be typed
  QLineEdit* edt2;                             // "Название компонента"
  TInspectorView* nxtnspctrComponentElements;  // one spin item per element
  QPushButton* btnOk;                          // default button; caption set by the caller
  QPushButton* btnCancel;                      // "Отмена"

  // The messages of the check on OK; a message box over the dialog unless set.
  IPrompter* Prompter = nullptr;

  // IComponentEditor: the element items, and one modal use of the dialog.
  TInspectorModel& Items() override { return ElementItems; }
  bool Execute(const TComponentDlgRequest& request, QString& name, QString& brand) override;

 public slots:
  void btnOkClick();

 protected:
  void showEvent(QShowEvent* event) override;
};
