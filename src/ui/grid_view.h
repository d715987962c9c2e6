#pragma once
// The grid widget of the program: a tree view bound to one TGridModel.
//
// The view follows the model (rows, columns, hidden rows, expanded rows, the
// selected row) and reports only what the user does: clicking, selecting,
// editing, sorting by a header click and dragging a row. Changes made by code
// through the model raise none of these signals.
//
// Column widths: the model's widths are scaled to the view's font. Once the
// table holds rows, each column is as wide as its caption and its widest
// shown cell (up to a limit), fitted again after the rows or their texts
// change; the texts the column reserves count as shown cells. A width the
// user drags stays, and is kept in the model. A filling column (the name of
// a table) takes the width the others leave, at least its caption and a few
// letters (a tree column: its texts whole), and follows the view's width;
// its long texts are cut with "…" and show whole as tool tips. Without one,
// the last visible column takes the spare width.
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTreeView>
#include <functional>
#include <optional>

#include "model/unt_colors.h"
#include "ui/grid_view_base.h"

class QMenu;
class TGridModel;
class TGridItemModel;
class TGridDelegate;

// Header of a fixed height.
class TGridHeader : public QHeaderView {
  Q_OBJECT

 public:
  static constexpr int kHeight = 21;
  explicit TGridHeader(QWidget* parent = nullptr);
  QSize sizeHint() const override;
};

class TNextGrid : public TGridViewBase<QTreeView> {
  Q_OBJECT

 public:
  using CellColoring = std::function<std::optional<TColor>(int col, int row)>;

  static constexpr TColor kSelectionColor = 0xF9C9B7;          // with focus
  static constexpr TColor kSelectionColorNoFocus = 0xC0C0C0;   // without focus

  explicit TNextGrid(QWidget* parent = nullptr);
  ~TNextGrid() override;

  void setGridModel(TGridModel* model);
  TGridModel* gridModel() const { return m_grid; }
  TGridItemModel* itemModel() const { return m_items; }
  TGridDelegate* gridDelegate() const { return m_delegate; }

  // The 16-pixel image list of the image columns.
  void setImageList(const QList<QIcon>& icons);
  const QList<QIcon>& imageList() const { return m_images; }

  // Background of a cell that is not in the selected row; nullopt leaves it
  // to the column's colour or the plain background.
  void setCellColoring(CellColoring coloring);
  // The background the cell is painted with, nullopt for the plain one.
  std::optional<QColor> cellBackground(int col, int row) const;

  // Display position of a column; code keeps addressing it by its index.
  void moveColumnToPosition(int col, int pos);
  int columnPosition(int col) const;

  void setContextMenu(QMenu* menu);
  QMenu* contextMenu() const;

  QModelIndex indexFor(int col, int row) const;

  // Fits the columns to their captions and cells now (the view also does
  // it by itself once the events of a change are processed).
  void fitColumnsToContents();
  // The width column `col` is given: its caption and cells, or the model's
  // width scaled to the font while the table has no shown rows (beside a
  // filling column, its caption); for the filling column, the width the
  // others leave in the viewport, at least its least width.
  int columnFitWidth(int col) const;
  // Total width of the visible columns as fitted, the stretched last one
  // counted at its fitted width and the filling one at its least width; for
  // a table without shown rows, the width of its captions.
  int fittedColumnsWidth() const;
  // The visible column that takes the width the others leave; -1 for none.
  int fillColumn() const;

  // What a header click does: sort by the column (the second click on the
  // same column reverses) and report afterSort. Row-number and non-sortable
  // columns do nothing.
  void userSortByColumn(int col);
  // What a row drop does, when the table lets rows be dragged.
  bool userMoveRow(int from, int to);
  // Where row `from` ends up when dropped at a viewport point: before the row
  // under the point in its upper half, after it in its lower half, last below
  // all rows; -1 when rows cannot be dropped.
  int dropTargetRow(const QPoint& pos, int from) const;

 signals:
  void cellSelected(int col, int row);
  void cellClicked(int col, int row);
  void cellChanged(int col, int row);
  void cellEdited(int col, int row, const QString& text);
  void afterEdit(int col, int row);
  void afterSort(int col);
  void rowMoved(int from, int to);
  // The columns were fitted to their contents (by code or by the view).
  void columnsFitted();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void mousePressEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleFit();
  int contentWidth(int col) const;
  int fillLeastWidth(int col) const;
  int fittedWidth(int col) const;
  void applyFillWidth();
  bool hasShownRows() const;
  void syncAll();
  void applyColumn(int col);
  void applyAllColumns();
  void applyRowHidden(int row);
  void applyExpanded(int row);
  void applyRowStates();
  void applySelection();
  void applyTreeMode();
  void updateSelectionPalette() override;
  int currentColumnOr(int fallback) const;

  QPointer<TGridModel> m_grid;
  TGridItemModel* m_items = nullptr;
  TGridDelegate* m_delegate = nullptr;
  QList<QIcon> m_images;
  CellColoring m_coloring;
  QPointer<QMenu> m_menu;
  int m_sortColumn = -1;
  bool m_sortAscending = true;
  int m_syncing = 0;
  bool m_focusedLook = false;
  bool m_fitPending = false;
  int m_fillLeast = 0;  // the least width of the filling column, as last fitted
  QHash<int, int> m_userWidths;  // column -> the width the user dragged it to
  QList<QMetaObject::Connection> m_connections;
};
