#include <gtest/gtest.h>

#include "support/signal_log.h"
#include "support/water_items.h"

#include "grid/combo_model.h"
#include "support/test_support.h"

namespace {

TEST(ComboModel, RefillKeepsWhatItIsToldToKeep) {
  auto a = Water("A"), b = Water("B"), c = Water("C");
  struct C {
    TComboKeep keep;
    std::vector<TZVSoilComponentPtr> refill;
    int index;  // expected selection after the refill
  };
  const C cases[] = {
      // The program's refill keeps the position: after A is deleted index 2 is C.
      {TComboKeep::Index, {b, c}, 2},
      {TComboKeep::Index, {}, -1},  // only "(N\A)" left: position 2 is gone
      {TComboKeep::Index, {c, b, a}, 2},
      {TComboKeep::Data, {c, b, a}, 2},
      {TComboKeep::Data, {b, c, a}, 1},
      {TComboKeep::Data, {a, c}, -1},  // B is gone
      {TComboKeep::Nothing, {a, b, c}, -1},
  };
  for (const C& k : cases) {
    TComboModel m;
    m.SetItems(WaterItems({a, b, c}));
    m.SetSelectedIndex(2);
    ASSERT_EQ(m.SelectedData(), b);
    SignalLog user(&m, &TComboModel::UserSelected);
    m.SetItems(WaterItems(k.refill), k.keep);
    EXPECT_EQ(m.SelectedIndex(), k.index) << int(k.keep) << " " << k.refill.size();
    EXPECT_EQ(user.count(), 0);
  }
}

TEST(ComboModel, ReselectDataFindsTheSameRecordAfterReordering) {
  auto a = Water("A"), b = Water("B"), b2 = Water("B");  // b2: same name, another record
  TComboModel m;
  m.SetItems(WaterItems({a, b, b2}));
  m.SetSelectedIndex(3);
  const TObjectRef kept = m.SelectedData();
  ASSERT_EQ(kept, b2);

  m.SetItems(WaterItems({b2, b, a}));
  EXPECT_EQ(m.IndexOfData(b), 2);
  EXPECT_EQ(m.IndexOfData(b2), 1);
  EXPECT_EQ(m.IndexOfCaption(Q("B")), 1);
  EXPECT_TRUE(m.ReselectData(kept));
  EXPECT_EQ(m.SelectedIndex(), 1);
  EXPECT_EQ(m.SelectedData(), b2);

  EXPECT_FALSE(m.ReselectData(Water("A")));  // equal contents are not the record
  EXPECT_EQ(m.SelectedIndex(), -1);
  EXPECT_EQ(m.IndexOfData(nullptr), -1);  // "(N\A)" has no data and is never found by it
  EXPECT_EQ(m.SelectedData(), nullptr);
}

TEST(ComboModel, OnlyTheUsersChoiceEmitsUserSelected) {
  TComboModel m;
  SignalLog user(&m, &TComboModel::UserSelected);
  SignalLog sel(&m, &TComboModel::SelectedIndexChanged);
  m.SetItems(WaterItems({Water("A"), Water("B")}));
  m.SetSelectedIndex(1);
  m.AddItem(Q("C"), 7, Water("C"));
  m.SetSelectedIndex(5);  // out of range: nothing selected
  EXPECT_EQ(m.SelectedIndex(), -1);
  m.SetSelectedIndex(-3);
  EXPECT_EQ(m.SelectedIndex(), -1);
  EXPECT_EQ(user.count(), 0);
  EXPECT_EQ(sel.count(), 2);  // 1, then -1

  m.selectFromUser(2);
  m.selectFromUser(2);  // chosen again: the handler runs again
  m.selectFromUser(9);  // no such item: ignored
  ASSERT_EQ(user.count(), 2);
  EXPECT_EQ(user.at(0).at(0).toInt(), 2);
  EXPECT_EQ(m.SelectedIndex(), 2);
  EXPECT_EQ(m.SelectedCaption(), Q("B"));
  EXPECT_EQ(sel.count(), 3);
}

TEST(ComboModel, ItemsAndClear) {
  TComboModel m;
  SignalLog changed(&m, &TComboModel::ItemChanged);
  const auto w = Water("A");
  EXPECT_EQ(m.AddItem(Q("(N\\A)")), 0);
  EXPECT_EQ(m.AddItem(Q("A"), 6, w), 1);
  EXPECT_EQ(m.ImageIndex(0), -1);
  EXPECT_EQ(m.Data(1), w);
  m.SetImageIndex(1, 7);
  m.SetImageIndex(1, 7);
  m.SetImageIndex(4, 7);
  EXPECT_EQ(m.ImageIndex(1), 7);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(m.Caption(9), QString());

  m.SetSelectedIndex(1);
  SignalLog sel(&m, &TComboModel::SelectedIndexChanged);
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.SelectedIndex(), -1);
  EXPECT_EQ(sel.count(), 1);
}

}  // namespace
