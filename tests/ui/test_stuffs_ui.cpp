// The quick-solution dialog's check and the solutions tab's commands in the
// main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <memory>

#include "support/mouse_click.h"
#include "support/modal_boxes.h"
#include "support/scripted_prompter.h"
#include "support/start_without_database.h"
#include "grid/table_columns.h"
#include "document/unt_components.h"
#include "document/unt_stuffs.h"
#include "support/test_support.h"
#include "ui/grid_delegates.h"
#include "ui/grid_view.h"
#include "ui/unt_faststuff_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"

namespace {

// Runs `user` on the next modal dialog once it is up; whatever it leaves up
// is closed unanswered. Keep the watch while the dialog is shown.
std::unique_ptr<TModalBoxes> WhenShown(std::function<void()> user) {
  // The widget handed to the callback is ignored: each test reaches its dialog through its own
  // references instead.
  return std::make_unique<TModalBoxes>([user = std::move(user)](QWidget*) { user(); });
}

// An empty name is refused with one error while the dialog stays up and keeps the typed type; a
// name of one blank is then accepted. Reusing the same request, the cancel button makes Execute
// return false.
TEST(FastStuffDialog, EmptyNameKeepsTheDialogOpen) {
  TScriptedPrompter prompter;
  TfrmFastStuffDlg dlg;
  dlg.Prompter = &prompter;
  TFastStuffRequest request;
  request.Caption = Q("Новый раствор");
  request.ComponentsCount = Q("2");
  request.ElementsCount = Q("3");
  request.Name = Q("старое");  // the command passes empty texts; the dialog shows what it is given
  bool stayedOpen = false;
  auto shown = WhenShown([&] {
    EXPECT_EQ(dlg.windowTitle(), Q("Новый раствор"));
    EXPECT_EQ(dlg.LabelComponentsCount->text(), Q("2"));
    EXPECT_EQ(dlg.LabelElementsCount->text(), Q("3"));
    EXPECT_EQ(dlg.edtStuffName->text(), Q("старое"));
    dlg.edtStuffName->clear();
    dlg.edtStuffType->setText(Q("Рост"));
    // btn1 is the OK button; with the name cleared it is refused, so isVisible is read straight
    // after to show that the dialog did not close.
    dlg.btn1->click();
    stayedOpen = dlg.isVisible();
    EXPECT_EQ(dlg.edtStuffType->text(), Q("Рост"));
    // A lone blank passes the check, so this second click closes the dialog and Execute returns
    // true.
    dlg.edtStuffName->setText(Q(" "));
    dlg.btn1->click();
  });
  ASSERT_TRUE(dlg.Execute(request));
  EXPECT_TRUE(shown->AnsweredOne()) << "a name that is only a blank is taken";
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(prompter.errors, QStringList({Q("Не указано название раствора!")}));
  // The name comes back as typed, with no trimming.
  EXPECT_EQ(request.Name, Q(" "));
  EXPECT_EQ(request.Type, Q("Рост"));

  shown = WhenShown([&] { dlg.btn2->click(); });
  EXPECT_FALSE(dlg.Execute(request));
  EXPECT_TRUE(shown->AnsweredOne()) << "closed by its cancel button";
}

// A main window over a document started without a database, with two components, Калий in row 0
// and Кальций in row 1, each of brand Yara, each holding one element K at 10 and marked with the
// normal image. The quick-solution dialog is registered in Forms() so the window's command finds
// it.
struct Window {
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TfrmFastStuffDlg fastDlg;
  TNutrivex w{doc};
  Window() {
    StartWithoutDatabase(doc, dir);
    w.SetPrompter(&prompter);
    fastDlg.Prompter = &prompter;
    Forms().frmFastStuffDlg = &fastDlg;
    for (const char* name : {"Калий", "Кальций"}) {
      auto c = std::make_shared<TZVSoilComponent>();
      c->SName = Q(name);
      c->SBreeder = Q("Yara");
      auto e = std::make_shared<TZVElement>();
      e->EName = e->EGroup = Q("K");
      e->EValue = Q("10");
      c->SElements.push_back(e);
      const int row = doc.nxtgrdComponents.AddRow();
      // The component object lives in the Use column's cell, and WriteComponentRow fills the row's
      // visible texts from it.
      doc.nxtgrdComponents.SetCellObject(ComponentsCol::Use, row, c);
      WriteComponentRow(doc.nxtgrdComponents, row, c);
      doc.nxtgrdComponents.SetCellInt(ComponentsCol::Favourite, row, kNormalImage);
    }
  }
  // Forms() is shared by every test, so it is reset here; otherwise it would keep pointing at
  // fastDlg after this fixture is gone.
  ~Window() { Forms() = TForms(); }
};

// Row 1 (Кальций) is ticked, and its dose editor is left open holding "2,5" that has not been
// committed. The quick-solution command must take that text as the dose, both in the new solution
// and in the table.
TEST(StuffsTab, QuickSolutionTakesADoseStillBeingTyped) {
  Window x;
  x.w.show();
  x.doc.nxtgrdComponents.SetCellBool(ComponentsCol::Use, 1, true);
  const QModelIndex dose = x.w.nxtgrdComponents->indexFor(ComponentsCol::Dose, 1);
  x.w.nxtgrdComponents->setCurrentIndex(dose);
  // edit() opens the delegate's TNumberEditor as the cell's index widget; setting its text leaves
  // the model's dose untouched until the edit is committed.
  x.w.nxtgrdComponents->edit(dose);
  auto* editor = qobject_cast<TNumberEditor*>(x.w.nxtgrdComponents->indexWidget(dose));
  ASSERT_NE(editor, nullptr);
  editor->setEditText(Q("2,5"));

  const auto shown = WhenShown([&] {
    x.fastDlg.edtStuffName->setText(Q("Быстрый"));
    x.fastDlg.btn1->click();
  });
  x.w.btnCreateStuffClick();
  EXPECT_TRUE(shown->AnsweredOne());
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("; ")).toStdString();
  ASSERT_EQ(x.doc.nxtgrdStuffs.RowCount(), 1);
  // The dialog was shown a count of one component in use, since only one row is ticked.
  EXPECT_EQ(x.fastDlg.LabelComponentsCount->text(), Q("1"));
  const auto s = x.doc.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, 0);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->SComponents.size(), 1u);
  EXPECT_EQ(s->SComponents[0]->SName, Q("Кальций"));
  EXPECT_EQ(s->SComponents[0]->SValue, Q("2,5"));
  // The pending edit ended up in the table as well, as 2.5.
  EXPECT_EQ(x.doc.nxtgrdComponents.CellFloat(ComponentsCol::Dose, 1), 2.5);
}

// With no row ticked the command stops at its error message: the dialog is never shown and no
// solution row is added.
TEST(StuffsTab, QuickSolutionWithNothingTickedOnlyReports) {
  Window x;
  x.w.btnCreateStuffClick();
  EXPECT_EQ(x.prompter.errors, QStringList({Q("Нет используемых компонентов!")}));
  EXPECT_FALSE(x.fastDlg.isVisible());
  EXPECT_EQ(x.doc.nxtgrdStuffs.RowCount(), 0);
}

// A solution made from row 0 at a dose of 1.5 is deleted only once it is selected and a
// confirmation question has been asked. Deleting it empties the lists that depend on it and
// disables the edit and delete buttons.
TEST(StuffsTab, DeleteAsksAndDisablesTheButtons) {
  Window x;
  x.doc.nxtgrdComponents.SetCellBool(ComponentsCol::Use, 0, true);
  x.doc.nxtgrdComponents.SetCellFloat(ComponentsCol::Dose, 0, 1.5);
  const auto shown = WhenShown([&] {
    x.fastDlg.edtStuffName->setText(Q("Вега"));
    x.fastDlg.btn1->click();
  });
  x.w.btnCreateStuffClick();
  EXPECT_TRUE(shown->AnsweredOne());
  ASSERT_EQ(x.doc.nxtgrdStuffs.RowCount(), 1);

  // nothing selected: no question
  x.w.btnDeleteStuffClick();
  EXPECT_TRUE(x.prompter.confirmations.isEmpty());

  x.doc.nxtgrdStuffs.SetSelectedRow(0);
  x.w.nxtgrdStuffsSelectCell(StuffsCol::Name, 0);
  EXPECT_TRUE(x.w.btnDeleteStuff->isEnabled());
  ASSERT_EQ(x.doc.nxtgrdViewComponents.RowCount(), 1);
  // The dose is shown with a decimal comma.
  EXPECT_EQ(x.doc.nxtgrdViewComponents.CellText(ViewComponentsCol::Dose, 0), Q("1,5"));
  // the component list shows the chosen copy's elements
  x.doc.nxtgrdViewComponents.SetSelectedRow(0);
  x.w.nxtgrdViewComponentsSelectCell(ViewComponentsCol::Name, 0);
  ASSERT_EQ(x.doc.nxtgrdViewElements.RowCount(), 1);
  EXPECT_EQ(x.doc.nxtgrdViewElements.CellText(ElementListCol::Percent, 0), Q("10%"));

  // Only one answer is scripted, and it is no, so the first question keeps the row. The second
  // question goes past the scripted answers and ends with the row deleted.
  x.prompter.confirmAnswers = {false};
  x.w.btnDeleteStuffClick();
  EXPECT_EQ(x.doc.nxtgrdStuffs.RowCount(), 1);
  x.w.btnDeleteStuffClick();
  EXPECT_EQ(x.prompter.confirmations, QStringList({Q("Удалить выбранный раствор ?"), Q("Удалить выбранный раствор ?")}));
  EXPECT_EQ(x.doc.nxtgrdStuffs.RowCount(), 0);
  EXPECT_EQ(x.doc.nxtgrdViewComponents.RowCount(), 0);
  EXPECT_EQ(x.doc.nxtgrdViewElements.RowCount(), 0);
  EXPECT_FALSE(x.w.btnDeleteStuff->isEnabled());
  EXPECT_FALSE(x.w.btnEditStuff->isEnabled());
}

// A window over a database of one element (K), one nutrition system asking
// for 190 of it and two solutions holding it; no settings are read.
struct ScoredWindow {
  // Empty overrides keep this window from writing a settings file as well as from reading one.
  struct Doc : TDocument {
    void LoadSettings(bool) override {}
    void SaveSettings() override {}
  } doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  ScoredWindow() {
    w.SetPrompter(&prompter);
    AddElementRow(doc.nxtgrdElements, Q("K"), Q("K"), Q("Калий"));
    const int s = AddRecordRow(doc.nxtgrdSystems, MakeRecord(Q("Система"), {}, {MakeEntry(Q("K"), Q("K"), Q("190"))}));
    doc.nxtgrdSystems.SetCellText(SystemsCol::Name, s, Q("Система"));
    doc.FillSystemCombos();
    for (const char* name : {"Первый", "Второй"}) {
      const int r = AddRecordRow(
          doc.nxtgrdStuffs,
          MakeStuff(Q(name), {}, {MakeRecord(Q("Калий"), Q("Yara"), {MakeEntry(Q("K"), Q("K"), Q("38"))}, Q("0,5"))}));
      doc.nxtgrdStuffs.SetCellText(StuffsCol::Name, r, Q(name));
    }
    w.show();
    // The handler is run by hand after setting the index, so the comparison tree holds the
    // system's K row before any solution is picked.
    doc.cbb1.SetSelectedIndex(0);
    w.cbb1Change();
  }
  // Sends a real mouse click to the centre of the Name cell through the viewport, so the view's
  // own selection handling runs.
  void ClickStuff(int row) {
    TNextGrid* g = w.nxtgrdStuffs;
    SendClick(g->viewport(), g->visualRect(g->indexFor(StuffsCol::Name, row)).center());
  }
  // Returns the Actual text of the first comparison row whose Element is `group`. "<no row>"
  // stands apart from the empty text that a row shows with no solution chosen.
  QString Actual(const QString& group) const {
    const TGridModel& t = doc.nxtgrdCompareElements2;
    for (int r = 0; r < t.RowCount(); ++r)
      if (t.CellText(CompareCol::Element, r) == group) return t.CellText(CompareCol::Actual, r);
    return Q("<no row>");
  }
};

// Clicking the first solution fills its score. Deleting it through the button leaves one row, no
// selection, and the labels as they were before any click. Row 0, now the second solution, still
// scores when it is clicked.
TEST(StuffsTab, DeletingTheSelectedSolutionClearsItsScore) {
  ScoredWindow x;
  const QString noSolution = x.w.cxLabel5->text();
  EXPECT_EQ(x.w.cxLabelStuffPrc1->text(), Q("0%"));
  EXPECT_EQ(x.Actual(Q("K")), QString());

  x.ClickStuff(0);
  ASSERT_EQ(x.doc.nxtgrdStuffs.SelectedRow(), 0);
  EXPECT_NE(x.w.cxLabelStuffPrc1->text(), Q("0%"));
  EXPECT_NE(x.Actual(Q("K")), QString());

  ASSERT_TRUE(x.w.btnDeleteStuff->isEnabled());
  x.w.btnDeleteStuff->click();
  ASSERT_EQ(x.doc.nxtgrdStuffs.RowCount(), 1);
  // Nothing is selected, and nothing shows the deleted solution any more.
  EXPECT_EQ(x.doc.nxtgrdStuffs.SelectedRow(), -1);
  EXPECT_EQ(x.w.cxLabelStuffPrc1->text(), Q("0%"));
  EXPECT_EQ(x.w.cxLabel5->text(), noSolution);
  EXPECT_EQ(x.Actual(Q("K")), QString());
  EXPECT_EQ(x.doc.nxtgrdCompareElements2.RowCount(), 1);  // the system's row stays
  EXPECT_FALSE(x.w.btnDeleteStuff->isEnabled());

  // The other solution is still scored when chosen.
  x.ClickStuff(0);
  EXPECT_NE(x.w.cxLabelStuffPrc1->text(), Q("0%"));
}

// With no solution dialog registered, both commands return quietly: they show no error and make no
// change beyond the row added by hand.
TEST(StuffsTab, AddAndEditWithoutTheSolutionDialogDoNothing) {
  Window x;
  ASSERT_EQ(Forms().frmStuffDlg, nullptr);
  x.w.btnAddStuffClick();
  x.doc.nxtgrdStuffs.AddRow();
  x.doc.nxtgrdStuffs.SetSelectedRow(0);
  x.w.btnEditStuffClick();
  EXPECT_TRUE(x.prompter.errors.isEmpty());
  EXPECT_EQ(x.doc.nxtgrdStuffs.RowCount(), 1);
}

}  // namespace
