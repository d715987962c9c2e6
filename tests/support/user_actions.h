#pragma once
// What a user does in the main window's widgets, for the widget tests: a
// click on a grid cell, a choice in a combo made with the keyboard.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "ui/grid_view.h"

// The user clicks cell (`col`, `row`) of `grid`, scrolled into sight.
inline void ClickCell(TNextGrid* grid, int col, int row) {
  ASSERT_TRUE(grid->isEnabled());
  const QModelIndex cell = grid->indexFor(col, row);
  ASSERT_TRUE(cell.isValid());
  grid->scrollTo(cell);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
}

// The user chooses entry `index` of a combo with the keyboard.
inline void Choose(QComboBox* combo, int index) {
  ASSERT_TRUE(combo->isEnabled());
  ASSERT_LT(index, combo->count());
  combo->setFocus();
  if (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < combo->count() && combo->currentIndex() < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
}

// The user types `text` key by key, any letters (QTest::keyClicks knows
// only the ASCII keys).
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
