/*
 * The program's main window. The constructor builds the context menus, the menu bar and six tabs:
 * five shown and a sixth, the schedule, kept hidden. Each tab is a toolbar over splitters of grids
 * whose models live in the TDocument held by reference, so the window mostly turns clicks into
 * document calls. Handlers wrap their work in Guard so that a failure is reported through the
 * prompter. The first show opens the database, pushes the saved settings into the widgets and
 * sizes the splitter panes to their tables. Closing pulls the widget state back into the document
 * and can be refused when saving fails.
 */
#include "ui/unt_main_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "net/unt_net_config.h"
#include "grid/table_columns.h"
#include "ui/checked_combo.h"
#include "ui/collapsible_panel.h"
#include "ui/combo_binding.h"
#include "ui/dialog_parts.h"
#include "ui/elided_combo.h"
#include "ui/grid_view.h"
#include "ui/search_results_grid.h"
#include "ui/inspector_view.h"
#include "ui/unt_about_dialog.h"
#include "ui/unt_chart.h"
#include "ui/unt_forms.h"
#include "ui/unt_images.h"
#include "ui/unt_overdose_dialog.h"
#include "ui/unt_settings.h"
#include "ui/unt_shell.h"
#include "ui/unt_stuff_dialog.h"
#include "ui/unt_window_picture.h"

// A function-local static, built on the first call and the same object on every later one. Its
// form pointers can be null, which is why every handler here checks them before use.
TForms& Forms() {
  static TForms forms;
  return forms;
}

namespace {
// The colour of the splitter handles, turned into a QColor name for the style sheet in
// MakeSplitter.
constexpr TColor kSplitterColor = 0xF1F1F1;

// Every splitter in the window comes from here. The 5-pixel handle is also what SplitterSpace
// subtracts. Children can't be collapsed, so dragging a handle never shrinks a pane to nothing.
QSplitter* MakeSplitter(Qt::Orientation o, QWidget* parent) {
  auto* s = new QSplitter(o, parent);
  s->setHandleWidth(5);
  s->setChildrenCollapsible(false);
  s->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }")
                       .arg(ColorToQColor(kSplitterColor).name()));
  return s;
}

// Wraps the widgets in one zero-margin box with 2-pixel spacing, so that a grid and the control
// under it make a single splitter pane. addWidget reparents each widget into the new box.
QWidget* Box(QWidget* parent, QBoxLayout::Direction dir, const QList<QWidget*>& widgets) {
  auto* w = new QWidget(parent);
  auto* l = new QBoxLayout(dir, w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  for (QWidget* x : widgets) l->addWidget(x);
  return w;
}
}  // namespace

TNutrivex::TNutrivex(TDocument& document, QWidget* parent)
    : QMainWindow(parent), m_doc(document), m_messagePrompter(this), m_prompter(&m_messagePrompter) {
  setObjectName(QStringLiteral("Nutrivex"));
  setWindowTitle(QStringLiteral("Nutrivex"));
  resize(1111, 597);

  // Context menus first: the grids take them when they are made.
  pmStuffs = MakeContextMenu(QStringLiteral("pmStuffs"),
                             {{QStringLiteral("Новый раствор ..."), &TNutrivex::btnAddStuffClick},
                              {QStringLiteral("Изменить ..."), &TNutrivex::btnEditStuffClick},
                              {QStringLiteral("Удалить"), &TNutrivex::btnDeleteStuffClick}});
  // An entry with an empty caption and a null handler becomes a separator. The two here split the
  // menu into editing, use-of-components and best-solution groups, and the entries reuse the
  // toolbar buttons' handlers.
  pmComponents = MakeContextMenu(
      QStringLiteral("pmComponents"),
      {{QStringLiteral("Новый компонент ..."), &TNutrivex::btnAddComponentClick},
       {QStringLiteral("Изменить ..."), &TNutrivex::btnEditComponentClick},
       {QStringLiteral("Удалить"), &TNutrivex::btnDeleteComponentClick},
       {QString(), nullptr},
       {QStringLiteral("Сохранить используемые как раствор ..."), &TNutrivex::btnCreateStuffClick},
       {QStringLiteral("Отменить использование всех компонентов"), &TNutrivex::btnRefreshComponentsClick},
       {QString(), nullptr},
       {QStringLiteral("Рассчитать лучшие растворы из используемых компонентов"), &TNutrivex::ToolButton2Click}});
  pmSystems = MakeContextMenu(QStringLiteral("pmSystems"),
                              {{QStringLiteral("Новая система питания ..."), &TNutrivex::btnAddSystemClick},
                               {QStringLiteral("Изменить ..."), &TNutrivex::btnEditSystemClick},
                               {QStringLiteral("Удалить"), &TNutrivex::btnDeleteSystemClick}});
  pmWaters = MakeContextMenu(QStringLiteral("pmWaters"),
                             {{QStringLiteral("Добавить воду"), &TNutrivex::btnAddWaterClick},
                              {QStringLiteral("Изменить"), &TNutrivex::btnEditWaterClick},
                              {QStringLiteral("Удалить"), &TNutrivex::btnDeleteWaterClick}});
  pmElements = MakeContextMenu(QStringLiteral("pmElements"),
                               {{QStringLiteral("Новый элемент"), &TNutrivex::btnAddElementClick},
                                {QStringLiteral("Изменить"), &TNutrivex::btnEditElementClick},
                                {QStringLiteral("Удалить"), &TNutrivex::btnDeleteElementClick}});

  BuildMenus();

  // Tabs are indexed in the order they are added. FormShow passes m_doc.StartTab() as an index
  // into this order, and the hidden schedule tab is index 5.
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  PageControl->setIconSize(QSize(TabImageSize, TabImageSize));
  const auto& tabImages = TabImages();
  PageControl->addTab(BuildStuffsTab(), tabImages.value(tiSolutions), QStringLiteral("Готовые растворы"));
  PageControl->addTab(BuildComponentsTab(), tabImages.value(tiComponents), QStringLiteral("Компоненты"));
  PageControl->addTab(BuildSystemsTab(), tabImages.value(tiSystems), QStringLiteral("Системы питания"));
  PageControl->addTab(BuildWatersTab(), tabImages.value(tiWater), QStringLiteral("Вода"));
  PageControl->addTab(BuildElementsTab(), tabImages.value(tiElements), QStringLiteral("Элементы"));
  // The schedule tab is added without an icon, unlike the five before it.
  PageControl->addTab(BuildScheduleTab(), QStringLiteral("График питания"));
  // The schedule tab is never shown. The tab row skips only disabled tabs
  // when keys (Ctrl+Tab, the arrows) or the wheel move through it, so its
  // tab is disabled as well as hidden; its page stays enabled.
  PageControl->setTabVisible(5, false);
  // This goes through tabBar() rather than QTabWidget::setTabEnabled, because the QTabWidget call
  // would also disable the page widget.
  PageControl->tabBar()->setTabEnabled(5, false);
  setCentralWidget(PageControl);

  // A plain QLabel with a fixed width of 300 pixels. addWidget, not addPermanentWidget, places it
  // on the left of the status bar.
  StatusPanel0 = new QLabel(this);
  StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
  StatusPanel0->setFixedWidth(300);
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(StatusPanel0);

  // The cell-colouring callback ignores the column and colours by row alone, giving each listed
  // grid its stripes.
  for (TNextGrid* g : ZebraGrids())
    g->setCellColoring([](int, int row) -> std::optional<TColor> { return ZebraColor(row); });

  // The connections come after every Build*Tab call, because those calls are what set the grid and
  // spin-box pointers used here.
  connect(nxtgrdStuffs, &TNextGrid::cellSelected, this, &TNutrivex::nxtgrdStuffsSelectCell);
  connect(JvSpinCalcLiters, &QDoubleSpinBox::valueChanged, this, &TNutrivex::JvSpinCalcLitersChange);
  ConnectTableHandlers();
  connect(nxtgrdElements, &TNextGrid::cellSelected, this, &TNutrivex::nxtgrdElementsSelectCell);
  ConnectCompareViews();
  ConnectComponentsTab();
  ConnectStuffsTab();
  ConnectDatabaseDialogs();
  ConnectPaneFitting();

  // Every edit and delete button starts disabled; the save-as-solution button enabled.
  for (QToolButton* b : {btnEditStuff, btnDeleteStuff, btnEditComponent, btnDeleteComponent, btnEditWater,
                         btnDeleteWater, btnEditElement, btnDeleteElement, btnEditSystem, btnDeleteSystem})
    b->setEnabled(false);
  // The edit and delete buttons stay off until SetButtonsState reads the document's state after a
  // selection.
  btnCreateStuff->setEnabled(true);

  // The database folder is opened without waiting; a failure is told when it comes.
  m_opener = new TDesktopOpener(this);
  // The opener reports a failure later, through this signal. The report runs inside Guard so that
  // it goes through the same prompter as the commands. The folder is captured by value.
  connect(m_opener, &TDesktopOpener::failed, this, [this](const QString& folder) {
    Guard([this, folder] {
      m_prompter->Error(QStringLiteral("Не удалось открыть каталог с базой данных \"%1\": файловый менеджер "
                                       "недоступен.")
                            .arg(folder));
    });
  });

  // A replaceable hook, not a fixed method: dxBarButton5Click calls it only when it is set. An
  // empty result means the user cancelled.
  AskPictureFileName = [this](const QString& proposed) {
    QFileDialog dlg(this, QString(), PicturesFolder(), QStringLiteral("JPEG (*.jpeg)"));
    // The object name makes the dialog findable by name among the window's children.
    dlg.setObjectName(QStringLiteral("SavePictureDialog1"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked by the command itself
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.selectFile(proposed);
    // A rejected dialog, or an accepted one with no file, both yield an empty string, which the
    // caller treats as a cancel.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
  };
}

// The document is held by reference, not owned, so it can outlive the window. Its save-file-name
// hook is cleared here before the window goes.
TNutrivex::~TNutrivex() { m_doc.AskSaveDatabaseFileName = nullptr; }

// The grids the constructor gives zebra stripes to. The compare grids, the system-elements grid
// and the two hidden or secondary grids are not in the list.
QList<TNextGrid*> TNutrivex::ZebraGrids() const {
  return {nxtgrdElements,          nxtgrdStuffs,  nxtgrdViewComponents, nxtgrdViewElements,
          nxtgrdComponentElements, nxtgrdSystems};
}

// Every handler passes its body through here. FormShow relies on each guarded step being reported
// on failure, with the caller going on to the next step.
void TNutrivex::Guard(const std::function<void()>& command) { RunGuarded(*m_prompter, command); }

// Builds a menu owned by the window. In C++17 a structured binding can't be captured by a lambda,
// so the handler is copied into its own init-capture. Each action calls its member handler on this
// window.
QMenu* TNutrivex::MakeContextMenu(const QString& name,
                                  const QList<std::pair<QString, void (TNutrivex::*)()>>& entries) {
  auto* menu = new QMenu(this);
  menu->setObjectName(name);
  for (const auto& [caption, handler] : entries) {
    if (!handler) {
      menu->addSeparator();
      continue;
    }
    // addAction makes the menu the owner of the action, so deleting the menu deletes its actions.
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
  }
  return menu;
}

// setNativeMenuBar(false) keeps the bar inside the window even on desktops that move menus into a
// global bar. Each action gets an object name and is stored in a member so other code can reach
// it.
void TNutrivex::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
  bar->setNativeMenuBar(false);
  const auto& small = SmallImages();
  // Adds one named action, with an optional icon, wired to a member handler, and returns it.
  auto act = [this](QMenu* m, const QString& name, const QString& caption, void (TNutrivex::*handler)(),
                    const QIcon& icon = QIcon()) {
    QAction* a = m->addAction(icon, caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };

  QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
  file->setObjectName(QStringLiteral("dxBarSubItemFile"));
  dxBarButton8 = act(file, QStringLiteral("dxBarButton8"), QStringLiteral("&Новая база данных ..."),
                     &TNutrivex::dxBarButton8Click);
  file->addSeparator();
  // The open-database submenu. Its first entry is "choose file", followed by a separator.
  // UpdateRecentFilesMenu treats everything after the first separator as the recent-files list.
  dxBarMRUListItem1 = file->addMenu(QStringLiteral("&Открыть базу данных"));
  dxBarMRUListItem1->setObjectName(QStringLiteral("dxBarMRUListItem1"));
  dxBarButton9 = act(dxBarMRUListItem1, QStringLiteral("dxBarButton9"), QStringLiteral("&Выбрать файл ..."),
                     &TNutrivex::dxBarButton9Click);
  // This is the separator that marks where the recent-files list begins.
  dxBarMRUListItem1->addSeparator();
  dxBarButton4 = act(file, QStringLiteral("dxBarButton4"), QStringLiteral("Открыть &каталог c базой данных"),
                     &TNutrivex::dxBarButton4Click, small.value(siFolderDocument));
  file->addSeparator();
  dxBarButton1 = act(file, QStringLiteral("dxBarButton1"), QStringLiteral("&Импортировать из файла ..."),
                     &TNutrivex::dxBarButton1Click, small.value(siDatabaseImport));
  dxBarButton1->setToolTip(QStringLiteral("Импортировать из файла "));
  // The tool tip uses the host as it is, because tool tips don't read "&" as a mnemonic. Only the
  // menu caption needs the doubling done below. Example: a host "a&b" is written "a&&b" in the
  // caption and shows as "a&b".
  const QString webCaption = QStringLiteral("Импортировать базу данных ") + NetConfig().CalculatorHost;
  // The host is shown as it is: an "&" in it underlines nothing.
  const QString host = QString(NetConfig().CalculatorHost).replace(QLatin1Char('&'), QLatin1String("&&"));
  dxBarButton10 = act(file, QStringLiteral("dxBarButton10"), QStringLiteral("Импортировать &базу данных ") + host,
                      &TNutrivex::dxBarButton10Click, ToolImage(tlWebImport));
  dxBarButton10->setToolTip(webCaption);
  // One download at a time: the command is off while its request waits.
  connect(&m_doc.WebImportClient, &THttpClient::BusyChanged, dxBarButton10,
          [this](bool busy) { dxBarButton10->setEnabled(!busy); });

  QMenu* tools = bar->addMenu(QStringLiteral("&Инструменты"));
  tools->setObjectName(QStringLiteral("dxBarSubItemTools"));
  dxBarButton2 = act(tools, QStringLiteral("dxBarButton2"), QStringLiteral("&Настройки"),
                     &TNutrivex::dxBarButton2Click, small.value(siProperties));
  QMenu* shot = tools->addMenu(QStringLiteral("&Снимок окна программы"));
  shot->setObjectName(QStringLiteral("dxBarSubItemScreenshot"));
  shot->setIcon(ToolImage(tlScreenshot));
  dxBarButton5 = act(shot, QStringLiteral("dxBarButton5"), QStringLiteral("&Сохранить как ..."),
                     &TNutrivex::dxBarButton5Click);
  dxBarButton7 = act(shot, QStringLiteral("dxBarButton7"), QStringLiteral("Скопировать &картинку в буфер"),
                     &TNutrivex::dxBarButton7Click);
  // The copy-to-clipboard action starts disabled; nothing in this document enables it.
  dxBarButton7->setEnabled(false);
  dxBarButton6 = act(tools, QStringLiteral("dxBarButton6"), QStringLiteral("&Допустимые передозировки"),
                     &TNutrivex::dxBarButton6Click, ToolImage(tlOverdose));

  QMenu* info = bar->addMenu(QStringLiteral("И&нформация"));
  info->setObjectName(QStringLiteral("dxBarSubItemInfo"));
  dxBarButton3 = act(info, QStringLiteral("dxBarButton3"), QStringLiteral("&О программе"),
                     &TNutrivex::dxBarButton3Click, small.value(siInformation));

  // F10 opens the first menu, as on the desktops; Alt alone and Alt with an
  // underlined letter are the menu bar's own.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  f10->setObjectName(QStringLiteral("MenuBarShortcut"));
  // Setting the active action to the File menu's action opens its popup, as keyboard navigation of
  // the bar would. The shortcut belongs to the main window and fires only while that window is
  // active.
  connect(f10, &QShortcut::activated, bar, [bar, file] { bar->setActiveAction(file->menuAction()); });
}

// The grid is parented to the window at first and reparented when a splitter or layout takes it.
// The model belongs to the document, which outlives the window. A null menu leaves the grid
// without a context menu.
TNextGrid* TNutrivex::MakeGrid(TGridModel& model, const QString& name, QMenu* menu) {
  auto* g = new TNextGrid(this);
  g->setGridModel(&model);
  g->setObjectName(name);
  g->setImageList(SmallImages());
  if (menu) g->setContextMenu(menu);
  return g;
}

// The icon comes from ToolImages by index and is drawn at ToolImageSize. autoRaise gives the flat
// toolbar look. The click calls the member handler on this window.
QToolButton* TNutrivex::MakeToolButton(QToolBar* bar, const QString& name, int image, const QString& hint,
                                       void (TNutrivex::*handler)()) {
  auto* b = new QToolButton(bar);
  b->setObjectName(name);
  b->setIcon(ToolImages().value(image));
  b->setIconSize(QSize(ToolImageSize, ToolImageSize));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  bar->addWidget(b);
  connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  return b;
}

// Builds the right-hand comparison column shared by two tabs: the system and water panels with
// their combos, a title, the compare grid (the only part that stretches) and a row of match and
// nitrogen labels. It returns its widgets through the pointer references so each tab keeps its own
// set. The caller sets their object names afterwards.
QWidget* TNutrivex::BuildCompareColumn(TCollapsiblePanel*& systemPanel, QComboBox*& systemCombo,
                                       TCollapsiblePanel*& waterPanel, QComboBox*& waterCombo,
                                       const QString& caption, TNextGrid*& tree, QLabel*& matchLabel,
                                       QLabel*& nitrogenLabel, const QString& treeName, TGridModel& treeModel) {
  auto* col = new QWidget(this);
  auto* l = new QVBoxLayout(col);
  l->setContentsMargins(2, 2, 2, 2);
  systemPanel = new TCollapsiblePanel(QStringLiteral("Система питания"), col);
  systemCombo = new TElidedComboBox(systemPanel);
  systemPanel->ContentLayout()->addWidget(systemCombo);
  waterPanel = new TCollapsiblePanel(QStringLiteral("Вода"), col);
  waterCombo = new TElidedComboBox(waterPanel);
  waterPanel->ContentLayout()->addWidget(waterCombo);
  auto* title = new QLabel(caption, col);
  title->setWordWrap(true);
  title->setTextFormat(Qt::PlainText);
  tree = MakeGrid(treeModel, treeName);
  auto* bottom = new QWidget(col);
  auto* bl = new QHBoxLayout(bottom);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(new QLabel(QStringLiteral("Раствор:"), bottom));
  // The match and nitrogen labels start with zero texts; FormShow leaves them so until a choice
  // changes.
  matchLabel = new QLabel(QStringLiteral("0%"), bottom);
  matchLabel->setTextFormat(Qt::PlainText);
  bl->addWidget(matchLabel);
  bl->addWidget(new QLabel(QStringLiteral("|"), bottom));
  nitrogenLabel = new QLabel(QStringLiteral("NO3: 0%, NH4: 0%, NH2: 0%"), bottom);
  nitrogenLabel->setTextFormat(Qt::PlainText);
  bl->addWidget(nitrogenLabel);
  bl->addStretch();
  l->addWidget(systemPanel);
  l->addWidget(waterPanel);
  l->addWidget(title);
  l->addWidget(tree, 1);
  l->addWidget(bottom);
  return col;
}

// Stuffs tab: an outer horizontal split with a 3:2 stretch. The left side stacks the stuffs grid
// over a lower split of the stuff's components and elements; the right side is the comparison
// column. m_stuffsSplit and m_stuffsLowerSplit are kept for FitPanesToTables.
QWidget* TNutrivex::BuildStuffsTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(page);
  bar->setObjectName(QStringLiteral("ToolBarStuffs"));
  btnAddStuff = MakeToolButton(bar, QStringLiteral("btnAddStuff"), tlAdd, QStringLiteral("Добавить новый раствор"),
                               &TNutrivex::btnAddStuffClick);
  btnEditStuff = MakeToolButton(bar, QStringLiteral("btnEditStuff"), tlEdit,
                                QStringLiteral("Редактировать выбранный раствор"), &TNutrivex::btnEditStuffClick);
  btnDeleteStuff = MakeToolButton(bar, QStringLiteral("btnDeleteStuff"), tlDelete,
                                  QStringLiteral("Удалить выбранный раствор"), &TNutrivex::btnDeleteStuffClick);
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral("Расчёт на: "), bar));
  JvSpinCalcLiters = new TNumberSpinBox(bar);
  JvSpinCalcLiters->setObjectName(QStringLiteral("JvSpinCalcLiters"));
  // The range is 0.1 up to about ten billion litres, with four decimals. The value 2 holds only
  // until FormShow pushes the saved litres in.
  JvSpinCalcLiters->setRange(0.1, 9999999999.0);
  JvSpinCalcLiters->setDecimals(4);
  JvSpinCalcLiters->setValue(2);
  JvSpinCalcLiters->setMinimumWidth(90);
  bar->addWidget(JvSpinCalcLiters);
  bar->addWidget(new QLabel(QStringLiteral(" литр."), bar));
  v->addWidget(bar);

  auto* split = MakeSplitter(Qt::Horizontal, page);
  m_stuffsSplit = split;
  auto* left = MakeSplitter(Qt::Vertical, split);
  nxtgrdStuffs = MakeGrid(m_doc.nxtgrdStuffs, QStringLiteral("nxtgrdStuffs"), pmStuffs);
  left->addWidget(nxtgrdStuffs);
  auto* lower = MakeSplitter(Qt::Horizontal, left);
  m_stuffsLowerSplit = lower;
  nxtgrdViewComponents = MakeGrid(m_doc.nxtgrdViewComponents, QStringLiteral("nxtgrdViewComponents"));
  lower->addWidget(nxtgrdViewComponents);
  nxtgrdViewElements = MakeGrid(m_doc.nxtgrdViewElements, QStringLiteral("nxtgrdViewElements"));
  cbGroupedView2 = new QCheckBox(QStringLiteral("Группировать элементы"), page);
  cbGroupedView2->setObjectName(QStringLiteral("cbGroupedView2"));
  // The elements grid and its grouping check box form pane 1 of the lower split. FitPanesToTables'
  // needs for this splitter, {components, 0}, follow this order.
  lower->addWidget(Box(lower, QBoxLayout::TopToBottom, {nxtgrdViewElements, cbGroupedView2}));
  lower->setStretchFactor(0, 3);
  lower->setStretchFactor(1, 2);
  left->addWidget(lower);
  split->addWidget(left);
  // The comparison column becomes pane 1 of the outer split. FitPanesToTables sizes that pane from
  // nxtgrdCompareElements2.
  split->addWidget(BuildCompareColumn(pnlStuffSystem, cbb1, pnlStuffWater, cbWater1,
                                      QStringLiteral("Таблица сравнения содержания элементов в растворе и "
                                                     "системе питания"),
                                      nxtgrdCompareElements2, cxLabelStuffPrc1, cxLabel5,
                                      QStringLiteral("nxtgrdCompareElements2"), m_doc.nxtgrdCompareElements2));
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  // The names are set here because BuildCompareColumn gives its widgets none.
  cbb1->setObjectName(QStringLiteral("cbb1"));
  cbWater1->setObjectName(QStringLiteral("cbWater1"));
  cxLabelStuffPrc1->setObjectName(QStringLiteral("cxLabelStuffPrc1"));
  cxLabel5->setObjectName(QStringLiteral("cxLabel5"));
  pnlStuffSystem->setObjectName(QStringLiteral("pnlStuffSystem"));
  pnlStuffWater->setObjectName(QStringLiteral("pnlStuffWater"));
  // Each binding ties a widget combo to the document's combo of the same name. m_bindings owns it
  // for the window's life.
  m_bindings.push_back(std::make_unique<TComboBinding>(cbb1, &m_doc.cbb1, SmallImages()));
  m_bindings.push_back(std::make_unique<TComboBinding>(cbWater1, &m_doc.cbWater1, SmallImages()));
  v->addWidget(split, 1);
  return page;
}

// Components tab: three panes with a 2:4:3 stretch. The left holds search results over the
// elements of the chosen component. The middle holds a hidden search row over the components grid.
// The right is the comparison column. FitPanesToTables gives panes 1 and 2 the widths their grids
// need.
QWidget* TNutrivex::BuildComponentsTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(page);
  bar->setObjectName(QStringLiteral("ToolBarComponents"));
  ToolButton2 = MakeToolButton(bar, QStringLiteral("ToolButton2"), tlCalculateBest,
                               QStringLiteral("Рассчитать лучшие растворы из используемых компонентов"),
                               &TNutrivex::ToolButton2Click);
  bar->addSeparator();
  btnAddComponent = MakeToolButton(bar, QStringLiteral("btnAddComponent"), tlAdd,
                                   QStringLiteral("Добавить новый компонент"), &TNutrivex::btnAddComponentClick);
  btnEditComponent =
      MakeToolButton(bar, QStringLiteral("btnEditComponent"), tlEdit,
                     QStringLiteral("Редактировать выбранный компонент"), &TNutrivex::btnEditComponentClick);
  btnDeleteComponent =
      MakeToolButton(bar, QStringLiteral("btnDeleteComponent"), tlDelete,
                     QStringLiteral("Удалить выбранный компонент"), &TNutrivex::btnDeleteComponentClick);
  bar->addSeparator();
  btnCreateStuff =
      MakeToolButton(bar, QStringLiteral("btnCreateStuff"), tlSaveAsSolution,
                     QStringLiteral("Сохранить используемые компоненты как раствор"), &TNutrivex::btnCreateStuffClick);
  btnRefreshComponents = MakeToolButton(bar, QStringLiteral("btnRefreshComponents"), tlResetUse,
                                        QStringLiteral("Отменить использование всех компонентов"),
                                        &TNutrivex::btnRefreshComponentsClick);
  // This button has no tool tip; its handler shows or hides the search row, Panel6.
  ToolButton5 = MakeToolButton(bar, QStringLiteral("ToolButton5"), tlSearchToggle, QString(),
                               &TNutrivex::ToolButton5Click);
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral("Показ: "), bar));
  JvCheckedComboBoxBreeders = new TCheckedComboBox(bar);
  JvCheckedComboBoxBreeders->setObjectName(QStringLiteral("JvCheckedComboBoxBreeders"));
  JvCheckedComboBoxBreeders->setMinimumWidth(180);
  bar->addWidget(JvCheckedComboBoxBreeders);
  v->addWidget(bar);

  auto* split = MakeSplitter(Qt::Horizontal, page);
  m_componentsSplit = split;
  auto* left = MakeSplitter(Qt::Vertical, split);
  NextGridTempStuffs = MakeSearchResultsGrid();
  left->addWidget(NextGridTempStuffs);
  nxtgrdComponentElements = MakeGrid(m_doc.nxtgrdComponentElements, QStringLiteral("nxtgrdComponentElements"));
  cbGroupedView1 = new QCheckBox(QStringLiteral("Группировать элементы"), page);
  cbGroupedView1->setObjectName(QStringLiteral("cbGroupedView1"));
  left->addWidget(Box(left, QBoxLayout::TopToBottom, {nxtgrdComponentElements, cbGroupedView1}));
  split->addWidget(left);

  auto* middle = new QWidget(split);
  auto* ml = new QVBoxLayout(middle);
  ml->setContentsMargins(0, 0, 0, 0);
  Panel6 = new QWidget(middle);
  Panel6->setObjectName(QStringLiteral("Panel6"));
  auto* sl = new QHBoxLayout(Panel6);
  sl->setContentsMargins(2, 2, 2, 2);
  // The " X" button hides the search row again, and its fixed width of 28 keeps it narrow.
  Button1 = new QPushButton(QStringLiteral(" X"), Panel6);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFixedWidth(28);
  EditSearchComponents1 = new QLineEdit(Panel6);
  EditSearchComponents1->setObjectName(QStringLiteral("EditSearchComponents1"));
  // The leading icon is decoration only; the action is not connected to anything here.
  EditSearchComponents1->addAction(SmallImages().value(siSearch), QLineEdit::LeadingPosition);
  btn1 = new QPushButton(SmallImages().value(siSearchGo), QStringLiteral("Поиск"), Panel6);
  btn1->setObjectName(QStringLiteral("btn1"));
  btn1->setToolTip(QStringLiteral("Поиск"));
  sl->addWidget(Button1);
  sl->addWidget(EditSearchComponents1, 1);
  sl->addWidget(btn1);
  // The search row starts hidden and is toggled by ToolButton5Click.
  Panel6->setVisible(false);
  connect(Button1, &QPushButton::clicked, this, &TNutrivex::Button1Click);
  nxtgrdComponents = MakeGrid(m_doc.nxtgrdComponents, QStringLiteral("nxtgrdComponents"), pmComponents);
  ml->addWidget(Panel6);
  ml->addWidget(nxtgrdComponents, 1);
  split->addWidget(middle);
  split->addWidget(BuildCompareColumn(pnlCompsSystem, cbb2, pnlCompsWater, cbWater2,
                                      QStringLiteral("Таблица сравнения содержания элементов в используемых "
                                                     "компонентах и системе питания"),
                                      nxtgrdCompareElements1, cxLabelStuffPrc2, cxLabel3,
                                      QStringLiteral("nxtgrdCompareElements1"), m_doc.nxtgrdCompareElements1));
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 4);
  split->setStretchFactor(2, 3);
  cbb2->setObjectName(QStringLiteral("cbb2"));
  cbWater2->setObjectName(QStringLiteral("cbWater2"));
  cxLabelStuffPrc2->setObjectName(QStringLiteral("cxLabelStuffPrc2"));
  cxLabel3->setObjectName(QStringLiteral("cxLabel3"));
  pnlCompsSystem->setObjectName(QStringLiteral("pnlCompsSystem"));
  pnlCompsWater->setObjectName(QStringLiteral("pnlCompsWater"));
  m_bindings.push_back(std::make_unique<TComboBinding>(cbb2, &m_doc.cbb2, SmallImages()));
  m_bindings.push_back(std::make_unique<TComboBinding>(cbWater2, &m_doc.cbWater2, SmallImages()));
  v->addWidget(split, 1);
  return page;
}

// Systems tab: a vertical split. The top is a horizontal 3:2 split of the systems grid and the
// selected system's elements; the bottom is a second systems grid that shares the same context
// menu.
QWidget* TNutrivex::BuildSystemsTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(page);
  bar->setObjectName(QStringLiteral("ToolBarSystems"));
  btnAddSystem = MakeToolButton(bar, QStringLiteral("btnAddSystem"), tlAdd,
                                QStringLiteral("Добавить новую систему питания"), &TNutrivex::btnAddSystemClick);
  btnEditSystem = MakeToolButton(bar, QStringLiteral("btnEditSystem"), tlEdit,
                                 QStringLiteral("Редактировать выбранную систему питания"),
                                 &TNutrivex::btnEditSystemClick);
  btnDeleteSystem = MakeToolButton(bar, QStringLiteral("btnDeleteSystem"), tlDelete,
                                   QStringLiteral("Удалить выбранную систему питания"),
                                   &TNutrivex::btnDeleteSystemClick);
  v->addWidget(bar);
  auto* split = MakeSplitter(Qt::Vertical, page);
  auto* top = MakeSplitter(Qt::Horizontal, split);
  nxtgrdSystems = MakeGrid(m_doc.nxtgrdSystems, QStringLiteral("nxtgrdSystems"), pmSystems);
  nxtgrdSystemElements = MakeGrid(m_doc.nxtgrdSystemElements, QStringLiteral("nxtgrdSystemElements"));
  top->addWidget(nxtgrdSystems);
  top->addWidget(nxtgrdSystemElements);
  top->setStretchFactor(0, 3);
  top->setStretchFactor(1, 2);
  split->addWidget(top);
  nxtgrdSystems2 = MakeGrid(m_doc.nxtgrdSystems2, QStringLiteral("nxtgrdSystems2"), pmSystems);
  split->addWidget(nxtgrdSystems2);
  v->addWidget(split, 1);
  return page;
}

// Water tab: a toolbar over a single grid, with its context menu.
QWidget* TNutrivex::BuildWatersTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(page);
  bar->setObjectName(QStringLiteral("ToolBarWaters"));
  btnAddWater = MakeToolButton(bar, QStringLiteral("btnAddWater"), tlAdd, QStringLiteral("Добавить воду"),
                               &TNutrivex::btnAddWaterClick);
  btnEditWater = MakeToolButton(bar, QStringLiteral("btnEditWater"), tlEdit,
                                QStringLiteral("Редактировать выбранную воду"), &TNutrivex::btnEditWaterClick);
  btnDeleteWater = MakeToolButton(bar, QStringLiteral("btnDeleteWater"), tlDelete,
                                  QStringLiteral("Удалить выбранную воду"), &TNutrivex::btnDeleteWaterClick);
  v->addWidget(bar);
  NextGridWater = MakeGrid(m_doc.NextGridWater, QStringLiteral("NextGridWater"), pmWaters);
  v->addWidget(NextGridWater, 1);
  return page;
}

// Elements tab: a toolbar over a single grid, with its context menu.
QWidget* TNutrivex::BuildElementsTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(page);
  bar->setObjectName(QStringLiteral("ToolBarElements"));
  btnAddElement = MakeToolButton(bar, QStringLiteral("btnAddElement"), tlAdd,
                                 QStringLiteral("Добавить новый элемент"), &TNutrivex::btnAddElementClick);
  btnEditElement = MakeToolButton(bar, QStringLiteral("btnEditElement"), tlEdit,
                                  QStringLiteral("Редактировать выбранный элемент"), &TNutrivex::btnEditElementClick);
  btnDeleteElement = MakeToolButton(bar, QStringLiteral("btnDeleteElement"), tlDelete,
                                    QStringLiteral("Удалить выбранный элемент"), &TNutrivex::btnDeleteElementClick);
  v->addWidget(bar);
  nxtgrdElements = MakeGrid(m_doc.nxtgrdElements, QStringLiteral("nxtgrdElements"), pmElements);
  v->addWidget(nxtgrdElements, 1);
  return page;
}

// The schedule tab is built in full even though the constructor hides it. Its grid and button sit
// above the chart view. setSizes sets the first 150/300 split, and the 1:2 stretch decides how
// later resizing is shared. ConnectScheduleTab runs here because its widgets exist only from this
// point.
QWidget* TNutrivex::BuildScheduleTab() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(page);
  bar->setObjectName(QStringLiteral("ToolBarNutritionChart"));
  ToolButton7 = MakeToolButton(bar, QStringLiteral("ToolButton7"), tlAdd, QStringLiteral("Добавить период питания"),
                               &TNutrivex::ToolButton7Click);
  v->addWidget(bar);
  auto* split = MakeSplitter(Qt::Vertical, page);
  NextGridNutritionChart = MakeGrid(m_doc.NextGridNutritionChart, QStringLiteral("NextGridNutritionChart"));
  Button2 = new QPushButton(QStringLiteral("Button2"), page);
  Button2->setObjectName(QStringLiteral("Button2"));
  auto* buttonRow = Box(split, QBoxLayout::LeftToRight, {Button2});
  // Box always builds a QBoxLayout, so the cast is not null. The stretch keeps Button2 at the left
  // edge.
  qobject_cast<QBoxLayout*>(buttonRow->layout())->addStretch(1);
  split->addWidget(Box(split, QBoxLayout::TopToBottom, {NextGridNutritionChart, buttonRow}));
  AdvGDIPChartView1 = new TNutritionChartView(split);
  AdvGDIPChartView1->setObjectName(QStringLiteral("AdvGDIPChartView1"));
  split->addWidget(AdvGDIPChartView1);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  split->setSizes({150, 300});
  v->addWidget(split, 1);
  ConnectScheduleTab();
  return page;
}

// m_shown makes FormShow run on the first show only, so showing the window again after a hide does
// not reopen the database. m_shown also allows FitPanesToTables to run.
void TNutrivex::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!m_shown) {
    m_shown = true;
    FormShow();
  }
}

// Each step has its own Guard, so a failure in one is reported and the later steps still run. The
// compare tree and the table dialogs are attached before m_doc.Open(), in this order.
void TNutrivex::FormShow() {
  Guard([this] {
    // Without a stuff dialog there is no third compare tree.
    if (TfrmStuffDlg* dlg = Forms().frmStuffDlg) m_doc.AddCompareTree(&dlg->CompareElements3);
  });
  Guard([this] { AttachTableDialogs(); });
  // A database that cannot be opened is reported; the window is set up all the same.
  Guard([this] { m_doc.Open(); });
  Guard([this] {
    PushSettingsToWindow();
    if (const QString notice = m_doc.TakeSettingsNotice(); !notice.isEmpty()) m_prompter->Information(notice);
    PageControl->setCurrentIndex(m_doc.StartTab());
    // PushSettingsToWindow blocked the spin box's signals, so its change handler did not run. The
    // litres are therefore passed to the document here.
    m_doc.CalcLitersChange(JvSpinCalcLiters->value());
    // The favourite columns move to the front; code keeps their indexes.
    nxtgrdComponents->moveColumnToPosition(ComponentsCol::Favourite, ComponentsCol::FavouritePosition);
    if (TfrmStuffDlg* dlg = Forms().frmStuffDlg)
      dlg->nxtgrdComponents2->moveColumnToPosition(ComponentsCol::Favourite, ComponentsCol::FavouritePosition);
    nxtgrdSystems->moveColumnToPosition(SystemsCol::Favourite, SystemsCol::FavouritePosition);
    NextGridWater->moveColumnToPosition(WaterCol::Favourite, WaterCol::FavouritePosition);
    // The comparison trees; the match labels keep "0%" until a choice changes.
    m_doc.RefreshStuffCompare(true, false);
    m_doc.RefreshComponentsCompare(true, false);
    // This runs after m_shown is set and the current tab is laid out, so the first fit has a real
    // width to work with.
    FitPanesToTables();
  });
}

namespace {

// The width a pane needs to show every column of `grid` whole: the fitted
// columns, the grid's frame and scroll bar, and the pane's own margins.
int PaneWidthFor(QWidget* pane, TNextGrid* grid) {
  // The grid's frame on both sides plus a vertical scroll bar's width, reserved whether or not the
  // bar is shown. When the grid sits inside a wrapper, the wrapper layout's left and right margins
  // are added. Example: columns 300, frame 1, bar 16 and margins 2+2 give 300 + 2 + 16 + 4 = 322.
  int around = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  if (pane != grid && pane->layout()) {
    const QMargins m = pane->layout()->contentsMargins();
    around += m.left() + m.right();
  }
  return grid->fittedColumnsWidth() + around;
}

// Sizes the panes of `split` within `space` pixels when a pane is narrower
// than its need: a pane with a need gets that width, the others share the
// rest in their present proportions, each keeping at least a fifth of an
// even share; when the space is short, the needs shrink alike. Returns the
// sizes.
QList<int> GivePanesTheirWidth(QSplitter* split, int space, const QList<int>& needs) {
  // Returns the present sizes untouched when the splitter has no panes, there is no space, or the
  // needs list does not match the pane count.
  const int n = split->count();
  QList<int> sizes = split->sizes();
  if (n == 0 || space <= 0 || needs.size() != n) return sizes;
  bool tooNarrow = false;
  // Nothing is resized unless at least one pane is below its need. A need of 0 never triggers a
  // resize.
  for (int i = 0; i < n; ++i) tooNarrow = tooNarrow || sizes[i] < needs[i];
  if (!tooNarrow) return sizes;
  // Example: 900 pixels over 3 panes gives a floor of 900 / 3 / 5 = 60 for each free pane.
  const int floor = space / n / 5;
  int needed = 0, freeNow = 0, freeCount = 0;
  for (int i = 0; i < n; ++i) {
    if (needs[i] > 0) {
      needed += needs[i];
    } else {
      // The max with 1 gives a zero-width pane a share and keeps freeNow above zero for the
      // division below.
      freeNow += std::max(sizes[i], 1);
      ++freeCount;
    }
  }
  // Example: space 900, sizes [300,300,300], needs [0,400,350]: needed 750, one free pane, floor
  // 60, so forNeeds = min(750, 840) = 750 and forFree = 150, giving [150,400,350]. With space 600:
  // floor 40, forNeeds = min(750, 560) = 560, giving [40,298,261].
  const int forNeeds = std::min(needed, space - freeCount * floor);
  const int forFree = space - forNeeds;
  for (int i = 0; i < n; ++i) {
    if (needs[i] > 0)
      sizes[i] = needed > 0 ? int(qint64(needs[i]) * forNeeds / needed) : 0;
    else
      sizes[i] = int(qint64(std::max(sizes[i], 1)) * forFree / std::max(freeNow, 1));
  }
  split->setSizes(sizes);
  return sizes;
}

// The width left for panes once the handles are taken out. Example: 3 panes with 5-pixel handles
// give width − 10.
int SplitterSpace(const QSplitter* split, int width) {
  return width - split->handleWidth() * std::max(0, split->count() - 1);
}

}  // namespace

// Does nothing before the first show or while the current page has no width. Every page of the tab
// widget has the same size, so the current page's width serves all three splitters. The outer
// stuffs result comes first, because its pane 0 width is the space for the lower split.
void TNutrivex::FitPanesToTables() {
  if (!m_shown) return;
  const int width = PageControl->currentWidget() ? PageControl->currentWidget()->width() : 0;
  if (width <= 0) return;
  // A splitter the user has dragged keeps the user's sizes and is never fitted again.
  auto fit = [this](QSplitter* split, int space, const QList<int>& needs) {
    return m_userSplitters.contains(split) ? split->sizes() : GivePanesTheirWidth(split, space, needs);
  };
  // The left pane has no need and takes what is left; the comparison column asks for its tree's
  // full width.
  const QList<int> stuffs = fit(m_stuffsSplit, SplitterSpace(m_stuffsSplit, width),
                                {0, PaneWidthFor(m_stuffsSplit->widget(1), nxtgrdCompareElements2)});
  fit(m_stuffsLowerSplit, SplitterSpace(m_stuffsLowerSplit, stuffs.value(0)),
      {PaneWidthFor(nxtgrdViewComponents, nxtgrdViewComponents), 0});
  fit(m_componentsSplit, SplitterSpace(m_componentsSplit, width),
      {0, PaneWidthFor(m_componentsSplit->widget(1), nxtgrdComponents),
       PaneWidthFor(m_componentsSplit->widget(2), nxtgrdCompareElements1)});
}

// Every time one of the measured grids refits its columns, the panes are fitted again. QSplitter
// emits splitterMoved for a handle dragged by the user, not for setSizes, so only a hand-made move
// puts a splitter into m_userSplitters.
void TNutrivex::ConnectPaneFitting() {
  for (TNextGrid* g : {nxtgrdCompareElements1, nxtgrdCompareElements2, nxtgrdComponents, nxtgrdViewComponents})
    connect(g, &TNextGrid::columnsFitted, this, &TNutrivex::FitPanesToTables);
  for (QSplitter* split : {m_stuffsSplit, m_stuffsLowerSplit, m_componentsSplit})
    connect(split, &QSplitter::splitterMoved, this, [this, split] {
      if (!m_userSplitters.contains(split)) m_userSplitters << split;
    });
}

// The widget state is pulled into the document first, so the save on close includes the current
// panels and litres.
void TNutrivex::closeEvent(QCloseEvent* event) {
  PullSettingsFromWindow();
  if (!m_doc.SaveOnClose(*m_prompter)) {
    // The database could not be saved and the user went back to it.
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// Copies the document's button state onto the buttons, including btnCreateStuff, which the
// constructor had simply switched on.
void TNutrivex::SetButtonsState() {
  const TButtonsState s = m_doc.ButtonsState();
  btnEditStuff->setEnabled(s.EditStuff);
  btnDeleteStuff->setEnabled(s.DeleteStuff);
  btnEditComponent->setEnabled(s.EditComponent);
  btnDeleteComponent->setEnabled(s.DeleteComponent);
  btnCreateStuff->setEnabled(s.CreateStuff);
  btnEditWater->setEnabled(s.EditWater);
  btnDeleteWater->setEnabled(s.DeleteWater);
  btnEditElement->setEnabled(s.EditElement);
  btnDeleteElement->setEnabled(s.DeleteElement);
  btnEditSystem->setEnabled(s.EditSystem);
  btnDeleteSystem->setEnabled(s.DeleteSystem);
}

// A negative row means no row is selected; the buttons and the document are then left as they are.
// The buttons are updated before the document handles the new row.
void TNutrivex::nxtgrdStuffsSelectCell(int, int row) {
  Guard([this, row] {
    if (row < 0) return;
    SetButtonsState();
    m_doc.StuffsSelectCell(row);
  });
}

// The value is read from the spin box itself, not taken from the signal's argument.
void TNutrivex::JvSpinCalcLitersChange() {
  Guard([this] { m_doc.CalcLitersChange(JvSpinCalcLiters->value()); });
}

// Selecting an element changes only which buttons are enabled.
void TNutrivex::nxtgrdElementsSelectCell(int, int) {
  Guard([this] { SetButtonsState(); });
}

// Shows the search row when hidden and hides it when shown.
void TNutrivex::ToolButton5Click() {
  Guard([this] { Panel6->setVisible(!Panel6->isVisible()); });
}

void TNutrivex::Button1Click() {
  Guard([this] { Panel6->setVisible(false); });
}

// When the form is missing, nothing happens. On accept, the window state is pulled first so the
// saved settings carry it, then the settings are saved with any error told, and the colours and
// compare trees are refreshed.
void TNutrivex::dxBarButton2Click() {
  Guard([this] {
    TFormSettings* form = Forms().FormSettings;
    if (!form) return;
    form->SetItems(&m_doc.SettingsItems);
    if (form->exec() == QDialog::Accepted) {
      PullSettingsFromWindow();
      m_doc.SaveSettingsTelling(*m_prompter);
      m_doc.ApplyHighlightColors();
      m_doc.RefreshCompareTrees();
    }
    // A cancelled window has put back what it changed itself; the main
    // window's choices, litres and recent files were never its to change.
  });
}

// The signal blockers stop the panels and the spin box from reporting these programmatic changes,
// so no change handler writes back to the document or recalculates mid-setup. The recent-files
// menu is rebuilt from the document at the end.
void TNutrivex::PushSettingsToWindow() {
  const std::pair<TCollapsiblePanel*, bool> panels[] = {{pnlStuffSystem, m_doc.StuffSystemExpanded},
                                                        {pnlStuffWater, m_doc.StuffWaterExpanded},
                                                        {pnlCompsSystem, m_doc.CompsSystemExpanded},
                                                        {pnlCompsWater, m_doc.CompsWaterExpanded}};
  for (const auto& [panel, expanded] : panels) {
    const QSignalBlocker block(panel);
    panel->SetExpanded(expanded);
  }
  {
    const QSignalBlocker block(JvSpinCalcLiters);
    JvSpinCalcLiters->setValue(m_doc.CalcLiters);
  }
  UpdateRecentFilesMenu();
}

// The reverse of PushSettingsToWindow. It runs before the save on close and after the settings
// form is accepted.
void TNutrivex::PullSettingsFromWindow() {
  m_doc.StuffSystemExpanded = pnlStuffSystem->Expanded();
  m_doc.StuffWaterExpanded = pnlStuffWater->Expanded();
  m_doc.CompsSystemExpanded = pnlCompsSystem->Expanded();
  m_doc.CompsWaterExpanded = pnlCompsWater->Expanded();
  m_doc.CalcLiters = JvSpinCalcLiters->value();
}

// Rebuilds the list part of the open-database submenu from m_doc.RecentFiles. deleteLater
// postpones the deletion to the event loop, so an action whose triggered signal is still being
// handled is not destroyed under it.
void TNutrivex::UpdateRecentFilesMenu() {
  // Everything after the first separator is the list.
  const QList<QAction*> actions = dxBarMRUListItem1->actions();
  bool afterSeparator = false;
  for (QAction* a : actions) {
    if (afterSeparator) {
      dxBarMRUListItem1->removeAction(a);
      a->deleteLater();
    } else if (a->isSeparator()) {
      afterSeparator = true;
    }
  }
  // Without a separator there is no boundary. One is added so the list goes below it and the next
  // rebuild finds it.
  if (!afterSeparator) dxBarMRUListItem1->addSeparator();
  // A long path loses its middle, so that the menu stays a menu; the tool
  // tip shows it whole, in lines (a name longer than a path can be is cut).
  constexpr qsizetype kMaxToolTipPath = 4096;
  constexpr qsizetype kToolTipLine = 100;
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  // Example: a screen 1920 pixels wide gives 960, capped at 600. With no screen at all the width
  // is 500.
  const int width = std::min(shown ? shown->availableGeometry().width() / 2 : 500, 600);
  dxBarMRUListItem1->setToolTipsVisible(true);
  // Only the first kMaxRecentFiles paths are listed.
  for (const QString& file : m_doc.RecentFiles.mid(0, TDocument::kMaxRecentFiles)) {
    const QString entry = ElideMiddle(file, dxBarMRUListItem1->fontMetrics(), width);
    QAction* a = dxBarMRUListItem1->addAction(QString(entry).replace(QLatin1Char('&'), QLatin1String("&&")));
    // Example: a 250-character path fits under the cap and splits into tool-tip lines of 100, 100
    // and 50 characters.
    const QString whole = CutMiddle(file, kMaxToolTipPath, QString(QChar(0x2026)));
    QStringList lines;
    for (qsizetype at = 0; at < whole.size(); at += kToolTipLine) lines << whole.mid(at, kToolTipLine);
    a->setToolTip(lines.join(QLatin1Char('\n')));
    // The full path, not the elided entry, is captured by value for the click.
    connect(a, &QAction::triggered, this, [this, file] { dxBarMRUListItem1Click(file); });
  }
}

// raise and activateWindow bring the box to the front even if it is already open.
void TNutrivex::dxBarButton3Click() {
  Guard([] {
    // Modal without a loop of its own: the update check waits in a loop of
    // its own, and a box closed during it would hold exec() until it ends.
    if (TfrmAboutDlg* box = Forms().frmAboutDlg) {
      box->setWindowModality(Qt::ApplicationModal);
      box->show();
      box->raise();
      box->activateWindow();
    }
  });
}

void TNutrivex::dxBarButton4Click() {
  // The opener reports a failure later, through the failed signal connected in the constructor.
  Guard([this] { m_opener->ShowFile(m_doc.DatabaseFile); });
}

void TNutrivex::dxBarButton5Click() {
  Guard([this] {
    // The picture is taken before the dialog opens, so it never shows it.
    QImage picture;
    // The capture comes first, at quality 100. A user who cancels the file dialog is never told
    // that the capture failed.
    const bool captured = CaptureWindowToJpeg(this, 100, picture);
    const QString fileName = AskPictureFileName ? AskPictureFileName(QStringLiteral("ScreenShot.jpg")) : QString();
    if (fileName.isEmpty()) return;
    if (!captured) {
      m_prompter->Error(QStringLiteral("Не удалось получить снимок окна программы."));
      return;
    }
    // The file dialog was told not to confirm overwrites, so the confirmation is asked here.
    if (QFileInfo::exists(fileName) &&
        !m_prompter->Confirm(QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(fileName)))
      return;
    QString error;
    // WriteJpegFile fills error on failure, and that text is added to the message.
    if (!WriteJpegFile(picture, fileName, 100, &error))
      m_prompter->Error(QStringLiteral("Не удалось сохранить снимок окна программы в файл \"%1\":\n%2")
                            .arg(fileName, error));
  });
}

void TNutrivex::dxBarButton6Click() {
  Guard([] {
    // The overdose dialog runs modally with exec when it exists.
    if (Forms().FormOverdoseDialog) Forms().FormOverdoseDialog->exec();
  });
}

// Does nothing; its menu action is created disabled in BuildMenus.
void TNutrivex::dxBarButton7Click() {}

