// The grid view over the grid model: adapter structure, column positions,
// hidden rows, header sorting, selection painting, user signals and the
// number editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolTip>
#include <random>
#include <tuple>
#include <vector>

#include "support/mouse_click.h"
#include "support/typed_signal_log.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "ui/grid_delegates.h"
#include "ui/grid_item_model.h"
#include "ui/grid_paint.h"
#include "ui/grid_view.h"

namespace {

// Grabs the whole widget into an image on every call and reads one pixel from it, so the result is
// what was really painted and not what the model reports.
QColor Pixel(QWidget* w, const QPoint& p) { return w->grab().toImage().pixelColor(p); }

// Records every user signal of a grid, in order.
struct UserSignals {
  std::vector<QString> log;
  // Each lambda captures this, so entries go into this object's log, in the order the grid emits
  // them.
  explicit UserSignals(TNextGrid& g) {
    // Makes one slot per signal name that logs the signal's column and then its row. For example,
    // cellSelected(1, 2) is logged as "selected(1,2)".
    auto add = [this](const char* name) {
      return [this, name](int col, int row) { log.push_back(QString("%1(%2,%3)").arg(name).arg(col).arg(row)); };
    };
    QObject::connect(&g, &TNextGrid::cellSelected, add("selected"));
    QObject::connect(&g, &TNextGrid::cellClicked, add("clicked"));
    QObject::connect(&g, &TNextGrid::cellChanged, add("changed"));
    QObject::connect(&g, &TNextGrid::afterEdit, add("afterEdit"));
    QObject::connect(&g, &TNextGrid::rowMoved, add("moved"));
    // The edited text is logged after the column and row, and its decimal comma is kept. Text
    // "1,5" in column 5, row 0 is logged as "edited(5,0,1,5)".
    QObject::connect(&g, &TNextGrid::cellEdited, [this](int col, int row, const QString& text) {
      log.push_back(QString("edited(%1,%2,%3)").arg(col).arg(row).arg(text));
    });
    // afterSort carries only the logical column, so a sort by the name column is logged as
    // "sorted(3)".
    QObject::connect(&g, &TNextGrid::afterSort, [this](int col) { log.push_back(QString("sorted(%1)").arg(col)); });
  }
};

// The component table in a shown view, three rows.
struct ComponentView : ::testing::Test {
  // The model is declared before the view, so the view is destroyed first and never outlives the
  // model it shows.
  TGridModel model;
  TNextGrid view;
  // Gives three rows with doses 0.5, 1.5 and 2.5. Only row 1 has the favourite image. The view is
  // shown and events are processed so that section sizes and cell rectangles exist before any test
  // measures, clicks or grabs pixels.
  void SetUp() override {
    SetupComponentsGrid(model);
    // In this order the doses rise with the row. Sorting by name ascending gives Азотная, Бор,
    // Кальциевая.
    const char* names[] = {"Кальциевая селитра", "Азотная кислота", "Бор"};
    for (int i = 0; i < 3; ++i) {
      const int r = model.AddRow();
      model.SetCellText(ComponentsCol::Brand, r, "Buy");
      model.SetCellText(ComponentsCol::Name, r, QString::fromUtf8(names[i]));
      model.SetCellInt(ComponentsCol::Favourite, r, i == 1 ? kFavouriteImage : kNormalImage);
      model.SetCellFloat(ComponentsCol::Dose, r, i + 0.5);
    }
    view.setGridModel(&model);
    view.resize(900, 300);
    view.show();
    QApplication::processEvents();
  }
  // Reads the names in the model's row order, so it shows the order a sort left in the model,
  // whatever the view displays.
  QStringList Names() const {
    QStringList out;
    for (int r = 0; r < model.RowCount(); ++r) out << model.CellText(ComponentsCol::Name, r);
    return out;
  }
  // col is a logical index. sectionViewportPosition gives where that section is drawn now, after
  // any move or scroll, and the click lands in the middle of it.
  void ClickHeader(int col) {
    QHeaderView* h = view.header();
    const QPoint p(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    SendClick(h->viewport(), p);
  }
  // indexFor maps a column and a flat model row to the adapter's index. The click goes to the
  // centre of that cell's on-screen rectangle.
  void ClickCell(int col, int row) { SendClick(view.viewport(), view.visualRect(view.indexFor(col, row)).center()); }
};

// The adapter must follow every kind of row and column change, including rows added inside a
// BeginUpdate/EndUpdate pair.
TEST(GridAdapter, RowAndColumnCountsFollowTheModel) {
  TGridModel m;
  SetupWaterGrid(m);
  TGridItemModel items(&m);
  EXPECT_EQ(items.columnCount(), 3);
  for (int i = 0; i < 3; ++i) m.AddRow();
  EXPECT_EQ(items.rowCount(), 3);
  // The group number column is appended as column 3, and its caption becomes the horizontal header
  // text.
  AddGroupNumberColumn(m, "N");
  EXPECT_EQ(items.columnCount(), 4);
  EXPECT_EQ(items.headerData(3, Qt::Horizontal).toString(), "N");
  m.DeleteRow(1);
  EXPECT_EQ(items.rowCount(), 2);
  m.RemoveColumn(3);
  EXPECT_EQ(items.columnCount(), 3);
  m.BeginUpdate();
  m.AddRow();
  m.AddRow();
  m.EndUpdate();
  // After the delete 2 rows remain, and the 2 added inside the update bring the count to 4 once
  // EndUpdate is called.
  EXPECT_EQ(items.rowCount(), 4);
  m.ClearRows();
  EXPECT_EQ(items.rowCount(), 0);
}

// Flat rows 0, 1 and 2 form a group with two children, and flat row 3 stands at the top level, so
// the top level of the Qt tree holds 2 rows.
TEST(GridAdapter, TreeRowsAreAQtTree) {
  TGridModel m;
  SetupSystemElementsGrid(m);
  TGridItemModel items(&m);
  const int n = m.AddRow();
  m.AddChildRow(n);
  m.AddChildRow(n);
  const int k = m.AddRow();  // index 3
  m.SetCellText(SystemElementsCol::Element, k, "K");
  EXPECT_EQ(items.rowCount(), 2);
  const QModelIndex group = items.index(0, 0);
  EXPECT_EQ(items.rowCount(group), 2);
  // The second child under the group is flat row 2: the group is 0 and the first child is 1.
  const QModelIndex child = items.index(1, SystemElementsCol::Element, group);
  EXPECT_EQ(items.flatRow(child), 2);
  EXPECT_EQ(items.parent(child), group);
  const QModelIndex second = items.index(1, SystemElementsCol::Element);
  EXPECT_EQ(items.flatRow(second), 3);
  EXPECT_EQ(second.data().toString(), "K");
  EXPECT_EQ(items.indexFor(SystemElementsCol::Element, 3), second);
  // Deleting the group row also takes its children, so only K is left at the top level.
  m.DeleteRow(0);
  EXPECT_EQ(items.rowCount(), 1);
  EXPECT_EQ(items.index(0, SystemElementsCol::Element).data().toString(), "K");
}

// Moving a column changes only where it is drawn. Its logical index, its values and the adapter's
// data for it stay the same.
TEST_F(ComponentView, FavouriteColumnMovedToPositionTwoIsStillColumnEight) {
  view.moveColumnToPosition(ComponentsCol::Favourite, ComponentsCol::FavouritePosition);
  EXPECT_EQ(view.columnPosition(ComponentsCol::Favourite), 2);
  EXPECT_EQ(view.header()->logicalIndex(2), ComponentsCol::Favourite);
  // The columns between the favourite's new and old place shift one place to the right, so Brand
  // is now drawn at position 3.
  EXPECT_EQ(view.columnPosition(ComponentsCol::Brand), 3);
  EXPECT_EQ(model.CellInt(ComponentsCol::Favourite, 1), kFavouriteImage);
  EXPECT_EQ(model.CellInt(ComponentsCol::Favourite, 0), kNormalImage);
  EXPECT_EQ(view.indexFor(ComponentsCol::Favourite, 1).data(Qt::EditRole).toInt(), kFavouriteImage);
  // The position survives sorting, clearing and refilling.
  model.SortByColumn(ComponentsCol::Name, true);
  // Sorting, clearing and refilling all leave the header's visual order in place.
  model.ClearRows();
  model.AddRow();
  EXPECT_EQ(view.columnPosition(ComponentsCol::Favourite), 2);
}

// Group columns added later are appended at the end, so the moved favourite keeps position 1 and
// the name stays at 2.
TEST(GridViewColumns, RunTimeColumnsKeepTheMovedFavourite) {
  TGridModel m;
  SetupWaterGrid(m);
  TNextGrid v;
  v.setGridModel(&m);
  v.moveColumnToPosition(WaterCol::Favourite, WaterCol::FavouritePosition);
  for (const char* g : {"N", "P", "K"}) AddGroupNumberColumn(m, g);
  EXPECT_EQ(v.columnPosition(WaterCol::Favourite), 1);
  EXPECT_EQ(v.columnPosition(WaterCol::Name), 2);
  EXPECT_EQ(v.columnPosition(5), 5);
  // A new run-time column gets a width of 40, scaled to the view's font.
  EXPECT_EQ(v.header()->sectionSize(5), ScaledGridWidth(40, v.font()));
  // Removing column 5 before column 4 keeps the second index pointing at the column meant.
  m.RemoveColumn(5);
  m.RemoveColumn(4);
  EXPECT_EQ(v.columnPosition(WaterCol::Favourite), 1);
  // Hidden columns follow the model.
  TGridModel c;
  SetupComponentsGrid(c);
  // Switching the model applies the new model's hidden columns, and later visibility changes in
  // the model reach the view at once.
  v.setGridModel(&c);
  EXPECT_TRUE(v.isColumnHidden(ComponentsCol::SearchHit));
  EXPECT_TRUE(v.isColumnHidden(ComponentsCol::SearchNo));
  EXPECT_FALSE(v.isColumnHidden(ComponentsCol::Dose));
  c.SetColumnVisible(ComponentsCol::Dose, false);
  EXPECT_TRUE(v.isColumnHidden(ComponentsCol::Dose));
}

TEST(GridViewColumns, WidthsScaleWithTheFontAndThenFitCaptionsAndCells) {
  // The solutions' columns without a filling name: №, name 230, type 130,
  // components 80, elements 70, id hidden.
  TGridModel stuffs;
  SetupStuffsGrid(stuffs);
  TGridModel m;
  // Each column is copied with Fill off, so no column takes the spare width by filling; only the
  // last-section stretch can.
  for (int col = 0; col < stuffs.ColumnCount(); ++col) {
    TGridColumn column = stuffs.Column(col);
    column.Fill = false;
    m.AddColumn(column);
  }
  TNextGrid v;
  v.setGridModel(&m);
  v.resize(1000, 300);
  v.show();
  QApplication::processEvents();
  const QHeaderView* h = v.header();
  // No rows yet: the given widths, scaled to the font; no caption cut.
  EXPECT_EQ(h->sectionSize(StuffsCol::Name), ScaledGridWidth(230, v.font()));
  // No header caption is cut: each section is at least as wide as its header's size hint.
  for (int col : {StuffsCol::No, StuffsCol::Name, StuffsCol::Type, StuffsCol::Components})
    EXPECT_GE(h->sectionSize(col), h->sectionSizeHint(col)) << col;

  const QString longName = QString("Раствор Хогланда 2 (стоки 1 M, Hoagland No. 2) ").repeated(4);
  const QFontMetrics fm(v.font());
  auto add = [&m](const QString& name, const QString& type) {
    const int r = m.AddRow();
    m.SetCellText(StuffsCol::Name, r, name);
    m.SetCellText(StuffsCol::Type, r, type);
    return r;
  };
  add("Салат", "Зелень");
  add("Огурцы, рост", "Огурцы и кабачки плодоношение");
  // Once rows exist, a width follows its content rather than the given width. Name becomes the
  // larger of its caption hint and the widest name plus kGridCellPadding.
  QApplication::processEvents();  // the view fits once the changes are in
  // Type fits its widest text, "Огурцы и кабачки плодоношение", plus the cell padding.
  EXPECT_EQ(h->sectionSize(StuffsCol::Type), fm.horizontalAdvance("Огурцы и кабачки плодоношение") + kGridCellPadding);
  EXPECT_EQ(h->sectionSize(StuffsCol::Name), std::max(h->sectionSizeHint(StuffsCol::Name),
                                                      fm.horizontalAdvance("Огурцы, рост") + kGridCellPadding));
  // A very long text is cut beyond a limit rather than taking the table.
  const int r = add(longName, "");
  QApplication::processEvents();
  // The name column stops growing below the text's full width but stays at least 50 average
  // character widths wide.
  EXPECT_LT(h->sectionSize(StuffsCol::Name), fm.horizontalAdvance(longName));
  EXPECT_GE(h->sectionSize(StuffsCol::Name), 50 * fm.averageCharWidth());
  // Deleting the long row makes the columns fit again, so Type returns to the width of its widest
  // remaining text.
  m.DeleteRow(r);
  QApplication::processEvents();
  EXPECT_EQ(h->sectionSize(StuffsCol::Type), fm.horizontalAdvance("Огурцы и кабачки плодоношение") + kGridCellPadding);

  // A left-aligned last column takes the spare width; right-aligned numbers
  // stay beside their caption.
  EXPECT_TRUE(h->stretchLastSection());
  // With stretching on, the last visible column, Elements, ends exactly at the viewport's right
  // edge.
  EXPECT_EQ(h->sectionPosition(StuffsCol::Elements) + h->sectionSize(StuffsCol::Elements), v.viewport()->width());
  // Right-aligning the last column turns stretching off. Hiding that column turns stretching back
  // on.
  m.SetColumnAlignment(StuffsCol::Elements, Qt::AlignRight | Qt::AlignVCenter);
  QApplication::processEvents();
  EXPECT_FALSE(h->stretchLastSection());
  m.SetColumnVisible(StuffsCol::Elements, false);
  QApplication::processEvents();
  EXPECT_TRUE(h->stretchLastSection());
}

// The components table: the name takes the width the other columns leave
// and follows the view's width; the check box column is captioned short.
TEST(GridViewColumns, TheNameTakesTheWidthLeftAndShowsACutNameWholeAsAToolTip) {
  TGridModel m;
  SetupComponentsGrid(m);
  TNextGrid v;
  v.setGridModel(&m);
  v.resize(520, 300);
  v.show();
  const QString longName = QString::fromUtf8("Кальциевая селитра гранулированная, мешок 25 кг, для теплицы");
  // The assertion keeps the fixture honest: the name must be long enough to be cut at 520 pixels.
  ASSERT_EQ(longName.size(), 60);
  const QString longBrand = QString::fromUtf8("Буйские удобрения, завод минеральных удобрений, Костромская");
  for (const QString& name : {longName, QString::fromUtf8("Бор")}) {
    const int r = m.AddRow();
    // Only row 0 gets the long brand, so row 1 shows that a short text gets no tool tip.
    m.SetCellText(ComponentsCol::Brand, r, r == 0 ? longBrand : QString::fromUtf8("Yara"));
    m.SetCellText(ComponentsCol::Name, r, name);
    m.SetCellText(ComponentsCol::Elements, r, QString::number(2));
    m.SetCellFloat(ComponentsCol::Dose, r, 0.3062144);
  }
  QApplication::processEvents();
  const QHeaderView* h = v.header();
  const QFontMetrics fm(v.font());
  auto rightEdge = [h](int col) { return h->sectionPosition(col) + h->sectionSize(col); };
  // Takes the largest right edge over the visible sections, so it does not depend on the visual
  // order.
  auto lastEdge = [&] {
    int edge = 0;
    for (int col = 0; col < m.ColumnCount(); ++col)
      if (!h->isSectionHidden(col)) edge = std::max(edge, rightEdge(col));
    return edge;
  };
  // Checks that each visible column lies within the viewport and that no caption is narrower than
  // its header's size hint.
  auto expectAllInSight = [&](const char* when) {
    for (int col = 0; col < m.ColumnCount(); ++col) {
      if (h->isSectionHidden(col)) continue;
      EXPECT_LE(rightEdge(col), v.viewport()->width()) << when << ", column " << col;
      EXPECT_GE(h->sectionSize(col), h->sectionSizeHint(col)) << when << ", caption of column " << col;
    }
  };
  expectAllInSight("520 pixels");
  // Here the name column fills the spare width instead of the last section being stretched.
  EXPECT_FALSE(h->stretchLastSection());
  EXPECT_EQ(lastEdge(), v.viewport()->width()) << "the name fills the width left";
  EXPECT_LT(h->sectionSize(ComponentsCol::Name), fm.horizontalAdvance(longName));
  EXPECT_LT(h->sectionSize(ComponentsCol::Brand), fm.horizontalAdvance(longBrand));
  // "Использовать" is a check box: a short caption, its tool tip the whole one.
  EXPECT_EQ(h->model()->headerData(ComponentsCol::Use, Qt::Horizontal).toString(), QString::fromUtf8("Исп."));
  EXPECT_EQ(h->model()->headerData(ComponentsCol::Use, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QString::fromUtf8("Использовать"));
  EXPECT_LT(h->sectionSize(ComponentsCol::Use), fm.horizontalAdvance(QString::fromUtf8("Использовать")));
  // Only the header data is shortened; the column keeps its full caption.
  EXPECT_EQ(m.Column(ComponentsCol::Use).Caption, QString::fromUtf8("Использовать")) << "the table keeps its caption";

  // Wider: only the name grows.
  const int name = h->sectionSize(ComponentsCol::Name), dose = h->sectionSize(ComponentsCol::Dose);
  v.resize(620, 300);
  QApplication::processEvents();
  EXPECT_EQ(h->sectionSize(ComponentsCol::Name), name + 100);
  EXPECT_EQ(h->sectionSize(ComponentsCol::Dose), dose);
  expectAllInSight("620 pixels");
  // Too narrow for all: the name keeps its caption whole, and the table scrolls.
  v.resize(200, 300);
  QApplication::processEvents();
  // Below the width all columns need, the name shrinks only down to its caption's hint, and the
  // table scrolls instead.
  EXPECT_GE(h->sectionSize(ComponentsCol::Name), h->sectionSizeHint(ComponentsCol::Name));

  // A cut name shows whole as the tool tip of its cell; a whole one shows none.
  v.resize(520, 300);
  QApplication::processEvents();
  // Hides any tip and waits until it is gone, so a tip from an earlier call cannot be read as a
  // result. Then sends a tool-tip help event at the cell's centre and returns the shown text, or
  // an empty string if no tip appears.
  auto tipOver = [&v](int col, int row) {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QRect cell = v.visualRect(v.indexFor(col, row));
    const QPoint at = cell.center();
    QHelpEvent help(QEvent::ToolTip, at, v.viewport()->mapToGlobal(at));
    QApplication::sendEvent(v.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipOver(ComponentsCol::Name, 0), longName);
  EXPECT_EQ(tipOver(ComponentsCol::Brand, 0), longBrand);
  // Row 1's name, Бор, fits its cell, and the dose is not cut, so neither gets a tip.
  EXPECT_EQ(tipOver(ComponentsCol::Name, 1), QString());
  EXPECT_EQ(tipOver(ComponentsCol::Dose, 0), QString());
  QToolTip::hideText();
}

// Hiding a row in the model hides it in the view. The hidden state stays with that row when a sort
// moves it.
TEST_F(ComponentView, HiddenRowsAreHiddenInTheView) {
  model.SetRowHidden(1, true);
  EXPECT_TRUE(view.isRowHidden(1, QModelIndex()));
  EXPECT_FALSE(view.isRowHidden(0, QModelIndex()));
  // Column 0 numbers visible rows, so flat row 2 shows "2" because row 1 is hidden.
  EXPECT_EQ(view.indexFor(0, 2).data().toString(), "2");  // row numbers skip the hidden row
  model.SortByColumn(ComponentsCol::Name, true);  // Азотная (hidden), Бор, Кальциевая
  EXPECT_TRUE(view.isRowHidden(0, QModelIndex()));
  EXPECT_FALSE(view.isRowHidden(1, QModelIndex()));
  model.SetRowHidden(0, false);
  EXPECT_FALSE(view.isRowHidden(0, QModelIndex()));
}

// A header click sorts the model itself and emits afterSort with the logical column; Name is
// column 3 here.
TEST_F(ComponentView, HeaderClickSortsTheModelAndReportsIt) {
  UserSignals s(view);
  ClickHeader(ComponentsCol::Name);
  EXPECT_EQ(Names(), (QStringList{"Азотная кислота", "Бор", "Кальциевая селитра"}));
  EXPECT_EQ(s.log, std::vector<QString>{"sorted(3)"});
  ClickHeader(ComponentsCol::Name);  // second click reverses
  EXPECT_EQ(Names(), (QStringList{"Кальциевая селитра", "Бор", "Азотная кислота"}));
  // Sorting by dose ascending (0.5, 1.5, 2.5) brings back the first order, with each click logged
  // once.
  ClickHeader(ComponentsCol::Dose);
  EXPECT_EQ(Names(), (QStringList{"Кальциевая селитра", "Азотная кислота", "Бор"}));
  EXPECT_EQ(s.log.size(), 3u);
}

// The model is sorted descending first. An unchanged order and an empty log then show that a click
// on the row number header neither sorts nor emits a signal.
TEST_F(ComponentView, RowNumberHeaderDoesNotSort) {
  model.SortByColumn(ComponentsCol::Name, false);
  const QStringList before = Names();
  UserSignals s(view);
  ClickHeader(ComponentsCol::No);
  EXPECT_EQ(Names(), before);
  EXPECT_TRUE(s.log.empty());
}

TEST_F(ComponentView, SelectedRowIsPaintedInTheSelectionColour) {
  // The callback colours rows by parity: odd rows 0xEAEAEA, even rows 0xF4F4F4. The selected row
  // overrides it.
  view.setCellColoring([](int, int row) -> std::optional<TColor> { return row % 2 ? 0xEAEAEA : 0xF4F4F4; });
  model.SetSelectedRow(1);
  view.clearFocus();
  QApplication::processEvents();
  ASSERT_FALSE(view.hasFocus());
  // Without focus, selected row 1 gets 0xC0C0C0 instead of its own 0xEAEAEA.
  EXPECT_EQ(view.cellBackground(ComponentsCol::Name, 1), ColorToQColor(0xC0C0C0));
  EXPECT_EQ(view.cellBackground(ComponentsCol::Name, 0), ColorToQColor(0xF4F4F4));
  EXPECT_EQ(view.cellBackground(ComponentsCol::Name, 2), ColorToQColor(0xF4F4F4));
  // What is really painted: an empty part of a cell in each row.
  auto probe = [this](int row) {
    const QRect r = view.visualRect(view.indexFor(ComponentsCol::Elements, row));
    return Pixel(view.viewport(), QPoint(r.right() - 4, r.center().y()));
  };
  EXPECT_EQ(probe(0), ColorToQColor(0xF4F4F4));
  EXPECT_EQ(probe(1), ColorToQColor(0xC0C0C0));
  // Rows are 18 pixels high and the header 21 pixels at the default font.
  EXPECT_EQ(view.visualRect(view.indexFor(1, 0)).height(), 18);
  EXPECT_EQ(view.header()->height(), 21);

  // The window is activated first because a widget only reports focus in the active window. With
  // focus, the selected row turns 0xF9C9B7 while the others keep their colour.
  view.activateWindow();
  view.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(view.hasFocus());
  EXPECT_EQ(view.cellBackground(ComponentsCol::Name, 1), ColorToQColor(0xF9C9B7));
  EXPECT_EQ(probe(1), ColorToQColor(0xF9C9B7));
  EXPECT_EQ(probe(2), ColorToQColor(0xF4F4F4));
}

// Changes made through the model, including a selection, a sort, a move, an add and a delete, emit
// none of the user signals.
TEST_F(ComponentView, CodeChangesRaiseNoUserSignals) {
  UserSignals s(view);
  model.SetCellFloat(ComponentsCol::Dose, 0, 2);
  model.SetCellBool(ComponentsCol::Use, 0, true);
  model.SetSelectedRow(2);
  model.SortByColumn(ComponentsCol::Name, true);
  model.MoveRow(0, 1);
  model.AddRow();
  model.DeleteRow(3);
  QApplication::processEvents();
  EXPECT_TRUE(s.log.empty());
  // The view's current row must follow the model's selection through the sort, move and delete; an
  // invalid index counts as -1.
  EXPECT_EQ(view.currentIndex().isValid() ? view.itemModel()->flatRow(view.currentIndex()) : -1,
            model.SelectedRow());
}

TEST_F(ComponentView, UserEditsRaiseTheirSignalsInOrder) {
  UserSignals s(view);
  TGridItemModel* items = view.itemModel();
  const QModelIndex dose = view.indexFor(ComponentsCol::Dose, 0);
  // Text with a decimal comma is parsed: "1,5" is stored as 1.5 and logged as edited, then
  // changed, then afterEdit.
  EXPECT_TRUE(items->setData(dose, QStringLiteral("1,5")));
  EXPECT_EQ(model.CellFloat(ComponentsCol::Dose, 0), 1.5);
  EXPECT_EQ(s.log, (std::vector<QString>{"edited(5,0,1,5)", "changed(5,0)", "afterEdit(5,0)"}));
  s.log.clear();
  // Writing the same value again still reports the edit and afterEdit but not changed.
  EXPECT_TRUE(items->setData(dose, 1.5));  // same value: no change reported
  EXPECT_EQ(s.log, (std::vector<QString>{"edited(5,0,1,5)", "afterEdit(5,0)"}));
  s.log.clear();
  // Text that is not a number makes setData return false, keeps the stored value and logs nothing,
  // not even edited.
  EXPECT_FALSE(items->setData(dose, QStringLiteral("abc")));  // refused
  EXPECT_EQ(model.CellFloat(ComponentsCol::Dose, 0), 1.5);
  EXPECT_TRUE(s.log.empty());
}

// Clicking the check box in column 1 selects the row, toggles the box, then reports the click, in
// that order.
TEST_F(ComponentView, ClickingTheUseBoxTogglesItAsTheUser) {
  UserSignals s(view);
  ClickCell(ComponentsCol::Use, 2);
  EXPECT_TRUE(model.CellBool(ComponentsCol::Use, 2));
  EXPECT_EQ(model.SelectedRow(), 2);
  EXPECT_EQ(s.log, (std::vector<QString>{"selected(1,2)", "changed(1,2)", "clicked(1,2)"}));
  s.log.clear();
  // Clicking a plain cell only selects. No change is reported, and row 0's box stays unset.
  ClickCell(ComponentsCol::Name, 0);
  EXPECT_EQ(model.SelectedRow(), 0);
  EXPECT_EQ(s.log, (std::vector<QString>{"selected(3,0)", "clicked(3,0)"}));
  EXPECT_FALSE(model.CellBool(ComponentsCol::Use, 0));
}

TEST_F(ComponentView, NumberEditorRefusesTextThatIsNotANumber) {
  UserSignals s(view);
  TGridDelegate* d = view.gridDelegate();
  const QModelIndex dose = view.indexFor(ComponentsCol::Dose, 0);  // holds 0,5
  // A dose cell gets a TNumberEditor with a step of 0.1, and it shows the stored 0.5 as "0,5".
  QWidget* w = d->createEditor(view.viewport(), QStyleOptionViewItem(), dose);
  auto* e = qobject_cast<TNumberEditor*>(w);
  ASSERT_NE(e, nullptr);
  EXPECT_DOUBLE_EQ(e->singleStep(), 0.1);
  d->setEditorData(e, dose);
  EXPECT_EQ(e->editText(), "0,5");

  QString text = "abc";
  int pos = 0;
  EXPECT_EQ(e->validate(text, pos), QValidator::Invalid);
  // Empty text, a lone sign or an unfinished exponent count as Intermediate, so typing can go on
  // toward a number.
  for (QString partial : {"", "-", "2e", "1,5e-"}) EXPECT_EQ(e->validate(partial, pos), QValidator::Intermediate);
  text = "1,5";
  EXPECT_EQ(e->validate(text, pos), QValidator::Acceptable);

  // Writing unparsable text back leaves the model at 0.5 and emits nothing.
  e->setEditText("abc");
  d->setModelData(e, view.itemModel(), dose);
  EXPECT_EQ(model.CellFloat(ComponentsCol::Dose, 0), 0.5);
  EXPECT_TRUE(s.log.empty());

  e->setEditText("1,5");
  d->setModelData(e, view.itemModel(), dose);
  EXPECT_EQ(model.CellFloat(ComponentsCol::Dose, 0), 1.5);
  // The stored value is shown with a decimal comma as well.
  EXPECT_EQ(model.CellText(ComponentsCol::Dose, 0), "1,5");
  EXPECT_EQ(s.log, (std::vector<QString>{"edited(5,0,1,5)", "changed(5,0)", "afterEdit(5,0)"}));
  // Opening and closing the editor on a value with more decimals than it
  // shows leaves the value as it was.
  s.log.clear();
  // 0.1 + 0.2 is not exactly 0.3 as a double. The editor shows "0,3", but writing that unchanged
  // text back keeps the exact stored sum and reports no change: only edited and afterEdit are
  // logged.
  model.SetCellFloat(ComponentsCol::Dose, 0, 0.1 + 0.2);
  d->setEditorData(e, dose);
  EXPECT_EQ(e->editText(), "0,3");
  d->setModelData(e, view.itemModel(), dose);
  EXPECT_EQ(model.CellFloat(ComponentsCol::Dose, 0), 0.1 + 0.2);
  EXPECT_EQ(s.log, (std::vector<QString>{"edited(5,0,0,3)", "afterEdit(5,0)"}));
  // The editor was given the viewport as parent; deleting it here removes it at once.
  delete w;

  // Columns that are not editable get no editor.
  EXPECT_EQ(d->createEditor(view.viewport(), QStyleOptionViewItem(), view.indexFor(ComponentsCol::Name, 0)),
            nullptr);
}

TEST(GridViewRows, UserDragMovesRowsWhereTheTableAllowsIt) {
  TGridModel m;
  SetupElementsGrid(m);
  for (const char* s : {"N", "P", "K"}) m.SetCellText(ElementsCol::Name, m.AddRow(), s);
  TNextGrid v;
  v.setGridModel(&m);
  UserSignals s(v);
  // Moving row 2 to row 0 gives K, N, P and emits moved with the source and destination rows.
  EXPECT_TRUE(v.userMoveRow(2, 0));
  EXPECT_EQ(m.CellText(ElementsCol::Name, 0), "K");
  EXPECT_EQ(m.CellText(ElementsCol::Name, 1), "N");
  EXPECT_EQ(s.log, std::vector<QString>{"moved(2,0)"});

  // Drop points: upper and lower half of a row, and below the last row.
  v.resize(400, 300);
  v.show();
  QApplication::processEvents();
  // Picks a point 2 pixels inside the top or the bottom of a row's name cell.
  auto at = [&v](int row, bool lower) {
    const QRect r = v.visualRect(v.indexFor(ElementsCol::Name, row));
    return QPoint(r.center().x(), lower ? r.bottom() - 2 : r.top() + 2);
  };
  // dropTargetRow takes a point and the dragged row and returns the row index it will get.
  // Dragging row 0 into the upper half of row 2 means "before row 2", which is index 1 once row 0
  // has left. The lower half of row 2 gives 2. A point below the last row also gives 2.
  EXPECT_EQ(v.dropTargetRow(at(0, false), 2), 0);
  EXPECT_EQ(v.dropTargetRow(at(0, true), 2), 1);
  EXPECT_EQ(v.dropTargetRow(at(2, true), 0), 2);
  EXPECT_EQ(v.dropTargetRow(at(2, false), 0), 1);
  EXPECT_EQ(v.dropTargetRow(QPoint(10, 250), 0), 2);

  TGridModel fixed;
  SetupViewComponentsGrid(fixed);
  fixed.AddRow();
  fixed.AddRow();
  v.setGridModel(&fixed);
  // In a table that does not allow moving rows, the move is refused and no drop point has a
  // target, shown by -1.
  EXPECT_FALSE(v.userMoveRow(1, 0));
  EXPECT_EQ(v.dropTargetRow(QPoint(10, 5), 1), -1);
}

// Flat rows: group 0 with child 1, group 2 with child 3. The tree is drawn in the Element column.
TEST(GridViewRows, TreeExpansionFollowsTheModelBothWays) {
  TGridModel m;
  SetupSystemElementsGrid(m);
  const int n = m.AddRow();
  m.AddChildRow(n);
  const int k = m.AddRow();
  m.AddChildRow(k);
  TNextGrid v;
  v.setGridModel(&m);
  EXPECT_EQ(v.treePosition(), SystemElementsCol::Element);
  EXPECT_FALSE(v.isExpanded(v.indexFor(0, 0)));
  m.SetRowExpanded(0, true);
  EXPECT_TRUE(v.isExpanded(v.indexFor(0, 0)));
  // Expanding in the view is written back to the model's row.
  v.expand(v.indexFor(0, 2));
  EXPECT_TRUE(m.RowExpanded(2));
  // Hiding child row 1 hides it at position 0 under its parent's index.
  m.SetRowHidden(1, true);
  EXPECT_TRUE(v.isRowHidden(0, v.indexFor(0, 0)));
  // After a sort the states are applied again to the rows that hold them.
  m.SetCellText(SystemElementsCol::Element, 0, "N");
  m.SetCellText(SystemElementsCol::Element, 2, "K");
  // Sorting ascending puts K's group at flat row 0 and N's at row 2. Both stay expanded, and the
  // hidden child moves with N.
  m.SortByColumn(SystemElementsCol::Element, true);
  EXPECT_TRUE(v.isExpanded(v.indexFor(0, 0)));  // K
  EXPECT_TRUE(v.isExpanded(v.indexFor(0, 2)));  // N
  EXPECT_TRUE(v.isRowHidden(0, v.indexFor(0, 2)));
}

// A long random series of changes on a shown tree: after each step the Qt
// tree, the hidden rows and the expanded rows agree with the grid model.
TEST(GridViewRows, RandomChangesKeepTheViewInStepWithTheModel) {
  TGridModel m;
  SetupSystemElementsGrid(m);
  TNextGrid v;
  v.setGridModel(&m);
  v.resize(400, 300);
  v.show();
  TGridItemModel* items = v.itemModel();
  // The fixed seed makes the 600 steps the same on every run.
  std::mt19937 rng(12345);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int counter = 0;
  for (int step = 0; step < 600; ++step) {
    const int n = m.RowCount();
    // Ops 0 to 9 each have one chance in 11. Op 10 clears all rows only one time in 8.
    const int op = pick(11);
    switch (op) {
      case 0:
      case 1:
        // Top-level names are drawn from 0 to 49, so sorts meet equal keys. Child names count up.
        m.SetCellText(SystemElementsCol::Element, m.AddRow(), QString::number(pick(50)));
        break;
      case 2:
      case 3:
        if (n > 0) m.SetCellText(SystemElementsCol::Element, m.AddChildRow(pick(n)), QString::number(++counter));
        break;
      case 4:
        if (n > 0) m.DeleteRow(pick(n));
        break;
      case 5:
        m.SortByColumn(SystemElementsCol::Element, pick(2) == 0);
        break;
      case 6:
        if (n > 0) m.SetRowHidden(pick(n), pick(2) == 0);
        break;
      case 7:
        if (n > 0) m.SetRowExpanded(pick(n), pick(2) == 0);
        break;
      case 8:
        // pick(n + 1) - 1 ranges from -1 to n - 1, so clearing the selection is tried as well.
        m.SetSelectedRow(pick(n + 1) - 1);
        break;
      case 9:
        if (n > 1) {
          const int a = pick(n), b = pick(n);
          // Only rows with the same parent are moved.
          if (m.RowParent(a) == m.RowParent(b)) m.MoveRow(a, b);
        }
        break;
      default:
        if (pick(8) == 0) m.ClearRows();
        break;
    }
    // Events are processed only every 25 steps, so the checks also run while queued view updates
    // are still pending.
    if (step % 25 == 0) QApplication::processEvents();
    // For each flat row, checks the mapping both ways: the flat row, its parent's flat row,
    // rebuilding the index from its parent, the hidden state, and the expanded state for rows that
    // have children.
    for (int r = 0; r < m.RowCount(); ++r) {
      const QModelIndex i = v.indexFor(0, r);
      ASSERT_EQ(items->flatRow(i), r) << step;
      const int p = m.RowParent(r);
      ASSERT_EQ(items->flatRow(i.parent()), p) << step;
      ASSERT_EQ(items->index(i.row(), 0, i.parent()), i) << step;
      ASSERT_EQ(v.isRowHidden(i.row(), i.parent()), m.RowHidden(r)) << step;
      if (m.RowHasChildren(r)) {
        ASSERT_EQ(v.isExpanded(i), m.RowExpanded(r)) << step;
      }
    }
    const int sel = m.SelectedRow();
    ASSERT_EQ(sel < 0 ? -1 : items->flatRow(v.currentIndex()), sel) << step;
  }
}

// Cell values index the image list from 0. Value 1 draws the second icon, red; value 9 lies
// outside the two-icon list and must draw neither colour.
TEST(GridViewPaint, ImagesOutsideTheListDrawNothing) {
  TGridModel m;
  SetupWaterGrid(m);
  m.SetCellInt(WaterCol::Favourite, m.AddRow(), 1);
  m.SetCellInt(WaterCol::Favourite, m.AddRow(), 9);
  TNextGrid v;
  v.setGridModel(&m);
  QPixmap red(16, 16), blue(16, 16);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  v.setImageList({QIcon(blue), QIcon(red)});
  v.resize(400, 200);
  v.show();
  QApplication::processEvents();
  auto centre = [&v](int row) { return v.visualRect(v.indexFor(WaterCol::Favourite, row)).center(); };
  const QImage img = v.viewport()->grab().toImage();
  auto reddish = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  auto bluish = [](const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
  EXPECT_TRUE(reddish(img.pixelColor(centre(0)))) << img.pixelColor(centre(0)).name().toStdString();
  EXPECT_FALSE(reddish(img.pixelColor(centre(1))));
  EXPECT_FALSE(bluish(img.pixelColor(centre(1))));
}

}  // namespace
