/*
 * Presents a TGridModel to Qt views through QAbstractItemModel, either as a flat table or as a
 * tree built from RowParent. Each index carries its grid row's RowId as internal id, and flatRow
 * turns that id back into the current grid row, so an index still resolves after other rows are
 * inserted or removed. A lazily built cache holds the top rows, each row's children, sibling
 * positions and the id-to-row map; ensureCache rebuilds it after invalidate. The row handlers call
 * Qt's begin calls before the grid changes and invalidate before the end calls. Edits arriving
 * through setData are written to the grid and reported with userCellEdited, userCellChanged and
 * userEditFinished.
 */
#include "ui/grid_item_model.h"

#include <QBrush>
#include <QDataStream>
#include <QMimeData>

#include "model/UnitFloatDecimals.h"

// The grid's about-to and done signals are paired onto Qt's begin and end calls; column inserts
// and removals map straight onto them in the lambdas.
TGridItemModel::TGridItemModel(TGridModel* grid, QObject* parent) : QAbstractItemModel(parent), m_grid(grid) {
  connect(grid, &TGridModel::rowAboutToBeInserted, this, &TGridItemModel::onRowAboutToBeInserted);
  connect(grid, &TGridModel::rowInserted, this, &TGridItemModel::onRowInserted);
  connect(grid, &TGridModel::rowsAboutToBeRemoved, this, &TGridItemModel::onRowsAboutToBeRemoved);
  connect(grid, &TGridModel::rowsRemoved, this, &TGridItemModel::onRowsRemoved);
  connect(grid, &TGridModel::rowsAboutToBeReset, this, &TGridItemModel::onAboutToReset);
  connect(grid, &TGridModel::rowsReset, this, &TGridItemModel::onReset);
  connect(grid, &TGridModel::cellChanged, this, &TGridItemModel::onCellChanged);
  connect(grid, &TGridModel::columnChanged, this, &TGridItemModel::onColumnChanged);
  connect(grid, &TGridModel::columnAboutToBeInserted, this,
          [this](int col) { beginInsertColumns(QModelIndex(), col, col); });
  connect(grid, &TGridModel::columnInserted, this, [this](int) { endInsertColumns(); });
  connect(grid, &TGridModel::columnAboutToBeRemoved, this,
          [this](int col) { beginRemoveColumns(QModelIndex(), col, col); });
  connect(grid, &TGridModel::columnRemoved, this, [this](int) { endRemoveColumns(); });
  // Hiding or showing a row can shift the shown row numbers, so they are repainted.
  connect(grid, &TGridModel::rowHiddenChanged, this, [this](int) { refreshRowNumbers(); });
}

// ---------------------------------------------------------------- structure cache

void TGridItemModel::ensureCache() const {
  // The cache is built at most once between invalidations; this const method fills members the
  // class keeps for that purpose.
  if (m_cacheValid) return;
  const int n = m_grid ? m_grid->RowCount() : 0;
  m_top.clear();
  // Children are listed in grid order under their parent's row, so sibling positions follow grid
  // order. Rows 0 (top), 1 (parent 0), 2 (top) and 3 (parent 0) give m_top [0,2], m_children[0]
  // [1,3] and m_sibling [0,0,1,1].
  m_children.assign(static_cast<size_t>(n), {});
  m_sibling.assign(static_cast<size_t>(n), 0);
  m_rowOfId.clear();
  m_rowOfId.reserve(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    m_rowOfId.emplace(m_grid->RowId(r), r);
    const int p = m_grid->RowParent(r);
    std::vector<int>& list = p < 0 ? m_top : m_children[static_cast<size_t>(p)];
    m_sibling[static_cast<size_t>(r)] = static_cast<int>(list.size());
    list.push_back(r);
  }
  m_cacheValid = true;
}

int TGridItemModel::childCount(int parentRow) const {
  if (!m_grid) return 0;
  // In flat mode every row is top-level and has no children, and the cache is not needed.
  if (flatMode()) return parentRow < 0 ? m_grid->RowCount() : 0;
  ensureCache();
  if (parentRow < 0) return static_cast<int>(m_top.size());
  // A row beyond the cache has no children.
  if (parentRow >= static_cast<int>(m_children.size())) return 0;
  return static_cast<int>(m_children[static_cast<size_t>(parentRow)].size());
}

int TGridItemModel::siblingPosition(int row) const {
  if (!m_grid || row < 0 || row >= m_grid->RowCount()) return -1;
  if (flatMode()) return row;
  ensureCache();
  // In tree mode, the row's place in its parent's child list, which is the Qt row of its index.
  return m_sibling[static_cast<size_t>(row)];
}

int TGridItemModel::flatRow(const QModelIndex& index) const {
  // -1 for an invalid index, an index of another model or a column the grid no longer has.
  if (!m_grid || !index.isValid() || index.model() != this || index.column() >= m_grid->ColumnCount()) return -1;
  const quint64 id = index.internalId();
  // Flat tables: the Qt row is the grid row, unless the index is stale.
  const int guess = index.row();
  // Fast path: in flat mode the Qt row is tried first and checked by its id. After row 5 is
  // removed, an index made with row 6 now fails that check, and the map gives 5.
  if (flatMode() && guess < m_grid->RowCount() && m_grid->RowId(guess) == id) return guess;
  ensureCache();
  const auto it = m_rowOfId.find(id);
  // An id missing from the map belongs to a row that no longer exists, so the index resolves to
  // -1.
  return it == m_rowOfId.end() ? -1 : it->second;
}

// pos is the Qt row among siblings, and row is the grid row whose id the index carries.
QModelIndex TGridItemModel::makeIndex(int pos, int col, int row) const {
  return createIndex(pos, col, quintptr(m_grid->RowId(row)));
}

QModelIndex TGridItemModel::indexFor(int col, int row) const {
  if (!m_grid || row < 0 || row >= m_grid->RowCount() || col < 0 || col >= m_grid->ColumnCount())
    return QModelIndex();
  return makeIndex(siblingPosition(row), col, row);
}

// ---------------------------------------------------------------- QAbstractItemModel

QModelIndex TGridItemModel::index(int row, int column, const QModelIndex& parent) const {
  if (!m_grid || row < 0 || column < 0 || column >= m_grid->ColumnCount()) return QModelIndex();
  if (!parent.isValid()) {
    if (flatMode()) return row < m_grid->RowCount() ? makeIndex(row, column, row) : QModelIndex();
    ensureCache();
    if (row >= static_cast<int>(m_top.size())) return QModelIndex();
    return makeIndex(row, column, m_top[static_cast<size_t>(row)]);
  }
  const int p = flatRow(parent);
  // Only column 0 holds children, and a flat table has none.
  if (p < 0 || parent.column() != 0 || flatMode()) return QModelIndex();
  ensureCache();
  const auto& list = m_children[static_cast<size_t>(p)];
  if (row >= static_cast<int>(list.size())) return QModelIndex();
  return makeIndex(row, column, list[static_cast<size_t>(row)]);
}

QModelIndex TGridItemModel::parent(const QModelIndex& child) const {
  const int r = flatRow(child);
  if (r < 0 || flatMode()) return QModelIndex();
  const int p = m_grid->RowParent(r);
  return p < 0 ? QModelIndex() : indexFor(0, p);
}

int TGridItemModel::rowCount(const QModelIndex& parent) const {
  // Between beginResetModel and endResetModel, row counts are 0, so views read nothing from a grid
  // in the middle of a reset.
  if (!m_grid || m_resetting) return 0;
  if (!parent.isValid()) return childCount(-1);
  if (parent.column() != 0) return 0;
  const int p = flatRow(parent);
  return p < 0 ? 0 : childCount(p);
}

int TGridItemModel::columnCount(const QModelIndex&) const { return m_grid ? m_grid->ColumnCount() : 0; }

QVariant TGridItemModel::data(const QModelIndex& index, int role) const {
  const int row = flatRow(index);
  if (row < 0) return QVariant();
  const int col = index.column();
  const TGridColumn& column = m_grid->Column(col);
  switch (role) {
    case Qt::DisplayRole:
      // Image and check box cells show no text; the delegate draws them.
      if (column.Kind == TColumnKind::Image || column.Kind == TColumnKind::CheckBox) return QVariant();
      return m_grid->CellText(col, row);
    case Qt::EditRole:
      switch (column.Kind) {
        case TColumnKind::Number:
          return m_grid->CellFloat(col, row);
        case TColumnKind::CheckBox:
          return m_grid->CellBool(col, row);
        case TColumnKind::Image:
        case TColumnKind::Progress:
        case TColumnKind::List:
          return m_grid->CellInt(col, row);
        case TColumnKind::Date:
          return m_grid->CellDate(col, row);
        default:
          return m_grid->CellText(col, row);
      }
    case Qt::CheckStateRole:
      if (column.Kind != TColumnKind::CheckBox) return QVariant();
      return m_grid->CellBool(col, row) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(column.Alignment);
    case Qt::ForegroundRole:
      return QBrush(ColorToQColor(m_grid->CellColor(col, row)));
    case Qt::BackgroundRole:
      // A column colour becomes the cell background; without one, the view's default applies.
      if (column.Color) return QBrush(ColorToQColor(*column.Color));
      return QVariant();
    default:
      return QVariant();
  }
}

bool TGridItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int row = flatRow(index);
  if (row < 0) return false;
  const int col = index.column();
  const TGridColumn& column = m_grid->Column(col);

  if (role == Qt::CheckStateRole) {
    if (column.Kind != TColumnKind::CheckBox) return false;
    // A bool or a Qt::CheckState int is accepted, so true and Qt::Checked (2) both turn the box
    // on.
    const bool on = value.typeId() == QMetaType::Bool ? value.toBool() : value.toInt() == Qt::Checked;
    // Setting the value the cell already has succeeds and emits nothing.
    if (on == m_grid->CellBool(col, row)) return true;
    m_grid->SetCellBool(col, row, on);
    // The check box path emits only userCellChanged, never userCellEdited or userEditFinished.
    emit userCellChanged(col, row);
    return true;
  }
  if (role != Qt::EditRole) return false;

  // The old value is read before the write. Textual kinds are compared by text, the others by
  // their float value.
  const bool textual = TGridModel::IsTextKind(column.Kind);
  const QString oldText = m_grid->CellText(col, row);
  const double oldValue = textual ? 0.0 : m_grid->CellFloat(col, row);

  switch (value.typeId()) {
    case QMetaType::QString: {
      const QString text = value.toString();
      if (column.Kind == TColumnKind::Number) {
        // A text that is not a number is refused, never turned into 0.
        Extended v = 0;
        if (!TryTextToFloat(text, v)) return false;
        m_grid->SetCellFloat(col, row, static_cast<double>(v));
      } else {
        m_grid->SetCellText(col, row, text);
      }
      break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
      m_grid->SetCellFloat(col, row, value.toDouble());
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      m_grid->SetCellInt(col, row, value.toInt());
      break;
    case QMetaType::Bool:
      m_grid->SetCellBool(col, row, value.toBool());
      break;
    case QMetaType::QDate:
      m_grid->SetCellDate(col, row, value.toDate());
      break;
    default:
      return false;
  }

  const QString newText = m_grid->CellText(col, row);
  // Typing "5" over 5 in a number cell leaves the float equal, so userCellChanged is not emitted;
  // userCellEdited and userEditFinished still are.
  const bool changed = textual ? newText != oldText : m_grid->CellFloat(col, row) != oldValue;
  emit userCellEdited(col, row, newText);
  if (changed) emit userCellChanged(col, row);
  emit userEditFinished(col, row);
  return true;
}

Qt::ItemFlags TGridItemModel::flags(const QModelIndex& index) const {
  const bool drag = m_grid && m_grid->RowsDraggable();
  const int row = flatRow(index);
  // An index with no row can only take drops when rows are draggable, which lets a row be dropped
  // on the empty area.
  if (row < 0) return drag ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TGridColumn& column = m_grid->Column(index.column());
  if (column.Editable) {
    switch (column.Kind) {
      case TColumnKind::CheckBox:
        // Check boxes are checkable, not editable, so no editor opens; the delegate's editorEvent
        // toggles them.
        f |= Qt::ItemIsUserCheckable;
        break;
      case TColumnKind::Text:
      case TColumnKind::Tree:
      case TColumnKind::Number:
      case TColumnKind::Date:
      case TColumnKind::List:
        f |= Qt::ItemIsEditable;
        break;
      default:
        break;
    }
  }
  if (drag) f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  return f;
}

QVariant TGridItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!m_grid || orientation != Qt::Horizontal || section < 0 || section >= m_grid->ColumnCount())
    return QVariant();
  const TGridColumn& column = m_grid->Column(section);
  // The short caption is shown when there is one, and the full caption then becomes the header's
  // tool tip.
  if (role == Qt::DisplayRole) return column.ShortCaption.isEmpty() ? column.Caption : column.ShortCaption;
  if (role == Qt::ToolTipRole && !column.ShortCaption.isEmpty()) return column.Caption;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(column.HeaderAlignment);
  return QVariant();
}

// ---------------------------------------------------------------- drag and drop

QString TGridItemModel::rowMimeType() { return QStringLiteral("application/x-nutrivex-grid-row"); }

// Rows can only be moved, not copied.
Qt::DropActions TGridItemModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList TGridItemModel::mimeTypes() const { return {rowMimeType()}; }

// Only the first index that resolves to a row is used, and its grid row number is written as
// decimal text. No row gives no data.
QMimeData* TGridItemModel::mimeData(const QModelIndexList& indexes) const {
  int row = -1;
  for (const QModelIndex& i : indexes)
    if ((row = flatRow(i)) >= 0) break;
  if (row < 0) return nullptr;
  auto* mime = new QMimeData;
  mime->setData(rowMimeType(), QByteArray::number(row));
  return mime;
}

// ---------------------------------------------------------------- grid notifications

void TGridItemModel::refreshRowNumbers() {
  // Row number cells show positions that change when rows are removed or hidden, so the whole
  // top-level range of each RowNumber column is reported as changed.
  if (!m_grid || m_grid->RowCount() == 0) return;
  const int top = childCount(-1);
  if (top == 0) return;
  for (int c = 0; c < m_grid->ColumnCount(); ++c)
    if (m_grid->Column(c).Kind == TColumnKind::RowNumber)
      emit dataChanged(index(0, c), index(top - 1, c), {Qt::DisplayRole});
}

void TGridItemModel::onRowAboutToBeInserted(int, int parentRow) {
  const QModelIndex parent = parentRow < 0 ? QModelIndex() : indexFor(0, parentRow);
  const int pos = childCount(parentRow);  // new rows always come last among their siblings
  beginInsertRows(parent, pos, pos);
}

void TGridItemModel::onRowInserted(int) {
  // The cache is dropped before endInsertRows, so queries the views make after it see the new row.
  invalidate();
  endInsertRows();
}

void TGridItemModel::onRowsAboutToBeRemoved(int first, int) {
  // This runs before the grid drops the row, while RowParent and the cache still describe it; Qt
  // is told of one row at first's sibling position.
  const int parentRow = m_grid->RowParent(first);
  const QModelIndex parent = parentRow < 0 ? QModelIndex() : indexFor(0, parentRow);
  const int pos = siblingPosition(first);
  beginRemoveRows(parent, pos, pos);
}

void TGridItemModel::onRowsRemoved(int, int) {
  invalidate();
  endRemoveRows();
  // Renumbering follows endRemoveRows, once the views know the row is gone.
  refreshRowNumbers();
}

void TGridItemModel::onAboutToReset() {
  beginResetModel();
  // The flag is set after beginResetModel, so rowCount reports 0 until the reset ends.
  m_resetting = true;
}

void TGridItemModel::onReset() {
  // The flag is cleared and the cache dropped before endResetModel, so the views' queries after
  // the reset see the new rows.
  m_resetting = false;
  invalidate();
  endResetModel();
}

void TGridItemModel::onCellChanged(int col, int row) {
  const QModelIndex i = indexFor(col, row);
  // A cell outside the grid gets no index and emits nothing.
  if (i.isValid()) emit dataChanged(i, i);
}

void TGridItemModel::onColumnChanged(int col) {
  emit headerDataChanged(Qt::Horizontal, col, col);
  const int top = childCount(-1);
  // After a column change, the header section and the column's top-level cells are reported as
  // changed; child rows are not in that range.
  if (top > 0) emit dataChanged(index(0, col), index(top - 1, col));
}
