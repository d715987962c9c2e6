/*
 * Shows a TSearchResultsTable in a table view without copying its rows. The item model answers
 * each cell by asking the table for text or number and the TGridModel for captions and alignment,
 * and the delegate paints each cell itself: zebra or selection background, grid lines, then text
 * or a score bar. setResults builds and owns the item model and keeps the table's selected row and
 * the Qt selection in step both ways. Checks of m_syncing around each TCountScope keep a change
 * made by code from being taken back as the user's.
 */
#include "ui/search_results_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>

#include "document/document.h"
#include "ui/grid_delegates.h"
#include "ui/grid_view.h"

// ---------------------------------------------------------------- item model

TSearchResultsItemModel::TSearchResultsItemModel(TSearchResultsTable* rows, TGridModel* columns, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_columns(columns) {
  // The reset signals bracket each refill or sort of the table, so Qt drops its indexes and row
  // count between them rather than reading a table half changed.
  connect(rows, &TSearchResultsTable::rowsAboutToBeReset, this, [this] { beginResetModel(); });
  connect(rows, &TSearchResultsTable::rowsReset, this, [this] { endResetModel(); });
  // A column change refreshes only that column's header cell here; widths and visibility are
  // applied by the view's own applyColumns.
  connect(columns, &TGridModel::columnChanged, this,
          [this](int col) { emit headerDataChanged(Qt::Horizontal, col, col); });
}

int TSearchResultsItemModel::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has no children, and a table already destroyed (the QPointer
  // gone null) gives zero rows.
  return parent.isValid() || !m_rows ? 0 : m_rows->RowCount();
}

int TSearchResultsItemModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_columns ? 0 : m_columns->ColumnCount();
}

QVariant TSearchResultsItemModel::data(const QModelIndex& index, int role) const {
  // Bounds are checked against the live table and columns, so an index beyond the current counts
  // gives an empty value rather than reaching the table.
  if (!m_rows || !m_columns || !index.isValid() || index.row() >= m_rows->RowCount() ||
      index.column() >= m_columns->ColumnCount())
    return QVariant();
  const int row = index.row(), col = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // CellText and CellFloat take the column first, then the row.
      return m_rows->CellText(col, row);
    case Qt::EditRole:
      return m_rows->CellFloat(col, row);
    case Qt::TextAlignmentRole:
      return int(m_columns->Column(col).Alignment);
    default:
      return QVariant();
  }
}

QVariant TSearchResultsItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !m_columns || section < 0 || section >= m_columns->ColumnCount())
    return QVariant();
  const TGridColumn& column = m_columns->Column(section);
  if (role == Qt::DisplayRole) return column.Caption;
  if (role == Qt::TextAlignmentRole) return int(column.HeaderAlignment);
  return QVariant();
}

Qt::ItemFlags TSearchResultsItemModel::flags(const QModelIndex& index) const {
  // Cells can be selected but never edited.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------- delegate

TSearchResultsDelegate::TSearchResultsDelegate(TSearchResultsGrid* view)
    : QStyledItemDelegate(view), m_view(view) {}

// The whole cell is drawn here and nothing of the base class's painting is used, so the selection
// colour comes from cellBackground rather than from the style.
void TSearchResultsDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  TSearchResultsItemModel* items = m_view->itemModel();
  if (!items || !items->rows() || !items->columns()) return;
  TSearchResultsTable& rows = *items->rows();
  const TGridModel& columns = *items->columns();
  const int row = index.row(), col = index.column();
  if (row < 0 || row >= rows.RowCount() || col < 0 || col >= columns.ColumnCount()) return;
  const TGridColumn& column = columns.Column(col);
  // Selection is read from the table's SelectedRow, not from the Qt selection model.
  const bool selected = row == rows.SelectedRow();
  const QRect r = option.rect;

  p->save();
  p->fillRect(r, m_view->cellBackground(row));
  DrawGridCellLines(p, r);
  p->setFont(option.font);
  // On the selected row the text is black to read against the selection colour; elsewhere it takes
  // the column's font colour.
  const QColor textColor = selected ? QColor(Qt::black) : ColorToQColor(column.FontColor);
  if (column.Kind == TColumnKind::Progress) {
    // The progress column draws the row's rounded score as a bar and no cell text.
    DrawGridProgress(p, r, rows.RoundedScore(row), textColor);
  } else {
    DrawGridCellText(p, r, option.fontMetrics, rows.CellText(col, row), int(column.Alignment), textColor);
  }
  p->restore();
}

QSize TSearchResultsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  TSearchResultsItemModel* items = m_view->itemModel();
  const TGridModel* columns = items ? items->columns() : nullptr;
  // With no column model, or a column index past its count, the hint is 50 pixels wide; the height
  // is always kRowHeight.
  const int width =
      columns && index.column() < columns->ColumnCount() ? columns->Column(index.column()).Width : 50;
  return QSize(width, TSearchResultsGrid::kRowHeight);
}

// ---------------------------------------------------------------- view

TSearchResultsGrid::TSearchResultsGrid(QWidget* parent) : TGridViewBase<QTableView>(parent) {
  auto* h = new TGridHeader(this);
  setHorizontalHeader(h);
  SetUpGridHeader(h);
  h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  QHeaderView* v = verticalHeader();
  v->hide();
  // The minimum is lowered to 1 so that the 18-pixel default is not raised to a larger minimum
  // from the style or font; Fixed keeps every row at kRowHeight.
  v->setMinimumSectionSize(1);
  v->setSectionResizeMode(QHeaderView::Fixed);
  v->setDefaultSectionSize(kRowHeight);

  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new TSearchResultsDelegate(this));

  // Sorting goes through userSortByColumn on the table itself, not through the view's own sorting.
  connect(h, &QHeaderView::sectionClicked, this, &TSearchResultsGrid::userSortByColumn);
  updateSelectionPalette();
}

TSearchResultsGrid::~TSearchResultsGrid() {
  for (const auto& c : m_connections) disconnect(c);
}

void TSearchResultsGrid::setResults(TSearchResultsTable* rows, TGridModel* columns) {
  for (const auto& c : m_connections) disconnect(c);
  m_connections.clear();
  QItemSelectionModel* oldSelection = selectionModel();
  TSearchResultsItemModel* oldItems = m_items;
  m_rows = rows;
  m_columns = columns;
  m_items = rows && columns ? new TSearchResultsItemModel(rows, columns, this) : nullptr;
  m_sortColumn = -1;
  horizontalHeader()->setSortIndicatorShown(false);
  setModel(m_items);
  // setModel gives the view a new selection model without deleting the old one, so the old
  // selection and item models are deleted here, only after the view no longer refers to them.
  delete oldSelection;
  delete oldItems;
  // Either pointer null leaves no item model: the view shows nothing and no connections are made.
  if (!m_items) return;

  // The item model is connected first, so these run after Qt has heard.
  m_connections << connect(rows, &TSearchResultsTable::rowsReset, this, [this] {
    // Rows filled or sorted by code: no header shows a sort any more.
    if (!m_syncing) {
      m_sortColumn = -1;
      horizontalHeader()->setSortIndicatorShown(false);
    }
    // A reset clears Qt's selection, so the table's selected row is always put back.
    applySelection();
  });
  m_connections << connect(rows, &TSearchResultsTable::selectedRowChanged, this, [this] {
    if (!m_syncing) applySelection();
  });
  m_connections << connect(columns, &TGridModel::columnChanged, this, [this] { applyColumns(); });
  // When the table or the column model is destroyed, the view drops both, which also deletes the
  // item model whose pointers went null.
  m_connections << connect(rows, &QObject::destroyed, this, [this] { setResults(nullptr, nullptr); });
  m_connections << connect(columns, &QObject::destroyed, this, [this] { setResults(nullptr, nullptr); });
  applyColumns();
  applySelection();
}

void TSearchResultsGrid::applyColumns() {
  if (!m_columns) return;
  for (int c = 0; c < m_columns->ColumnCount(); ++c) {
    const TGridColumn& column = m_columns->Column(c);
    setColumnHidden(c, !column.Visible);
    // The filling column takes the width the others leave, and gives it up
    // first when the pane is narrow: the score bar reads at any width.
    horizontalHeader()->setSectionResizeMode(c, column.Fill ? QHeaderView::Stretch : QHeaderView::Fixed);
    // A fixed column takes the model's width scaled to the view's font by ScaledGridWidth, passed
    // through HeaderFitWidth for its header.
    if (column.Visible && !column.Fill)
      horizontalHeader()->resizeSection(c, HeaderFitWidth(horizontalHeader(), c, ScaledGridWidth(column.Width, font())));
  }
  StretchLastGridColumn(horizontalHeader(), *m_columns);
}

QColor TSearchResultsGrid::cellBackground(int row) const {
  // The row >= 0 check matters when nothing is selected: SelectedRow -1 and a row of -1 would
  // otherwise match and paint the selection colour.
  if (m_rows && row >= 0 && row == m_rows->SelectedRow()) return selectionColor();
  return ColorToQColor(ZebraColor(row));
}

void TSearchResultsGrid::userSortByColumn(int col) {
  QHeaderView* h = horizontalHeader();
  auto restoreIndicator = [this, h] {
    if (m_sortColumn >= 0)
      h->setSortIndicator(m_sortColumn, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    else
      h->setSortIndicatorShown(false);
  };
  // A click on the header may already have moved its sort indicator, so every rejected click puts
  // back the indicator that matches m_sortColumn.
  if (!m_rows || !m_columns || col < 0 || col >= m_columns->ColumnCount()) return restoreIndicator();
  const TGridColumn& column = m_columns->Column(col);
  if (!column.Sortable || column.Kind == TColumnKind::RowNumber) return restoreIndicator();
  // Example: a first click on column 2 sorts ascending, a second on column 2 descending, then a
  // click on column 3 ascending again.
  const bool ascending = col == m_sortColumn ? !m_sortAscending : true;
  {
    // With m_syncing held, the rowsReset handler keeps the sort indicator instead of clearing it
    // as it does for a sort made by code.
    const TCountScope c(m_syncing);
    m_rows->SortByColumn(col, ascending);
  }
  m_sortColumn = col;
  m_sortAscending = ascending;
  h->setSortIndicatorShown(true);
  h->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  emit afterSort(col);
}

void TSearchResultsGrid::applySelection() {
  if (!m_rows || !selectionModel()) return;
  const TCountScope c(m_syncing);
  const bool scroll = hasAutoScroll();
  // Auto-scroll is off while the current index is set, so a selection made by code does not scroll
  // the view.
  setAutoScroll(false);
  const int sel = m_rows->SelectedRow();
  if (sel < 0 || !m_items) {
    selectionModel()->clear();
  } else {
    // Example: with no current index and column 0 hidden, the first visible column in header order
    // is used; if all are hidden, column 0.
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    for (int v = 0; col < 0 && v < horizontalHeader()->count(); ++v) {
      const int logical = horizontalHeader()->logicalIndex(v);
      if (!isColumnHidden(logical)) col = logical;
    }
    const QModelIndex target = m_items->index(sel, std::max(col, 0));
    // The index is set only when it or the row's selection differs, so an unchanged selection
    // raises no signals.
    if (currentIndex() != target || !selectionModel()->isRowSelected(sel, QModelIndex()))
      selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  setAutoScroll(scroll);
  viewport()->update();
}

void TSearchResultsGrid::updateSelectionPalette() {
  const QColor c = selectionColor();
  // The palette is set only when its active highlight differs from the selection colour.
  if (palette().color(QPalette::Active, QPalette::Highlight) == c) return;
  SetGridSelectionPalette(this, c);
}

void TSearchResultsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Only a change while inUserInput() holds, outside any sync, reaches the table; selections from
  // applySelection stop here.
  if (m_syncing || !inUserInput() || !m_rows || !current.isValid()) return;
  const int row = current.row();
  if (row >= m_rows->RowCount()) return;
  {
    // m_syncing keeps the table's selectedRowChanged from calling applySelection back.
    const TCountScope c(m_syncing);
    m_rows->SetSelectedRow(row);
  }
  // Painting reads SelectedRow, so the viewport is redrawn to repaint the old and new selected
  // rows.
  viewport()->update();
  emit cellSelected(current.column(), row);
}
