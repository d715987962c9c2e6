// What the main window shows of the open database: every view of the tables'
// contents after another database replaced them, the element list beside the
// components table after a component was edited, and the first start in
// fresh per-user folders.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "grid/table_columns.h"
#include "storage/unt_database.h"
#include "support/modal_boxes.h"
#include "support/realistic_database.h"
#include "support/recent_entries.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "support/user_actions.h"
#include "ui/grid_view.h"
#include "ui/inspector_view.h"
#include "ui/search_results_grid.h"
#include "ui/unt_calcsettings_dialog.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_overdose_dialog.h"

namespace {

const char* const kNoNitrogen = "NO3: 0% NH4: 0% NH2: 0%";

int ViewRows(QAbstractItemView* grid) { return grid->model()->rowCount(); }

// The main window at its first showing over the grower's database
// (grower.zip), with the template database other.zip in the recent files.
struct GrowerWindow {
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  TfrmCalcSettingsDlg calcSettings{&w};
  TFormOverdoseDialog overdose{&w};
  TfrmComponentDlg componentDlg{&w};
  QString grower = dir.filePath(Q("grower.zip"));
  QString other = dir.filePath(Q("other.zip"));

  GrowerWindow() {
    nvdata::WriteRealisticDatabase(grower);
    CreateEmptyDatabaseArchive(other);
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    WriteBytes(doc.SettingsFileName,
               QStringLiteral("[database]\r\nmru0=%1\r\nmru1=%2\r\n").arg(grower, other).toUtf8());
    Forms().frmCalcSettingsDlg = &calcSettings;
    Forms().FormOverdoseDialog = &overdose;
    Forms().frmComponentDlg = &componentDlg;
    componentDlg.Prompter = &prompter;
    doc.SearchOptions.Threads = 2;
    w.SetPrompter(&prompter);
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();
  }
  ~GrowerWindow() {
    w.hide();
    Forms() = TForms();
  }

  int ComponentRow(const char* name) const {
    for (int row = 0; row < doc.nxtgrdComponents.RowCount(); ++row)
      if (doc.nxtgrdComponents.CellText(ComponentsCol::Name, row) == Q(name)) return row;
    return -1;
  }

  // A solution with its components and one component's elements on the
  // solutions tab; a system chosen on both tabs; on the components tab a
  // component's elements, three components used and a finished search.
  void SelectEverything() {
    w.PageControl->setCurrentIndex(0);
    QApplication::processEvents();
    ClickCell(w.nxtgrdStuffs, StuffsCol::Name, 0);
    ClickCell(w.nxtgrdViewComponents, ViewComponentsCol::Name, 0);
    Choose(w.cbb1, 0);

    // The systems tab: a system's elements in the tree beside the list.
    w.PageControl->setCurrentIndex(2);
    QApplication::processEvents();
    ClickCell(w.nxtgrdSystems, SystemsCol::Name, 0);

    w.PageControl->setCurrentIndex(1);
    QApplication::processEvents();
    Choose(w.cbb2, 0);
    for (const char* name : {"Кальциевая селитра", "Калиевая селитра", "Монокалийфосфат"}) {
      const int row = ComponentRow(name);
      ASSERT_GE(row, 0) << name;
      ClickCell(w.nxtgrdComponents, ComponentsCol::Use, row);
      ClickCell(w.nxtgrdComponents, ComponentsCol::Name, row);
    }
    ASSERT_TRUE(w.ToolButton2->isEnabled());
    {
      TModalBoxes settings([this](QWidget*) {
        calcSettings.JvSpinMinprecision->setValue(0);
        calcSettings.btnOk->click();
      });
      w.ToolButton2->click();
      ASSERT_TRUE(settings.AnsweredOne()) << "the search's settings accepted";
    }
    // The best result checks its components with their doses.
    ASSERT_GT(ViewRows(w.NextGridTempStuffs), 0);
    const QModelIndex best = w.NextGridTempStuffs->model()->index(0, TempStuffsCol::Components);
    QTest::mouseClick(w.NextGridTempStuffs->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w.NextGridTempStuffs->visualRect(best).center());

    ASSERT_GT(ViewRows(w.nxtgrdViewComponents), 0);
    ASSERT_GT(ViewRows(w.nxtgrdViewElements), 0);
    ASSERT_GT(ViewRows(w.nxtgrdComponentElements), 0);
    ASSERT_GT(ViewRows(w.NextGridTempStuffs), 0);
    ASSERT_GT(ViewRows(w.nxtgrdSystemElements), 0);
    ASSERT_NE(w.cxLabelStuffPrc1->text(), Q("0%"));
    ASSERT_NE(w.cxLabelStuffPrc2->text(), Q("0%"));
    ASSERT_NE(w.cxLabel5->text(), Q(kNoNitrogen));
    ASSERT_TRUE(w.btnEditStuff->isEnabled());
    ASSERT_TRUE(w.btnEditComponent->isEnabled());
    ASSERT_TRUE(w.btnEditSystem->isEnabled());
  }
};

TEST(DatabaseViews, ReplacingTheTablesShowsEveryViewAsWithoutSelection) {
  struct Case {
    const char* what;
    std::function<void(GrowerWindow&)> command;
    bool templateShown;  // the template's tables, else the grower's again
  };
  const Case cases[] = {
      {"new database",
       [](GrowerWindow& x) {
         x.w.AskNewDatabaseFileName = [&x](const QString&) { return x.dir.filePath(Q("new.zip")); };
         x.w.dxBarButton8->trigger();
       },
       true},
      {"open a file",
       [](GrowerWindow& x) {
         x.w.AskOpenDatabaseFileName = [&x](const QString&) { return x.other; };
         x.w.dxBarButton9->trigger();
       },
       true},
      {"recent file",
       [](GrowerWindow& x) {
         const QList<QAction*> actions = x.w.dxBarMRUListItem1->actions();
         ASSERT_EQ(RecentFileEntries(x.w).value(1), x.other);
         actions.at(actions.size() - 1)->trigger();
       },
       true},
      {"the same file again",
       [](GrowerWindow& x) {
         x.w.AskOpenDatabaseFileName = [&x](const QString&) { return x.grower; };
         x.w.dxBarButton9->trigger();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrowerWindow x;
    ASSERT_EQ(x.doc.DatabaseFile, x.grower);
    x.SelectEverything();
    if (HasFatalFailure()) return;
    c.command(x);
    QApplication::processEvents();
    EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();
    EXPECT_EQ(x.doc.DatabaseFile == x.grower, !c.templateShown);
    EXPECT_EQ(x.doc.nxtgrdStuffs.RowCount() == 0, c.templateShown);

    // Solutions tab: no components of a solution, none of their elements.
    EXPECT_EQ(x.doc.nxtgrdStuffs.SelectedRow(), -1);
    EXPECT_EQ(ViewRows(x.w.nxtgrdViewComponents), 0);
    EXPECT_EQ(ViewRows(x.w.nxtgrdViewElements), 0);
    EXPECT_EQ(ViewRows(x.w.nxtgrdCompareElements2), 0);
    EXPECT_EQ(x.w.cxLabelStuffPrc1->text(), Q("0%"));
    EXPECT_EQ(x.w.cxLabel5->text(), Q(kNoNitrogen));
    // Components tab: no elements of a component, no search results, no match.
    EXPECT_EQ(ViewRows(x.w.nxtgrdComponentElements), 0);
    EXPECT_EQ(ViewRows(x.w.NextGridTempStuffs), 0);
    EXPECT_EQ(x.doc.SearchResults.RowCount(), 0);
    EXPECT_EQ(ViewRows(x.w.nxtgrdCompareElements1), 0);
    EXPECT_EQ(x.w.cxLabelStuffPrc2->text(), Q("0%"));
    EXPECT_EQ(x.w.cxLabel3->text(), Q(kNoNitrogen));
    // Systems tab: no system's elements.
    EXPECT_EQ(x.doc.nxtgrdSystems.SelectedRow(), -1);
    EXPECT_EQ(ViewRows(x.w.nxtgrdSystemElements), 0);
    // Nothing is selected to edit or delete.
    EXPECT_FALSE(x.w.btnEditSystem->isEnabled());
    EXPECT_FALSE(x.w.btnDeleteSystem->isEnabled());
    EXPECT_FALSE(x.w.btnEditStuff->isEnabled());
    EXPECT_FALSE(x.w.btnDeleteStuff->isEnabled());
    EXPECT_FALSE(x.w.btnEditComponent->isEnabled());
    EXPECT_FALSE(x.w.btnDeleteComponent->isEnabled());
  }
}

TEST(DatabaseViews, ElementListBesideTheComponentsFollowsTheEdit) {
  GrowerWindow x;
  x.w.PageControl->setCurrentIndex(1);
  QApplication::processEvents();
  const int row = x.ComponentRow("Калиевая селитра");
  ASSERT_GE(row, 0);
  ClickCell(x.w.nxtgrdComponents, ComponentsCol::Name, row);
  auto percents = [&x] {
    QStringList out;
    const TGridModel& list = x.doc.nxtgrdComponentElements;
    for (int r = 0; r < list.RowCount(); ++r)
      out << list.CellText(ElementListCol::Element, r) + u' ' + list.CellText(ElementListCol::Percent, r);
    return out;
  };
  ASSERT_EQ(percents(), (QStringList{Q("NO3 13,7%"), Q("K2O 46,3%")}));

  // "Изменить": the user types 45 for K2O and presses OK.
  QString typed;
  TModalBoxes dialog([&x, &typed](QWidget*) {
    TInspectorModel& items = x.componentDlg.ElementItems;
    const int k2o = items.IndexOfCaption(Q("K2O"));
    TInspectorView* view = x.componentDlg.nxtnspctrComponentElements;
    view->EditItem(k2o);
    if (QWidget* editor = view->indexWidget(view->IndexOfItem(k2o))) {
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, Q("45"));
      view->CommitEdit();
      typed = items.ValueText(k2o);
    }
    x.componentDlg.btnOk->click();
  });
  ASSERT_TRUE(x.w.btnEditComponent->isEnabled());
  x.w.btnEditComponent->click();
  ASSERT_TRUE(dialog.AnsweredOne());
  ASSERT_EQ(typed, Q("45"));
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();
  EXPECT_EQ(percents(), (QStringList{Q("NO3 13,7%"), Q("K2O 45%")}));
  EXPECT_EQ(ViewRows(x.w.nxtgrdComponentElements), 2);

  // Grouped, the list follows as well.
  x.w.cbGroupedView1->click();
  EXPECT_EQ(percents(), (QStringList{Q("N 13,7%"), Q("K 45%")}));
}

// A first start with fresh per-user folders: the template's database in the
// per-user folder and its elements shown.
TEST(DatabaseViews, FirstStartShowsTheTemplateFromThePerUserFolder) {
  QTemporaryDir home;
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.filePath(Q("data")).toUtf8());
  {
    TDocument doc;
    TScriptedPrompter prompter;
    TNutrivex w{doc};
    w.SetPrompter(&prompter);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(Q("\n")).toStdString();
    EXPECT_TRUE(prompter.informations.isEmpty()) << prompter.informations.join(Q("\n")).toStdString();
    const QString database = QDir(home.filePath(Q("data/Nv"))).filePath(Q("database.zip"));
    EXPECT_EQ(doc.DatabaseFile, database);
    EXPECT_TRUE(QFile::exists(database));
    EXPECT_TRUE(QFile::exists(home.filePath(Q("data/Nv/settings.ini"))));
    EXPECT_EQ(RecentFileEntries(w), QStringList{database});
    ASSERT_GT(ViewRows(w.nxtgrdElements), 13);
    EXPECT_EQ(w.nxtgrdElements->model()->index(5, ElementsCol::Name).data().toString(), Q("P2O5"));
    w.hide();
  }
  qputenv("XDG_DATA_HOME", savedData);
}

}  // namespace
