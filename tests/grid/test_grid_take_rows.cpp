// TGridModel::TakeRowsFrom and SwapContents: how a load hands the rows of
// its fresh tables over to the tables the views show; and the revision that
// indexes kept beside a table follow.
#include <gtest/gtest.h>

#include <functional>

#include "support/signal_log.h"
#include "grid/grid_model.h"

namespace {

// Every column gets the same caption and width, so in these tests only the kind tells columns
// apart.
TGridColumn Col(TColumnKind kind) { return TGridColumn::Make(kind, QStringLiteral("c"), 40); }

TEST(GridTakeRows, RowsMoveOverWithTheirCellsAndTreeLinks) {
  TGridModel source, target;
  for (TGridModel* m : {&source, &target}) {
    m->AddColumn(Col(TColumnKind::RowNumber));
    m->AddColumn(Col(TColumnKind::Text));
  }
  target.AddColumn(Col(TColumnKind::Number));  // a column the source lacks (a group column)
  target.AddColumn(Col(TColumnKind::List));
  // The target's own row and selection show that TakeRowsFrom replaces rows rather than appending
  // them: the count ends at 3, not 4.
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
  // Taken rows are compared with this id: each must get an id larger than any the target gave out
  // before, not keep the source's ids.
  const quint64 oldTargetId = target.RowId(0);

  // The whole handover must show up as a single reset rather than as separate row inserts and
  // removals.
  SignalLog reset(&target, &TGridModel::rowsReset);
  target.TakeRowsFrom(source);

  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(source.RowCount(), 0);
  // Both selections are cleared: the source's 1 would point into an empty table, and the target's
  // 0 would now name a different row.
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
  // The number column starts at 0 and the list column at -1, meaning no entry is picked.
  EXPECT_EQ(target.CellInt(3, 0), -1);
  for (int r = 0; r < 3; ++r) EXPECT_GT(target.RowId(r), oldTargetId);
  // Rows can be added and deleted as usual afterwards.
  target.DeleteRow(0);
  // Deleting the parent at 0 leaves one row, so its child went with it; the hidden row moves to
  // index 0 and stays at the top level.
  EXPECT_EQ(target.RowCount(), 1);
  EXPECT_EQ(target.RowParent(0), -1);
}

// The source has four text columns and the target two, so the text in column 3 has nowhere to go.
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
  // Columns added after the take create new empty cells, so the dropped text was not kept out of
  // sight beyond the target's width.
  EXPECT_TRUE(target.CellText(3, 0).isEmpty());
}

TEST(GridSwapContents, ColumnsAndRowsChangePlacesAndColumnsKeepWhatTheViewSet) {
  TGridModel shown, fresh;
  for (TGridModel* m : {&shown, &fresh}) {
    m->AddColumn(Col(TColumnKind::RowNumber));
    m->AddColumn(Col(TColumnKind::Text));
  }
  shown.AddColumn(TGridColumn::Make(TColumnKind::Number, QStringLiteral("old"), 40));
  shown.SetColumnWidth(1, 222);  // the user dragged it
  shown.SetCellText(1, shown.AddRow(), QStringLiteral("old row"));
  shown.SetSelectedRow(0);
  const quint64 oldId = shown.RowId(0);
  for (const char* caption : {"A", "B"}) fresh.AddColumn(TGridColumn::Make(TColumnKind::Number, caption, 40));
  auto rec = std::make_shared<TPersistent>();
  const int r = fresh.AddRow();
  fresh.SetCellObject(1, r, rec);
  fresh.SetCellFloat(3, r, 2.5);
  fresh.SetRowHidden(fresh.AddRow(), true);

  // This copies the settings of the shown model's first two columns into fresh (the width 222
  // arrives at column 1) and leaves fresh's own column 2, "A", alone.
  fresh.CopyColumnsFrom(shown, 2);
  EXPECT_EQ(fresh.Column(1).Width, 222);
  EXPECT_EQ(fresh.Column(2).Caption, QStringLiteral("A"));
  SignalLog shownReset(&shown, &TGridModel::rowsReset), freshReset(&fresh, &TGridModel::rowsReset);
  // Columns and rows change places in both directions, and each model resets once.
  shown.SwapContents(fresh);

  EXPECT_EQ(shownReset.count(), 1);
  EXPECT_EQ(freshReset.count(), 1);
  // The shown model now has fresh's four columns (two shared ones plus "A" and "B") and keeps the
  // width copied in beforehand.
  ASSERT_EQ(shown.ColumnCount(), 4);
  EXPECT_EQ(shown.Column(1).Width, 222);
  EXPECT_EQ(shown.Column(3).Caption, QStringLiteral("B"));
  ASSERT_EQ(shown.RowCount(), 2);
  EXPECT_EQ(shown.CellObject(1, 0), rec);
  EXPECT_EQ(shown.CellFloat(3, 0), 2.5);
  EXPECT_TRUE(shown.RowHidden(1));
  // The visible row is numbered 1; row ids are renewed and must pass the old one.
  EXPECT_EQ(shown.DisplayNumber(0), 1);
  EXPECT_EQ(shown.SelectedRow(), -1);
  EXPECT_GT(shown.RowId(0), oldId);
  // The other model holds what was shown, to be thrown away.
  ASSERT_EQ(fresh.ColumnCount(), 3);
  EXPECT_EQ(fresh.Column(2).Caption, QStringLiteral("old"));
  ASSERT_EQ(fresh.RowCount(), 1);
  EXPECT_EQ(fresh.CellText(1, 0), QStringLiteral("old row"));
}

TEST(GridRevision, EveryChangeOfColumnsRowsOrCellsMovesIt) {
  TGridModel m, other;
  for (TGridModel* g : {&m, &other}) {
    g->AddColumn(Col(TColumnKind::Text));
    g->AddColumn(Col(TColumnKind::Number));
    g->AddRow();
  }
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"text", [&] { m.SetCellText(0, 0, QStringLiteral("x")); }},
      {"number", [&] { m.SetCellFloat(1, 0, 3); }},
      {"object", [&] { m.SetCellObject(0, 0, std::make_shared<TPersistent>()); }},
      {"text inside an update bracket",
       [&] {
         // Even when a change is made inside an update bracket, Revision must still move.
         m.BeginUpdate();
         m.SetCellText(0, 0, QStringLiteral("y"));
         m.EndUpdate();
       }},
      {"add row", [&] { m.AddRow(); }},
      {"sort", [&] { m.SortByColumn(0, false); }},
      {"move row", [&] { m.MoveRow(0, 1); }},
      {"delete row", [&] { m.DeleteRow(0); }},
      {"add column", [&] { m.AddColumn(Col(TColumnKind::Text)); }},
      {"caption", [&] { m.SetColumnCaption(2, QStringLiteral("z")); }},
      {"remove column", [&] { m.RemoveColumn(2); }},
      {"take rows", [&] { m.TakeRowsFrom(other); }},
      {"swap", [&] { m.SwapContents(other); }},
      {"clear", [&] { m.ClearRows(); }},
  };
  // The changes run in table order and each depends on the state left behind: "caption" and
  // "remove column" act on the column that "add column" created.
  for (const auto& c : changes) {
    const quint64 before = m.Revision();
    c.change();
    EXPECT_NE(m.Revision(), before) << c.what;
  }
  const quint64 now = m.Revision();
  (void)m.RowCount();
  (void)m.ColumnCount();
  // Read-only calls such as RowCount and ColumnCount must leave Revision untouched.
  EXPECT_EQ(m.Revision(), now);
}

}  // namespace
