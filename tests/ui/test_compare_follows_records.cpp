// After a water, a nutrition system, an element or a component was added,
// edited or deleted with the program's own commands, every comparison the
// user sees (both tabs of the main window and the solution dialog: the tree,
// the match label and the nitrogen label) is what a fresh computation gives
// from what its combos show, every element count shown matches its record,
// and the component selected under the solutions keeps showing its elements.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <optional>

#include "calc/Unt_Calcstuff.h"
#include "calc/unt_compare.h"
#include "grid/table_columns.h"
#include "support/modal_boxes.h"
#include "support/realistic_database.h"
#include "support/scripted_editors.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "support/user_actions.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"
#include "ui/inspector_view.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_element_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_stuff_dialog.h"
#include "ui/unt_system_dialog.h"

namespace {

// The records of the realistic database the cases act on.
const char* const kSystem = "Раствор Хогланда 2 (стоки 1 M, Hoagland No. 2, 1950)";
const char* const kWater = "Скважина, дача";
const char* const kSulphate = "Сульфат магния";  // MgO and SO3
// The mix used on the components tab: name and dose.
const std::pair<const char*, const char*> kMix[] = {
    {"Кальциевая селитра", "0,95"}, {"Калиевая селитра", "0,3"}, {"Монокалийфосфат", "0,14"}, {kSulphate, "0,49"}};

// Every row of a view's model, children indented, each as its cells' texts.
QStringList Shown(const QAbstractItemModel& m, const QModelIndex& parent = {}, const QString& indent = {}) {
  QStringList out;
  for (int r = 0; r < m.rowCount(parent); ++r) {
    QStringList cells;
    for (int c = 0; c < m.columnCount(parent); ++c) cells << m.index(r, c, parent).data().toString();
    out << indent + cells.join(u'|');
    out << Shown(m, m.index(r, 0, parent), indent + Q("  "));
  }
  return out;
}

// What one comparison shows: its tree, match label and nitrogen label.
struct TComparisonShown {
  QStringList Tree;
  QString Match, Nitrogen;
  bool operator==(const TComparisonShown&) const = default;
};

void PrintTo(const TComparisonShown& c, std::ostream* os) {
  *os << (c.Match + u' ' + c.Nitrogen + u'\n' + c.Tree.join(u'\n')).toStdString();
}

TComparisonShown ShownBy(TNextGrid* tree, QLabel* match, QLabel* nitrogen) {
  return {Shown(*tree->model()), match->text(), nitrogen->text()};
}

// A fresh tree of kind `which`, filled by `compute` (rows built anew), as a
// view would show it, with its labels.
TComparisonShown Fresh(TCompareGrid which, const std::function<void(TGridModel&)>& compute, Extended score) {
  TGridModel tree;
  SetupCompareGrid(tree, which);
  compute(tree);
  const TGridItemModel shown(&tree);
  return {Shown(shown), MatchLabelText(score), GetNitrogenFormsText(tree)};
}

// The record a combo shows; a failure when the widget and its model
// disagree, or when the caption is not the record's name ("(N\A)" for the
// water combos' first item, nothing without a choice).
TZVSoilComponentPtr ShownRecord(const QComboBox* combo, const TComboModel& items) {
  const int index = combo->currentIndex();
  EXPECT_EQ(index, items.SelectedIndex()) << combo->objectName().toStdString();
  const auto record = std::dynamic_pointer_cast<TZVSoilComponent>(items.Data(index));
  EXPECT_EQ(combo->currentText(), record ? record->SName : index < 0 ? QString() : Q("(N\\A)"))
      << combo->objectName().toStdString();
  return record;
}

// The main window at its first showing over the realistic database, with
// the real water, system, element and solution dialogs.
struct Window {
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  TfrmSystemsDlg systemsDlg{&w};
  TfrmElementDlg elementDlg{&w};
  TfrmStuffDlg stuffDlg{&w};
  TfrmComponentDlg componentDlg{&w};
  std::function<int(QDialog&)> savedExec = TStuffDialogEditor::DefaultExec;

  Window() {
    const QString database = dir.filePath(Q("grower.zip"));
    nvdata::WriteRealisticDatabase(database);
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    WriteBytes(doc.SettingsFileName, QStringLiteral("[database]\r\nmru0=%1\r\n").arg(database).toUtf8());
    Forms().frmSystemsDlg = &systemsDlg;
    Forms().frmElementDlg = &elementDlg;
    Forms().frmStuffDlg = &stuffDlg;
    Forms().frmComponentDlg = &componentDlg;
    componentDlg.Prompter = &prompter;
    systemsDlg.SetPrompter(&prompter);
    elementDlg.SetPrompter(&prompter);
    stuffDlg.SetPrompter(&prompter);
    w.SetPrompter(&prompter);
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();
  }
  ~Window() {
    TStuffDialogEditor::DefaultExec = savedExec;
    w.hide();
    Forms() = TForms();
  }

  void ShowTab(int index) {
    w.PageControl->setCurrentIndex(index);
    QApplication::processEvents();
  }
  static int RowNamed(const TGridModel& grid, int col, const char* name) {
    for (int row = 0; row < grid.RowCount(); ++row)
      if (grid.CellText(col, row) == Q(name)) return row;
    return -1;
  }
  static int IndexNamed(const QComboBox* combo, const char* name) { return combo->findText(Q(name)); }
  // The user clicks the box of a check box.
  static void ClickBox(QCheckBox* box) {
    ASSERT_TRUE(box->isVisible());
    ASSERT_TRUE(box->isEnabled());
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
    QApplication::processEvents();
  }
  void Click(QToolButton* button) {
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Clicks `button` and plays the user on the dialog it opens (object name
  // `dialog`): `act`, which closes it with OK. A dialog still open afterwards
  // is closed unanswered, and is a failure.
  void ClickAndAnswer(QToolButton* button, const char* dialog, const std::function<void()>& act) {
    TModalBoxes boxes([&act](QWidget*) { act(); });
    Click(button);
    EXPECT_TRUE(AnsweredOneBox(boxes, Q(dialog)));
  }
  // The solution dialog over the selected solution: `look` runs while it is
  // shown, then the user cancels it.
  void OpenSolutionDialog(const std::function<void()>& look) {
    TStuffDialogEditor::DefaultExec = [look](QDialog& d) {
      d.show();
      QApplication::processEvents();
      look();
      d.hide();
      return int(QDialog::Rejected);
    };
    ShowTab(0);
    Click(w.btnEditStuff);
  }

  // The user's work before the change: on the solutions tab the first
  // solution with its magnesium sulphate selected, its elements grouped,
  // compared with Hoagland's
  // system and the well water; on the components tab the same system and
  // water against a mix that holds magnesium sulphate, which is selected; the
  // solution dialog opened once with them chosen too.
  void Prepare() {
    ShowTab(0);
    ClickCell(w.nxtgrdStuffs, StuffsCol::Name, 0);
    ClickCell(w.nxtgrdViewComponents, ViewComponentsCol::Name,
              RowNamed(doc.nxtgrdViewComponents, ViewComponentsCol::Name, kSulphate));
    ClickBox(w.cbGroupedView2);  // its elements by group
    ASSERT_TRUE(w.cbGroupedView2->isChecked());
    Choose(w.cbb1, IndexNamed(w.cbb1, kSystem));
    Choose(w.cbWater1, IndexNamed(w.cbWater1, kWater));

    ShowTab(1);
    Choose(w.cbb2, IndexNamed(w.cbb2, kSystem));
    Choose(w.cbWater2, IndexNamed(w.cbWater2, kWater));
    TGridItemModel* items = w.nxtgrdComponents->itemModel();
    for (const auto& [name, dose] : kMix) {
      const int row = RowNamed(doc.nxtgrdComponents, ComponentsCol::Name, name);
      ASSERT_GE(row, 0) << name;
      ClickCell(w.nxtgrdComponents, ComponentsCol::Use, row);
      ASSERT_TRUE(items->setData(w.nxtgrdComponents->indexFor(ComponentsCol::Dose, row), Q(dose), Qt::EditRole));
    }
    ClickCell(w.nxtgrdComponents, ComponentsCol::Name, RowNamed(doc.nxtgrdComponents, ComponentsCol::Name, kSulphate));

    OpenSolutionDialog([this] {
      Choose(stuffDlg.cbb3, IndexNamed(stuffDlg.cbb3, kSystem));
      Choose(stuffDlg.cbWater3, IndexNamed(stuffDlg.cbWater3, kWater));
    });
    ASSERT_FALSE(doc.nxtgrdViewElements.RowCount() == 0);
    ASSERT_FALSE(doc.nxtgrdComponentElements.RowCount() == 0);
    ASSERT_NE(w.cxLabelStuffPrc1->text(), Q("0%"));
    ASSERT_NE(w.cxLabelStuffPrc2->text(), Q("0%"));
  }

  // What the two tabs show, and what a fresh computation from their combos gives.
  std::pair<TComparisonShown, TComparisonShown> SolutionsTab() {
    const TZVSoilComponentPtr system = ShownRecord(w.cbb1, doc.cbb1);
    const TZVSoilComponentPtr water = ShownRecord(w.cbWater1, doc.cbWater1);
    const int row = doc.nxtgrdStuffs.SelectedRow();
    const TZVStuffPtr stuff = row < 0 ? nullptr : doc.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
    const TComparisonShown fresh = Fresh(
        TCompareGrid::Stuffs,
        [&](TGridModel& tree) {
          ::CompareStuffWithSystem(tree, doc.nxtgrdElements, system.get(), water.get(), stuff.get(), true,
                                   doc.DiffViewMode());
        },
        system && stuff ? EvaluateStuff(*system, water.get(), *stuff, doc.nxtnspctrOverdoseElements) : 0);
    return {ShownBy(w.nxtgrdCompareElements2, w.cxLabelStuffPrc1, w.cxLabel5), fresh};
  }
  std::pair<TComparisonShown, TComparisonShown> ComponentsTab() {
    const TZVSoilComponentPtr system = ShownRecord(w.cbb2, doc.cbb2);
    const TZVSoilComponentPtr water = ShownRecord(w.cbWater2, doc.cbWater2);
    const TComparisonShown fresh = Fresh(
        TCompareGrid::Components,
        [&](TGridModel& tree) {
          ::CompareComponentsWithSystem(tree, doc.nxtgrdElements, system.get(), water.get(), doc.nxtgrdComponents,
                                        true, doc.DiffViewMode());
        },
        EvaluateCheckedComponents(system.get(), water.get(), doc.nxtgrdComponents, doc.nxtnspctrOverdoseElements));
    return {ShownBy(w.nxtgrdCompareElements1, w.cxLabelStuffPrc2, w.cxLabel3), fresh};
  }
  std::pair<TComparisonShown, TComparisonShown> SolutionDialog() {
    const TZVSoilComponentPtr system = ShownRecord(stuffDlg.cbb3, stuffDlg.cbb3Items);
    const TZVSoilComponentPtr water = ShownRecord(stuffDlg.cbWater3, stuffDlg.cbWater3Items);
    const TComparisonShown fresh = Fresh(
        TCompareGrid::Dialog,
        [&](TGridModel& tree) {
          ::CompareComponentsWithSystem(tree, doc.nxtgrdElements, system.get(), water.get(), stuffDlg.Components2,
                                        true, doc.DiffViewMode());
        },
        EvaluateCheckedComponents(system.get(), water.get(), stuffDlg.Components2, doc.nxtnspctrOverdoseElements));
    return {ShownBy(stuffDlg.nxtgrdCompareElements3, stuffDlg.cxLabelStuffPrc3, stuffDlg.cxLabel3), fresh};
  }

  // The element counts the tables show against their records, and the
  // element lists of the selected component of each tab.
  void ExpectElementCountsOfTheRecords() {
    for (int row = 0; row < doc.nxtgrdComponents.RowCount(); ++row) {
      const auto rec = doc.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
      EXPECT_EQ(w.nxtgrdComponents->indexFor(ComponentsCol::Elements, row).data().toString(),
                QString::number(rec->SElements.size()))
          << rec->SName.toStdString();
    }
    for (int row = 0; row < doc.nxtgrdStuffs.RowCount(); ++row) {
      const auto stuff = doc.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
      EXPECT_EQ(w.nxtgrdStuffs->indexFor(StuffsCol::Elements, row).data().toString(),
                QString::number(CountStuffElements(*stuff)))
          << stuff->SName.toStdString();
    }
    for (int row = 0; row < doc.nxtgrdViewComponents.RowCount(); ++row) {
      const auto copy = doc.nxtgrdViewComponents.CellObjectAs<TZVSoilComponent>(ViewComponentsCol::Brand, row);
      EXPECT_EQ(w.nxtgrdViewComponents->indexFor(ViewComponentsCol::Elements, row).data().toString(),
                QString::number(copy->SElements.size()))
          << copy->SName.toStdString();
    }
    const auto symbols = [](const TGridModel& list) {
      QStringList out;
      for (int row = 0; row < list.RowCount(); ++row) out << list.CellText(ElementListCol::Element, row);
      return out;
    };
    const auto entries = [](const TZVSoilComponent& rec) {
      QStringList out;
      for (const auto& e : rec.SElements) out << e->EName;
      return out;
    };
    const int component = doc.nxtgrdComponents.SelectedRow();
    ASSERT_GE(component, 0);
    EXPECT_EQ(symbols(doc.nxtgrdComponentElements),
              entries(*doc.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, component)));
    // The component chosen under the solutions in Prepare is still chosen.
    const int view = doc.nxtgrdViewComponents.SelectedRow();
    ASSERT_GE(view, 0) << "the solution's component stays selected";
    ASSERT_LT(view, doc.nxtgrdViewComponents.RowCount());
    const auto copy = doc.nxtgrdViewComponents.CellObjectAs<TZVSoilComponent>(ViewComponentsCol::Brand, view);
    EXPECT_TRUE(copy->SName.startsWith(Q(kSulphate))) << copy->SName.toStdString();
    QStringList groups, shownGroups = symbols(doc.nxtgrdViewElements);
    for (const auto& e : copy->SElements)
      if (!groups.contains(e->EGroup)) groups << e->EGroup;
    groups.sort();
    shownGroups.sort();
    EXPECT_EQ(shownGroups, groups) << "its elements, grouped as the check box under them says";
  }
};

// One change made with the program's own commands.
struct Change {
  const char* name;
  std::function<void(Window&)> run;
  // Whether a fresh computation of some comparison differs afterwards (a
  // change that alters nothing compared still must leave it right).
  bool altersComparison;
  // What the combos that had chosen the record show afterwards (unset: not
  // checked); system combos then water combos.
  std::optional<QString> systemShown, waterShown;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

void SelectRow(Window& x, int tab, TNextGrid* grid, const TGridModel& model, int col, const char* name) {
  x.ShowTab(tab);
  const int row = Window::RowNamed(model, col, name);
  ASSERT_GE(row, 0) << name;
  ClickCell(grid, col, row);
}

// Sets item `symbol` of the water and system dialog to `value`.
void SetAmount(TfrmSystemsDlg& dlg, const char* symbol, double value) {
  TInspectorModel* items = dlg.nxtnspctrComponentElements2->Inspector();
  const int item = TScriptedRecordEditor::ItemOf(*items, Q(symbol));
  ASSERT_GE(item, 0) << symbol;
  items->setValueFromUser(item, value);
}

// Sets item `symbol` of the component dialog to `value`, then OK.
void EditComponentAmount(TfrmComponentDlg& dlg, const char* symbol, double value) {
  const int item = TScriptedRecordEditor::ItemOf(dlg.ElementItems, Q(symbol));
  ASSERT_GE(item, 0) << symbol;
  dlg.ElementItems.setValueFromUser(item, value);
  dlg.btnOk->click();
}

const Change kChanges[] = {
    {"DeleteTheChosenWater",
     [](Window& x) {
       SelectRow(x, 3, x.w.NextGridWater, x.doc.NextGridWater, WaterCol::Name, kWater);
       x.Click(x.w.btnDeleteWater);
     },
     true, {}, Q("(N\\A)")},
    {"DeleteTheChosenSystem",
     [](Window& x) {
       SelectRow(x, 2, x.w.nxtgrdSystems, x.doc.nxtgrdSystems, SystemsCol::Name, kSystem);
       x.Click(x.w.btnDeleteSystem);
     },
     true, QString(), {}},
    {"EditTheChosenSystem",
     [](Window& x) {
       SelectRow(x, 2, x.w.nxtgrdSystems, x.doc.nxtgrdSystems, SystemsCol::Name, kSystem);
       x.ClickAndAnswer(x.w.btnEditSystem, "frmSystemsDlg", [&x] {
         x.systemsDlg.edt2->setText(Q("Хогланд, больше азота"));
         SetAmount(x.systemsDlg, "N", 300);
         SetAmount(x.systemsDlg, "Mg", 20);
         x.systemsDlg.btnOk->click();
       });
     },
     true, Q("Хогланд, больше азота"), {}},
    {"EditTheChosenWater",
     [](Window& x) {
       SelectRow(x, 3, x.w.NextGridWater, x.doc.NextGridWater, WaterCol::Name, kWater);
       x.ClickAndAnswer(x.w.btnEditWater, "frmSystemsDlg", [&x] {
         x.systemsDlg.edt2->setText(Q("Скважина после фильтра"));
         SetAmount(x.systemsDlg, "Ca", 20);
         SetAmount(x.systemsDlg, "Na", 0);
         x.systemsDlg.btnOk->click();
       });
     },
     true, {}, Q("Скважина после фильтра")},
    {"AddAWater",
     [](Window& x) {
       x.ShowTab(3);
       x.ClickAndAnswer(x.w.btnAddWater, "frmSystemsDlg", [&x] {
         x.systemsDlg.edt2->setText(Q("Дождевая"));
         SetAmount(x.systemsDlg, "Ca", 2);
         x.systemsDlg.btnOk->click();
       });
     },
     false, {}, Q(kWater)},
    {"EditTheFactorOfAnElementTheMixHolds",
     [](Window& x) {
       SelectRow(x, 4, x.w.nxtgrdElements, x.doc.nxtgrdElements, ElementsCol::Name, "CaO");
       x.ClickAndAnswer(x.w.btnEditElement, "frmElementDlg", [&x] {
         x.elementDlg.edt4->setValue(0.5);
         x.elementDlg.btnOk->click();
       });
     },
     true, {}, {}},
    {"DeleteAnElementTheMixHolds",
     [](Window& x) {
       SelectRow(x, 4, x.w.nxtgrdElements, x.doc.nxtgrdElements, ElementsCol::Name, "SO3");
       x.Click(x.w.btnDeleteElement);
     },
     true, {}, {}},
    {"AddAnElementToAGroupTheMixHolds",
     [](Window& x) {
       x.ShowTab(4);
       x.ClickAndAnswer(x.w.btnAddElement, "frmElementDlg", [&x] {
         x.elementDlg.edt1->setText(Q("NO2"));
         x.elementDlg.edt2->setText(Q("Нитрит"));
         x.elementDlg.edt3->setText(Q("N"));
         x.elementDlg.btnOk->click();
       });
     },
     true, {}, {}},
    {"EditAComponentTheMixHolds",
     [](Window& x) {
       SelectRow(x, 1, x.w.nxtgrdComponents, x.doc.nxtgrdComponents, ComponentsCol::Name, kSulphate);
       x.ClickAndAnswer(x.w.btnEditComponent, "frmComponentDlg",
                        [&x] { EditComponentAmount(x.componentDlg, "MgO", 40); });
     },
     true, {}, {}},
    {"EditAComponentTheMixHoldsInTheSolutionDialog",
     [](Window& x) {
       x.OpenSolutionDialog([&x] {
         const int row = Window::RowNamed(x.stuffDlg.Components2, ComponentsCol::Name, kSulphate);
         ASSERT_GE(row, 0);
         ClickCell(x.stuffDlg.nxtgrdComponents2, ComponentsCol::Name, row);
         x.ClickAndAnswer(x.stuffDlg.btnEditComponent, "frmComponentDlg", [&x] {
           x.componentDlg.edt2->setText(Q("Сульфат магния, 7-водный"));
           EditComponentAmount(x.componentDlg, "MgO", 40);
         });
         const auto [shown, fresh] = x.SolutionDialog();
         EXPECT_EQ(shown, fresh) << "the solution dialog, still open";
       });
     },
     true, {}, {}},
    // The solution's component listed before magnesium sulphate goes: the
    // sulphate moves up a row and stays the one selected.
    {"DeleteAComponentTheMixHolds",
     [](Window& x) {
       SelectRow(x, 1, x.w.nxtgrdComponents, x.doc.nxtgrdComponents, ComponentsCol::Name, "Калиевая селитра");
       x.Click(x.w.btnDeleteComponent);
     },
     true, {}, {}},
};

void ExpectCaptions(std::initializer_list<const QComboBox*> combos, const std::optional<QString>& caption) {
  if (!caption) return;
  for (const QComboBox* combo : combos) EXPECT_EQ(combo->currentText(), *caption) << combo->objectName().toStdString();
}

class CompareAfterRecordChange : public testing::TestWithParam<Change> {};

TEST_P(CompareAfterRecordChange, EveryComparisonShownIsComputedFromItsCombos) {
  const Change& change = GetParam();
  Window x;
  ASSERT_NO_FATAL_FAILURE(x.Prepare());
  const TComparisonShown stuffsBefore = x.SolutionsTab().first;
  const TComparisonShown componentsBefore = x.ComponentsTab().first;

  change.run(x);
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();

  const auto [stuffsShown, stuffsFresh] = x.SolutionsTab();
  EXPECT_EQ(stuffsShown, stuffsFresh) << "solutions tab";
  const auto [componentsShown, componentsFresh] = x.ComponentsTab();
  EXPECT_EQ(componentsShown, componentsFresh) << "components tab";
  EXPECT_EQ(stuffsFresh != stuffsBefore || componentsFresh != componentsBefore, change.altersComparison);
  ExpectCaptions({x.w.cbb1, x.w.cbb2}, change.systemShown);
  ExpectCaptions({x.w.cbWater1, x.w.cbWater2}, change.waterShown);
  x.ExpectElementCountsOfTheRecords();

  bool looked = false;
  x.OpenSolutionDialog([&] {
    looked = true;
    const auto [shown, fresh] = x.SolutionDialog();
    EXPECT_EQ(shown, fresh) << "solution dialog";
    ExpectCaptions({x.stuffDlg.cbb3}, change.systemShown);
    ExpectCaptions({x.stuffDlg.cbWater3}, change.waterShown);
    for (int row = 0; row < x.stuffDlg.Components2.RowCount(); ++row) {
      const auto rec = x.stuffDlg.Components2.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
      EXPECT_EQ(x.stuffDlg.Components2.CellText(ComponentsCol::Elements, row), QString::number(rec->SElements.size()));
    }
  });
  EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(Changes, CompareAfterRecordChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
