// The element lists of the dialogs edited with the keyboard alone: Tab into
// the list, the arrows to an item, F2 or a digit to edit its value, Enter to
// keep it and Escape to drop it, while the dialog stays open; Enter outside
// an editor still closes the dialog with its default button. A pick list
// takes the same keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <memory>

#include "document/settings_inspector.h"
#include "support/keyboard.h"
#include "support/test_support.h"
#include "ui/inspector_view.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_overdose_dialog.h"
#include "ui/unt_settings.h"
#include "ui/unt_system_dialog.h"

namespace {

// One dialog with an element list, shown and waiting for the keyboard.
struct TListDialog {
  std::unique_ptr<QDialog> Dialog;
  TInspectorView* View = nullptr;
  TInspectorModel* Items = nullptr;
  int Item = -1;             // the number item the user edits
  QString Typed;             // what the user types into it, "." for the decimal comma
  double Value = 0;          // what that stores
  QString Shown;             // and shows
  QString Typed2;            // typed next, the first digit opening the editor
  double Value2 = 0;
  std::unique_ptr<TInspectorModel> OwnItems;  // the items, where the dialog keeps none
};

// A heading "Элементы" over N, P and K; the user edits P.
int AddElementSpins(TInspectorModel& items, const char* suffix) {
  const int head = items.AddHeading(Q("Элементы"));
  items.SetExpandLocked(head, true);
  int p = -1;
  for (const char* caption : {"N - Азот", "P - Фосфор", "K - Калий"}) {
    const int k = items.AddSpin(Q(caption), 0, 0, 100000000, 0.1, head);
    items.SetSuffix(k, Q(suffix));
    if (QString::fromUtf8(caption).startsWith(u'P')) p = k;
  }
  return p;
}

struct TDialogCase {
  const char* name;
  std::function<TListDialog()> make;
};
void PrintTo(const TDialogCase& c, std::ostream* os) { *os << c.name; }

TListDialog WaterDialog() {
  TListDialog x;
  auto* dlg = new TfrmSystemsDlg;
  x.Dialog.reset(dlg);
  x.OwnItems = std::make_unique<TInspectorModel>();
  x.Item = AddElementSpins(*x.OwnItems, "мг/литр");
  dlg->nxtnspctrComponentElements2->SetInspector(x.OwnItems.get());
  dlg->edt2->setText(Q("Осмос"));
  x.View = dlg->nxtnspctrComponentElements2;
  x.Items = x.OwnItems.get();
  x.Typed = Q("1.5"), x.Value = 1.5, x.Shown = Q("1,5");
  x.Typed2 = Q("0.5"), x.Value2 = 0.5;
  return x;
}

TListDialog ComponentDialog() {
  TListDialog x;
  auto* dlg = new TfrmComponentDlg;
  x.Dialog.reset(dlg);
  x.Item = AddElementSpins(dlg->ElementItems, "%");
  dlg->edt2->setText(Q("Нитрат кальция"));
  x.View = dlg->nxtnspctrComponentElements;
  x.Items = &dlg->ElementItems;
  x.Typed = Q("12.25"), x.Value = 12.25, x.Shown = Q("12,25");
  x.Typed2 = Q("3"), x.Value2 = 3;
  return x;
}

TListDialog OverdoseDialog() {
  TListDialog x;
  auto* dlg = new TFormOverdoseDialog;
  x.Dialog.reset(dlg);
  x.OwnItems = std::make_unique<TInspectorModel>();
  x.Item = AddElementSpins(*x.OwnItems, "%");
  dlg->SetInspector(x.OwnItems.get());
  x.View = dlg->nxtnspctrOverdoseElements;
  x.Items = x.OwnItems.get();
  x.Typed = Q("7.5"), x.Value = 7.5, x.Shown = Q("7,5");
  x.Typed2 = Q("0.25"), x.Value2 = 0.25;
  return x;
}

TListDialog SettingsWindow() {
  TListDialog x;
  auto* dlg = new TFormSettings;
  x.Dialog.reset(dlg);
  x.Item = dlg->NxSpinProxyPort;  // the only number the window shows
  x.View = dlg->NextInspector1;
  x.Items = &dlg->Items();
  x.Typed = Q("3128"), x.Value = 3128, x.Shown = Q("3128");
  x.Typed2 = Q("8080"), x.Value2 = 8080;
  return x;
}

class InspectorKeyboard : public ::testing::TestWithParam<TDialogCase> {};

// An editor is open: a widget shown over the list's cells.
bool Editing(const TInspectorView* view) {
  const auto children = view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return std::any_of(children.begin(), children.end(), [](const QWidget* w) { return w->isVisible(); });
}

TEST_P(InspectorKeyboard, ValuesAreEditedWithKeysAndEnterKeepsTheDialogOpen) {
  TListDialog x = GetParam().make();
  QDialog& dlg = *x.Dialog;
  ShowActive(&dlg);

  // Tab into the list.
  for (int i = 0; i < 10 && QApplication::focusWidget() != x.View; ++i) PressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), x.View) << "Tab reaches the list";
  // The arrows to the item.
  for (int i = 0; i < x.Items->Count() && x.View->SelectedItem() != x.Item; ++i) PressKey(Qt::Key_Down);
  ASSERT_EQ(x.View->SelectedItem(), x.Item) << "the arrows reach the item";
  EXPECT_FALSE(Editing(x.View)) << "moving through the list opens no editor";

  // F2, the number with the full stop, Enter: stored, and the dialog stays.
  PressKey(Qt::Key_F2);
  ASSERT_TRUE(Editing(x.View)) << "F2 opens the value's editor";
  TypeKeys(x.Typed);  // over the old value, which the editor opens selected
  PressKey(Qt::Key_Return);
  EXPECT_EQ(x.Items->Number(x.Item), x.Value);
  EXPECT_EQ(x.Items->ValueText(x.Item), x.Shown);
  EXPECT_TRUE(dlg.isVisible()) << "Enter in the editor closes the editor only";
  EXPECT_FALSE(Editing(x.View));
  EXPECT_EQ(QApplication::focusWidget(), x.View);
  EXPECT_EQ(x.View->SelectedItem(), x.Item);

  // A digit starts the editor with that digit; Escape drops what was typed.
  TypeKeys(Q("9"));
  ASSERT_TRUE(Editing(x.View)) << "a digit opens the value's editor";
  TypeKeys(Q(",5"));
  PressKey(Qt::Key_Escape);
  EXPECT_EQ(x.Items->Number(x.Item), x.Value);
  EXPECT_TRUE(dlg.isVisible()) << "Escape in the editor closes the editor only";
  EXPECT_FALSE(Editing(x.View));
  EXPECT_EQ(QApplication::focusWidget(), x.View);

  // The digit that opens the editor is the first of the value.
  TypeKeys(x.Typed2);
  PressKey(Qt::Key_Return);
  EXPECT_EQ(x.Items->Number(x.Item), x.Value2);
  EXPECT_TRUE(dlg.isVisible());

  // Enter outside an editor is the dialog's default button, as before.
  PressKey(Qt::Key_Return);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(x.Items->Number(x.Item), x.Value2);
}

// The open pick list editor, or nullptr.
QComboBox* OpenChoice(const TInspectorView* view) {
  for (QComboBox* combo : view->viewport()->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
    if (combo->isVisible()) return combo;
  return nullptr;
}

// The difference view of the settings window: the arrows in the closed list
// change only the choice it shows, Enter keeps that choice and Escape drops
// it; a pick from the opened list is kept at once. The window stays open.
TEST(InspectorKeyboardChoice, ArrowsChangeTheShownChoiceEnterKeepsItEscapeDropsIt) {
  TFormSettings dlg;
  const int item = dlg.NxComboBoxItemDiffView;
  TInspectorModel& items = dlg.Items();
  ASSERT_EQ(items.ChoiceIndex(item), 1);
  ASSERT_EQ(items.ValueText(item), Q("в процентах"));
  ShowActive(&dlg);
  TInspectorView* view = dlg.NextInspector1;
  for (int i = 0; i < 10 && QApplication::focusWidget() != view; ++i) PressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), view) << "Tab reaches the list";
  for (int i = 0; i < items.Count() && view->SelectedItem() != item; ++i) PressKey(Qt::Key_Down);
  ASSERT_EQ(view->SelectedItem(), item) << "the arrows reach the item";

  // F2, an arrow, Escape: the list showed the other choice, nothing is kept.
  PressKey(Qt::Key_F2);
  QComboBox* combo = OpenChoice(view);
  ASSERT_NE(combo, nullptr) << "F2 opens the pick list";
  EXPECT_EQ(combo->currentText(), Q("в процентах"));
  PressKey(Qt::Key_Up);
  ASSERT_EQ(OpenChoice(view), combo) << "an arrow in the closed list keeps it open";
  EXPECT_EQ(combo->currentText(), Q("в граммах"));
  EXPECT_EQ(items.ChoiceIndex(item), 1) << "an arrow keeps nothing";
  PressKey(Qt::Key_Escape);
  EXPECT_EQ(OpenChoice(view), nullptr);
  EXPECT_EQ(items.ChoiceIndex(item), 1) << "Escape drops the choice shown";
  EXPECT_TRUE(dlg.isVisible()) << "Escape in the editor closes the editor only";
  EXPECT_EQ(QApplication::focusWidget(), view);

  // F2, an arrow, Enter: kept.
  PressKey(Qt::Key_F2);
  ASSERT_NE(OpenChoice(view), nullptr);
  PressKey(Qt::Key_Up);
  PressKey(Qt::Key_Return);
  EXPECT_EQ(OpenChoice(view), nullptr);
  EXPECT_EQ(items.ChoiceIndex(item), 0);
  EXPECT_EQ(items.ValueText(item), Q("в граммах"));
  EXPECT_TRUE(dlg.isVisible()) << "Enter in the editor closes the editor only";
  EXPECT_EQ(QApplication::focusWidget(), view);

  // F2, the list opened with Alt+Down, an arrow in it, Enter: the pick is kept.
  PressKey(Qt::Key_F2);
  ASSERT_NE(OpenChoice(view), nullptr);
  PressKey(Qt::Key_Down, Qt::AltModifier);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Alt+Down opens the list";
  PressKey(Qt::Key_Down);
  PressKey(Qt::Key_Return);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(OpenChoice(view), nullptr) << "a pick closes the editor";
  EXPECT_EQ(items.ChoiceIndex(item), 1);
  EXPECT_TRUE(dlg.isVisible());

  // Enter outside an editor accepts the window with the choice.
  PressKey(Qt::Key_Return);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(items.ChoiceIndex(item), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, InspectorKeyboard,
                         ::testing::Values(TDialogCase{"WaterAndSystemDialog", WaterDialog},
                                           TDialogCase{"ComponentDialog", ComponentDialog},
                                           TDialogCase{"OverdoseDialog", OverdoseDialog},
                                           TDialogCase{"SettingsWindow", SettingsWindow}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
