#pragma once
// The solution editor: name and type of a ready solution, the component table
// in which its components are ticked and dosed, and beside it the comparison
// of the mix (with a water) against a nutrition system. The opening command
// sets the window title and the caption of btnOk.
#include <QDialog>
#include <functional>
#include <memory>

#include "grid/checked_combo_model.h"
#include "grid/combo_model.h"
#include "grid/grid_model.h"
#include "document/unt_stuff_dialog_logic.h"
#include "document/unt_stuffs.h"
#include "ui/unt_prompter_ui.h"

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
class IComponentEditor;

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

  // What the handlers do, over the models above; the opening command gives
  // it the document.
  TStuffDlgLogic Logic;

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

  // Where the messages go (the check on OK, the component commands' own
  // refusals and confirmations); message boxes unless replaced (tests).
  void SetPrompter(IPrompter* prompter) { m_prompter = prompter ? prompter : &m_messages; }
  IPrompter& Prompter() { return *m_prompter; }
  // The component dialog of the add and edit buttons; the program's
  // frmComponentDlg unless set.
  IComponentEditor* ComponentEditor = nullptr;

 public slots:
  // Closes with OK only when the name holds more than blanks and a
  // component is ticked.
  void btnOkClick();
  void FormShow();
  void SetButtonsState2();
  void btn1Click();
  void EditSearchComponents1Change();
  void JvCheckedComboBoxBreedersChange();
  void btn8Click();
  void cbb3Change();
  void cbWater3Change();
  void nxtgrdComponents2Change(int col, int row);
  void nxtgrdComponents2Edit(int col, int row, const QString& text);
  void nxtgrdComponents2SelectCell(int col, int row);
  void nxtgrdComponents2Exit();
  void nxtgrdComponents2AfterSort(int col);
  void cbGroupedView3Click();
  void btnAddComponentClick();
  void btnEditComponentClick();
  void btnDeleteComponentClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a handler; an exception ends it and is shown as an error.
  void Guard(const std::function<void()>& handler);
  void ShowLabels();
  IComponentEditor* CurrentComponentEditor() const;

  TMessagePrompter m_messages;
  IPrompter* m_prompter;
};

// The dialog as the solution commands see it: the dialog's grids and brand
// combo, and one modal use with the request's captions, name and type.
// Before showing, it attaches the document, sets the buttons' state and
// computes the comparison once (tree built anew) for what the command ticked.
class TStuffDialogEditor : public IStuffEditor {
 public:
  TStuffDialogEditor(TfrmStuffDlg* dialog, TDocument& document);
  TGridModel& ComponentGrid() override;
  TGridModel& ComponentElements() override;
  TCheckedComboModel& BrandCombo() override;
  bool Execute(TStuffDlgRequest& request) override;

  TfrmStuffDlg* Dialog() const { return m_dialog; }
  // How the dialog is run; exec() unless replaced (tests).
  std::function<int(QDialog&)> Exec;
  // What MakeStuffDialogEditor gives every new editor as Exec; tests replace it.
  static std::function<int(QDialog&)> DefaultExec;

 private:
  TfrmStuffDlg* m_dialog;
  TDocument& m_doc;
};

// The real dialog for the solution commands: the form object frmStuffDlg
// behind a TStuffDialogEditor; nullptr when it cannot be made.
std::unique_ptr<IStuffEditor> MakeStuffDialogEditor(TDocument& d);
