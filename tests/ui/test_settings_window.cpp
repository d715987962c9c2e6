/*
 * Drives the main window and its settings window end to end. Most tests give the document a
 * settings file in a temporary folder. They show the window so it takes its panels, litres, combo
 * choices and recent files from that file, act as a user would, then read the file back or check
 * the widgets. The settings window runs modally, so actions inside it are scripted through a
 * TModalBoxes callback that runs while it is open. It is opened through dxBarButton2Click and must
 * be registered in Forms() beforehand and cleared afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "storage/unt_database.h"
#include "storage/unt_inifile.h"
#include "support/realistic_database.h"
#include "support/recent_entries.h"
#include "support/modal_boxes.h"
#include "support/scripted_prompter.h"
#include "grid/table_columns.h"
#include "support/test_support.h"
#include "support/user_actions.h"
#include "ui/collapsible_panel.h"
#include "ui/grid_view.h"
#include "ui/inspector_view.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_settings.h"

namespace {

// Document whose archive loading and saving do nothing, so windows open without a database file;
// the two counters tally comparison rebuilds while still running the real ones.
class NoArchiveDocument : public TDocument {
 public:
  void LoadDatabaseArchive(const QString&) override {}
  void SaveDatabaseArchive(const QString&) override {}
  // Rebuilds of the comparison trees: solutions tab, components tab.
  int stuffCompares = 0, componentCompares = 0;
  void CompareStuffWithSystem(bool rebuild) override {
    ++stuffCompares;
    TDocument::CompareStuffWithSystem(rebuild);
  }
  void CompareComponentsWithSystem(bool rebuild) override {
    ++componentCompares;
    TDocument::CompareComponentsWithSystem(rebuild);
  }
};

// The main window over a document whose settings file lives in a temporary
// folder, with the settings window registered.
struct SettingsWindow {
  // Declared before doc, so the temporary folder exists for the settings path and is destroyed
  // after the document and window.
  QTemporaryDir dir;
  NoArchiveDocument doc;
  TScriptedPrompter prompter;
  // Built over doc and before form, which is given its address; members are destroyed in reverse,
  // so form goes before w.
  TNutrivex w{doc};
  TFormSettings form{&w};

  explicit SettingsWindow(const QByteArray& settings = {}) {
    // The file is named and written before show(), since w was constructed before this body ran
    // and the first test sees the stored values right after show().
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    // Three items in each combo, so a stored index such as stuffsystem=2 has an item to select.
    for (TComboModel* c : {&doc.cbb1, &doc.cbb2, &doc.cbWater1, &doc.cbWater2})
      for (int i = 0; i < 3; ++i) c->AddItem(QStringLiteral("item %1").arg(i));
    // An empty argument writes no file, leaving the window to its defaults.
    if (!settings.isEmpty()) {
      QFile f(doc.SettingsFileName);
      if (f.open(QIODevice::WriteOnly)) f.write(settings);
    }
    Forms().FormSettings = &form;
    w.SetPrompter(&prompter);
    w.show();
  }
  // Runs before the members are destroyed, so the registry never points at a destroyed form.
  ~SettingsWindow() { Forms().FormSettings = nullptr; }

  QStringList RecentEntries() const { return RecentFileEntries(w); }

  // Reads the file afresh, so checks see only what reached the disk.
  TIniFile Stored() const {
    TIniFile ini;
    ini.LoadFromFile(doc.SettingsFileName);
    return ini;
  }
};

}  // namespace

TEST(SettingsWindow, StartShowsTheStoredPanelsLitresAndRecentFiles) {
  // collapsecompswater=0 collapses that panel, calcfor uses a decimal comma read as 3.5, and
  // stuffsystem=2 selects the third item of cbb1.
  SettingsWindow x("[database]\nmru1=/d/b&c.zip\nmru0=/d/a.zip\n"
                   "[application]\ncollapsecompswater=0\ncalcfor=3,5\nstuffsystem=2\n");
  EXPECT_FALSE(x.w.pnlCompsWater->Expanded());
  EXPECT_TRUE(x.w.pnlCompsSystem->Expanded());
  EXPECT_TRUE(x.w.pnlStuffSystem->Expanded());
  EXPECT_EQ(x.w.JvSpinCalcLiters->value(), 3.5);
  EXPECT_EQ(x.w.cbb1->currentIndex(), 2);
  // Menu texts double the ampersand so it shows as itself instead of marking a shortcut key.
  EXPECT_EQ(x.RecentEntries(), (QStringList{Q("/d/b&&c.zip"), Q("/d/a.zip")}));
  EXPECT_EQ(x.w.dxBarMRUListItem1->actions().value(0)->text(), Q("&Выбрать файл ..."));

  // Filling again replaces the entries.
  x.doc.AddRecentFile(Q("/d/new.zip"));
  // Rebuilding replaces the menu: the new file comes first and the old two are not repeated.
  x.w.UpdateRecentFilesMenu();
  EXPECT_EQ(x.RecentEntries(), (QStringList{Q("/d/new.zip"), Q("/d/b&&c.zip"), Q("/d/a.zip")}));
}

TEST(SettingsWindow, OkSavesTheWindowAndItsItems) {
  SettingsWindow x("[internet]\nproxyport=1000\n[application]\nstuffsystem=1\n");
  ASSERT_EQ(x.w.cbb1->currentIndex(), 1);
  const TSettingsItemsIndex& i = x.doc.SettingsIndex;

  x.doc.cbb1.selectFromUser(2);
  x.w.pnlStuffWater->SetExpanded(false);
  x.w.JvSpinCalcLiters->setValue(9);
  // Runs while the settings window is shown modally: changes the port through the items, then
  // Button2 closes it and the values are saved.
  TModalBoxes boxes([&x, &i](QWidget*) {
    x.form.Items().setValueFromUser(i.NxSpinProxyPort, 2000);
    x.form.Button2->click();
  });
  x.w.dxBarButton2Click();
  EXPECT_TRUE(AnsweredOneBox(boxes, Q("FormSettings")));
  EXPECT_EQ(&x.form.Items(), &x.doc.SettingsItems) << "the window shows the document's items";
  const TIniFile ini = x.Stored();
  // -9 as default tells a missing key apart from a stored zero; collapsestuffwater=0 is the
  // collapsed panel, as the first test reads it.
  EXPECT_EQ(ini.ReadInteger(Q("application"), Q("stuffsystem"), -9), 2);
  EXPECT_EQ(ini.ReadInteger(Q("application"), Q("collapsestuffwater"), -9), 0);
  EXPECT_EQ(ini.ReadFloat(Q("application"), Q("calcfor"), -9), 9);
  EXPECT_EQ(ini.ReadInteger(Q("internet"), Q("proxyport"), -9), 2000);
  EXPECT_TRUE(x.prompter.errors.isEmpty());
}

// Built by hand over a plain TDocument, since this test opens real database archives; the window
// is hidden and unregistered at the end.
TEST(SettingsWindow, CancelPutsBackOnlyWhatTheWindowChanged) {
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  TFormSettings form{&w};
  Forms().FormSettings = &form;
  const QString first = dir.filePath(Q("first.zip")), grower = dir.filePath(Q("grower.zip"));
  CreateEmptyDatabaseArchive(first);
  nvdata::WriteRealisticDatabase(grower);
  // Set after the archives exist and before show(), which opens the mru0 database, as checked just
  // below.
  doc.SettingsFileName = dir.filePath(Q("settings.ini"));
  WriteBytes(doc.SettingsFileName, QStringLiteral("[database]\r\nmru0=%1\r\n[internet]\r\nproxyport=1000\r\n"
                                                  "[application]\r\ncalcfor=2\r\n")
                                       .arg(first)
                                       .toUtf8());
  w.SetPrompter(&prompter);
  w.show();
  ASSERT_EQ(doc.DatabaseFile, first);

  // Since the start: another database opened, a solution selected, a
  // system and a water chosen on both tabs, the doses shown for 5 litres.
  w.AskOpenDatabaseFileName = [&grower](const QString&) { return grower; };
  w.dxBarButton9->trigger();
  ASSERT_EQ(doc.DatabaseFile, grower);
  // Events are processed after switching tabs so the page change takes effect before the grid is
  // clicked.
  w.PageControl->setCurrentIndex(0);
  QApplication::processEvents();
  ClickCell(w.nxtgrdStuffs, StuffsCol::Name, 0);
  ASSERT_EQ(doc.nxtgrdStuffs.SelectedRow(), 0);
  Choose(w.cbb1, 0);
  Choose(w.cbWater1, 1);
  w.JvSpinCalcLiters->setFocus();
  w.JvSpinCalcLiters->selectAll();
  QTest::keyClicks(w.JvSpinCalcLiters, Q("5"));
  // Return commits the typed 5, which the dose column caption then shows.
  QTest::keyClick(w.JvSpinCalcLiters, Qt::Key_Return);
  w.PageControl->setCurrentIndex(1);
  QApplication::processEvents();
  Choose(w.cbb2, 0);
  Choose(w.cbWater2, 1);
  ASSERT_EQ(w.cbb1->currentIndex(), 0);
  ASSERT_EQ(w.cbWater1->currentIndex(), 1);
  ASSERT_EQ(w.cbb2->currentIndex(), 0);
  ASSERT_EQ(w.cbWater2->currentIndex(), 1);
  ASSERT_GT(doc.nxtgrdCompareElements2.RowCount(), 0);
  ASSERT_GT(doc.nxtgrdCompareElements1.RowCount(), 0);
  ASSERT_NE(doc.StuffMatchText, Q("0%"));
  const TGridModel& doses = doc.nxtgrdViewComponents;
  ASSERT_EQ(doses.Column(ViewComponentsCol::DoseTotal).Caption, Q("г. мл./5 литр."));
  QStringList totals;
  for (int row = 0; row < doses.RowCount(); ++row) totals << doses.CellText(ViewComponentsCol::DoseTotal, row);
  ASSERT_FALSE(totals.isEmpty());
  const QStringList recent = RecentFileEntries(w);
  ASSERT_EQ(recent, (QStringList{grower, first}));
  // Snapshots taken before the settings window opens, to compare after cancelling.
  const QString stuffMatch = doc.StuffMatchText, componentsMatch = doc.ComponentsMatchText;
  const int stuffTree = doc.nxtgrdCompareElements2.RowCount(), componentsTree = doc.nxtgrdCompareElements1.RowCount();
  const QByteArray stored = ReadBytes(doc.SettingsFileName);

  // In the window the user changes the difference view and types a port,
  // then thinks better of it.
  const TSettingsItemsIndex& i = doc.SettingsIndex;
  QString portShown;
  {
    TModalBoxes boxes([&](QWidget*) {
      // Choice 0 differs from the stored choice 1, which is expected back after the cancel.
      form.Items().setChoiceFromUser(i.NxComboBoxItemDiffView, 0);
      form.NextInspector1->EditItem(i.NxSpinProxyPort);
      QWidget* editor = form.NextInspector1->indexWidget(form.NextInspector1->IndexOfItem(i.NxSpinProxyPort));
      if (editor) {
        // Ctrl+A selects the shown 1000 so the typed digits replace it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, Q("2000"));
      }
      // Recorded rather than asserted here, since an assertion failing inside the callback returns
      // from it before the window is closed.
      portShown = editor ? Q("editor") : Q("no editor");
      // Button1 cancels; if it were disabled the watch would close the box, which the
      // ClosedByWatch check then reports.
      if (form.Button1->isEnabled()) form.Button1->click();
    });
    w.dxBarButton2Click();
    ASSERT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(boxes.Only().ObjectName, Q("FormSettings"));
    EXPECT_FALSE(boxes.Only().ClosedByWatch) << "closed with its own button";
  }
  ASSERT_EQ(portShown, Q("editor"));

  EXPECT_EQ(doc.SettingsItems.ChoiceIndex(i.NxComboBoxItemDiffView), 1);
  EXPECT_EQ(doc.SettingsItems.Number(i.NxSpinProxyPort), 1000);
  EXPECT_EQ(w.cbb1->currentIndex(), 0);
  EXPECT_EQ(w.cbWater1->currentIndex(), 1);
  EXPECT_EQ(w.cbb2->currentIndex(), 0);
  EXPECT_EQ(w.cbWater2->currentIndex(), 1);
  EXPECT_EQ(doc.cbb1.SelectedIndex(), 0);
  EXPECT_EQ(doc.cbWater2.SelectedIndex(), 1);
  EXPECT_EQ(w.JvSpinCalcLiters->value(), 5);
  EXPECT_EQ(doses.Column(ViewComponentsCol::DoseTotal).Caption, Q("г. мл./5 литр."));
  QStringList totalsAfter;
  for (int row = 0; row < doses.RowCount(); ++row) totalsAfter << doses.CellText(ViewComponentsCol::DoseTotal, row);
  EXPECT_EQ(totalsAfter, totals);
  EXPECT_EQ(RecentFileEntries(w), recent);
  EXPECT_EQ(doc.RecentFiles, (QStringList{grower, first}));
  EXPECT_EQ(doc.nxtgrdCompareElements2.RowCount(), stuffTree);
  EXPECT_EQ(doc.nxtgrdCompareElements1.RowCount(), componentsTree);
  EXPECT_EQ(doc.StuffMatchText, stuffMatch);
  EXPECT_EQ(doc.ComponentsMatchText, componentsMatch);
  EXPECT_EQ(w.cxLabelStuffPrc1->text(), stuffMatch);
  // Byte comparison: cancelling must not rewrite the file, even with the same content.
  EXPECT_EQ(ReadBytes(doc.SettingsFileName), stored) << "a cancel writes nothing";
  EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(Q("\n")).toStdString();
  EXPECT_TRUE(prompter.informations.isEmpty());

  // Escape closes it the same way.
  TModalBoxes boxes([&](QWidget*) {
    // A change made before Escape, to show that Escape also discards it.
    form.Items().setValueFromUser(i.NxCheckBoxUseProxy, true);
    QTest::keyClick(&form, Qt::Key_Escape);
  });
  w.dxBarButton2Click();
  ASSERT_EQ(boxes.Seen().size(), 1);
  EXPECT_FALSE(boxes.Only().ClosedByWatch) << "Escape closes it";
  EXPECT_FALSE(doc.SettingsItems.Checked(i.NxCheckBoxUseProxy));
  // Unregistered by hand, as the fixture's destructor would do, before form is destroyed.
  w.hide();
  Forms().FormSettings = nullptr;
}

TEST(SettingsWindow, ClosingTheMainWindowStoresItsControls) {
  // No settings file, so the window starts from defaults and closing writes a new one.
  SettingsWindow x;
  x.w.pnlCompsSystem->SetExpanded(false);
  x.w.JvSpinCalcLiters->setValue(6);
  x.w.close();
  const TIniFile ini = x.Stored();
  EXPECT_EQ(ini.ReadInteger(Q("application"), Q("collapsecompssystem"), -9), 0);
  EXPECT_EQ(ini.ReadFloat(Q("application"), Q("calcfor"), -9), 6);
  // With no recent files the database section gets the empty flag.
  EXPECT_EQ(ini.ReadString(Q("database"), Q("mruEmptyFlag"), {}), Q("Empty"));
}
