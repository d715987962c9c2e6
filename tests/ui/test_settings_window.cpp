#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "storage/unt_inifile.h"
#include "support/recent_entries.h"
#include "support/scripted_prompter.h"
#include "grid/table_columns.h"
#include "support/test_support.h"
#include "ui/collapsible_panel.h"
#include "ui/grid_view.h"
#include "ui/inspector_view.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_settings.h"

namespace {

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
  QTemporaryDir dir;
  NoArchiveDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  TFormSettings form{&w};

  explicit SettingsWindow(const QByteArray& settings = {}) {
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    for (TComboModel* c : {&doc.cbb1, &doc.cbb2, &doc.cbWater1, &doc.cbWater2})
      for (int i = 0; i < 3; ++i) c->AddItem(QStringLiteral("item %1").arg(i));
    if (!settings.isEmpty()) {
      QFile f(doc.SettingsFileName);
      if (f.open(QIODevice::WriteOnly)) f.write(settings);
    }
    Forms().FormSettings = &form;
    w.SetPrompter(&prompter);
    w.show();
  }
  ~SettingsWindow() { Forms().FormSettings = nullptr; }

  // Runs the settings command, closing the window with OK or Cancel.
  void RunSettings(bool ok) {
    QTimer::singleShot(0, &form, [this, ok] { (ok ? form.Button2 : form.Button1)->click(); });
    w.dxBarButton2Click();
  }

  QStringList RecentEntries() const { return RecentFileEntries(w); }

  TIniFile Stored() const {
    TIniFile ini;
    ini.LoadFromFile(doc.SettingsFileName);
    return ini;
  }
};

}  // namespace

TEST(SettingsWindow, StartShowsTheStoredPanelsLitresAndRecentFiles) {
  SettingsWindow x("[database]\nmru1=/d/b&c.zip\nmru0=/d/a.zip\n"
                   "[application]\ncollapsecompswater=0\ncalcfor=3,5\nstuffsystem=2\n");
  EXPECT_FALSE(x.w.pnlCompsWater->Expanded());
  EXPECT_TRUE(x.w.pnlCompsSystem->Expanded());
  EXPECT_TRUE(x.w.pnlStuffSystem->Expanded());
  EXPECT_EQ(x.w.JvSpinCalcLiters->value(), 3.5);
  EXPECT_EQ(x.w.cbb1->currentIndex(), 2);
  EXPECT_EQ(x.RecentEntries(), (QStringList{Q("/d/b&&c.zip"), Q("/d/a.zip")}));
  EXPECT_EQ(x.w.dxBarMRUListItem1->actions().value(0)->text(), Q("Выбрать файл ..."));

  // Filling again replaces the entries.
  x.doc.AddRecentFile(Q("/d/new.zip"));
  x.w.UpdateRecentFilesMenu();
  EXPECT_EQ(x.RecentEntries(), (QStringList{Q("/d/new.zip"), Q("/d/b&&c.zip"), Q("/d/a.zip")}));
}

TEST(SettingsWindow, CancelRestoresTheStoredStateAndOkSavesTheWindow) {
  SettingsWindow x("[internet]\nproxyport=1000\n[application]\nstuffsystem=1\n");
  ASSERT_EQ(x.w.cbb1->currentIndex(), 1);
  const TSettingsItemsIndex& i = x.doc.SettingsIndex;

  x.doc.cbb1.selectFromUser(2);
  x.w.pnlStuffWater->SetExpanded(false);
  x.w.JvSpinCalcLiters->setValue(9);
  x.doc.SettingsItems.SetNumber(i.NxSpinProxyPort, 2000);
  x.RunSettings(false);
  EXPECT_EQ(&x.form.Items(), &x.doc.SettingsItems) << "the window shows the document's items";
  EXPECT_EQ(x.w.cbb1->currentIndex(), 1);
  EXPECT_TRUE(x.w.pnlStuffWater->Expanded());
  EXPECT_EQ(x.w.JvSpinCalcLiters->value(), 2);
  EXPECT_EQ(x.doc.SettingsItems.Number(i.NxSpinProxyPort), 1000);

  x.doc.cbb1.selectFromUser(2);
  x.w.pnlStuffWater->SetExpanded(false);
  x.w.JvSpinCalcLiters->setValue(9);
  x.doc.SettingsItems.SetNumber(i.NxSpinProxyPort, 2000);
  x.RunSettings(true);
  const TIniFile ini = x.Stored();
  EXPECT_EQ(ini.ReadInteger(Q("application"), Q("stuffsystem"), -9), 2);
  EXPECT_EQ(ini.ReadInteger(Q("application"), Q("collapsestuffwater"), -9), 0);
  EXPECT_EQ(ini.ReadFloat(Q("application"), Q("calcfor"), -9), 9);
  EXPECT_EQ(ini.ReadInteger(Q("internet"), Q("proxyport"), -9), 2000);
  EXPECT_TRUE(x.prompter.errors.isEmpty());
}

TEST(SettingsWindow, CancelUpdatesWhatShowsEachRestoredValue) {
  SettingsWindow x("[application]\ncalcfor=2\nstuffsystem=1\ncompswater=0\n");
  // A solution of one component at 0,5 g per litre, selected.
  auto stuff = std::make_shared<TZVStuff>();
  stuff->SName = Q("Раствор");
  auto copy = std::make_shared<TZVSoilComponent>();
  copy->SName = Q("Калий");
  copy->SValue = Q("0,5");
  stuff->SComponents.push_back(copy);
  const int row = x.doc.nxtgrdStuffs.AddRow();
  x.doc.nxtgrdStuffs.SetCellObject(StuffsCol::Name, row, stuff);
  x.doc.nxtgrdStuffs.SetSelectedRow(row);
  x.doc.StuffsSelectCell(row);
  const TGridModel& doses = x.doc.nxtgrdViewComponents;
  ASSERT_EQ(doses.RowCount(), 1);

  // The user types 9 litres and chooses other systems and waters.
  x.w.JvSpinCalcLiters->selectAll();
  QTest::keyClicks(x.w.JvSpinCalcLiters, Q("9"));
  QTest::keyClick(x.w.JvSpinCalcLiters, Qt::Key_Return);
  ASSERT_EQ(doses.Column(ViewComponentsCol::DoseTotal).Caption, Q("г. мл./9 литр."));
  ASSERT_EQ(doses.CellText(ViewComponentsCol::DoseTotal, 0), Q("4,5"));
  x.doc.cbb1.selectFromUser(2);
  x.doc.cbWater2.selectFromUser(2);
  x.doc.stuffCompares = x.doc.componentCompares = 0;

  x.RunSettings(false);
  EXPECT_EQ(x.w.JvSpinCalcLiters->value(), 2);
  EXPECT_EQ(doses.Column(ViewComponentsCol::DoseTotal).Caption, Q("г. мл./2 литр."));
  EXPECT_EQ(x.w.nxtgrdViewComponents->model()->headerData(ViewComponentsCol::DoseTotal, Qt::Horizontal).toString(),
            Q("г. мл./2 литр."));
  EXPECT_EQ(doses.CellText(ViewComponentsCol::DoseTotal, 0), Q("1"));
  EXPECT_EQ(x.w.cbb1->currentIndex(), 1);
  EXPECT_EQ(x.w.cbWater2->currentIndex(), 0);
  EXPECT_GE(x.doc.stuffCompares, 1) << "the solutions tab's tree shows the restored system";
  EXPECT_GE(x.doc.componentCompares, 1) << "the components tab's tree shows the restored water";

  // Nothing differs from what is stored: a cancel rebuilds nothing.
  x.doc.stuffCompares = x.doc.componentCompares = 0;
  x.RunSettings(false);
  EXPECT_EQ(x.doc.stuffCompares, 0);
  EXPECT_EQ(x.doc.componentCompares, 0);
  EXPECT_TRUE(x.prompter.errors.isEmpty());
}

TEST(SettingsWindow, ClosingTheMainWindowStoresItsControls) {
  SettingsWindow x;
  x.w.pnlCompsSystem->SetExpanded(false);
  x.w.JvSpinCalcLiters->setValue(6);
  x.w.close();
  const TIniFile ini = x.Stored();
  EXPECT_EQ(ini.ReadInteger(Q("application"), Q("collapsecompssystem"), -9), 0);
  EXPECT_EQ(ini.ReadFloat(Q("application"), Q("calcfor"), -9), 6);
  EXPECT_EQ(ini.ReadString(Q("database"), Q("mruEmptyFlag"), {}), Q("Empty"));
}
