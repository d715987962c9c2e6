#pragma once
// The main window: tabs with the tables, the menu bar, the tool bars and the
// context menus. It shows the document and runs its commands; every handler
// goes through the command guard.
#include <QMainWindow>
#include <functional>
#include <memory>

#include "document/document.h"
#include "ui/unt_prompter_ui.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TCheckedComboBox;
class TCollapsiblePanel;
class TComboBinding;
class TNextGrid;
class TNumberSpinBox;
class TSearchResultsGrid;
class TNutritionChartView;
class TDesktopOpener;

class TNutrivex : public QMainWindow {
  Q_OBJECT

 public:
  explicit TNutrivex(TDocument& document, QWidget* parent = nullptr);
  ~TNutrivex() override;

  TDocument& Document() { return m_doc; }
  // The prompter used by every command; tests put a scripted one here.
  void SetPrompter(IPrompter* prompter) { m_prompter = prompter ? prompter : &m_messagePrompter; }
  IPrompter& Prompter() { return *m_prompter; }
  // Asks for the file name of the window picture; empty when cancelled.
  std::function<QString(const QString& proposed)> AskPictureFileName;
  // Ask for the file of a new database and of the database to open, starting
  // in `folder`; empty when cancelled. Unset: the file dialogs of
  // unt_main_form_database.cpp.
  std::function<QString(const QString& folder)> AskNewDatabaseFileName;
  std::function<QString(const QString& folder)> AskOpenDatabaseFileName;
  // Asks where to save a database that has no file, or whose file could not
  // be written (the document asks when it must save), proposing
  // `proposedName` (empty: the dialog's own); empty when declined. Unset:
  // the save dialog of unt_main_form_database.cpp.
  std::function<QString(const QString& folder, const QString& proposedName)> AskSaveDatabaseFileName;
  // Asks for the file of "Импортировать из файла ...", starting in `folder`;
  // empty when cancelled. Unset: the dialog OpenDialog1.
  std::function<QString(const QString& folder)> AskImportFileName;

  // ---- controls (object names as in the window's layout) ----
  QTabWidget* PageControl = nullptr;
  QLabel* StatusPanel0 = nullptr;

  // tab 0
  QToolButton *btnAddStuff, *btnEditStuff, *btnDeleteStuff;
  TNumberSpinBox* JvSpinCalcLiters;
  TNextGrid *nxtgrdStuffs, *nxtgrdViewComponents, *nxtgrdViewElements, *nxtgrdCompareElements2;
  QCheckBox* cbGroupedView2;
  TCollapsiblePanel *pnlStuffSystem, *pnlStuffWater;
  QComboBox *cbb1, *cbWater1;
  QLabel *cxLabelStuffPrc1, *cxLabel5;

  // tab 1
  QToolButton *ToolButton2, *btnAddComponent, *btnEditComponent, *btnDeleteComponent, *btnCreateStuff,
      *btnRefreshComponents, *ToolButton5;
  TCheckedComboBox* JvCheckedComboBoxBreeders;
  TNextGrid *nxtgrdComponentElements, *nxtgrdComponents, *nxtgrdCompareElements1;
  TSearchResultsGrid* NextGridTempStuffs;  // the search results (unt_main_form_search.cpp)
  QCheckBox* cbGroupedView1;
  QWidget* Panel6;
  QPushButton *Button1, *btn1;
  QLineEdit* EditSearchComponents1;
  TCollapsiblePanel *pnlCompsSystem, *pnlCompsWater;
  QComboBox *cbb2, *cbWater2;
  QLabel *cxLabelStuffPrc2, *cxLabel3;

  // tab 2
  QToolButton *btnAddSystem, *btnEditSystem, *btnDeleteSystem;
  TNextGrid *nxtgrdSystems, *nxtgrdSystemElements, *nxtgrdSystems2;
  // tab 3
  QToolButton *btnAddWater, *btnEditWater, *btnDeleteWater;
  TNextGrid* NextGridWater;
  // tab 4
  QToolButton *btnAddElement, *btnEditElement, *btnDeleteElement;
  TNextGrid* nxtgrdElements;
  // tab 5, the nutrition schedule (never shown; unt_main_form_chart.cpp)
  QToolButton* ToolButton7;  // adds a day: the dialog "Период питания"
  TNextGrid* NextGridNutritionChart;
  QPushButton* Button2;      // "Button2": the chart's fixed demonstration
  TNutritionChartView* AdvGDIPChartView1;

  // menus
  QMenu *pmStuffs, *pmComponents, *pmSystems, *pmWaters, *pmElements;
  QMenu* dxBarMRUListItem1 = nullptr;  // "Открыть базу данных"
  QAction* dxBarButton1;   // "Импортировать из файла ..."
  QAction* dxBarButton2;   // "Настройки"
  QAction* dxBarButton3;   // "О программе"
  QAction* dxBarButton4;   // "Открыть каталог c базой данных"
  QAction* dxBarButton5;   // "Сохранить как ..." (window picture)
  QAction* dxBarButton6;   // "Допустимые передозировки"
  QAction* dxBarButton7;   // "Скопировать картинку в буфер"
  QAction* dxBarButton8;   // "Новая база данных ..."
  QAction* dxBarButton9;   // "Выбрать файл ..."
  QAction* dxBarButton10;  // "Импортировать базу данных <host>"

  // The tables painted with the zebra rule.
  QList<TNextGrid*> ZebraGrids() const;

  // The settings the window's controls hold (panels, litres, recent files)
  // between the document and the controls; the combos follow the document
  // by themselves.
  void PushSettingsToWindow();
  void PullSettingsFromWindow();
  // The recent-files entries below "Выбрать файл ..." and the separator.
  void UpdateRecentFilesMenu();

 public slots:
  void FormShow();
  void SetButtonsState();

  // menu commands
  void dxBarButton1Click();   // the file import (unt_main_form_database.cpp)
  void dxBarButton2Click();
  void dxBarButton3Click();
  void dxBarButton4Click();
  void dxBarButton5Click();
  void dxBarButton6Click();
  void dxBarButton7Click();
  void dxBarButton8Click();
  void dxBarButton9Click();
  void dxBarButton10Click();  // the web import (unt_main_form_database.cpp)
  void dxBarMRUListItem1Click(const QString& fileName);

  // tool bars
  void btnAddStuffClick();
  void btnEditStuffClick();
  void btnDeleteStuffClick();
  void ToolButton2Click();
  void btnAddComponentClick();
  void btnEditComponentClick();
  void btnDeleteComponentClick();
  void btnCreateStuffClick();
  void btnRefreshComponentsClick();
  void ToolButton5Click();
  void Button1Click();
  void btnAddSystemClick();
  void btnEditSystemClick();
  void btnDeleteSystemClick();
  void btnAddWaterClick();
  void btnEditWaterClick();
  void btnDeleteWaterClick();
  void btnAddElementClick();
  void btnEditElementClick();
  void btnDeleteElementClick();
  void ToolButton7Click();
  void Button2Click();

  void nxtgrdElementsSelectCell(int col, int row);
  // choosing a result of the best-solution search (unt_main_form_search.cpp)
  void NextGridTempStuffsSelectCell(int col, int row);
  void nxtgrdStuffsSelectCell(int col, int row);
  void JvSpinCalcLitersChange();
  // the solutions tab's component list (unt_main_form_stuffs.cpp)
  void nxtgrdViewComponentsSelectCell(int col, int row);

  // components tab (unt_main_form_components.cpp)
  void EditSearchComponents1Change();
  void btn1Click();
  void cbGroupedView1Click();
  void cbGroupedView2Click();
  void nxtgrdComponentsCellClick(int col, int row);
  void nxtgrdComponentsEdit(int col, int row, const QString& text);
  void nxtgrdComponentsChange(int col, int row);
  void nxtgrdComponentsAfterEdit(int col, int row);
  void nxtgrdComponentsAfterSort(int col);
  void nxtgrdComponentsSelectCell(int col, int row);

  // elements, waters and systems tabs (unt_main_form_tables.cpp)
  void NextGridWaterSelectCell(int col, int row);
  void NextGridWaterCellClick(int col, int row);
  void nxtgrdSystemsSelectCell(int col, int row);
  void nxtgrdSystems2SelectCell(int col, int row);
  void nxtgrdSystemsCellClick(int col, int row);
  void nxtgrdSystems2CellClick(int col, int row);
  void UpdateSystemComboClick();

  // system and water combos of the comparison views (unt_main_form_compare.cpp)
  void cbb1Change();
  void cbWater1Change();
  void cbb2Change();
  void cbWater2Change();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs a handler inside the command guard.
  void Guard(const std::function<void()>& command);
  // After an import: the selected records' element lists, both comparison
  // trees and their labels, as after an edit of the records
  // (unt_main_form_database.cpp).
  void RefreshAfterImport();
  // Combo handlers and the match and nitrogen labels (unt_main_form_compare.cpp).
  void ConnectCompareViews();
  // The components tab's handlers and the brand filter (unt_main_form_components.cpp).
  void ConnectComponentsTab();
  // The elements of the selected component beside the components table, as
  // the records now hold them (after the component or solution dialog);
  // none without a selected row.
  void ShowSelectedComponentElements();
  // That list and the one of the selected solution's selected component,
  // after an element command changed the records (unt_main_form_tables.cpp).
  void ShowSelectedElementLists();
  // The solutions tab's handlers (unt_main_form_stuffs.cpp).
  void ConnectStuffsTab();
  // The schedule's handlers and its chart (unt_main_form_chart.cpp).
  void ConnectScheduleTab();
  void ShowCompareLabels();
  // Handlers and colouring of the element, water and system tables, and the
  // dialogs those commands use (unt_main_form_tables.cpp).
  void ConnectTableHandlers();
  void AttachTableDialogs();
  void BuildMenus();
  // The document asks for a database file through AskSaveDatabaseFileName.
  void ConnectDatabaseDialogs();
  QWidget* BuildStuffsTab();
  QWidget* BuildComponentsTab();
  QWidget* BuildSystemsTab();
  QWidget* BuildWatersTab();
  QWidget* BuildElementsTab();
  QWidget* BuildScheduleTab();
  QWidget* BuildCompareColumn(TCollapsiblePanel*& systemPanel, QComboBox*& systemCombo,
                              TCollapsiblePanel*& waterPanel, QComboBox*& waterCombo, const QString& caption,
                              TNextGrid*& tree, QLabel*& matchLabel, QLabel*& nitrogenLabel,
                              const QString& treeName, TGridModel& treeModel);
  TNextGrid* MakeGrid(TGridModel& model, const QString& name, QMenu* menu = nullptr);
  QToolButton* MakeToolButton(QToolBar* bar, const QString& name, int image, const QString& hint,
                              void (TNutrivex::*handler)());
  QMenu* MakeContextMenu(const QString& name,
                         const QList<std::pair<QString, void (TNutrivex::*)()>>& entries);

  // Gives the comparison trees, the components table and the components of
  // the selected solution the width their columns need, as far as the
  // window allows, taken from the other panes. Runs again whenever those
  // tables are fitted, until the user drags that splitter.
  void FitPanesToTables();
  void ConnectPaneFitting();

  TDocument& m_doc;
  TMessagePrompter m_messagePrompter;
  QSplitter* m_stuffsSplit = nullptr;       // solutions | comparison
  QSplitter* m_stuffsLowerSplit = nullptr;  // components of the solution | their elements
  QSplitter* m_componentsSplit = nullptr;   // results and elements | components | comparison
  QList<QSplitter*> m_userSplitters;        // the splitters the user has dragged
  IPrompter* m_prompter;
  TDesktopOpener* m_opener = nullptr;  // "Открыть каталог с базой данных"
  bool m_shown = false;
  // The results grid of the search and its running state (unt_main_form_search.cpp).
  TSearchResultsGrid* MakeSearchResultsGrid();
  bool m_searchRunning = false;
  std::vector<std::unique_ptr<TComboBinding>> m_bindings;
};
