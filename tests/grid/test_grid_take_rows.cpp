// TGridModel::TakeRowsFrom: how a load hands the rows of its fresh tables
// over to the tables the views show.
#include <gtest/gtest.h>

#include "support/signal_log.h"
#include "grid/grid_model.h"

namespace {

TGridColumn Col(TColumnKind kind) { return TGridColumn::Make(kind, QStringLiteral("c"), 40); }

TEST(GridTakeRows, RowsMoveOverWithTheirCellsAndTreeLinks) {
  TGridModel source, target;
  for (TGridModel* m : {&source, &target}) {
    m->AddColumn(Col(TColumnKind::RowNumber));
    m->AddColumn(Col(TColumnKind::Text));
  }
  target.AddColumn(Col(TColumnKind::Number));  // a column the source lacks (a group column)
  target.AddColumn(Col(TColumnKind::List));
  target.AddRow();
  target.SetSelectedRow(0);

  auto rec = std::make_shared<TPersistent>();
  const int parent = source.AddRow();
  source.SetCellText(1, parent, QStringLiteral("parent"));
  source.SetCellObject(1, parent, rec);
  source.SetRowExpanded(parent, true);
  const int child = source.AddChildRow(parent);
  source.SetCellText(1, child, QStringLiteral("child"));
  const int hidden = source.AddRow();
  source.SetRowHidden(hidden, true);
  source.SetSelectedRow(1);
  const quint64 oldTargetId = target.RowId(0);

  SignalLog reset(&target, &TGridModel::rowsReset);
  target.TakeRowsFrom(source);

  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(source.RowCount(), 0);
  EXPECT_EQ(source.SelectedRow(), -1);
  ASSERT_EQ(target.RowCount(), 3);
  EXPECT_EQ(target.SelectedRow(), -1);
  EXPECT_EQ(target.CellText(1, 0), QStringLiteral("parent"));
  EXPECT_EQ(target.CellObject(1, 0), rec);
  EXPECT_TRUE(target.RowExpanded(0));
  EXPECT_EQ(target.RowParent(1), 0);
  EXPECT_EQ(target.RowLevel(1), 1);
  EXPECT_TRUE(target.RowHasChildren(0));
  EXPECT_TRUE(target.RowHidden(2));
  EXPECT_EQ(target.DisplayNumber(2), 0);
  // The extra columns start as new cells do; ids are never reused.
  EXPECT_EQ(target.CellFloat(2, 0), 0);
  EXPECT_EQ(target.CellInt(3, 0), -1);
  for (int r = 0; r < 3; ++r) EXPECT_GT(target.RowId(r), oldTargetId);
  // Rows can be added and deleted as usual afterwards.
  target.DeleteRow(0);
  EXPECT_EQ(target.RowCount(), 1);
  EXPECT_EQ(target.RowParent(0), -1);
}

TEST(GridTakeRows, SurplusCellsAreDropped) {
  TGridModel source, target;
  for (int i = 0; i < 4; ++i) source.AddColumn(Col(TColumnKind::Text));
  target.AddColumn(Col(TColumnKind::Text));
  target.AddColumn(Col(TColumnKind::Text));
  const int r = source.AddRow();
  source.SetCellText(1, r, QStringLiteral("kept"));
  source.SetCellText(3, r, QStringLiteral("dropped"));
  target.TakeRowsFrom(source);
  ASSERT_EQ(target.RowCount(), 1);
  EXPECT_EQ(target.CellText(1, 0), QStringLiteral("kept"));
  target.AddColumn(Col(TColumnKind::Text));
  target.AddColumn(Col(TColumnKind::Text));
  EXPECT_TRUE(target.CellText(3, 0).isEmpty());
}

}  // namespace
