#pragma once
// The solution editor: name and type of a ready solution, the component table
// in which its components are ticked and dosed, and beside it the comparison
// of the mix (with a water) against a nutrition system. The opening command
// sets the window title and the caption of btnOk.
#include <QDialog>

#include "tables/checked_combo_model.h"
#include "tables/combo_model.h"
#include "tables/grid_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;
class TCheckedComboBox;
class TCollapsiblePanel;
class TNextGrid;

class TfrmStuffDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmStuffDlg(QWidget* parent = nullptr);
  ~TfrmStuffDlg() override;

  // The dialog's own tables and lists.
  TGridModel Components2;         // nxtgrdComponents2: a copy of the component table
  TGridModel ComponentElements2;  // nxtgrdComponentElements2: elements of the selected component
  TGridModel CompareElements3;    // nxtgrdCompareElements3: the comparison tree
  TComboModel cbb3Items;          // the nutrition systems
  TComboModel cbWater3Items;      // "(N\A)" and the waters
  TCheckedComboModel JvCheckedComboBoxBreedersItems;  // the brand filter; its handler filters Components2

  // Left part
  QWidget* pnl7;
  QLineEdit* edtStuffName;  // "Название раствора:"
  QLineEdit* edtStuffType;  // "Тип раствора:"
  QToolBar* tlb2;
  QToolButton* btnAddComponent;     // "Добавить новый компонент"
  QToolButton* btnEditComponent;    // "Редактировать выбранный компонент"
  QToolButton* btnDeleteComponent;  // "Удалить выбранный компонент"
  QToolButton* btn8;                // "Снять отметку с используемых компонентов"
  TCheckedComboBox* JvCheckedComboBoxBreeders;  // "Показ:" the brand filter
  QLineEdit* EditSearchComponents1;
  QToolButton* btn1;                // "Поиск"
  TNextGrid* nxtgrdComponentElements2;
  QCheckBox* cbGroupedView3;        // "Группировать элементы"
  TNextGrid* nxtgrdComponents2;
  QSplitter* ComponentsSplitter;    // element list | component table

  // Right part
  QWidget* RightPanel;
  TCollapsiblePanel* pnlSystem;  // "Система питания"
  QComboBox* cbb3;
  TCollapsiblePanel* pnlWater;   // "Вода"
  QComboBox* cbWater3;
  TNextGrid* nxtgrdCompareElements3;
  QLabel* cxLabelStuffPrc3;  // match, "0%"
  QLabel* cxLabel3;          // nitrogen forms, "NO3: 0%, NH4: 0%, NH2: 0%"
  QSplitter* MainSplitter;   // left part | right part

  QPushButton* btnOk;  // "Сохранить" until the opening command sets it
  QPushButton* btn2;   // "Отмена"

 public slots:
  void btnOkClick();
};
