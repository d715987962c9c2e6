// The property inspector on screen: tree, display texts and every editor's
// way back to the model.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "support/keyboard.h"
#include "support/signal_log.h"
#include "support/test_support.h"
#include "ui/inspector_view.h"

namespace {

// Delivers pending deleteLater events, so editors that have already closed are destroyed before
// the viewport's children are counted. Otherwise a closed editor still shows up as a child.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// sendEvent delivers the press and the release at once to the given widget, whatever has the
// focus, so no active window is needed.
void Key(QWidget* w, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Types the text as key presses (printable ASCII key codes equal the characters).
void Type(QWidget* w, const QString& text) {
  // Letter key codes are the uppercase codes, while the event text keeps the character itself. For
  // example, 'a' becomes key 0x41 (Qt::Key_A) with text "a", and ',' becomes 0x2C (Qt::Key_Comma).
  for (QChar c : text) Key(w, c.toUpper().unicode(), QString(c));
}

class InspectorViewTest : public ::testing::Test {
 public:
  // Builds two headings: "Элементы" over n and k, and "Интернет" over a check box, a text with a
  // choice, a pick list and a colour. KeysOnARowEditItsValue calls this again after m.Clear(), so
  // it must also run on a view that is already shown.
  void SetUp() override {
    head = m.AddHeading(Q("Элементы"));
    m.SetExpandLocked(head, true);
    n = m.AddSpin(Q("N - Азот"), 0, 0, 100, 0.1, head);
    m.SetSuffix(n, Q("%"));
    k = m.AddSpin(Q("K - Калий"), 12.5, 0, 100, 0.1, head);
    net = m.AddHeading(Q("Интернет"));
    proxy = m.AddCheckBox(Q("Использовать прокси"), false, net);
    server = m.AddTextChoice(Q("Сервер"), Q("127.0.0.1"), {Q("HTTP"), Q("SOCKS4")}, 0, net);
    diff = m.AddChoice(Q("Выводить разницу (+/-)"), {Q("в граммах"), Q("в процентах")}, 1, net);
    color = m.AddColor(Q("Системы"), 0xD9ECDE, net);
    view.SetInspector(&m);
    view.resize(420, 400);
    view.show();
  }

  // Column 0 holds the caption and column 1 the value.
  QVariant Data(int item, int column, int role = Qt::DisplayRole) {
    return view.IndexOfItem(item, column).data(role);
  }

  // The single open editor of the given type.
  template <class T>
  T* Editor() {
    // Returns the editor only when exactly one of that type lives under the viewport. Zero editors
    // or several give nullptr.
    FlushDeletes();
    const auto found = view.viewport()->findChildren<T*>();
    return found.size() == 1 ? found.first() : nullptr;
  }

  TInspectorModel m;
  TInspectorView view;
  int head = -1, n = -1, k = -1, net = -1, proxy = -1, server = -1, diff = -1, color = -1;
};

TEST_F(InspectorViewTest, ShowsTheItemsAsATreeWithTheirTexts) {
  QAbstractItemModel* a = view.model();
  // The top level holds only the two headings. The second heading's four items appear as its
  // children.
  ASSERT_EQ(a->rowCount(), 2);
  const QModelIndex h = a->index(0, 0);
  EXPECT_EQ(h.data().toString(), Q("Элементы"));
  EXPECT_TRUE(h.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(view.IndexOfItem(n, 0).data(Qt::FontRole).value<QFont>().bold());
  ASSERT_EQ(a->rowCount(h), 2);
  EXPECT_EQ(a->index(1, 0, h).data().toString(), Q("K - Калий"));
  // The value column shows numbers with a decimal comma.
  EXPECT_EQ(a->index(1, 1, h).data().toString(), Q("12,5"));
  EXPECT_EQ(a->rowCount(a->index(1, 0)), 4);

  EXPECT_EQ(Data(n, 1).toString(), Q("0"));
  // The suffix is not part of the value text. It comes through its own role.
  EXPECT_EQ(Data(n, 1, TInspectorItemModel::RightTextRole).toString(), Q("%"));
  EXPECT_EQ(Data(proxy, 1, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  // A check box shows no text. Its state is given only by CheckStateRole.
  EXPECT_EQ(Data(proxy, 1).toString(), QString());
  EXPECT_EQ(Data(server, 1).toString(), Q("127.0.0.1"));
  EXPECT_EQ(Data(server, 1, TInspectorItemModel::RightTextRole).toString(), Q("HTTP"));
  EXPECT_EQ(Data(diff, 1).toString(), Q("в процентах"));
  // 0xD9ECDE is read with its low byte as red: the swatch is red 0xDE, green 0xEC, blue 0xD9,
  // while the text keeps the number as written.
  EXPECT_EQ(Data(color, 1, Qt::DecorationRole).value<QColor>(), QColor(0xDE, 0xEC, 0xD9));
  EXPECT_EQ(Data(color, 1).toString(), Q("$00D9ECDE"));

  // Only the value column of an editable item edits.
  EXPECT_FALSE(view.IndexOfItem(n, 0).flags().testFlag(Qt::ItemIsEditable));
  // The caption column never edits, and a heading's value column does not either.
  EXPECT_TRUE(view.IndexOfItem(n, 1).flags().testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(view.IndexOfItem(head, 1).flags().testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(view.IndexOfItem(proxy, 1).flags().testFlag(Qt::ItemIsUserCheckable));
  m.SetReadOnly(k, true);
  // Setting read-only afterwards takes the editable flag away at once.
  EXPECT_FALSE(view.IndexOfItem(k, 1).flags().testFlag(Qt::ItemIsEditable));
}

TEST_F(InspectorViewTest, FollowsVisibilityAndExpansion) {
  const QModelIndex kIdx = view.IndexOfItem(k, 0);
  m.SetVisible(k, false);
  // Hiding an item in the model hides its row in the view, and showing it brings the row back.
  EXPECT_TRUE(view.isRowHidden(kIdx.row(), kIdx.parent()));
  m.SetVisible(k, true);
  EXPECT_FALSE(view.isRowHidden(kIdx.row(), kIdx.parent()));

  // The locked heading cannot be collapsed.
  const QModelIndex h = view.IndexOfItem(head, 0);
  // The view undoes the collapse of a locked heading, and the model still says expanded.
  view.collapse(h);
  EXPECT_TRUE(view.isExpanded(h));
  EXPECT_TRUE(m.Item(head).Expanded);

  const QModelIndex netIdx = view.IndexOfItem(net, 0);
  EXPECT_TRUE(view.isExpanded(netIdx));
  // For an unlocked heading, expansion runs both ways: the view's collapse reaches the model, and
  // the model's SetExpanded reaches the view.
  view.collapse(netIdx);
  EXPECT_FALSE(m.Item(net).Expanded);
  m.SetExpanded(net, true);
  EXPECT_TRUE(view.isExpanded(netIdx));
}

TEST_F(InspectorViewTest, TypedNumberWithCommaReachesTheModelAsUserEdit) {
  SignalLog edited(&m, &TInspectorModel::ItemValueEdited);
  struct C {
    const char* typed;
    double value;
  };
  // n ranges from 0 to 100. So "150" is clamped to 100, the typed '.' turns into the comma, and
  // the letter in "12a" never enters, which leaves 12.
  const C cases[] = {
      {"1,5", 1.5},
      {"150", 100},  // above the maximum: the limit
      {"2.5", 2.5},  // the keypad's point types the comma
      {"12a", 12},   // a letter is refused while typing
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.typed);
    edited.clear();
    view.EditItem(n);
    auto* spin = Editor<TNumberSpinBox>();
    ASSERT_NE(spin, nullptr);
    // Selecting everything makes the typed text replace the old value.
    spin->selectAll();
    Type(spin, Q(c.typed));
    Key(spin, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits queued
    EXPECT_DOUBLE_EQ(m.Number(n), c.value);
    // Each case must report exactly one user edit, for n.
    EXPECT_EQ(edited.ints(), std::vector<int>{n});
    EXPECT_EQ(Editor<TNumberSpinBox>(), nullptr);
  }

  // Code changes show up and are no user edits.
  edited.clear();
  // A change made from code shows in the view but raises no ItemValueEdited.
  m.SetNumber(n, 3.25);
  EXPECT_EQ(Data(n, 1).toString(), Q("3,25"));
  EXPECT_EQ(edited.count(), 0);
}

TEST_F(InspectorViewTest, SelectingAnotherItemEndsEditingAndKeepsTheValue) {
  SignalLog edited(&m, &TInspectorModel::ItemValueEdited);
  view.EditItem(n);
  auto* spin = Editor<TNumberSpinBox>();
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->text(), Q("0"));
  spin->selectAll();
  Type(spin, Q("7,25"));
  // The typed text stays in the editor until the edit is committed.
  EXPECT_EQ(m.Number(n), 0);  // nothing reaches the model while typing

  // Selecting an item commits the open editor's text as one user edit and closes the editor.
  view.SelectItem(1);
  EXPECT_EQ(m.Number(n), 7.25);
  EXPECT_EQ(edited.ints(), std::vector<int>{n});
  EXPECT_EQ(view.SelectedItem(), 1);
  EXPECT_EQ(Editor<TNumberSpinBox>(), nullptr);

  // Opening and leaving without typing edits nothing.
  view.EditItem(k);
  // An editor closed without typing commits nothing, so the count stays at the one edit from
  // before.
  view.CommitEdit();
  EXPECT_EQ(m.Number(k), 12.5);
  EXPECT_EQ(edited.count(), 1);
}

TEST_F(InspectorViewTest, SpaceTogglesTheCheckBox) {
  SignalLog edited(&m, &TInspectorModel::ItemValueEdited);
  view.setCurrentIndex(view.IndexOfItem(proxy, 1));
  // Space on the value cell of a check box toggles it and reports a user edit. A later SetChecked
  // from code reports nothing.
  Key(&view, Qt::Key_Space, Q(" "));
  EXPECT_TRUE(m.Checked(proxy));
  EXPECT_EQ(edited.ints(), std::vector<int>{proxy});

  m.SetChecked(proxy, false);
  EXPECT_EQ(Data(proxy, 1, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  EXPECT_EQ(edited.count(), 1);
}

TEST_F(InspectorViewTest, PickListsReportTheUsersChoice) {
  SignalLog edited(&m, &TInspectorModel::ItemValueEdited);
  view.EditItem(diff);
  auto* combo = Editor<QComboBox>();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentIndex(), 1);
  combo->setCurrentIndex(0);
  // activated is the signal a user's pick raises, and it is what carries the choice to the model.
  // setCurrentIndex only changes what the list shows.
  emit combo->activated(0);
  EXPECT_EQ(m.ChoiceIndex(diff), 0);
  EXPECT_EQ(Data(diff, 1).toString(), Q("в граммах"));
  EXPECT_EQ(edited.ints(), std::vector<int>{diff});
  EXPECT_EQ(Editor<QComboBox>(), nullptr);  // a pick closes the editor

  // Text with the list beside it: both parts report on their own.
  edited.clear();
  // A text with a choice opens two editors side by side. editingFinished commits the text and
  // activated commits the choice, each with its own signal.
  view.EditItem(server);
  auto* edit = Editor<QLineEdit>();
  combo = Editor<QComboBox>();
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(edit->text(), Q("127.0.0.1"));
  EXPECT_EQ(combo->currentIndex(), 0);
  edit->setText(Q("10.0.0.1"));
  emit edit->editingFinished();
  EXPECT_EQ(m.Text(server), Q("10.0.0.1"));
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  EXPECT_EQ(m.ChoiceIndex(server), 1);
  EXPECT_EQ(Data(server, 1, TInspectorItemModel::RightTextRole).toString(), Q("SOCKS4"));
  EXPECT_EQ(edited.ints(), (std::vector<int>{server, server}));
  // Both parts have already reported, so a final commit adds no signal.
  view.CommitEdit();  // nothing new to report
  EXPECT_EQ(edited.count(), 2);
}

TEST_F(InspectorViewTest, ColourPickerResultIsAUserEdit) {
  SignalLog edited(&m, &TInspectorModel::ItemValueEdited);
  QColor offered;
  QColor answer(255, 0, 0);
  int asked = 0;
  // Counts the calls, records the colour offered and returns whatever answer holds at that moment.
  view.SetColorPicker([&](const QColor& current, QWidget*) {
    ++asked;
    offered = current;
    return answer;
  });
  view.EditItem(color);
  // EditItem on a colour calls the picker at once instead of opening an editor. The returned
  // QColor(255, 0, 0) is stored as clRed.
  EXPECT_EQ(offered, QColor(0xDE, 0xEC, 0xD9));
  EXPECT_EQ(m.Color(color), clRed);
  EXPECT_EQ(edited.ints(), std::vector<int>{color});

  answer = QColor();  // cancelled
  view.EditItem(color);
  EXPECT_EQ(m.Color(color), clRed);
  EXPECT_EQ(edited.count(), 1);

  // Moving onto the row does not open the dialog; a read-only colour never does.
  view.setCurrentIndex(view.IndexOfItem(color, 1));
  // Making the current row read-only stops the next EditItem from asking, so the count stays at
  // the two earlier calls.
  m.SetReadOnly(color, true);
  view.EditItem(color);
  EXPECT_EQ(asked, 2);
}

TEST_F(InspectorViewTest, RebuildShowsTheNewItems) {
  // An editor is open while the model is rebuilt inside BeginUpdate and EndUpdate. The rebuild
  // must close it.
  view.EditItem(n);
  ASSERT_NE(Editor<TNumberSpinBox>(), nullptr);
  m.BeginUpdate();
  m.Clear();
  const int h = m.AddHeading(Q("Элементы"));
  m.SetExpandLocked(h, true);
  const int p = m.AddSpin(Q("P - Фосфор"), 40, 0, 100000000, 0.1, h);
  m.SetSuffix(p, Q("мг/литр"));
  const int general = m.AddHeading(Q("Общие"));  // a heading never shown
  m.SetVisible(general, false);
  m.AddSpin(Q("Инкремент"), 0.1, 1e-07, 1, 0.1, general);
  m.EndUpdate();

  EXPECT_EQ(Editor<TNumberSpinBox>(), nullptr);
  QAbstractItemModel* a = view.model();
  ASSERT_EQ(a->rowCount(), 2);
  // The hidden heading keeps its row but is hidden, and the locked heading comes out expanded.
  EXPECT_TRUE(view.isRowHidden(1, QModelIndex()));
  EXPECT_FALSE(view.isRowHidden(0, QModelIndex()));
  ASSERT_EQ(a->rowCount(a->index(0, 0)), 1);
  EXPECT_EQ(a->index(0, 1, a->index(0, 0)).data().toString(), Q("40"));
  EXPECT_TRUE(view.isExpanded(a->index(0, 0)));

  // Items added one by one outside a bracket show as well.
  m.AddSpin(Q("K - Калий"), 0.5, 0, 100000000, 0.1, h);
  ASSERT_EQ(a->rowCount(a->index(0, 0)), 2);
  EXPECT_EQ(view.IndexOfItem(2, 1).data().toString(), Q("0,5"));
  EXPECT_TRUE(view.isExpanded(a->index(0, 0)));
}

// The keys on a row whose caption is current (as after the arrows): F2 and
// typing edit the value by the item's kind, Enter keeps and Escape drops
// what was typed, and the list keeps the keyboard.
TEST_F(InspectorViewTest, KeysOnARowEditItsValue) {
  int picked = 0;
  view.SetColorPicker([&picked](const QColor&, QWidget*) {
    ++picked;
    return QColor(255, 0, 0);
  });
  struct Case {
    const char* what;
    // A pointer to member, so each case names a field that is read only after SetUp has filled it
    // again.
    int InspectorViewTest::*item;
    std::function<void()> keys;
    std::function<void(InspectorViewTest&)> check;
  };
  const Case cases[] = {
      {"F2 on a number", &InspectorViewTest::n,
       [] {
         PressKey(Qt::Key_F2);
         TypeKeys(Q("2.5"));
         PressKey(Qt::Key_Return);
       },
       [](InspectorViewTest& t) { EXPECT_EQ(t.m.ValueText(t.n), Q("2,5")); }},
      {"a digit on a number", &InspectorViewTest::n, [] { TypeKeys(Q("3,75\r")); },
       [](InspectorViewTest& t) { EXPECT_EQ(t.m.Number(t.n), 3.75); }},
      {"the decimal key first", &InspectorViewTest::k, [] { TypeKeys(Q(".5\r")); },
       [](InspectorViewTest& t) { EXPECT_EQ(t.m.Number(t.k), 0.5); }},
      {"Escape on a number", &InspectorViewTest::k,
       [] {
         PressKey(Qt::Key_F2);
         TypeKeys(Q("99"));
         PressKey(Qt::Key_Escape);
       },
       [](InspectorViewTest& t) { EXPECT_EQ(t.m.Number(t.k), 12.5); }},
      {"a letter finds a caption", &InspectorViewTest::n, [] { TypeKeys(Q("K")); },
       [](InspectorViewTest& t) {
         EXPECT_EQ(t.view.SelectedItem(), t.k);
         EXPECT_EQ(t.m.Number(t.n), 0);
       }},
      {"typing on a text", &InspectorViewTest::server, [] { TypeKeys(Q("proxy.local\r")); },
       [](InspectorViewTest& t) { EXPECT_EQ(t.m.Text(t.server), Q("proxy.local")); }},
      {"Escape on a text", &InspectorViewTest::server,
       [] {
         PressKey(Qt::Key_F2);
         TypeKeys(Q("x"));
         PressKey(Qt::Key_Escape);
       },
       [](InspectorViewTest& t) { EXPECT_EQ(t.m.Text(t.server), Q("127.0.0.1")); }},
      {"F2 on a pick list", &InspectorViewTest::diff,
       [] {
         PressKey(Qt::Key_F2);
         PressKey(Qt::Key_Up);
         PressKey(Qt::Key_Return);
       },
       [](InspectorViewTest& t) { EXPECT_EQ(t.m.ChoiceIndex(t.diff), 0); }},
      {"Space on a check box", &InspectorViewTest::proxy, [] { PressKey(Qt::Key_Space, Qt::NoModifier, Q(" ")); },
       [](InspectorViewTest& t) { EXPECT_TRUE(t.m.Checked(t.proxy)); }},
      {"F2 on a colour", &InspectorViewTest::color, [] { PressKey(Qt::Key_F2); },
       [&picked](InspectorViewTest& t) {
         EXPECT_EQ(picked, 1);
         EXPECT_EQ(t.m.Color(t.color), clRed);
       }},
  };
  ShowActive(&view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing and calling SetUp again brings every item back to its first value before each case.
    m.Clear();
    SetUp();  // the items at their first values
    view.setFocus();
    // Home, then Down until the case's item is selected, leaves the caption column current, as
    // after moving with the arrows.
    PressKey(Qt::Key_Home);
    for (int i = 0; i < m.Count() && view.SelectedItem() != this->*c.item; ++i) PressKey(Qt::Key_Down);
    ASSERT_EQ(view.SelectedItem(), this->*c.item);
    ASSERT_EQ(view.currentIndex().column(), 0);
    c.keys();
    c.check(*this);
    FlushDeletes();
    // No direct child of the viewport may remain, so every kind of editor has closed.
    EXPECT_TRUE(view.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) << "no editor left open";
    EXPECT_EQ(QApplication::focusWidget(), &view);
  }
}

// After a click has opened a value, the arrows move through the list again
// once the editor is closed, and open no editor on their way.
TEST_F(InspectorViewTest, ArrowsAfterAClickMoveWithoutEditing) {
  ShowActive(&view);
  const QModelIndex value = view.IndexOfItem(n, 1);
  // One click on a value cell opens its editor.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(value).center());
  ASSERT_NE(Editor<TNumberSpinBox>(), nullptr);
  TypeKeys(Q("4\r"));
  EXPECT_EQ(m.Number(n), 4);
  // Two Downs from n pass k and stop on the "Интернет" heading without opening an editor on the
  // way.
  PressKey(Qt::Key_Down);
  PressKey(Qt::Key_Down);
  EXPECT_EQ(view.SelectedItem(), net);
  EXPECT_EQ(Editor<TNumberSpinBox>(), nullptr);
  PressKey(Qt::Key_Up);
  EXPECT_EQ(view.SelectedItem(), k);
  EXPECT_EQ(m.Number(k), 12.5);
  EXPECT_EQ(m.Number(n), 4);
}

TEST(NumberSpinBox, ShowsAndReadsTheProgramsNumberFormat) {
  TNumberSpinBox spin;
  spin.setRange(0, 100);
  struct C {
    const char* input;
    QValidator::State state;
    const char* after;  // the input after validation
  };
  // "1.5" is rewritten to "1,5" while it is validated. "150" is only Intermediate, since it lies
  // above the maximum of 100, and a second comma or a letter is Invalid.
  const C cases[] = {
      {"1,5", QValidator::Acceptable, "1,5"},
      {"1,", QValidator::Acceptable, "1,"},
      {"", QValidator::Intermediate, ""},
      {"-", QValidator::Intermediate, "-"},
      {"1e", QValidator::Intermediate, "1e"},
      {"150", QValidator::Intermediate, "150"},
      {"1.5", QValidator::Acceptable, "1,5"},
      {"1,5,", QValidator::Invalid, "1,5,"},
      {"1x", QValidator::Invalid, "1x"},
  };
  for (const C& c : cases) {
    QString s = Q(c.input);
    int pos = 0;
    EXPECT_EQ(spin.validate(s, pos), c.state) << c.input;
    EXPECT_EQ(s, Q(c.after));
  }
  QString over = Q("150");
  // fixup clamps the number to the maximum.
  spin.fixup(over);
  EXPECT_EQ(over, Q("100"));

  // Text is rounded to ten decimals without trailing zeros: 0.30000000000000004 shows as "0,3",
  // and 1/3 shows ten threes.
  EXPECT_EQ(spin.textFromValue(0.1 + 0.2), Q("0,3"));
  EXPECT_EQ(spin.textFromValue(1.0 / 3), Q("0,3333333333"));
  EXPECT_EQ(spin.valueFromText(Q("12,5")), 12.5);
  // valueFromText reads the comma only. "12.5" gives 0, since the point is turned into a comma
  // during validation, not here.
  EXPECT_EQ(spin.valueFromText(Q("12.5")), 0);
  spin.setValue(1.0 / 3);
  // ReportedValue rounds the same way as the text, so 1/3 comes back as 0.3333333333.
  EXPECT_DOUBLE_EQ(spin.ReportedValue(), 0.3333333333);

  // With a fixed number of decimals, the text is padded with zeros. With none, 4444 shows without
  // a group separator.
  spin.SetDisplayDecimals(2);
  EXPECT_EQ(spin.textFromValue(3), Q("3,00"));
  spin.SetDisplayDecimals(0);
  spin.setRange(0, 65535);
  spin.setValue(4444);
  EXPECT_EQ(spin.text(), Q("4444"));
}

}  // namespace
