/*
 * Tests for TInspectorModel, a flat list of property items in which each item stores its parent's
 * index and every subtree sits directly after its parent. Adding under a parent inserts the item
 * after that parent's last descendant and shifts every later index, which is why the tests look
 * items up again after inserting. Each item kind has its own value rules: spins clamp and format
 * numbers with a comma separator, check boxes parse booleans, colours use "$" text, and choices
 * keep an index. Setters called from code emit only ValueChanged, while the setValueFromUser and
 * setChoiceFromUser paths also emit ItemValueEdited and refuse headings, read-only items and
 * disabled items. Nested BeginUpdate/EndUpdate calls collapse everything inside into one model
 * reset.
 */
#include <gtest/gtest.h>

#include <QColor>
#include "support/signal_log.h"

#include <cmath>
#include <limits>

#include "grid/inspector_model.h"
#include "support/test_support.h"

namespace {

// Collects the captions in flat index order, so one comparison checks the whole layout.
QStringList Captions(const TInspectorModel& m) {
  QStringList out;
  for (int k = 0; k < m.Count(); ++k) out << m.Item(k).Caption;
  return out;
}

// ------------------------------------------------------------------ structure

TEST(InspectorModel, ChildrenFollowTheirParentsSubtreeInFlatOrder) {
  TInspectorModel m;
  const int table = m.AddHeading(Q("Таблица сравнения"));
  const int net = m.AddHeading(Q("Интернет"));
  m.AddCheckBox(Q("Использовать прокси"), false, net);
  // Added to the first heading after the second exists: it goes before "Интернет".
  const int diff = m.AddChoice(Q("Выводить разницу (+/-)"), {Q("в граммах"), Q("в процентах")}, 1, table);
  // The choice inserted at 1 pushed the second heading to index 2, and this item takes 2 and
  // pushes it on to 3.
  const int sys = m.AddColor(Q("Системы"), 0xD9ECDE, table);
  // Indexes after an insertion point move: look the heading up again.
  m.AddSpin(Q("Порт"), 4444, 0, 0, 1, m.IndexOfCaption(Q("Интернет")));

  EXPECT_EQ(Captions(m), (QStringList{Q("Таблица сравнения"), Q("Выводить разницу (+/-)"), Q("Системы"),
                                      Q("Интернет"), Q("Использовать прокси"), Q("Порт")}));
  EXPECT_EQ(diff, 1);
  EXPECT_EQ(sys, 2);
  // The items after the insertion point were shifted and still point at their parent.
  const int netNow = m.IndexOfCaption(Q("Интернет"));
  EXPECT_EQ(netNow, 3);
  EXPECT_EQ(m.ParentOf(m.IndexOfCaption(Q("Использовать прокси"))), netNow);
  EXPECT_EQ(m.ParentOf(m.IndexOfCaption(Q("Порт"))), netNow);
  EXPECT_EQ(m.ParentOf(sys), table);

  // ChildCount(-1) counts top-level items, here the two headings.
  EXPECT_EQ(m.ChildCount(-1), 2);
  EXPECT_EQ(m.ChildCount(table), 2);
  // ChildAt returns the flat index of a parent's nth child, and -1 past the last; index 5 is the
  // port spin.
  EXPECT_EQ(m.ChildAt(-1, 1), netNow);
  EXPECT_EQ(m.ChildAt(netNow, 1), 5);
  EXPECT_EQ(m.ChildAt(netNow, 2), -1);
  // RowOf gives an item's position among its siblings, not its flat index.
  EXPECT_EQ(m.RowOf(5), 1);
  EXPECT_EQ(m.RowOf(netNow), 1);
  // LastDescendant gives the flat index that ends a subtree; a leaf returns its own index.
  EXPECT_EQ(m.LastDescendant(table), 2);
  EXPECT_EQ(m.LastDescendant(netNow), 5);
  EXPECT_EQ(m.LastDescendant(5), 5);
}

TEST(InspectorModel, NestedLevelsAndRemovalOfASubtree) {
  TInspectorModel m;
  const int a = m.AddHeading(Q("A"));
  const int a1 = m.AddHeading(Q("A1"), a);
  m.AddText(Q("a1x"), Q(""), a1);
  const int b = m.AddHeading(Q("B"));
  m.AddText(Q("bx"), Q(""), b);
  m.AddText(Q("a1y"), Q(""), a1);  // deepest level, inserted before B
  m.AddText(Q("ax"), Q(""), a);    // after A's whole subtree

  EXPECT_EQ(Captions(m), (QStringList{Q("A"), Q("A1"), Q("a1x"), Q("a1y"), Q("ax"), Q("B"), Q("bx")}));
  // A's subtree runs from 0 to 4, ending at "ax".
  EXPECT_EQ(m.LastDescendant(0), 4);

  SignalLog about(&m, &TInspectorModel::ItemsAboutToBeRemoved);
  SignalLog removed(&m, &TInspectorModel::ItemsRemoved);
  // Removing A1 takes a1x and a1y with it; the about-to-remove signal carries the first and last
  // flat indexes, 1 and 3.
  m.RemoveItem(m.IndexOfCaption(Q("A1")));
  EXPECT_EQ(Captions(m), (QStringList{Q("A"), Q("ax"), Q("B"), Q("bx")}));
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(about.at(0), (QList<QVariant>{1, 3}));
  // B moved from 5 to 2, and bx's parent index was shifted to follow it.
  EXPECT_EQ(m.ParentOf(m.IndexOfCaption(Q("bx"))), m.IndexOfCaption(Q("B")));
  EXPECT_EQ(m.ParentOf(m.IndexOfCaption(Q("ax"))), 0);

  // Removing heading A takes its remaining child "ax" too.
  m.RemoveItem(0);
  EXPECT_EQ(Captions(m), (QStringList{Q("B"), Q("bx")}));
  EXPECT_EQ(m.ParentOf(1), 0);

  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.ChildCount(-1), 0);
}

TEST(InspectorModel, OutOfRangeIndexesAreHarmless) {
  TInspectorModel m;
  const int s = m.AddSpin(Q("N"), 5, 0, 100, 1);
  // The model holds one item at index 0, so -1, 1 and 99 all miss; each setter must do nothing and
  // each getter must return an empty value.
  for (int bad : {-1, 1, 99}) {
    m.SetNumber(bad, 1);
    m.SetText(bad, Q("x"));
    m.SetValue(bad, 3);
    m.SetVisible(bad, false);
    m.setValueFromUser(bad, 7);
    m.RemoveItem(bad);
    EXPECT_EQ(m.Item(bad).Caption, QString());
    EXPECT_FALSE(m.Value(bad).isValid());
    // -1 stands for the top level, where the one spin sits, so ChildCount gives 1 there and 0 for
    // every other bad index.
    EXPECT_EQ(m.ChildCount(bad), bad == -1 ? 1 : 0);
  }
  // A parent that does not exist puts the item at the top level.
  const int t = m.AddText(Q("t"), Q(""), 42);
  // The text item is added under parent 42, which does not exist.
  EXPECT_EQ(m.ParentOf(t), -1);
  // None of the setter calls with bad indexes reached the spin at index 0.
  EXPECT_EQ(m.Number(s), 5);
}

// ------------------------------------------------------------------ values

TEST(InspectorModel, SpinValuesFollowLimitsAndDisplayRule) {
  struct C {
    double min, max;
    int decimals;
    QVariant input;
    double number;
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each case gives the limits, the decimals, the input, the stored number and the shown text; for
  // example, max 0 with min 0 means no limits, and decimals 0 turns 12.5 into 12 and 13.5 into 14.
  const C cases[] = {
      {0, 100, -1, Q("12,5"), 12.5, "12,5"},
      {0, 100, -1, Q(" 3 "), 3, "3"},
      {0, 100, -1, Q("150"), 100, "100"},         // spin limits
      {0, 100, -1, Q("-3"), 0, "0"},
      {0, 100, -1, Q("abc"), 0, "0"},             // no number: 0
      {0, 100, -1, Q("12.5"), 0, "0"},            // a full stop is not the separator
      {0, 100, -1, 1.0 / 3, 1.0 / 3, "0,3333333333"},
      {0, 100, -1, 0.1 + 0.2, 0.1 + 0.2, "0,3"},
      {0, 100000000, -1, 250000000.0, 100000000, "100000000"},
      {1e-7, 1, -1, 0.0, 1e-7, "0,0000001"},      // the setting "Инкремент"
      {0, 0, -1, -5.25, -5.25, "-5,25"},          // max <= min: no limits
      {0, 0, -1, 1e20, 1e20, "1E20"},
      {0, 0, -1, nan, 0, "0"},
      {0, 0, 0, 12.5, 12, "12"},                  // whole numbers, a half to the even neighbour
      {0, 0, 0, 13.5, 14, "14"},
      {0, 0, 0, -2.5, -2, "-2"},
      {0, 0, 0, 12.6, 13, "13"},
      {0, 0, 0, Q("4444"), 4444, "4444"},
      {0, 0, 2, 0.125, 0.13, "0,13"},
      {0, 0, 2, 3.0, 3, "3,00"},
      {0, 0, -1, -0.0, 0, "0"},
  };
  for (const C& c : cases) {
    // Each case gets a new model so that no limits or values carry over from the case before.
    TInspectorModel m;
    TInspectorItem it;
    it.Kind = TInspectorItemKind::Spin;
    it.Min = c.min;
    it.Max = c.max;
    it.Decimals = c.decimals;
    const int i = m.AddItem(it);
    m.SetValue(i, c.input);
    EXPECT_DOUBLE_EQ(m.Number(i), c.number) << c.input.toString().toStdString();
    EXPECT_EQ(m.ValueText(i), Q(c.text)) << c.input.toString().toStdString();
    // Value returns the stored number after clamping, not the raw input.
    EXPECT_EQ(m.Value(i).toDouble(), m.Number(i));
  }
}

TEST(InspectorModel, InitialAndLimitChangesAreClamped) {
  TInspectorModel m;
  // The initial 250 is clamped to the maximum of 100 at once, and narrowing the limits to 50
  // clamps the value again.
  const int i = m.AddSpin(Q("N"), 250, 0, 100, 1);
  EXPECT_EQ(m.Number(i), 100);
  m.SetLimits(i, 0, 50, 1);
  EXPECT_EQ(m.Number(i), 50);
  EXPECT_EQ(m.ValueText(i), Q("50"));
}

TEST(InspectorModel, ValueConversionsOfTheOtherKinds) {
  TInspectorModel m;
  const int check = m.AddCheckBox(Q("Использовать прокси"), false);
  const int color = m.AddColor(Q("Системы"), 0xD9ECDE);
  const int choice = m.AddChoice(Q("Выводить разницу (+/-)"), {Q("в граммах"), Q("в процентах")}, 1);
  const int server = m.AddTextChoice(Q("Сервер"), Q("127.0.0.1"), {Q("HTTP"), Q("SOCKS4")}, 0);
  const int text = m.AddText(Q("t"), Q(""));

  // Among text inputs only "True" and "1" count as checked; "yes" does not. Among numbers, any
  // value that is not zero is true.
  EXPECT_EQ(m.ValueText(check), Q("False"));
  for (const auto& [in, out] : std::vector<std::pair<QVariant, bool>>{
           {Q("True"), true}, {Q("false"), false}, {Q("1"), true}, {Q("yes"), false}, {true, true}, {0, false}, {2, true}}) {
    m.SetValue(check, in);
    EXPECT_EQ(m.Checked(check), out) << in.toString().toStdString();
  }

  // Colour text is "$" followed by eight hex digits; a QColor is converted to the model's BBGGRR
  // order.
  EXPECT_EQ(m.ValueText(color), Q("$00D9ECDE"));
  m.SetValue(color, QColor(255, 0, 0));
  EXPECT_EQ(m.Color(color), clRed);  // $BBGGRR: red is $0000FF
  m.SetValueText(color, Q("$00800000"));
  EXPECT_EQ(m.Color(color), clNavy);
  EXPECT_EQ(m.Value(color).toUInt(), clNavy);
  m.SetValueText(color, Q("red"));  // not a colour text: kept
  EXPECT_EQ(m.Color(color), clNavy);
  // The top byte is masked off, so only 0x123456 is stored.
  m.SetColor(color, 0xFF123456);  // only the three colour bytes count
  EXPECT_EQ(m.Color(color), TColor(0x123456));

  EXPECT_EQ(m.ValueText(choice), Q("в процентах"));
  m.SetValueText(choice, Q("в граммах"));
  EXPECT_EQ(m.ChoiceIndex(choice), 0);
  m.SetValueText(choice, Q("в тоннах"));
  // Text that matches no entry sets the index to -1, and the shown text becomes empty.
  EXPECT_EQ(m.ChoiceIndex(choice), -1);
  EXPECT_EQ(m.ValueText(choice), QString());
  // An index without an entry is kept; it has no text.
  m.SetChoiceIndex(choice, 5);
  EXPECT_EQ(m.ChoiceIndex(choice), 5);
  EXPECT_EQ(m.ChoiceText(choice), QString());
  m.SetChoiceIndex(choice, -7);
  // A negative index is stored as -1, but an index of 5 that is past the end is kept as it is.
  EXPECT_EQ(m.ChoiceIndex(choice), -1);

  // Text beside a choice: the value is the text, the choice is separate.
  EXPECT_EQ(m.ValueText(server), Q("127.0.0.1"));
  // For a text item with a pick list, the value is the text and the list index is kept separately.
  EXPECT_EQ(m.ChoiceText(server), Q("HTTP"));
  m.SetChoiceIndex(server, 1);
  EXPECT_EQ(m.Text(server), Q("127.0.0.1"));
  EXPECT_EQ(m.ChoiceText(server), Q("SOCKS4"));

  // A floating value put into a text item goes through the number text.
  m.SetValue(text, 0.1);
  // A floating value is stored as number text with a comma separator.
  EXPECT_EQ(m.Text(text), Q("0,1"));
  m.SetValue(text, 12);
  EXPECT_EQ(m.Text(text), Q("12"));
}

// ------------------------------------------------------------------ signals

TEST(InspectorModel, CodeChangesNeverLookLikeUserEdits) {
  TInspectorModel m;
  const int head = m.AddHeading(Q("Элементы"));
  const int n = m.AddSpin(Q("N - Азот"), 0, 0, 100, 0.1, head);
  const int choice = m.AddTextChoice(Q("Сервер"), Q("127.0.0.1"), {Q("HTTP"), Q("SOCKS4")}, 0, head);
  SignalLog edited(&m, &TInspectorModel::ItemValueEdited);
  SignalLog changed(&m, &TInspectorModel::ValueChanged);

  // Three changes made from code emit ValueChanged three times and ItemValueEdited not once.
  m.SetNumber(n, 12.5);
  m.SetValueText(n, Q("7"));
  m.SetChoiceIndex(choice, 1);
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(changed.count(), 3);

  m.SetNumber(n, 7);  // no change, no signal
  EXPECT_EQ(changed.count(), 3);

  // The user path parses the comma text and emits ItemValueEdited with the item's index, as well
  // as ValueChanged.
  m.setValueFromUser(n, Q("1,5"));
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited.at(0).at(0).toInt(), n);
  EXPECT_EQ(m.Number(n), 1.5);
  EXPECT_EQ(changed.count(), 4);

  m.setValueFromUser(n, 1.5);  // the same value: nothing was edited
  // Out-of-range user input is clamped to 100, and this still counts as an edit.
  m.setValueFromUser(n, 200.0);
  EXPECT_EQ(m.Number(n), 100);
  EXPECT_EQ(edited.count(), 2);

  m.setChoiceFromUser(choice, 0);
  EXPECT_EQ(edited.count(), 3);
  EXPECT_EQ(m.ChoiceIndex(choice), 0);
  m.setChoiceFromUser(n, 1);  // a spin item has no pick list
  EXPECT_EQ(edited.count(), 3);
}

TEST(InspectorModel, UserCannotEditHeadingsReadOnlyOrDisabledItems) {
  TInspectorModel m;
  const int head = m.AddHeading(Q("Элементы"));
  const int ro = m.AddSpin(Q("ro"), 1, 0, 100, 1, head);
  const int off = m.AddSpin(Q("off"), 1, 0, 100, 1, head);
  m.SetReadOnly(ro, true);
  m.SetEnabled(off, false);
  SignalLog edited(&m, &TInspectorModel::ItemValueEdited);
  // The user path refuses headings, read-only items and disabled items without a signal.
  m.setValueFromUser(head, Q("x"));
  m.setValueFromUser(ro, 5);
  m.setValueFromUser(off, 5);
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(m.Text(head), QString());
  EXPECT_EQ(m.Number(ro), 1);
  EXPECT_EQ(m.Number(off), 1);
  // Code still may.
  m.SetNumber(ro, 5);
  // SetNumber ignores the read-only flag.
  EXPECT_EQ(m.Number(ro), 5);
}

TEST(InspectorModel, UpdateBracketGivesOneResetAndNoItemSignals) {
  TInspectorModel m;
  m.AddHeading(Q("old"));
  SignalLog aboutReset(&m, &TInspectorModel::ModelAboutToBeReset);
  SignalLog reset(&m, &TInspectorModel::ModelReset);
  SignalLog added(&m, &TInspectorModel::ItemAdded);
  SignalLog value(&m, &TInspectorModel::ValueChanged);

  m.BeginUpdate();
  m.BeginUpdate();
  m.Clear();
  const int h = m.AddHeading(Q("Элементы"));
  const int n = m.AddSpin(Q("N"), 0, 0, 100, 1, h);
  m.SetNumber(n, 3);
  m.EndUpdate();
  // After the inner EndUpdate the model is still updating, so no reset has been emitted yet.
  EXPECT_EQ(reset.count(), 0);
  m.EndUpdate();
  m.EndUpdate();  // unbalanced: ignored

  // Only the outermost bracket emits the pair of reset signals; item and value signals inside it
  // are dropped.
  EXPECT_EQ(aboutReset.count(), 1);
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(added.count(), 0);
  EXPECT_EQ(value.count(), 0);
  EXPECT_EQ(m.Count(), 2);
  EXPECT_FALSE(m.IsUpdating());

  m.AddText(Q("t"), Q(""));
  // Once the bracket is closed, item signals are emitted again.
  EXPECT_EQ(added.count(), 1);
}

// ------------------------------------------------------------------ look-ups

TEST(InspectorModel, LookUpByObjectIdentityNotContents) {
  TInspectorModel m;
  const int head = m.AddHeading(Q("Элементы"));
  auto n1 = MakeEntry("N", "N", {}, 0, "Азот");
  auto n2 = MakeEntry("N", "N", {}, 0, "Азот");  // equal contents, another object
  auto k = MakeEntry("K", "K", {}, 0, "Калий");
  for (const auto& e : {n1, n2, k}) {
    const int i = m.AddSpin(e->EName + Q(" - ") + e->EDesc, 0, 0, 100, 1, head);
    m.SetObject(i, e);
  }
  // Look-ups compare object identity, so n1 and n2, which have equal contents, are found at
  // different indexes.
  EXPECT_EQ(m.IndexOfObject(n1), 1);
  EXPECT_EQ(m.IndexOfObject(n2), 2);
  EXPECT_EQ(m.IndexOfObject(k.get()), 3);
  // The search starts at index 2, so n1 at index 1 is missed.
  EXPECT_EQ(m.IndexOfObject(n1, 2), -1);
  EXPECT_EQ(m.IndexOfObject(MakeEntry("K", "K")), -1);
  EXPECT_EQ(m.IndexOfObject(TObjectRef()), -1);  // the heading has no object: never matched

  // The item keeps its record alive and the record's current state is read.
  std::weak_ptr<TZVElement> weak = k;
  // The item holds a shared reference to the record, so the record lives on after the test drops
  // its own, and the item reads its current name.
  k->EName = Q("K2");
  k.reset();
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(std::static_pointer_cast<TZVElement>(m.Item(3).Object)->EName, Q("K2"));
  // Clear releases the items' references, and the record goes away.
  m.Clear();
  EXPECT_TRUE(weak.expired());

  m.AddText(Q("Сервер"), Q(""));
  m.SetName(0, Q("NxTextServer"));
  EXPECT_EQ(m.IndexOfName(Q("NxTextServer")), 0);
  EXPECT_EQ(m.IndexOfCaption(Q("сервер")), -1);  // exact text only
}

TEST(InspectorModel, LockedExpansionStaysExpanded) {
  TInspectorModel m;
  TInspectorItem head;
  head.Kind = TInspectorItemKind::Heading;
  head.Caption = Q("Элементы");
  head.Expanded = false;
  head.ExpandLocked = true;
  // When the expansion is locked, AddItem marks the item as expanded, and SetExpanded(false) is
  // ignored until the lock is released.
  const int h = m.AddItem(head);
  EXPECT_TRUE(m.Item(h).Expanded);
  m.SetExpanded(h, false);
  EXPECT_TRUE(m.Item(h).Expanded);
  m.SetExpandLocked(h, false);
  m.SetExpanded(h, false);
  EXPECT_FALSE(m.Item(h).Expanded);
}

}  // namespace
