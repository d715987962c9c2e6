/*
 * Checks the main window as it is built over a document whose settings and database saves are
 * recorded and can be made to fail, with a scripted prompter taking every question and error
 * instead of a message box. Each test builds its own Window, changes the document's tables
 * directly, and then reads the window's tabs, buttons, colours and messages. Showing the window
 * loads the settings with the open flag, so a test that checks saves on close clears the recorded
 * calls first. File dialogs, opening the file manager and desktop folders are replaced by hooks, a
 * fake home folder or the environment, and each test restores them on exit.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>

#include <ostream>
#include <string>

#include "support/modal_boxes.h"
#include "support/scripted_prompter.h"
#include "grid/table_columns.h"
#include "support/test_support.h"
#include "ui/grid_view.h"
#include "ui/unt_main_form.h"
#include "ui/unt_shell.h"

namespace {

// A document whose file operations are recorded and can fail.
class TestDocument : public TDocument {
 public:
  // Each overridden file operation appends its name here in call order, so a test can compare the
  // whole sequence; LoadSettings(true) records "load+open".
  QStringList calls;
  // When set, every SaveSettings records its call and then throws ECommandError.
  bool settingsFail = false;
  // Counts down: with 1, the first SaveDatabaseArchive throws and the second succeeds, which is
  // what lets a retry work.
  int databaseFailures = 0;
  void LoadSettings(bool open) override { calls << (open ? Q("load+open") : Q("load")); }
  void SaveSettings() override {
    calls << Q("settings");
    if (settingsFail) throw ECommandError(Q("settings failed"));
  }
  void SaveDatabaseArchive(const QString&) override {
    calls << Q("database");
    if (databaseFailures > 0) {
      --databaseFailures;
      throw ECommandError(Q("database failed"));
    }
  }
};

// Members are built in declaration order, so doc and prompter exist before w takes doc, and they
// outlive it. The prompter is set in the constructor, before the window can ask anything.
struct Window {
  TestDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  Window() { w.SetPrompter(&prompter); }
};

// An empty document starts on tab 1; a stuffs row with an object in column 1 makes it start on tab
// 0. There are six tabs and the sixth, the schedule, is hidden.
TEST(MainWindow, StartTabAndHiddenScheduleTab) {
  {
    Window x;
    x.w.show();
    EXPECT_EQ(x.doc.calls.value(0), Q("load+open"));
    EXPECT_EQ(x.w.PageControl->currentIndex(), 1);
    EXPECT_EQ(x.w.PageControl->count(), 6);
    EXPECT_FALSE(x.w.PageControl->isTabVisible(5));
    EXPECT_EQ(x.w.PageControl->tabText(0), Q("Готовые растворы"));
    EXPECT_EQ(x.w.PageControl->tabText(4), Q("Элементы"));
  }
  {
    Window x;
    // The row is added before show(), because the start tab is checked right after showing.
    x.doc.nxtgrdStuffs.SetCellObject(1, x.doc.nxtgrdStuffs.AddRow(), std::make_shared<TZVStuff>());
    x.w.show();
    EXPECT_EQ(x.w.PageControl->currentIndex(), 0);
  }
}

// The keys that switch tabs, each pressed once round the whole row of tabs
// from every tab shown: none of them reaches the hidden schedule tab.
struct TTabKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool onTabBar;  // pressed with the tab row focused, else in the page
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const TTabKey& k, std::ostream* os) { *os << k.name; }

class HiddenTabKeys : public ::testing::TestWithParam<TTabKey> {};

// From each of the five shown tabs the key is pressed count() times, six presses, which is enough
// to go once round the row. After every press neither the index nor the schedule page may reach
// the hidden tab.
TEST_P(HiddenTabKeys, NeverShowTheScheduleTab) {
  const TTabKey& k = GetParam();
  Window x;
  x.w.show();
  QTabWidget* tabs = x.w.PageControl;
  QWidget* schedule = tabs->widget(5);
  ASSERT_FALSE(tabs->isTabVisible(5));
  QSet<int> reached;
  for (int start = 0; start < 5; ++start) {
    SCOPED_TRACE(tabs->tabText(start).toStdString());
    tabs->setCurrentIndex(start);
    for (int press = 0; press < tabs->count(); ++press) {
      QWidget* target = tabs->tabBar();
      // Page keys go to the page's grid. The ASSERT_NE below stops the case if a page has no
      // TNextGrid.
      if (!k.onTabBar) target = tabs->currentWidget()->findChild<TNextGrid*>();
      ASSERT_NE(target, nullptr);
      target->setFocus();
      QTest::keyClick(target, k.key, k.modifiers);
      // Lets the key's tab change finish before the index is read.
      QApplication::processEvents();
      reached << tabs->currentIndex();
      ASSERT_NE(tabs->currentIndex(), 5) << "after " << press + 1 << " presses";
      ASSERT_FALSE(schedule->isVisible());
    }
  }
  // The keys still move between the tabs that are shown (the arrows stop
  // at the ends of the row, so one end may be reached only as a start).
  EXPECT_GE(reached.size(), 4);
}

// Each case is named after its name field. CtrlShiftTabAsTab sends Key_Tab with Shift, the other
// form a backwards Ctrl+Tab can take besides Key_Backtab.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, HiddenTabKeys,
    ::testing::Values(TTabKey{"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, false},
                      TTabKey{"CtrlShiftTab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false},
                      TTabKey{"CtrlShiftTabAsTab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, false},
                      TTabKey{"RightOnTheTabRow", Qt::Key_Right, Qt::NoModifier, true},
                      TTabKey{"LeftOnTheTabRow", Qt::Key_Left, Qt::NoModifier, true}),
    [](const ::testing::TestParamInfo<TTabKey>& info) { return std::string(info.param.name); });

TEST(MainWindow, ControlsCarryTheirNames) {
  Window x;
  const char* names[] = {"nxtgrdComponents", "nxtgrdStuffs", "nxtgrdElements", "NextGridWater", "nxtgrdSystems",
                         "nxtgrdSystems2", "nxtgrdSystemElements", "NextGridTempStuffs", "nxtgrdCompareElements1",
                         "nxtgrdCompareElements2", "cbb1", "cbb2", "cbWater1", "cbWater2", "JvSpinCalcLiters",
                         "cxLabelStuffPrc1", "cxLabel5", "btnCreateStuff", "ToolButton2", "Panel6",
                         "EditSearchComponents1", "pmComponents", "dxBarButton5", "JvCheckedComboBoxBreeders"};
  // Controls are found by object name, so renaming one fails here; the name goes into the failure
  // message.
  for (const char* n : names) EXPECT_NE(x.w.findChild<QObject*>(Q(n)), nullptr) << n;
  EXPECT_EQ(x.w.btnCreateStuff->toolTip(), Q("Сохранить используемые компоненты как раствор"));
  EXPECT_FALSE(x.w.dxBarButton7->isEnabled());
  EXPECT_EQ(x.w.cxLabel5->text(), Q("NO3: 0%, NH4: 0%, NH2: 0%"));
  EXPECT_EQ(x.w.cxLabelStuffPrc2->text(), Q("0%"));
  const auto actions = x.w.pmComponents->actions();
  // The components popup has eight entries, and the fourth is a separator.
  ASSERT_EQ(actions.size(), 8);
  EXPECT_TRUE(actions[3]->isSeparator());
  EXPECT_EQ(actions[7]->text(), Q("Рассчитать лучшие растворы из используемых компонентов"));
}

// With nothing selected the edit and delete buttons are off. Create-stuff is on for an empty
// table, off once rows exist but none is checked, and on again when a row is checked, even if that
// row is hidden.
TEST(MainWindow, ButtonsFollowSelectionAndCheckedRows) {
  Window x;
  x.w.show();
  for (QToolButton* b : {x.w.btnEditStuff, x.w.btnDeleteElement, x.w.btnEditWater, x.w.btnDeleteSystem})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(x.w.btnCreateStuff->isEnabled());

  auto& comps = x.doc.nxtgrdComponents;
  comps.AddRow();
  const int r = comps.AddRow();
  // The buttons are refreshed by hand, because the table was changed through the document and not
  // through the window.
  x.w.SetButtonsState();
  EXPECT_FALSE(x.w.btnCreateStuff->isEnabled());
  comps.SetCellBool(ComponentsCol::Use, r, true);
  comps.SetRowHidden(r, true);  // a checked row hidden by the brand filter still counts
  x.w.SetButtonsState();
  EXPECT_TRUE(x.w.btnCreateStuff->isEnabled());

  x.doc.nxtgrdElements.AddRow();
  x.doc.nxtgrdElements.SetSelectedRow(0);
  // Selecting an element row turns on only the element buttons; the component buttons stay off.
  x.w.nxtgrdElementsSelectCell(1, 0);
  EXPECT_TRUE(x.w.btnEditElement->isEnabled());
  EXPECT_TRUE(x.w.btnDeleteElement->isEnabled());
  EXPECT_FALSE(x.w.btnEditComponent->isEnabled());
}

// After show() the favourite columns move to the front, at visual index 2 in components and 1 in
// systems and water, while the cell keeps kFavouriteImage.
TEST(MainWindow, FavouriteColumnsShownAtTheFront) {
  Window x;
  auto& comps = x.doc.nxtgrdComponents;
  const int r = comps.AddRow();
  comps.SetCellInt(ComponentsCol::Favourite, r, kFavouriteImage);
  x.w.show();
  EXPECT_EQ(x.w.nxtgrdComponents->header()->visualIndex(ComponentsCol::Favourite), 2);
  EXPECT_EQ(x.w.nxtgrdSystems->header()->visualIndex(SystemsCol::Favourite), 1);
  EXPECT_EQ(x.w.NextGridWater->header()->visualIndex(WaterCol::Favourite), 1);
  EXPECT_EQ(comps.CellInt(ComponentsCol::Favourite, r), kFavouriteImage);
}

// The second argument of cellBackground is the row: row 0 is F4F4F4, row 1 is EAEAEA, and selected
// row 2 takes the selection colour. Six grids use this zebra.
TEST(MainWindow, ZebraTables) {
  Window x;
  auto& els = x.doc.nxtgrdElements;
  for (int i = 0; i < 3; ++i) els.AddRow();
  els.SetSelectedRow(2);
  EXPECT_EQ(x.w.nxtgrdElements->cellBackground(1, 0), QColor(0xF4, 0xF4, 0xF4));
  EXPECT_EQ(x.w.nxtgrdElements->cellBackground(3, 1), QColor(0xEA, 0xEA, 0xEA));
  EXPECT_EQ(x.w.nxtgrdElements->cellBackground(1, 2), x.w.nxtgrdElements->selectionColor());
  EXPECT_EQ(x.w.ZebraGrids().size(), 6);  // the search results paint their own zebra
  // the component table has its own rule: a checked row is $F0E1D3
  x.doc.nxtgrdComponents.AddRow();
  x.doc.nxtgrdComponents.SetCellBool(ComponentsCol::Use, 0, true);
  // $F0E1D3 is written with blue in the high byte, so it becomes red D3, green E1, blue F0.
  EXPECT_EQ(x.w.nxtgrdComponents->cellBackground(3, 0), QColor(0xD3, 0xE1, 0xF0));
}

TEST(MainWindow, SearchPanelToggles) {
  Window x;
  x.w.show();
  EXPECT_FALSE(x.w.Panel6->isVisible());
  // isVisibleTo(&x.w) judges the panel against the window alone.
  x.w.ToolButton5Click();
  EXPECT_TRUE(x.w.Panel6->isVisibleTo(&x.w));
  x.w.Button1Click();
  EXPECT_FALSE(x.w.Panel6->isVisibleTo(&x.w));
}

// Replacing AskPictureFileName skips the dialog. The file is JPEG even without an extension, and
// the picture is the size of the window. Overwriting asks first, and a missing folder gives one
// error and writes nothing.
TEST(MainWindow, WindowPictureIsAJpegOfTheWindow) {
  QTemporaryDir dir;
  Window x;
  x.w.show();
  const QString path = dir.filePath(Q("снимок"));  // written under the name typed, no extension added
  x.w.AskPictureFileName = [&](const QString& proposed) {
    EXPECT_EQ(proposed, Q("ScreenShot.jpg"));
    return path;
  };
  x.w.dxBarButton5Click();
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("; ")).toStdString();
  QImageReader reader(path);
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  const QImage img = reader.read();
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), x.w.size());

  // an existing file is replaced only when the user agrees
  QFile::remove(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("old");
  f.close();
  // The one confirmation is answered no, so the old contents must survive.
  x.prompter.confirmAnswers = {false};
  x.w.dxBarButton5Click();
  EXPECT_EQ(x.prompter.confirmations.size(), 1);
  QFile g(path);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), QByteArray("old"));

  // a folder that does not exist: reported, nothing written
  const QString bad = dir.filePath(Q("missing/shot.jpg"));
  x.w.AskPictureFileName = [&](const QString&) { return bad; };
  x.w.dxBarButton5Click();
  // The first save added no error, as checked above, so this single error is the missing folder.
  EXPECT_EQ(x.prompter.errors.size(), 1);
  EXPECT_FALSE(QFile::exists(bad));

  // optional: keep a picture of the window where the caller asks for one
  const QByteArray shotDir = qgetenv("NV_SCREENSHOT_DIR");
  // This only writes pictures when the variable is set; nothing is checked.
  if (!shotDir.isEmpty()) {
    for (int tab : {0, 1, 2, 3, 4}) {
      x.w.PageControl->setCurrentIndex(tab);
      x.w.grab().save(QDir(QString::fromLocal8Bit(shotDir)).filePath(QStringLiteral("main-tab%1.png").arg(tab)));
    }
  }
}

// HOME points to a temporary folder whose .config/user-dirs.dirs names "Картинки" as the pictures
// folder, and XDG_CONFIG_HOME is unset so that file is the one read. The dialog must open there
// rather than in the working folder.
TEST(MainWindow, PictureDialogStartsInThePicturesFolder) {
  QTemporaryDir home, work;
  ASSERT_TRUE(QDir(home.path()).mkpath(Q("Картинки")));
  ASSERT_TRUE(QDir(home.path()).mkpath(Q(".config")));
  {
    QFile dirs(home.filePath(Q(".config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"$HOME/Картинки\"\n");
  }
  struct TEnvironment {
    QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    QString cwd = QDir::currentPath();
    // The destructor restores HOME, XDG_CONFIG_HOME and the working folder even when an ASSERT
    // leaves the test early.
    ~TEnvironment() {
      qputenv("HOME", home);
      if (config.isNull()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", config);
      QDir::setCurrent(cwd);
    }
  } restore;
  qputenv("HOME", QFile::encodeName(home.path()));
  qunsetenv("XDG_CONFIG_HOME");
  QDir::setCurrent(work.path());  // the working folder is not where pictures go

  Window x;
  auto* action = x.w.findChild<QAction*>(Q("dxBarButton5"));
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->isEnabled());
  QString shownFolder;
  // Each modal box passes through here. The dialog's folder is read before the box is cancelled.
  TModalBoxes boxes([&shownFolder](QWidget* box) {
    if (auto* dialog = qobject_cast<QFileDialog*>(box)) shownFolder = dialog->directory().absolutePath();
  });  // then cancelled
  action->trigger();
  ASSERT_EQ(boxes.Seen().size(), 1);
  EXPECT_EQ(boxes.Only().ClassName, Q("QFileDialog"));
  EXPECT_EQ(boxes.Only().ObjectName, Q("SavePictureDialog1"));
  EXPECT_EQ(shownFolder, QDir(home.filePath(Q("Картинки"))).absolutePath());
  EXPECT_EQ(QFileInfo(boxes.Only().ProposedFile).fileName(), Q("ScreenShot.jpg"));
  EXPECT_TRUE(x.prompter.errors.isEmpty());
}

// Each case has its own answers from the file-manager and open-folder hooks. Only when both fail
// is one error shown, naming the database's folder without the file name.
TEST(MainWindow, DatabaseFolderThatCannotBeShownIsNamedInOneMessage) {
  struct TCase {
    const char* what;
    bool showItems, openFolder;
    int messages;
  };
  const TCase cases[] = {{"file manager", true, false, 0},
                         {"folder opened instead", false, true, 0},
                         {"no file manager at all", false, false, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Window x;
    x.doc.DatabaseFile = Q("/tmp/мои базы/database.zip");
    // The Set calls return the previous hooks; the destructor puts them back so later tests get
    // the real openers.
    struct TRestore {
      TShowItemsCall show;
      TOpenUrlCall open;
      ~TRestore() {
        SetShowItemsCall(show);
        SetOpenUrlCall(open);
      }
    } restore{SetShowItemsCall([&c](const QStringList&, const QString&, TOpenerDone done) { done(c.showItems); }),
              SetOpenUrlCall([&c](const QUrl&, TOpenerDone done) { done(c.openFolder); })};
    auto* action = x.w.findChild<QAction*>(Q("dxBarButton4"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), Q("Открыть &каталог c базой данных"));
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_EQ(x.prompter.errors.size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(x.prompter.errors[0],
                Q("Не удалось открыть каталог с базой данных \"/tmp/мои базы\": файловый менеджер недоступен."));
    }
  }
}

// Closing saves the settings first and the database after, even when the settings save fails. That
// failure is one error; the database failure goes to the save-failed prompt, and Retry calls the
// save again, which now succeeds.
TEST(MainWindow, CloseSavesSettingsThenDatabase) {
  Window x;
  x.w.show();
  // This drops the "load+open" recorded by show(), so only the saves on close remain.
  x.doc.calls.clear();
  x.doc.DatabaseFile = Q("/tmp/nv/database.zip");
  AddElementRow(x.doc.nxtgrdElements, Q("N"), Q("N"));  // something to save
  x.doc.settingsFail = true;
  x.doc.databaseFailures = 1;
  x.prompter.saveFailedAnswers = {TSaveFailedChoice::Retry};
  x.w.close();
  EXPECT_EQ(x.doc.calls, (QStringList{Q("settings"), Q("database"), Q("database")}));
  EXPECT_EQ(x.prompter.errors.size(), 1);        // the settings failure
  EXPECT_EQ(x.prompter.saveFailures.size(), 1);  // the database failure, then the retry worked
}

}  // namespace
