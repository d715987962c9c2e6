// The checked combo, the component dialog's check on OK and the components
// tab's handlers in the main window.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
// Mouse events go through the window, as the platform delivers them: a
// release while a popup is open reaches the popup.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include "support/mouse_click.h"
#include "support/user_actions.h"
#include "support/scripted_prompter.h"
#include "support/start_without_database.h"
#include "grid/table_columns.h"
#include "document/unt_brandfilter_table.h"
#include "document/unt_components.h"
#include "support/test_support.h"
#include "ui/checked_combo.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_main_form.h"

namespace {

// Builds a three-entry checked model with the first and third entries ticked and binds a combo to
// it; changes counts OnChange calls, so a test can tell user actions, which call it, from code
// changes, which must not.
struct ComboFixture {
  TCheckedComboModel model;
  TCheckedComboBox combo;
  int changes = 0;
  ComboFixture() {
    model.AddItem(Q("* Избранные *"), true);
    model.AddItem(Q("* Без бренда *"), false);
    model.AddItem(Q("Yara"), true);
    model.OnChange = [this] { ++changes; };
    // The model is bound after its items exist; the combo then follows later model changes too, as
    // the Clear and AddItem steps below show.
    combo.SetCheckedModel(&model);
  }
  // Reads the tick from the combo's own item model rather than from TCheckedComboModel, so it
  // checks what the list displays, not what is stored.
  Qt::CheckState Shown(int row) const {
    return Qt::CheckState(combo.model()->index(row, 0).data(Qt::CheckStateRole).toInt());
  }
};

TEST(CheckedCombo, MirrorsTheModelAndShowsASummary) {
  ComboFixture f;
  ASSERT_EQ(f.combo.count(), 3);
  EXPECT_EQ(f.combo.itemText(2), Q("Yara"));
  EXPECT_EQ(f.Shown(0), Qt::Checked);
  EXPECT_EQ(f.Shown(1), Qt::Unchecked);
  // The summary joins the captions of the ticked entries with ", " in model order: rows 0 and 2
  // are ticked, row 1 is not, giving "* Избранные *, Yara".
  EXPECT_EQ(f.combo.SummaryText(), Q("* Избранные *, Yara"));
  // The popup shows up to 13 entries before it scrolls.
  EXPECT_EQ(f.combo.maxVisibleItems(), 13);

  // Code changes are shown and run no handler.
  f.model.SetChecked(1, true);
  EXPECT_EQ(f.Shown(1), Qt::Checked);
  // After Clear and one unticked item the combo has a single row and an empty summary, and changes
  // is still 0 because SetChecked, Clear and AddItem are code changes.
  f.model.Clear();
  f.model.AddItem(Q("x"), false);
  EXPECT_EQ(f.combo.count(), 1);
  EXPECT_TRUE(f.combo.SummaryText().isEmpty());
  EXPECT_EQ(f.changes, 0);
}

// A plain QComboBox closes its popup when an item is chosen; this one must stay open so that
// several entries can be ticked in turn.
TEST(CheckedCombo, TickingKeepsTheListOpen) {
  ComboFixture f;
  f.combo.resize(200, 24);
  f.combo.show();
  f.combo.showPopup();
  QAbstractItemView* list = f.combo.view();
  ASSERT_TRUE(list->isVisible());
  const QRect r = list->visualRect(f.combo.model()->index(1, 0));
  SendClick(list->viewport(), r.center());
  EXPECT_TRUE(f.model.Checked(1));
  EXPECT_EQ(f.Shown(1), Qt::Checked);
  EXPECT_EQ(f.changes, 1);
  EXPECT_TRUE(list->isVisible());
  // The same point clicked again unticks the entry; each click counts as one change.
  SendClick(list->viewport(), r.center());
  EXPECT_FALSE(f.model.Checked(1));
  EXPECT_EQ(f.changes, 2);
  f.combo.hidePopup();
}

TEST(CheckedCombo, ContextMenuCommands) {
  ComboFixture f;
  ASSERT_EQ(f.combo.CheckMenu()->actions().size(), 3);
  EXPECT_EQ(f.combo.SelectAllAction()->text(), Q("&Select all"));
  EXPECT_EQ(f.combo.DeselectAllAction()->text(), Q("&Deselect all"));
  EXPECT_EQ(f.combo.InvertAllAction()->text(), Q("&Invert all"));
  // Invert turns the starting ticks (on, off, on) into (off, on, off), so only "* Без бренда *" is
  // left in the summary.
  f.combo.InvertAllAction()->trigger();
  EXPECT_EQ(f.combo.SummaryText(), Q("* Без бренда *"));
  f.combo.SelectAllAction()->trigger();
  EXPECT_EQ(f.combo.SummaryText(), Q("* Избранные *, * Без бренда *, Yara"));
  f.combo.DeselectAllAction()->trigger();
  EXPECT_TRUE(f.combo.SummaryText().isEmpty());
  // After three commands that changed something, the fourth finds every entry already unticked, so
  // changes stays at 3.
  f.combo.DeselectAllAction()->trigger();  // nothing changed: no handler
  EXPECT_EQ(f.changes, 3);

  // The owner's guard wraps each user action.
  int guarded = 0;
  // The guard receives the user action as a function and must call it itself; this one counts the
  // call and runs the action directly.
  f.combo.Guard = [&](const std::function<void()>& action) {
    ++guarded;
    action();
  };
  // Row 2 was unticked by Deselect all, so the toggle ticks it, and it does so inside the guard.
  f.combo.UserToggle(2);
  EXPECT_EQ(guarded, 1);
  EXPECT_TRUE(f.model.Checked(2));
}

TEST(ComponentDialogWindow, OkClosesOnlyWhenTheChecksPass) {
  TfrmComponentDlg dlg;
  TScriptedPrompter prompter;
  dlg.Prompter = &prompter;
  TGridModel elements;
  SetupElementsGrid(elements);
  auto n = std::make_shared<TZVElement>();
  n->EName = Q("N");
  elements.SetCellObject(ElementsCol::Group, elements.AddRow(), n);
  // The inspector is built from an elements grid holding the single element "N".
  BuildComponentInspector(dlg.ElementItems, elements, true);

  // The result starts as Rejected, so an Accepted result can only come from a passing btnOkClick.
  dlg.setResult(QDialog::Rejected);
  // A name of spaces counts as missing. Each failing click reports exactly one error, the first
  // check that fails: two clicks leave two messages, the missing name and then the missing
  // element.
  dlg.edt2->setText(Q("  "));
  dlg.btnOkClick();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  dlg.edt2->setText(Q("Нитрат"));
  dlg.btnOkClick();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(prompter.errors, QStringList({Q("Не указано название компонента!"), Q("Не установлено ни одного элемента!")}));
  // A value typed with a decimal comma, "12,5", satisfies the element check, and OK now accepts.
  dlg.ElementItems.SetValueText(1, Q("12,5"));
  dlg.btnOkClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------- main window

struct Window {
  // Members are built in declaration order: dir and doc must exist before StartWithoutDatabase
  // runs, and doc before w, which is constructed from it.
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  Window() {
    StartWithoutDatabase(doc, dir);
    w.SetPrompter(&prompter);
    const struct {
      const char* name;
      const char* brand;
      bool favourite;
    } rows[] = {{"Калий сернокислый", "Yara", false}, {"Кальций", "", false}, {"Монокалийфосфат", "Буйские", true}};
    for (const auto& r : rows) {
      auto c = std::make_shared<TZVSoilComponent>();
      c->SName = Q(r.name);
      c->SBreeder = Q(r.brand);
      auto e = std::make_shared<TZVElement>();
      e->EName = Q("K");
      e->EGroup = Q("K");
      e->EValue = Q("10");
      c->SElements.push_back(e);
      const int row = doc.nxtgrdComponents.AddRow();
      // The component object lives in the Use column's cell; WriteComponentRow fills the row's
      // shown cells from it.
      doc.nxtgrdComponents.SetCellObject(ComponentsCol::Use, row, c);
      WriteComponentRow(doc.nxtgrdComponents, row, c);
      doc.nxtgrdComponents.SetCellInt(ComponentsCol::Favourite, row, r.favourite ? kFavouriteImage : kNormalImage);
    }
    // Four entries result: the two special ones and one for each brand named.
    doc.FillBrandCombo(doc.nxtgrdComponents, doc.JvCheckedComboBoxBreeders, true);
  }
};

TEST(ComponentsTab, BrandComboFiltersTheTable) {
  Window x;
  // The window's combo shows the document's own model, so toggles in the window reach the same
  // ticks that FillBrandCombo set.
  ASSERT_EQ(x.w.JvCheckedComboBoxBreeders->CheckedModel(), &x.doc.JvCheckedComboBoxBreeders);
  EXPECT_EQ(x.w.JvCheckedComboBoxBreeders->count(), 4);
  x.w.JvCheckedComboBoxBreeders->UserToggle(1);  // "* Без бренда *" off
  EXPECT_TRUE(x.doc.nxtgrdComponents.RowHidden(1));
  // Row 2's brand is unticked, but the favourites entry is still ticked and keeps the row shown.
  x.w.JvCheckedComboBoxBreeders->UserToggle(3);  // "Буйские" off, but the row is a favourite
  EXPECT_FALSE(x.doc.nxtgrdComponents.RowHidden(2));
  x.w.JvCheckedComboBoxBreeders->UserToggle(0);  // favourites off
  EXPECT_TRUE(x.doc.nxtgrdComponents.RowHidden(2));
  // Row 0's brand, Yara, was never touched, so the row stays visible throughout.
  EXPECT_FALSE(x.doc.nxtgrdComponents.RowHidden(0));
}

TEST(ComponentsTab, OpeningTheBrandFilterChangesNothingAndAClickInTheListTogglesAnEntry) {
  Window x;
  x.w.show();
  x.w.PageControl->setCurrentIndex(1);  // "Компоненты"
  TCheckedComboBox* combo = x.w.JvCheckedComboBoxBreeders;
  ASSERT_TRUE(combo->isVisible());
  const TCheckedComboModel& brands = x.doc.JvCheckedComboBoxBreeders;
  auto checks = [&brands] {
    QList<bool> out;
    for (int i = 0; i < brands.Count(); ++i) out << brands.Checked(i);
    return out;
  };
  const QList<bool> before = checks();
  ASSERT_EQ(brands.Caption(0), Q("* Избранные *"));

  // One click on the closed combo: the press opens the list under the
  // pointer, the release of that click lands in it.
  const QPoint middle = combo->rect().center();
  // The press opens the popup. With QPA mouse handling the following release reaches the popup at
  // the same point, and it must not tick the entry that lies under the pointer.
  QTest::mousePress(combo, Qt::LeftButton, Qt::NoModifier, middle);
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(list->isVisible());
  QTest::mouseRelease(combo, Qt::LeftButton, Qt::NoModifier, middle);
  EXPECT_EQ(checks(), before) << "opening the list changes no entry";
  EXPECT_TRUE(list->isVisible());

  // A click on an entry of the open list toggles it, and the list stays open.
  const QPoint favourites = list->visualRect(combo->model()->index(0, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, favourites);
  EXPECT_FALSE(brands.Checked(0));
  EXPECT_TRUE(list->isVisible());
  // With favourites off, the favourite row 2 is shown or hidden by its brand entry, Буйские,
  // alone.
  EXPECT_TRUE(x.doc.nxtgrdComponents.RowHidden(2) == !brands.Checked(3));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, favourites);
  EXPECT_EQ(checks(), before);
  combo->hidePopup();
}

TEST(ComponentsTab, SearchMarksAndFindsVisibleRows) {
  Window x;
  x.w.show();
  // The match ignores case: "калий" is found in "Калий сернокислый" and "Монокалийфосфат", but not
  // in "Кальций".
  x.w.EditSearchComponents1->setText(Q("калий"));
  x.w.EditSearchComponents1Change();
  EXPECT_TRUE(x.doc.nxtgrdComponents.CellBool(ComponentsCol::SearchHit, 0));
  EXPECT_FALSE(x.doc.nxtgrdComponents.CellBool(ComponentsCol::SearchHit, 1));
  EXPECT_TRUE(x.doc.nxtgrdComponents.CellBool(ComponentsCol::SearchHit, 2));
  // The name cell of a matching row is painted in this colour.
  EXPECT_EQ(x.w.nxtgrdComponents->cellBackground(ComponentsCol::Name, 0), QColor(0xDA, 0xF1, 0x92));
  // Each press selects the next matching row after the current one, 0 then 2, and wraps back to 0.
  x.w.btn1Click();
  EXPECT_EQ(x.doc.nxtgrdComponents.SelectedRow(), 0);
  x.w.btn1Click();
  EXPECT_EQ(x.doc.nxtgrdComponents.SelectedRow(), 2);
  x.w.btn1Click();
  EXPECT_EQ(x.doc.nxtgrdComponents.SelectedRow(), 0);
}

// However a row gets selected, what follows is what a click on it brings:
// edit and delete enabled and its elements listed beside the table.
TEST(ComponentsTab, RowSelectedAnyWayShowsWhatAClickShows) {
  const struct {
    const char* how;
    std::function<void(Window&)> select;  // selects "Кальций", row 1
  } cases[] = {
      {"a click on its name", [](Window& x) { ClickCell(x.w.nxtgrdComponents, ComponentsCol::Name, 1); }},
      {"the arrow key from the row above",
       [](Window& x) {
         // Row 0 is selected first, so the Down key moves the selection to row 1.
         ClickCell(x.w.nxtgrdComponents, ComponentsCol::Name, 0);
         QTest::keyClick(x.w.nxtgrdComponents, Qt::Key_Down);
       }},
      {"the search button",
       [](Window& x) {
         ASSERT_TRUE(x.w.ToolButton5->isEnabled());
         QTest::mouseClick(x.w.ToolButton5, Qt::LeftButton);  // shows the search bar
         ASSERT_TRUE(x.w.EditSearchComponents1->isVisible());
         // "кальц" matches only row 1, "Кальций".
         TypeText(x.w.EditSearchComponents1, Q("кальц"));
         ASSERT_TRUE(x.w.btn1->isEnabled());
         QTest::mouseClick(x.w.btn1, Qt::LeftButton);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Window x;
    x.w.show();
    x.w.PageControl->setCurrentIndex(1);
    // Lets pending events run before the cases click cells or send keys.
    QApplication::processEvents();
    // Each row's element apart, so that the list tells the rows apart.
    for (int row = 0; row < x.doc.nxtgrdComponents.RowCount(); ++row)
      x.doc.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row)->SElements[0]->EValue =
          QString::number(10 * (row + 1));
    // The element values are set to 10, 20 and 30, row by row, so a percentage of "20%" can only
    // come from row 1. At the start nothing is selected: edit is disabled and the element list is
    // empty.
    ASSERT_FALSE(x.w.btnEditComponent->isEnabled());
    ASSERT_EQ(x.doc.nxtgrdComponentElements.RowCount(), 0);

    c.select(x);
    EXPECT_EQ(x.doc.nxtgrdComponents.SelectedRow(), 1);
    EXPECT_TRUE(x.w.btnEditComponent->isEnabled());
    EXPECT_TRUE(x.w.btnDeleteComponent->isEnabled());
    ASSERT_EQ(x.doc.nxtgrdComponentElements.RowCount(), 1);
    EXPECT_EQ(x.doc.nxtgrdComponentElements.CellText(ElementListCol::Percent, 0), Q("20%"));
    // No path through the cases may show an error message.
    EXPECT_TRUE(x.prompter.errors.isEmpty());
  }
}

TEST(ComponentsTab, GridHandlers) {
  Window x;
  // The star.
  x.w.nxtgrdComponentsCellClick(ComponentsCol::Favourite, 1);
  EXPECT_EQ(x.doc.nxtgrdComponents.CellInt(ComponentsCol::Favourite, 1), kFavouriteImage);
  // A selected row lists its elements, grouped when the box is ticked.
  x.doc.nxtgrdComponents.SetSelectedRow(0);
  // Row 0's single K element with the value 10 is listed as "10%".
  x.w.nxtgrdComponentsSelectCell(ComponentsCol::Name, 0);
  ASSERT_EQ(x.doc.nxtgrdComponentElements.RowCount(), 1);
  EXPECT_EQ(x.doc.nxtgrdComponentElements.CellText(ElementListCol::Percent, 0), Q("10%"));
  // A typed dose goes through the number editor: only numbers reach the cell.
  TGridItemModel* items = x.w.nxtgrdComponents->itemModel();
  const QModelIndex dose = x.w.nxtgrdComponents->indexFor(ComponentsCol::Dose, 1);
  // Text that is not a number is refused by setData, and the dose keeps its value of 0.
  EXPECT_FALSE(items->setData(dose, Q("abc"), Qt::EditRole));
  EXPECT_EQ(x.doc.nxtgrdComponents.CellFloat(ComponentsCol::Dose, 1), 0);
  // The decimal comma is accepted: "2,5" is stored as 2.5.
  EXPECT_TRUE(items->setData(dose, Q("2,5"), Qt::EditRole));
  EXPECT_EQ(x.doc.nxtgrdComponents.CellFloat(ComponentsCol::Dose, 1), 2.5);
  EXPECT_TRUE(x.prompter.errors.isEmpty());
  // The reset.
  x.doc.nxtgrdComponents.SetCellBool(ComponentsCol::Use, 1, true);
  // The reset clears both the Use tick and the dose of row 1.
  x.w.btnRefreshComponentsClick();
  EXPECT_FALSE(x.doc.nxtgrdComponents.CellBool(ComponentsCol::Use, 1));
  EXPECT_EQ(x.doc.nxtgrdComponents.CellFloat(ComponentsCol::Dose, 1), 0);
}

}  // namespace
