// A QComboBox bound to a TComboModel: code fills and selects without running
// handlers; the user's choice reaches the model as UserSelected.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPixmap>

#include "support/signal_log.h"
#include "support/test_support.h"
#include "support/water_items.h"
#include "ui/combo_binding.h"

namespace {

QList<QIcon> Images() {
  QList<QIcon> icons;
  for (int i = 0; i < 8; ++i) {
    QPixmap p(16, 16);
    p.fill(QColor(i * 30, 0, 0));
    icons << QIcon(p);
  }
  return icons;
}

void KeyDown(QComboBox* combo) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(combo, &press);
}

QStringList Texts(const QComboBox& c) {
  QStringList out;
  for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
  return out;
}

class ComboBindingTest : public ::testing::Test {
 protected:
  ComboBindingTest() : binding(new TComboBinding(&combo, &model, Images())) {
    // A handler wired the way a window would wire it to the combo itself.
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [this] { ++comboHandlerRuns; });
  }
  TComboModel model;
  QComboBox combo;
  TComboBinding* binding;  // owned by the combo
  int comboHandlerRuns = 0;
};

TEST_F(ComboBindingTest, FillingAndSelectingFromCodeRunsNoHandler) {
  SignalLog user(&model, &TComboModel::UserSelected);
  const auto a = Water("A"), b = Water("B");
  model.SetItems(WaterItems({a, b}));
  model.SetSelectedIndex(2);
  model.AddItem(Q("C"), 7, Water("C"));

  EXPECT_EQ(Texts(combo), (QStringList{Q("(N\\A)"), Q("A"), Q("B"), Q("C")}));
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_TRUE(combo.itemIcon(0).isNull());
  EXPECT_FALSE(combo.itemIcon(1).isNull());
  EXPECT_EQ(combo.itemIcon(3).cacheKey(), binding->Combo()->itemIcon(3).cacheKey());

  // A refill keeps the position; a position that is gone shows no selection.
  model.SetItems(WaterItems({b}));
  EXPECT_EQ(combo.currentIndex(), -1);
  model.SetItems(WaterItems({a, b}));
  model.SetSelectedIndex(1);
  model.SetImageIndex(1, 7);
  EXPECT_FALSE(combo.itemIcon(1).isNull());
  model.Clear();
  EXPECT_EQ(combo.count(), 0);
  // A first item does not become the combo's choice by itself.
  model.AddItem(Q("(N\\A)"));
  EXPECT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.currentIndex(), -1);

  EXPECT_EQ(user.count(), 0);
  EXPECT_EQ(comboHandlerRuns, 0);
}

TEST_F(ComboBindingTest, TheUsersChoiceReachesTheModel) {
  SignalLog user(&model, &TComboModel::UserSelected);
  const auto a = Water("A"), b = Water("B");
  model.SetItems(WaterItems({a, b}));
  model.SetSelectedIndex(0);

  KeyDown(&combo);  // the user moves to "A"
  EXPECT_EQ(model.SelectedIndex(), 1);
  EXPECT_EQ(model.SelectedData(), a);
  EXPECT_EQ(user.ints(), std::vector<int>{1});

  emit combo.activated(2);  // picked from the list
  EXPECT_EQ(model.SelectedData(), b);
  EXPECT_EQ(user.ints(), (std::vector<int>{1, 2}));
}

TEST_F(ComboBindingTest, RecordStaysSelectedAfterReorderedRefill) {
  const auto a = Water("A"), b = Water("B"), c = Water("C");
  model.SetItems(WaterItems({a, b, c}));
  model.SetSelectedIndex(2);
  const TObjectRef kept = model.SelectedData();

  model.SetItems(WaterItems({c, a, b}));
  EXPECT_TRUE(model.ReselectData(kept));
  EXPECT_EQ(combo.currentIndex(), 3);
  EXPECT_EQ(combo.currentText(), Q("B"));

  model.SetItems(WaterItems({b, c}), TComboKeep::Data);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(model.SelectedData(), b);
  EXPECT_EQ(comboHandlerRuns, 0);
}

TEST(ComboBinding, BindsToAModelThatIsAlreadyFilled) {
  TComboModel model;
  model.SetItems({{Q("Система 1"), 7, nullptr}, {Q("Система 2"), 6, nullptr}});
  model.SetSelectedIndex(1);
  QComboBox combo;
  new TComboBinding(&combo, &model);  // no image list: no icons
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_TRUE(combo.itemIcon(0).isNull());
  auto* binding = combo.findChild<TComboBinding*>();
  ASSERT_NE(binding, nullptr);
  binding->SetImages(Images());
  EXPECT_FALSE(combo.itemIcon(0).isNull());
  EXPECT_EQ(combo.currentIndex(), 1);
}

}  // namespace
