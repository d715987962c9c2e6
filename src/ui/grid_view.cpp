/*
 * TNextGrid shows a TGridModel in a QTreeView through a TGridItemModel adapter. It copies the
 * model's columns, hidden rows, expansion and selected row into the view, and writes the user's
 * sorts, resizes, expansions, selections and row drags back to the model. Writes made while
 * m_syncing is held by a TCountScope are the view's own, and the handlers that react to Qt or
 * model signals skip them so nothing echoes back. Column widths are refitted later through
 * scheduleFit, which queues at most one fit at a time. TGridHeader is the horizontal header with
 * its height fixed at kHeight.
 */
#include "ui/grid_view.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>

#include "grid/grid_model.h"
#include "ui/grid_delegates.h"
#include "ui/grid_item_model.h"

// ---------------------------------------------------------------- header

TGridHeader::TGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

// Keeps the base class's width but replaces the style's height.
QSize TGridHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  s.setHeight(kHeight);
  return s;
}

// ---------------------------------------------------------------- view

namespace {

// The last visible section while it takes the spare width (its size follows
// the view's, not the user's hand).
bool IsStretchedSection(const QHeaderView* h, int col) {
  if (!h->stretchLastSection()) return false;
  for (int v = h->count() - 1; v >= 0; --v)
    if (!h->isSectionHidden(h->logicalIndex(v))) return h->logicalIndex(v) == col;
  return false;
}

}  // namespace

TNextGrid::TNextGrid(QWidget* parent) : TGridViewBase<QTreeView>(parent) {
  // The header is installed before SetUpGridHeader so the settings land on the header the view
  // actually uses.
  auto* h = new TGridHeader(this);
  setHeader(h);
  SetUpGridHeader(h);

  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(false);  // no focus frame over the selection colour
  // Tree decoration stays off until applyTreeMode finds a tree column.
  setRootIsDecorated(false);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setDropIndicatorShown(true);
  // Drag and drop is off here; mousePressEvent turns it on for each press only when the model
  // allows it.
  setDragDropMode(QAbstractItemView::NoDragDrop);

  m_delegate = new TGridDelegate(this);
  setItemDelegate(m_delegate);

  connect(h, &QHeaderView::sectionClicked, this, &TNextGrid::userSortByColumn);
  // Only a resize made with a mouse button held counts as the user's; resizes during syncing, of
  // hidden, stretched or filling columns are not stored.
  connect(h, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
    // Widths the user drags stay, and are kept in the model (in its units).
    if (m_syncing || !m_grid || size <= 0 || col >= m_grid->ColumnCount() || header()->isSectionHidden(col) ||
        QApplication::mouseButtons() == Qt::NoButton || IsStretchedSection(header(), col) || col == fillColumn())
      return;
    {
      const TCountScope c(m_syncing);
      m_userWidths[col] = size;
      // The model keeps unscaled units: a dragged size of 120 at scale 1.2 is stored as 100.
      m_grid->SetColumnWidth(col, qRound(size / GridWidthScale(font())));
    }
    // Lets the filling column take up or give back the width the drag changed.
    applyFillWidth();
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    // flatRow gives -1 for an index that is not valid in this adapter, and then no signal is sent.
    const int row = m_items ? m_items->flatRow(index) : -1;
    if (row >= 0) emit cellClicked(index.column(), row);
  });
  auto expansion = [this](const QModelIndex& index, bool expanded) {
    const int row = m_items ? m_items->flatRow(index) : -1;
    // Expansion changes made by applyExpanded itself arrive while syncing and are not written back
    // to the model.
    if (m_syncing || row < 0) return;
    const TCountScope c(m_syncing);
    m_grid->SetRowExpanded(row, expanded);
  };
  connect(this, &QTreeView::expanded, this, [expansion](const QModelIndex& i) { expansion(i, true); });
  connect(this, &QTreeView::collapsed, this, [expansion](const QModelIndex& i) { expansion(i, false); });
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The request gives viewport coordinates; popup needs global ones.
    if (m_menu) m_menu->popup(viewport()->mapToGlobal(pos));
  });
  updateSelectionPalette();
}

TNextGrid::~TNextGrid() {
  for (const auto& c : m_connections) disconnect(c);
}

void TNextGrid::setGridModel(TGridModel* model) {
  // Connections to the old model are dropped first so its signals no longer reach this view.
  for (const auto& c : m_connections) disconnect(c);
  m_connections.clear();
  QItemSelectionModel* oldSelection = selectionModel();
  TGridItemModel* oldItems = m_items;
  m_grid = model;
  m_items = model ? new TGridItemModel(model, this) : nullptr;
  m_sortColumn = -1;
  m_userWidths.clear();
  header()->setSortIndicatorShown(false);
  setModel(m_items);
  // The old selection model and adapter are deleted only after setModel has switched the view away
  // from them.
  delete oldSelection;
  delete oldItems;
  // A null model leaves the view empty with no connections.
  if (!model) return;

  // The adapter is connected first, so these run after it has told Qt.
  auto on = [this, model](auto signal, auto slot) { m_connections << connect(model, signal, this, slot); };
  on(&TGridModel::rowsReset, [this] {
    syncAll();
    scheduleFit();
  });
  // A new row gets its hidden state, and its parent's expansion is applied again so the view
  // matches the model for that parent.
  on(&TGridModel::rowInserted, [this](int row) {
    const TCountScope c(m_syncing);
    applyRowHidden(row);
    if (m_grid->RowParent(row) >= 0) applyExpanded(m_grid->RowParent(row));
    scheduleFit();
  });
  // Removing rows can shift the selected row's index, so the selection is looked up again.
  on(&TGridModel::rowsRemoved, [this](int, int) {
    applySelection();
    scheduleFit();
  });
  on(&TGridModel::cellChanged, [this](int, int) { scheduleFit(); });
  on(&TGridModel::columnInserted, [this](int col) {
    m_userWidths.clear();  // the indexes after it moved
    applyColumn(col);
    applyTreeMode();
    scheduleFit();
  });
  on(&TGridModel::columnRemoved, [this](int col) {
    // A sort column at or after the removed one no longer names the same column, so the sort
    // indicator is dropped.
    if (m_sortColumn >= col) {
      m_sortColumn = -1;
      header()->setSortIndicatorShown(false);
    }
    m_userWidths.clear();
    applyAllColumns();
    applyTreeMode();
  });
  on(&TGridModel::columnChanged, [this](int col) {
    // A change made while this view is syncing is not applied back over the view's own state.
    if (!m_syncing) applyColumn(col);
    applyTreeMode();
    viewport()->update();
    scheduleFit();
  });
  on(&TGridModel::rowHiddenChanged, [this](int row) {
    applyRowHidden(row);
    scheduleFit();
  });
  on(&TGridModel::rowExpandedChanged, [this](int row) {
    if (!m_syncing) applyExpanded(row);
  });
  on(&TGridModel::selectedRowChanged, [this](int) {
    if (!m_syncing) applySelection();
    viewport()->update();
  });
  on(&TGridModel::scrollToRowRequested, [this](int row) {
    const QModelIndex i = indexFor(currentColumnOr(-1), row);
    if (i.isValid()) scrollTo(i, QAbstractItemView::EnsureVisible);
  });
  // When the model is deleted the view detaches, so no connection or adapter outlives it.
  on(&QObject::destroyed, [this] { setGridModel(nullptr); });

  // User edits reported by the adapter are passed on as this view's signals.
  connect(m_items, &TGridItemModel::userCellEdited, this, &TNextGrid::cellEdited);
  connect(m_items, &TGridItemModel::userCellChanged, this, &TNextGrid::cellChanged);
  connect(m_items, &TGridItemModel::userEditFinished, this, &TNextGrid::afterEdit);

  syncAll();
}

void TNextGrid::setImageList(const QList<QIcon>& icons) {
  m_images = icons;
  viewport()->update();
}

void TNextGrid::setCellColoring(CellColoring coloring) {
  m_coloring = std::move(coloring);
  viewport()->update();
}

std::optional<QColor> TNextGrid::cellBackground(int col, int row) const {
  if (!m_grid || col < 0 || col >= m_grid->ColumnCount() || row < 0 || row >= m_grid->RowCount())
    return std::nullopt;
  // Precedence: the selected row's colour, then the colouring rule, then the column's own colour,
  // else none.
  if (row == m_grid->SelectedRow()) return selectionColor();
  if (m_coloring) {
    try {
      if (auto c = m_coloring(col, row)) return ColorToQColor(*c);
    } catch (...) {
      // A faulty colouring rule must not stop the painting.
    }
  }
  if (const auto& c = m_grid->Column(col).Color) return ColorToQColor(*c);
  return std::nullopt;
}

void TNextGrid::moveColumnToPosition(int col, int pos) {
  QHeaderView* h = header();
  if (col < 0 || col >= h->count() || pos < 0 || pos >= h->count()) return;
  // col is a logical index and pos a visual one; the stretch rule is checked again because the
  // last visible column may have changed.
  h->moveSection(h->visualIndex(col), pos);
  if (m_grid) StretchLastGridColumn(h, *m_grid);
}

int TNextGrid::columnPosition(int col) const { return header()->visualIndex(col); }

void TNextGrid::setContextMenu(QMenu* menu) {
  m_menu = menu;
  setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

QMenu* TNextGrid::contextMenu() const { return m_menu; }

QModelIndex TNextGrid::indexFor(int col, int row) const {
  return m_items ? m_items->indexFor(col, row) : QModelIndex();
}

void TNextGrid::userSortByColumn(int col) {
  if (!m_grid) return;
  auto restoreIndicator = [this] {
    if (m_sortColumn >= 0 && m_sortColumn < header()->count())
      header()->setSortIndicator(m_sortColumn, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    else
      header()->setSortIndicatorShown(false);
  };
  // Clicking a section can move the header's indicator, so a refused sort puts the indicator back
  // to the current sort or hides it.
  if (col < 0 || col >= m_grid->ColumnCount()) return restoreIndicator();
  const TGridColumn& column = m_grid->Column(col);
  if (!column.Sortable || column.Kind == TColumnKind::RowNumber) return restoreIndicator();
  // A second click on the sorted column flips the order; a click on another column starts
  // ascending.
  const bool ascending = col == m_sortColumn ? !m_sortAscending : true;
  m_grid->SortByColumn(col, ascending);
  m_sortColumn = col;
  m_sortAscending = ascending;
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  emit afterSort(col);
}

bool TNextGrid::userMoveRow(int from, int to) {
  if (!m_grid || !m_grid->RowsDraggable()) return false;
  const int n = m_grid->RowCount();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
  // Rows move only among siblings of the same parent.
  if (m_grid->RowParent(from) != m_grid->RowParent(to)) return false;
  m_grid->MoveRow(from, to);
  emit rowMoved(from, to);
  return true;
}

// ---------------------------------------------------------------- following the model

void TNextGrid::syncAll() {
  if (!m_grid) return;
  const TCountScope c(m_syncing);
  // Tree mode comes before the columns because contentWidth depends on rootIsDecorated; the
  // selection comes last, after rows are hidden or expanded.
  applyTreeMode();
  applyAllColumns();
  applyRowStates();
  applySelection();
}

void TNextGrid::applyTreeMode() {
  if (!m_grid) return;
  int treeCol = -1;
  // The first Tree column, if any, carries the expand marks; without one, decoration and expanding
  // are off and the tree position falls back to 0.
  for (int c = 0; c < m_grid->ColumnCount() && treeCol < 0; ++c)
    if (m_grid->Column(c).Kind == TColumnKind::Tree) treeCol = c;
  setRootIsDecorated(treeCol >= 0);
  setItemsExpandable(treeCol >= 0);
  setTreePosition(std::max(treeCol, 0));
}

void TNextGrid::applyColumn(int col) {
  if (!m_grid || col < 0 || col >= m_grid->ColumnCount()) return;
  const TCountScope c(m_syncing);
  const TGridColumn& column = m_grid->Column(col);
  setColumnHidden(col, !column.Visible);
  // The filling column follows the others; the user sizes it through them.
  const int fill = fillColumn();
  // The filling column is Fixed so the user cannot drag it; it only records its least width and is
  // sized by applyFillWidth.
  header()->setSectionResizeMode(col, col == fill ? QHeaderView::Fixed : QHeaderView::Interactive);
  if (col == fill) {
    m_fillLeast = fillLeastWidth(col);
  } else if (column.Visible) {
    const int width = fittedWidth(col);
    // The section is resized only when its size differs, which avoids needless sectionResized
    // signals.
    if (header()->sectionSize(col) != width) header()->resizeSection(col, width);
  }
  StretchLastGridColumn(header(), *m_grid);
  applyFillWidth();
}

int TNextGrid::fillColumn() const {
  if (!m_grid) return -1;
  // Only the first visible filling column counts.
  for (int col = 0; col < m_grid->ColumnCount(); ++col)
    if (m_grid->Column(col).Fill && m_grid->Column(col).Visible) return col;
  return -1;
}

void TNextGrid::applyFillWidth() {
  const int fill = fillColumn();
  if (fill < 0 || fill >= header()->count() || header()->isSectionHidden(fill)) return;
  const TCountScope c(m_syncing);
  int others = 0;
  for (int col = 0; col < header()->count(); ++col)
    if (col != fill && !header()->isSectionHidden(col)) others += header()->sectionSize(col);
  // With a viewport of 800 and other sections of 500, the filling column gets 300; if the others
  // take 700 and its least width is 150, it stays 150 and the view scrolls.
  const int width = std::max(m_fillLeast, viewport()->width() - others);
  if (header()->sectionSize(fill) != width) header()->resizeSection(fill, width);
}

void TNextGrid::resizeEvent(QResizeEvent* event) {
  TGridViewBase::resizeEvent(event);
  applyFillWidth();
}

// ---------------------------------------------------------------- column widths

void TNextGrid::scheduleFit() {
  // Many model signals in a row lead to a single queued fit.
  if (m_fitPending) return;
  m_fitPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_fitPending = false;
        fitColumnsToContents();
      },
      Qt::QueuedConnection);
}

void TNextGrid::fitColumnsToContents() {
  applyAllColumns();
  emit columnsFitted();
}

int TNextGrid::contentWidth(int col) const {
  const TGridColumn& column = m_grid->Column(col);
  switch (column.Kind) {
    // Check boxes and images have fixed widths and progress bars keep their scaled design width;
    // other kinds are measured from their texts.
    case TColumnKind::CheckBox:
      return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + kGridCellPadding;
    case TColumnKind::Image:
      return 16 + kGridCellPadding;
    case TColumnKind::Progress:
      return ScaledGridWidth(column.Width, font());
    default:
      break;
  }
  const QFontMetrics plain(font());
  QFont boldFont = font();
  boldFont.setBold(true);
  const QFontMetrics bold(boldFont);
  const bool tree = column.Kind == TColumnKind::Tree;
  const int decoration = rootIsDecorated() ? 1 : 0;
  int widest = 0;
  for (int row = 0; row < m_grid->RowCount(); ++row) {
    if (m_grid->RowHidden(row)) continue;
    const QString text = m_grid->CellText(col, row);
    int width = (m_grid->CellBold(col, row) ? bold : plain).horizontalAdvance(text);
    // With an indentation of 20, a row at level 2 in a decorated tree adds 60 pixels.
    if (tree) width += indentation() * (m_grid->RowLevel(row) + decoration);
    widest = std::max(widest, width);
  }
  const int reserveIndent = tree ? indentation() * (1 + decoration) : 0;
  // Reserve texts count even when no row holds them, with the indentation of a first-level tree
  // row.
  for (const QString& text : column.Reserve) widest = std::max(widest, plain.horizontalAdvance(text) + reserveIndent);
  return widest + kGridCellPadding;
}

int TNextGrid::columnFitWidth(int col) const {
  if (!m_grid || col < 0 || col >= m_grid->ColumnCount()) return 0;
  const int fill = fillColumn();
  if (col != fill) return fittedWidth(col);
  int others = 0;
  for (int c = 0; c < m_grid->ColumnCount(); ++c)
    if (c != fill && m_grid->Column(c).Visible) others += fittedWidth(c);
  // The filling column gets what the other columns' fitted widths leave of the viewport, but never
  // less than its least width.
  return std::max(fillLeastWidth(col), viewport()->width() - others);
}

int TNextGrid::fittedWidth(int col) const {
  const TGridColumn& column = m_grid->Column(col);
  // A width the user dragged wins over any fitted width.
  if (const auto user = m_userWidths.constFind(col); user != m_userWidths.cend()) return *user;
  const int design = ScaledGridWidth(column.Width, font());
  // Without rows, the given widths; beside a filling name, the captions
  // (the name takes the rest).
  if (!hasShownRows()) return HeaderFitWidth(header(), col, fillColumn() >= 0 ? contentWidth(col) : design);
  // A very long text does not take the whole table: beyond the limit it is
  // cut. Beside a filling name, other texts (a brand, a type) keep to a few
  // words, so that the columns after them stay in sight.
  const int letters = fillColumn() >= 0 ? 20 : 64;
  // With a design width of 120, an average letter of 7 pixels and no filling column, the limit is
  // 448, so a 600-pixel text is cut to 448.
  const int limit = std::max(design, letters * fontMetrics().averageCharWidth());
  return HeaderFitWidth(header(), col, std::min(contentWidth(col), limit));
}

int TNextGrid::fillLeastWidth(int col) const {
  // Its caption, and the first letters of its texts; a tree's texts (the
  // symbols, short and told apart by their last letters) whole, with their
  // indentation, up to the limit of any column.
  const int letters = m_grid->Column(col).Kind == TColumnKind::Tree ? 64 : 10;
  // With an average letter of 7 pixels, the least width is 70 for plain columns and 448 for tree
  // columns, before the caption may widen it.
  return HeaderFitWidth(header(), col, std::min(contentWidth(col), letters * fontMetrics().averageCharWidth()));
}

bool TNextGrid::hasShownRows() const {
  for (int row = 0; row < m_grid->RowCount(); ++row)
    if (!m_grid->RowHidden(row)) return true;
  return false;
}

int TNextGrid::fittedColumnsWidth() const {
  if (!m_grid) return 0;
  // An empty table shows its given widths, but what it needs is room for
  // its captions: rows fit the columns again, and the panes follow.
  const bool empty = !hasShownRows();
  const int fill = fillColumn();
  int total = 0;
  for (int col = 0; col < m_grid->ColumnCount(); ++col) {
    // Hidden header sections are skipped, so only shown columns add to the total.
    if (header()->isSectionHidden(col)) continue;
    if (col == fill)
      total += fillLeastWidth(col);
    else
      total += empty && !m_userWidths.contains(col) ? HeaderFitWidth(header(), col, contentWidth(col))
                                                    : fittedWidth(col);
  }
  return total;
}

void TNextGrid::changeEvent(QEvent* event) {
  TGridViewBase::changeEvent(event);
  // A new font or style changes the scale and text widths, so the columns are refitted.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) scheduleFit();
}

void TNextGrid::applyAllColumns() {
  if (!m_grid) return;
  for (int c = 0; c < m_grid->ColumnCount(); ++c) applyColumn(c);
}

void TNextGrid::applyRowHidden(int row) {
  if (!m_grid || row < 0 || row >= m_grid->RowCount()) return;
  const QModelIndex i = indexFor(0, row);
  if (!i.isValid()) return;
  const bool hidden = m_grid->RowHidden(row);
  // Qt hides rows by position under their parent, so the index's own row and parent are used; the
  // call is skipped when the state already matches.
  if (isRowHidden(i.row(), i.parent()) != hidden) setRowHidden(i.row(), i.parent(), hidden);
}

void TNextGrid::applyExpanded(int row) {
  if (!m_grid || row < 0 || row >= m_grid->RowCount()) return;
  const TCountScope c(m_syncing);
  const QModelIndex i = indexFor(0, row);
  const bool expanded = m_grid->RowExpanded(row);
  if (i.isValid() && isExpanded(i) != expanded) setExpanded(i, expanded);
}

void TNextGrid::applyRowStates() {
  if (!m_grid) return;
  const TCountScope c(m_syncing);
  const bool tree = m_grid->HasChildRows();
  for (int r = 0; r < m_grid->RowCount(); ++r) {
    applyRowHidden(r);
    if (tree && m_grid->RowHasChildren(r)) applyExpanded(r);
  }
}

int TNextGrid::currentColumnOr(int fallback) const {
  // The current index's column wins, then the fallback, then the first visible column by screen
  // order, else 0.
  const QModelIndex cur = currentIndex();
  if (cur.isValid()) return cur.column();
  if (fallback >= 0) return fallback;
  const QHeaderView* h = header();
  for (int v = 0; v < h->count(); ++v) {
    const int logical = h->logicalIndex(v);
    if (!h->isSectionHidden(logical)) return logical;
  }
  return 0;
}

void TNextGrid::applySelection() {
  if (!m_grid || !selectionModel()) return;
  const TCountScope c(m_syncing);
  const bool scroll = hasAutoScroll();
  // Auto-scroll is off while the model's selection is applied, so choosing a row from code does
  // not scroll the view.
  setAutoScroll(false);
  const int sel = m_grid->SelectedRow();
  const QModelIndex target = sel < 0 ? QModelIndex() : indexFor(currentColumnOr(-1), sel);
  if (!target.isValid()) {
    selectionModel()->clear();
  } else if (currentIndex() != target || !selectionModel()->isRowSelected(target.row(), target.parent())) {
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  setAutoScroll(scroll);
  viewport()->update();
}

void TNextGrid::updateSelectionPalette() {
  const bool focused = paintsFocused();
  // The palette is set again only when the focus look or the selection colour changed.
  if (focused == m_focusedLook && palette().color(QPalette::Active, QPalette::Highlight) == selectionColor())
    return;
  m_focusedLook = focused;
  SetGridSelectionPalette(this, selectionColor());
}

// ---------------------------------------------------------------- user input

void TNextGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // Only changes made while inUserInput() holds and outside syncing reach the model; others just
  // update the view's state.
  if (m_syncing || !inUserInput() || !m_grid) return;
  const int row = m_items->flatRow(current);
  if (row < 0) return;
  {
    const TCountScope c(m_syncing);
    m_grid->SetSelectedRow(row);
  }
  viewport()->update();
  emit cellSelected(current.column(), row);
}

void TNextGrid::mousePressEvent(QMouseEvent* event) {
  // Drag is turned on per press only for flat tables whose rows may be dragged.
  const bool drag = m_grid && m_grid->RowsDraggable() && !m_grid->HasChildRows();
  setDragEnabled(drag);
  setDragDropMode(drag ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
  TGridViewBase::mousePressEvent(event);
}

void TNextGrid::startDrag(Qt::DropActions supportedActions) {
  if (!m_grid || !m_grid->RowsDraggable() || m_grid->HasChildRows()) return;
  QTreeView::startDrag(supportedActions);
}

void TNextGrid::dragEnterEvent(QDragEnterEvent* event) {
  // Only rows dragged from this same view and carrying the row format are accepted.
  if (event->source() != this || !m_grid || !m_grid->RowsDraggable() ||
      !event->mimeData()->hasFormat(TGridItemModel::rowMimeType())) {
    event->ignore();
    return;
  }
  QTreeView::dragEnterEvent(event);
}

void TNextGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this || !m_grid || !m_grid->RowsDraggable()) {
    event->ignore();
    return;
  }
  QTreeView::dragMoveEvent(event);
}

int TNextGrid::dropTargetRow(const QPoint& pos, int from) const {
  if (!m_grid || !m_grid->RowsDraggable()) return -1;
  const int n = m_grid->RowCount();
  if (n == 0 || m_grid->HasChildRows()) return -1;
  const QModelIndex i = indexAt(pos);
  if (!i.isValid()) return n - 1;
  const int r = m_items->flatRow(i);
  const bool below = pos.y() >= visualRect(i).center().y();
  // Dragging row 2 onto the lower half of row 5 gives 5, onto its upper half 4; dragging row 7
  // onto the lower half of row 3 gives 4, onto its upper half 3. A drop below all rows gives the
  // last row.
  int to = below ? (from < r ? r : r + 1) : (from < r ? r - 1 : r);
  return std::clamp(to, 0, n - 1);
}

void TNextGrid::dropEvent(QDropEvent* event) {
  // The drag state is cleared before anything else so the drop indicator and auto-scroll stop even
  // for a refused drop.
  stopAutoScroll();
  setState(QAbstractItemView::NoState);
  viewport()->update();
  if (event->source() != this || !m_grid || !m_grid->RowsDraggable()) {
    event->ignore();
    return;
  }
  bool ok = false;
  // The adapter's dropMimeData refuses every drop, so the source row is read from the mime data
  // and the move is made here through userMoveRow.
  const int from = event->mimeData()->data(TGridItemModel::rowMimeType()).toInt(&ok);
  if (ok) {
    const int to = dropTargetRow(event->position().toPoint(), from);
    if (to >= 0) userMoveRow(from, to);
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}
