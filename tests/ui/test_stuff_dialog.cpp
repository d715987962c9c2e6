// The solution dialog with its widgets: one opening through the solution
// commands' view (captions, edits, the check on OK, the result), the labels
// beside its comparison tree, and its controls wired to their handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "support/stuff_dialog_fixture.h"
#include "document/unt_stuffs.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"
#include "ui/unt_forms.h"
#include "ui/unt_stuff_dialog.h"

namespace {

using namespace stuffdlg;

struct StuffDialog : testing::Test {
  TStuffDlgDatabase db;
  TfrmStuffDlg dlg;
  TScriptedPrompter prompter;
  TScriptedComponentEditor components;
  std::function<int(QDialog&)> savedExec = TStuffDialogEditor::DefaultExec;

  StuffDialog() {
    Forms().frmStuffDlg = &dlg;
    dlg.SetPrompter(&prompter);
    dlg.ComponentEditor = &components;
    db.d.cbb3 = &dlg.cbb3Items;
    db.d.cbWater3 = &dlg.cbWater3Items;
    db.FillCombos(dlg.cbb3Items, dlg.cbWater3Items);
  }
  ~StuffDialog() override {
    Forms().frmStuffDlg = nullptr;
    TStuffDialogEditor::DefaultExec = savedExec;
  }

  // The solution command's part: an editor, its grid filled from the main
  // table and the brand combo from the main window's marks.
  std::unique_ptr<IStuffEditor> Open() {
    auto editor = MakeStuffDialogEditor(db.d);
    db.FillDialogGrid(editor->ComponentGrid());
    editor->ComponentElements().ClearRows();
    db.d.StoreBrandChecks(db.d.JvCheckedComboBoxBreeders);
    db.d.FillBrandCombo(editor->ComponentGrid(), editor->BrandCombo(), true);
    return editor;
  }
  // Opens the dialog and leaves it open (the run does nothing but accept
  // nothing), so that a test can act on it afterwards.
  void OpenAndKeep() {
    TStuffDialogEditor::DefaultExec = [](QDialog&) { return int(QDialog::Rejected); };
    auto editor = Open();
    TStuffDlgRequest request{false, Q("Новый раствор"), Q("Создать"), {}, {}};
    editor->Execute(request);
  }
  int Row(const TZVSoilComponentPtr& rec) const { return RowOf(dlg.Components2, rec); }
  // What the user does in a cell: the view's edit path.
  void UserSet(int col, int row, const QVariant& value, int role = Qt::EditRole) {
    TGridItemModel* m = dlg.nxtgrdComponents2->itemModel();
    ASSERT_TRUE(m->setData(dlg.nxtgrdComponents2->indexFor(col, row), value, role));
  }
  void UserTick(int row) { UserSet(ComponentsCol::Use, row, int(Qt::Checked), Qt::CheckStateRole); }
};

TEST_F(StuffDialog, WithoutTheFormThereIsNoEditor) {
  Forms().frmStuffDlg = nullptr;
  EXPECT_EQ(MakeStuffDialogEditor(db.d), nullptr);
}

TEST_F(StuffDialog, OpeningShowsTheRequestAndTheMixAndAcceptsTheTypedTexts) {
  dlg.cbb3Items.SetSelectedIndex(1);  // kept from an earlier opening
  dlg.cbWater3Items.SetSelectedIndex(1);
  bool ran = false;
  TStuffDialogEditor::DefaultExec = [&](QDialog& d) {
    ran = true;
    EXPECT_EQ(&d, &dlg);
    EXPECT_EQ(dlg.windowTitle(), Q("Изменить раствор"));
    EXPECT_EQ(dlg.btnOk->text(), Q("Применить"));
    EXPECT_EQ(dlg.edtStuffName->text(), Q("Старый"));
    EXPECT_EQ(dlg.edtStuffType->text(), Q("Томаты"));
    // The comparison of the opened mix is shown at once.
    EXPECT_EQ(dlg.cxLabelStuffPrc3->text(), Q("45,14%"));
    EXPECT_EQ(dlg.cxLabel3->text(), Q("NO3: 0% NH4: 0% NH2: 0%"));
    EXPECT_GT(dlg.CompareElements3.RowCount(), 0);
    EXPECT_FALSE(dlg.btnEditComponent->isEnabled());
    EXPECT_FALSE(dlg.btnDeleteComponent->isEnabled());
    dlg.edtStuffName->setText(Q("  Новый "));
    dlg.edtStuffType->clear();  // the type may be empty
    dlg.btnOk->click();
    return d.result();
  };
  auto fresh = Open();
  TickWorkedMix(fresh->ComponentGrid(), db);  // what the edit mode ticks
  TStuffDlgRequest request{true, Q("Изменить раствор"), Q("Применить"), Q("Старый"), Q("Томаты")};
  ASSERT_TRUE(fresh->Execute(request));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(prompter.errors.isEmpty());
  EXPECT_EQ(request.Name, Q("  Новый "));  // as typed, blanks included
  EXPECT_EQ(request.Type, QString());
  EXPECT_EQ(&fresh->ComponentGrid(), &dlg.Components2);
  EXPECT_EQ(&fresh->ComponentElements(), &dlg.ComponentElements2);
  EXPECT_EQ(&fresh->BrandCombo(), &dlg.JvCheckedComboBoxBreedersItems);
}

TEST_F(StuffDialog, OkCheckKeepsTheDialogOpen) {
  struct Case {
    const char* name;
    bool tick;
    QString message;
  };
  const Case cases[] = {
      {"   ", true, Q("Не указано название раствора!")},
      {"Раствор", false, Q("В растворе нет ни одного компонента!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.errors.clear();
    int clicks = 0;
    TStuffDialogEditor::DefaultExec = [&](QDialog& d) {
      d.setResult(QDialog::Rejected);
      dlg.edtStuffName->setText(Q(c.name));
      dlg.btnOk->click();  // refused: the dialog stays
      ++clicks;
      EXPECT_EQ(d.result(), QDialog::Rejected);
      return int(QDialog::Rejected);  // then the user cancels
    };
    auto editor = Open();
    if (c.tick) editor->ComponentGrid().SetCellBool(ComponentsCol::Use, 0, true);
    TStuffDlgRequest request{false, Q("Новый раствор"), Q("Создать"), {}, {}};
    EXPECT_FALSE(editor->Execute(request));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(prompter.errors, QStringList{c.message});
    EXPECT_TRUE(request.Name.isEmpty());  // a cancelled opening hands nothing back
  }
}

TEST_F(StuffDialog, NoNameMovesTheFocusToTheName) {
  OpenAndKeep();
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  dlg.btn2->setFocus();
  dlg.edtStuffName->setText(Q(" "));
  dlg.btnOk->click();
  EXPECT_EQ(dlg.focusWidget(), dlg.edtStuffName);
  EXPECT_EQ(prompter.errors, QStringList{Q("Не указано название раствора!")});
  dlg.hide();
}

TEST_F(StuffDialog, UserChangesUpdateTheLabels) {
  OpenAndKeep();
  EXPECT_EQ(dlg.CompareElements3.RowCount(), 0);  // no system chosen yet
  dlg.cbb3Items.selectFromUser(1);
  ASSERT_GT(dlg.CompareElements3.RowCount(), 0);
  EXPECT_EQ(dlg.cxLabelStuffPrc3->text(), Q("0%"));

  // Typing the nitrate's dose and ticking it, as the user does in the grid.
  const int row = Row(db.nitrate);
  UserSet(ComponentsCol::Dose, row, Q("1,5"));
  EXPECT_DOUBLE_EQ(dlg.Components2.CellFloat(ComponentsCol::Dose, row), 1.5);
  EXPECT_EQ(dlg.cxLabel3->text(), Q("NO3: 0% NH4: 0% NH2: 0%"));  // not ticked yet
  UserTick(row);
  EXPECT_NE(dlg.cxLabelStuffPrc3->text(), Q("0%"));
  EXPECT_EQ(dlg.cxLabel3->text(), Q("NO3: 100% NH4: 0% NH2: 0%"));
  const QString withNitrate = dlg.cxLabelStuffPrc3->text();

  // The water adds calcium only.
  dlg.cbWater3Items.selectFromUser(1);
  EXPECT_NE(dlg.cxLabelStuffPrc3->text(), withNitrate);

  // Reset: nothing ticked, the choices stay, the labels follow.
  dlg.btn8->click();
  EXPECT_FALSE(dlg.Components2.CellBool(ComponentsCol::Use, row));
  EXPECT_EQ(dlg.cbb3->currentIndex(), 1);
  EXPECT_EQ(dlg.cbWater3->currentIndex(), 1);
  EXPECT_EQ(dlg.cxLabel3->text(), Q("NO3: 0% NH4: 0% NH2: 0%"));
  EXPECT_EQ(dlg.cxLabelStuffPrc3->text(), Q("0%"));
}

TEST_F(StuffDialog, SelectionButtonsAndElementList) {
  OpenAndKeep();
  const int row = Row(db.nitrate);
  dlg.Components2.SetSelectedRow(row);
  dlg.nxtgrdComponents2SelectCell(ComponentsCol::Name, row);
  EXPECT_TRUE(dlg.btnEditComponent->isEnabled());
  EXPECT_TRUE(dlg.btnDeleteComponent->isEnabled());
  ASSERT_EQ(dlg.ComponentElements2.RowCount(), 2);
  EXPECT_EQ(dlg.ComponentElements2.CellText(ElementListCol::Element, 0), Q("NO3"));
  dlg.cbGroupedView3->click();
  EXPECT_EQ(dlg.ComponentElements2.CellText(ElementListCol::Element, 0), Q("N"));
  dlg.cbGroupedView3->click();  // leaves it unticked for the other tests

  // Leaving the grid without a selection disables them again.
  dlg.Components2.SetSelectedRow(-1);
  dlg.nxtgrdComponents2Exit();
  EXPECT_FALSE(dlg.btnEditComponent->isEnabled());
}

TEST_F(StuffDialog, SearchMarksFindNextAndColours) {
  OpenAndKeep();
  const int nitrate = Row(db.nitrate);
  dlg.EditSearchComponents1->setText(Q("нит"));
  EXPECT_TRUE(dlg.Components2.CellBool(ComponentsCol::SearchHit, nitrate));
  ASSERT_TRUE(dlg.btn1->isEnabled());
  QTest::mouseClick(dlg.btn1, Qt::LeftButton);
  EXPECT_EQ(dlg.Components2.SelectedRow(), nitrate);
  EXPECT_TRUE(dlg.btnDeleteComponent->isEnabled());
  // The row found lists its elements, as a click on it does.
  ASSERT_EQ(dlg.ComponentElements2.RowCount(), 2);
  EXPECT_EQ(dlg.ComponentElements2.CellText(ElementListCol::Element, 0), Q("NO3"));
  dlg.EditSearchComponents1->clear();

  // Colours outside the selected row: zebra, ticked rows, search hits.
  dlg.Components2.SetSelectedRow(-1);
  dlg.Components2.SetCellBool(ComponentsCol::Use, 1, true);
  dlg.Components2.SetCellBool(ComponentsCol::SearchHit, 1, true);
  auto bg = [&](int col, int row) { return dlg.nxtgrdComponents2->cellBackground(col, row); };
  EXPECT_EQ(bg(ComponentsCol::Brand, 0), ColorToQColor(0xF4F4F4));
  EXPECT_EQ(bg(ComponentsCol::Brand, 2), ColorToQColor(0xF4F4F4));
  EXPECT_EQ(bg(ComponentsCol::Brand, 3), ColorToQColor(0xEAEAEA));
  EXPECT_EQ(bg(ComponentsCol::Brand, 1), ColorToQColor(0xF0E1D3));
  EXPECT_EQ(bg(ComponentsCol::Name, 1), ColorToQColor(0x92F1DA));
  dlg.ComponentElements2.AddRow();
  dlg.ComponentElements2.AddRow();
  EXPECT_EQ(dlg.nxtgrdComponentElements2->cellBackground(1, 1), ColorToQColor(0xEAEAEA));
}

TEST_F(StuffDialog, BrandComboFiltersTheDialogGrid) {
  OpenAndKeep();
  dlg.JvCheckedComboBoxBreedersItems.setCheckedFromUser(2, false);  // Yara
  EXPECT_TRUE(dlg.Components2.RowHidden(Row(db.a)));
  EXPECT_FALSE(dlg.Components2.RowHidden(Row(db.nitrate)));  // a favourite
  EXPECT_FALSE(db.d.nxtgrdComponents.RowHidden(0));
}

TEST_F(StuffDialog, ComponentButtonsReachTheMainTable) {
  OpenAndKeep();
  components.Type("Сульфат магния", "Grow", {{"Mg", "9,8"}});
  dlg.btnAddComponent->click();
  ASSERT_EQ(dlg.Components2.RowCount(), 5);
  const auto added = dlg.Components2.CellObject(ComponentsCol::Use, 4);
  EXPECT_EQ(db.d.nxtgrdComponents.CellObject(ComponentsCol::Use, 4), added);
  EXPECT_TRUE(dlg.JvCheckedComboBoxBreedersItems.Captions().contains(Q("Grow")));

  dlg.Components2.SetSelectedRow(4);
  dlg.nxtgrdComponents2SelectCell(ComponentsCol::Name, 4);  // the user's selection
  components.Type("Сульфат магния 7", "Grow", {{"Mg", "9,9"}});
  dlg.btnEditComponent->click();
  EXPECT_EQ(db.d.nxtgrdComponents.CellText(ComponentsCol::Name, 4), Q("Сульфат магния 7"));

  prompter.confirmAnswers = {true};
  dlg.btnDeleteComponent->click();
  EXPECT_EQ(prompter.confirmations, QStringList{Q("Удалить выбранный компонент ?")});
  EXPECT_EQ(dlg.Components2.RowCount(), 4);
  EXPECT_EQ(db.d.nxtgrdComponents.RowCount(), 4);
  EXPECT_EQ(dlg.Components2.SelectedRow(), 3);
  EXPECT_FALSE(dlg.JvCheckedComboBoxBreedersItems.Captions().contains(Q("Grow")));
  EXPECT_TRUE(prompter.errors.isEmpty());
}

}  // namespace
