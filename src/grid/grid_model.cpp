/*
 * Implements a widget-free grid made of typed columns and a flat vector of rows that encodes a
 * tree through each row's parent index and level. A parent always precedes its whole subtree, and
 * SubtreeEnd, DeleteRow, MoveRow and SortByColumn rely on this. A cell stores text, a number, an
 * object, a bold flag and an optional colour, and each column kind keeps its value in either the
 * text or the number. The typed getters and setters convert between these. Changes emit
 * fine-grained signals, except inside BeginUpdate/EndUpdate, where one reset pair covers them all.
 * m_revision counts changes, and display numbers are cached until they are invalidated.
 */
#include "grid/grid_model.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <numeric>
#include <stdexcept>

#include "model/UnitFloatDecimals.h"

namespace {

// Dates are kept as day numbers counted from 30.12.1899; 0 means no date.
const QDate kDateBase(1899, 12, 30);
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Gives true for "true" in any case or for any number other than 0: " 2 " gives true and "yes"
// gives false.
bool TextToBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  Extended v = 0;
  if (TryTextToFloat(t, v)) return v != 0;
  return false;
}

QString BoolToText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Text that does not parse gives 0.
double TextToNumber(const QString& text) {
  Extended v = 0;
  if (!TryTextToFloat(text, v)) return 0;
  return static_cast<double>(v);
}

double WholeNumber(double v) {
  // NaN and infinities become 0 before rounding.
  if (!std::isfinite(v)) return 0;
  return static_cast<double>(RoundHalfEven(v));
}

// Saturates after rounding: 1e12 gives INT_MAX and -1e12 gives INT_MIN. Non-finite values give 0.
int ClampToInt(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = static_cast<double>(RoundHalfEven(v));
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

}  // namespace

// Sets defaults by kind. Row-number columns are centred and never sortable, number columns are
// right-aligned, and check box, image and progress columns are centred. Other kinds keep
// TGridColumn's defaults.
TGridColumn TGridColumn::Make(TColumnKind kind, const QString& caption, int width) {
  TGridColumn c;
  c.Kind = kind;
  c.Caption = caption;
  c.Width = width;
  switch (kind) {
    case TColumnKind::RowNumber:
      c.Alignment = Qt::AlignCenter;
      c.HeaderAlignment = Qt::AlignCenter;
      c.Sortable = false;
      break;
    case TColumnKind::Number:
      c.Alignment = Qt::AlignRight | Qt::AlignVCenter;
      break;
    case TColumnKind::CheckBox:
    case TColumnKind::Image:
    case TColumnKind::Progress:
      c.Alignment = Qt::AlignCenter;
      break;
    default:
      break;
  }
  return c;
}

TGridModel::TGridModel(QObject* parent) : QObject(parent) {}
TGridModel::~TGridModel() = default;

// ---------------------------------------------------------------- checks

void TGridModel::CheckColumn(int col) const {
  // Out-of-range indices throw std::out_of_range instead of reading outside the vectors. Every
  // public accessor goes through these checks.
  if (col < 0 || col >= ColumnCount())
    throw std::out_of_range("grid column index out of range: " + std::to_string(col));
}

void TGridModel::CheckRow(int row) const {
  if (row < 0 || row >= RowCount())
    throw std::out_of_range("grid row index out of range: " + std::to_string(row));
}

void TGridModel::CheckCell(int col, int row) const {
  CheckColumn(col);
  CheckRow(row);
}

// The non-const overload bumps m_revision on every call, so every setter counts as a change even
// when it writes the value already there.
TGridModel::Cell& TGridModel::At(int col, int row) {
  CheckCell(col, row);
  ++m_revision;  // every cell setter comes here
  return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
}

const TGridModel::Cell& TGridModel::At(int col, int row) const {
  CheckCell(col, row);
  return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
}

// List cells start at -1, meaning no pick-list entry, so CellText shows them empty. Other cells
// start at 0 with empty text.
TGridModel::Cell TGridModel::NewCell(int col) const {
  Cell c;
  if (m_columns[static_cast<size_t>(col)].Kind == TColumnKind::List) c.number = -1;
  return c;
}

// ---------------------------------------------------------------- notifications

void TGridModel::NotifyCell(int col, int row) {
  // Inside an update nothing is emitted; EndUpdate's rowsReset covers these cells.
  if (m_updateDepth == 0) emit cellChanged(col, row);
}

void TGridModel::NotifyColumn(int col) {
  if (m_updateDepth == 0) emit columnChanged(col);
}

// Unlike BeginUpdate, this does not raise the depth. Inside an update it stays silent, and the
// outer EndUpdate emits the reset.
void TGridModel::BeginReset() {
  if (m_updateDepth == 0) emit rowsAboutToBeReset();
}

void TGridModel::EndReset() {
  if (m_updateDepth == 0) emit rowsReset();
}

// Only the outermost pair emits: Begin, Begin, End, End gives one rowsAboutToBeReset and one
// rowsReset.
void TGridModel::BeginUpdate() {
  if (m_updateDepth == 0) emit rowsAboutToBeReset();
  ++m_updateDepth;
}

void TGridModel::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored instead of driving the depth below
  // zero.
  if (m_updateDepth == 0) return;
  if (--m_updateDepth == 0) emit rowsReset();
}

// ---------------------------------------------------------------- columns

const TGridColumn& TGridModel::Column(int col) const {
  CheckColumn(col);
  return m_columns[static_cast<size_t>(col)];
}

int TGridModel::AddColumn(const TGridColumn& column) {
  const int col = ColumnCount();
  if (m_updateDepth == 0) emit columnAboutToBeInserted(col);
  m_columns.push_back(column);
  if (column.Kind == TColumnKind::RowNumber) m_columns.back().Sortable = false;
  // Every existing row gets a new cell of the column's kind, so each row keeps exactly one cell
  // per column.
  for (Row& r : m_rows) r.cells.push_back(NewCell(col));
  ++m_revision;
  if (m_updateDepth == 0) emit columnInserted(col);
  return col;
}

void TGridModel::RemoveColumn(int col) {
  CheckColumn(col);
  if (m_updateDepth == 0) emit columnAboutToBeRemoved(col);
  m_columns.erase(m_columns.begin() + col);
  // The cell at `col` is erased from every row, so cells stay aligned with the columns.
  for (Row& r : m_rows) r.cells.erase(r.cells.begin() + col);
  ++m_revision;
  if (m_updateDepth == 0) emit columnRemoved(col);
}

int TGridModel::FindColumnByName(const QString& name) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (m_columns[static_cast<size_t>(i)].Name == name) return i;
  return -1;
}

// Each generated setter checks the column, assigns one field, bumps the revision and notifies. It
// does not compare with the old value, so writing the same value still notifies.
#define NV_COLUMN_SETTER(Method, Field, Type)   \
  void TGridModel::Method(int col, Type value) { \
    CheckColumn(col);                            \
    m_columns[static_cast<size_t>(col)].Field = value; \
    ++m_revision;                                \
    NotifyColumn(col);                           \
  }

NV_COLUMN_SETTER(SetColumnCaption, Caption, const QString&)
NV_COLUMN_SETTER(SetColumnWidth, Width, int)
NV_COLUMN_SETTER(SetColumnVisible, Visible, bool)
NV_COLUMN_SETTER(SetColumnAlignment, Alignment, Qt::Alignment)
NV_COLUMN_SETTER(SetColumnHeaderAlignment, HeaderAlignment, Qt::Alignment)
NV_COLUMN_SETTER(SetColumnEditable, Editable, bool)
NV_COLUMN_SETTER(SetColumnFontColor, FontColor, TColor)
NV_COLUMN_SETTER(SetColumnColor, Color, std::optional<TColor>)
NV_COLUMN_SETTER(SetColumnStep, Step, double)
NV_COLUMN_SETTER(SetColumnPickList, PickList, const QStringList&)
NV_COLUMN_SETTER(SetColumnName, Name, const QString&)
NV_COLUMN_SETTER(SetColumnReserve, Reserve, const QStringList&)
#undef NV_COLUMN_SETTER

void TGridModel::SetColumnSortable(int col, bool sortable) {
  CheckColumn(col);
  TGridColumn& c = m_columns[static_cast<size_t>(col)];
  // RowNumber columns stay unsortable whatever is passed, matching Make and AddColumn.
  c.Sortable = sortable && c.Kind != TColumnKind::RowNumber;
  NotifyColumn(col);
}

// ---------------------------------------------------------------- rows

void TGridModel::InsertRowAt(int pos, int parent) {
  Row r;
  r.cells.reserve(m_columns.size());
  for (int c = 0; c < ColumnCount(); ++c) r.cells.push_back(NewCell(c));
  r.parent = parent;
  r.id = m_nextRowId++;
  // The level follows from the parent: one more than the parent's level, or 0 for a top row.
  // `parent` must already be a valid row.
  r.level = parent < 0 ? 0 : m_rows[static_cast<size_t>(parent)].level + 1;
  if (m_updateDepth == 0) emit rowAboutToBeInserted(pos, parent);
  // A parent always comes before its children: appending moves no parent.
  if (pos < RowCount())
    for (Row& other : m_rows)
      if (other.parent >= pos) ++other.parent;
  // Parent indices at or after `pos` were shifted first, because the insert pushes those rows down
  // by one. Inserting at 3 turns a parent index of 5 into 6 and leaves 2 alone. The new row's own
  // parent comes before `pos`, so it is unaffected.
  m_rows.insert(m_rows.begin() + pos, std::move(r));
  if (parent >= 0) ++m_childRowCount;
  // The selection stays on the same row when that row moves down.
  if (m_selectedRow >= pos) ++m_selectedRow;
  InvalidateNumbers();
  if (m_updateDepth == 0) emit rowInserted(pos);
}

int TGridModel::AddRow() {
  const int pos = RowCount();
  InsertRowAt(pos, -1);
  return pos;
}

int TGridModel::AddChildRow(int parent) {
  CheckRow(parent);
  // Inserts at the end of the parent's subtree, so the new row becomes the parent's last
  // descendant. Parent 2 with children at 3 and 4 gives the new row index 5.
  const int pos = SubtreeEnd(parent);
  InsertRowAt(pos, parent);
  return pos;
}

// Scans forward while rows are deeper than `row`. Levels 0, 1, 2, 1, 0 scanned from row 0 give 4.
int TGridModel::SubtreeEnd(int row) const {
  CheckRow(row);
  const int level = m_rows[static_cast<size_t>(row)].level;
  int i = row + 1;
  while (i < RowCount() && m_rows[static_cast<size_t>(i)].level > level) ++i;
  return i;
}

void TGridModel::DeleteRow(int row) {
  CheckRow(row);
  const int first = row;
  // The row and all its descendants are removed together, which is the block [first, end).
  const int end = SubtreeEnd(row);
  const int count = end - first;
  if (m_updateDepth == 0) emit rowsAboutToBeRemoved(first, end - 1);
  for (int i = first; i < end; ++i)
    if (m_rows[static_cast<size_t>(i)].parent >= 0) --m_childRowCount;
  m_rows.erase(m_rows.begin() + first, m_rows.begin() + end);
  // Parents after the removed block shift down by its size. No remaining row points inside the
  // block, because every descendant was removed with it.
  for (Row& r : m_rows)
    if (r.parent >= end) r.parent -= count;
  // A selection inside the block becomes -1, and one after it shifts with its row.
  if (m_selectedRow >= first && m_selectedRow < end)
    m_selectedRow = -1;
  else if (m_selectedRow >= end)
    m_selectedRow -= count;
  InvalidateNumbers();
  if (m_updateDepth == 0) emit rowsRemoved(first, end - 1);
}

void TGridModel::ClearRows() {
  BeginReset();
  m_rows.clear();
  m_childRowCount = 0;
  m_selectedRow = -1;
  InvalidateNumbers();
  EndReset();
}

void TGridModel::TakeRowsFrom(TGridModel& source) {
  // Taking rows from itself is a no-op.
  if (&source == this) return;
  source.BeginReset();
  BeginReset();
  m_rows = std::move(source.m_rows);
  source.m_rows.clear();
  m_childRowCount = source.m_childRowCount;
  source.m_childRowCount = 0;
  source.m_selectedRow = -1;
  source.InvalidateNumbers();
  // Each moved row gets a new id from this grid's counter and is fitted to this grid's column
  // count, by truncating or by padding with new cells of the right kind.
  for (Row& r : m_rows) {
    r.id = m_nextRowId++;
    if (r.cells.size() > m_columns.size()) r.cells.resize(m_columns.size());
    for (size_t c = r.cells.size(); c < m_columns.size(); ++c) r.cells.push_back(NewCell(int(c)));
  }
  m_selectedRow = -1;
  InvalidateNumbers();
  EndReset();
  source.EndReset();
}

void TGridModel::SwapContents(TGridModel& other) {
  if (&other == this) return;
  other.BeginReset();
  BeginReset();
  m_columns.swap(other.m_columns);
  m_rows.swap(other.m_rows);
  std::swap(m_childRowCount, other.m_childRowCount);
  // Ids are reassigned from each grid's own counter, so each grid keeps issuing ids in sequence.
  for (Row& r : m_rows) r.id = m_nextRowId++;
  for (Row& r : other.m_rows) r.id = other.m_nextRowId++;
  m_selectedRow = -1;
  other.m_selectedRow = -1;
  InvalidateNumbers();
  other.InvalidateNumbers();
  EndReset();
  other.EndReset();
}

void TGridModel::CopyContentsFrom(const TGridModel& other) {
  if (&other == this) return;
  BeginReset();
  m_columns = other.m_columns;
  m_rows = other.m_rows;
  m_childRowCount = other.m_childRowCount;
  for (Row& r : m_rows) r.id = m_nextRowId++;
  m_selectedRow = -1;
  InvalidateNumbers();
  EndReset();
}

// Copies only column settings. Both grids need at least `count` columns. A shorter grid throws
// partway through, after the earlier columns have already been copied.
void TGridModel::CopyColumnsFrom(const TGridModel& other, int count) {
  for (int col = 0; col < count; ++col) {
    CheckColumn(col);
    other.CheckColumn(col);
    m_columns[static_cast<size_t>(col)] = other.m_columns[static_cast<size_t>(col)];
    ++m_revision;
    NotifyColumn(col);
  }
}

// `newOrder` lists old indices in their new order and must be a permutation of all rows. Parents
// and the selection are remapped through its inverse: {2, 0, 1} gives newIndexOf {1, 2, 0}. It
// emits nothing, so callers wrap it in BeginReset/EndReset.
void TGridModel::ApplyOrder(const std::vector<int>& newOrder) {
  std::vector<int> newIndexOf(m_rows.size());
  for (size_t i = 0; i < newOrder.size(); ++i) newIndexOf[static_cast<size_t>(newOrder[i])] = static_cast<int>(i);
  std::vector<Row> rows;
  rows.reserve(m_rows.size());
  for (int old : newOrder) {
    Row r = std::move(m_rows[static_cast<size_t>(old)]);
    if (r.parent >= 0) r.parent = newIndexOf[static_cast<size_t>(r.parent)];
    rows.push_back(std::move(r));
  }
  m_rows = std::move(rows);
  if (m_selectedRow >= 0) m_selectedRow = newIndexOf[static_cast<size_t>(m_selectedRow)];
  InvalidateNumbers();
}

void TGridModel::MoveRow(int from, int to) {
  CheckRow(from);
  CheckRow(to);
  if (from == to) return;
  const int parent = m_rows[static_cast<size_t>(from)].parent;
  // Only siblings can be moved past each other. Rows with different parents throw
  // std::invalid_argument.
  if (m_rows[static_cast<size_t>(to)].parent != parent)
    throw std::invalid_argument("grid rows of different parents cannot be swapped by a move");
  const int fromEnd = SubtreeEnd(from);
  std::vector<int> order;
  order.reserve(m_rows.size());
  // Moving up puts the block before `to`, and moving down puts it after `to`'s subtree. With A(0),
  // its child A1(1), B(2) and C(3), MoveRow(0, 2) gives B, A, A1, C.
  if (from > to) {
    // Block [from, fromEnd) goes before row `to`.
    for (int i = 0; i < to; ++i) order.push_back(i);
    for (int i = from; i < fromEnd; ++i) order.push_back(i);
    for (int i = to; i < RowCount(); ++i)
      if (i < from || i >= fromEnd) order.push_back(i);
  } else {
    // Block goes right after the subtree of row `to`.
    const int toEnd = SubtreeEnd(to);
    for (int i = 0; i < toEnd; ++i)
      if (i < from || i >= fromEnd) order.push_back(i);
    for (int i = from; i < fromEnd; ++i) order.push_back(i);
    for (int i = toEnd; i < RowCount(); ++i) order.push_back(i);
  }
  BeginReset();
  ApplyOrder(order);
  EndReset();
}

bool TGridModel::RowHidden(int row) const {
  CheckRow(row);
  return m_rows[static_cast<size_t>(row)].hidden;
}

void TGridModel::SetRowHidden(int row, bool hidden) {
  CheckRow(row);
  Row& r = m_rows[static_cast<size_t>(row)];
  if (r.hidden == hidden) return;
  r.hidden = hidden;
  // Hidden rows change the display numbers, so the cache is rebuilt on the next read.
  InvalidateNumbers();
  if (m_updateDepth == 0) emit rowHiddenChanged(row);
}

quint64 TGridModel::RowId(int row) const {
  CheckRow(row);
  return m_rows[static_cast<size_t>(row)].id;
}

int TGridModel::RowParent(int row) const {
  CheckRow(row);
  return m_rows[static_cast<size_t>(row)].parent;
}

int TGridModel::RowLevel(int row) const {
  CheckRow(row);
  return m_rows[static_cast<size_t>(row)].level;
}

bool TGridModel::RowExpanded(int row) const {
  CheckRow(row);
  return m_rows[static_cast<size_t>(row)].expanded;
}

void TGridModel::SetRowExpanded(int row, bool expanded) {
  CheckRow(row);
  Row& r = m_rows[static_cast<size_t>(row)];
  if (r.expanded == expanded) return;
  r.expanded = expanded;
  if (m_updateDepth == 0) emit rowExpandedChanged(row);
}

bool TGridModel::RowHasChildren(int row) const {
  CheckRow(row);
  // Children follow their parent directly, so the next row is the first child whenever there is
  // one.
  return row + 1 < RowCount() && m_rows[static_cast<size_t>(row) + 1].parent == row;
}

int TGridModel::DisplayNumber(int row) const {
  CheckRow(row);
  // Visible rows are numbered 1, 2, … in row order and hidden rows get 0. Hidden flags F, T, F
  // give 1, 0, 2. The cache lasts until InvalidateNumbers.
  if (!m_numbersValid) {
    m_displayNumbers.resize(m_rows.size());
    int n = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) m_displayNumbers[i] = m_rows[i].hidden ? 0 : ++n;
    m_numbersValid = true;
  }
  return m_displayNumbers[static_cast<size_t>(row)];
}

void TGridModel::SetSelectedRow(int row) {
  // An index out of range clears the selection.
  if (row < 0 || row >= RowCount()) row = -1;
  if (row == m_selectedRow) return;
  m_selectedRow = row;
  if (m_updateDepth == 0) emit selectedRowChanged(row);
}

void TGridModel::ScrollToRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  if (m_updateDepth == 0) emit scrollToRowRequested(row);
}

void TGridModel::SortByColumn(int col, bool ascending) {
  CheckColumn(col);
  const TGridColumn& column = m_columns[static_cast<size_t>(col)];
  // A row-number column, or fewer than two rows, leaves the order as it is and emits nothing.
  if (column.Kind == TColumnKind::RowNumber || m_rows.size() < 2) return;

  const size_t n = m_rows.size();
  const bool textual = IsTextKind(column.Kind);
  std::vector<QCollatorSortKey> textKeys;
  std::vector<double> numberKeys;
  if (textual) {
    // Text kinds use collation keys for the Russian locale, computed once per row. Other kinds
    // compare the stored number: the pick index for lists and the day number for dates.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    textKeys.reserve(n);
    for (const Row& r : m_rows) textKeys.push_back(collator.sortKey(r.cells[static_cast<size_t>(col)].text));
  } else {
    numberKeys.reserve(n);
    for (const Row& r : m_rows) numberKeys.push_back(r.cells[static_cast<size_t>(col)].number);
  }
  // Negative when a goes before b in ascending order.
  auto compare = [&](int a, int b) -> int {
    if (textual) return textKeys[static_cast<size_t>(a)].compare(textKeys[static_cast<size_t>(b)]);
    const double x = numberKeys[static_cast<size_t>(a)];
    const double y = numberKeys[static_cast<size_t>(b)];
    return x < y ? -1 : (y < x ? 1 : 0);
  };
  // Descending order swaps the arguments instead of negating, so stable_sort keeps rows with equal
  // keys in their current order either way.
  auto less = [&](int a, int b) { return ascending ? compare(a, b) < 0 : compare(b, a) < 0; };

  // Children lists in current order; sort each sibling list, then flatten.
  std::vector<std::vector<int>> children(n);
  std::vector<int> top;
  // The children lists are filled in index order, which is the current order, so stable_sort keeps
  // ties as they stand.
  for (size_t i = 0; i < n; ++i) {
    const int p = m_rows[i].parent;
    (p < 0 ? top : children[static_cast<size_t>(p)]).push_back(static_cast<int>(i));
  }
  std::stable_sort(top.begin(), top.end(), less);
  for (auto& list : children)
    if (list.size() > 1) std::stable_sort(list.begin(), list.end(), less);

  std::vector<int> order;
  order.reserve(n);
  // A depth-first preorder keeps each parent directly before its sorted subtree, which preserves
  // the tree invariant.
  std::function<void(int)> visit = [&](int r) {
    order.push_back(r);
    for (int c : children[static_cast<size_t>(r)]) visit(c);
  };
  for (int r : top) visit(r);

  BeginReset();
  ApplyOrder(order);
  EndReset();
}

// ---------------------------------------------------------------- cells

QString TGridModel::CellText(int col, int row) const {
  const Cell& c = At(col, row);
  const TGridColumn& column = m_columns[static_cast<size_t>(col)];
  switch (column.Kind) {
    case TColumnKind::RowNumber:
      return QString::number(DisplayNumber(row));
    case TColumnKind::Text:
    case TColumnKind::Tree:
      return c.text;
    case TColumnKind::Number:
      return TrimFloatDecimals(c.number);
    case TColumnKind::CheckBox:
      return BoolToText(c.number != 0);
    case TColumnKind::Image:
    case TColumnKind::Progress:
      return QString::number(ClampToInt(c.number));
    case TColumnKind::List: {
      const int i = ClampToInt(c.number);
      // A list cell's text is the pick-list entry at its stored index. -1 or an index past the end
      // gives empty text.
      return i >= 0 && i < column.PickList.size() ? column.PickList.at(i) : QString();
    }
    case TColumnKind::Date: {
      const QDate d = CellDate(col, row);
      return d.isValid() ? d.toString(kDateFormat) : QString();
    }
  }
  return QString();
}

void TGridModel::SetCellText(int col, int row, const QString& text) {
  Cell& c = At(col, row);
  const TGridColumn& column = m_columns[static_cast<size_t>(col)];
  switch (column.Kind) {
    case TColumnKind::RowNumber:
    case TColumnKind::Text:
    case TColumnKind::Tree:
      c.text = text;
      break;
    case TColumnKind::Number:
      c.number = TextToNumber(text);
      break;
    case TColumnKind::CheckBox:
      c.number = TextToBool(text) ? 1 : 0;
      break;
    case TColumnKind::Image:
    case TColumnKind::Progress:
      c.number = WholeNumber(TextToNumber(text));
      break;
    case TColumnKind::List: {
      // A list cell accepts an exact pick-list text or a number. With pick list {a, b}, "b" gives
      // 1, "5" gives 5 and "x" gives -1.
      const int i = column.PickList.indexOf(text);
      Extended v = 0;
      if (i >= 0)
        c.number = i;
      else if (TryTextToFloat(text, v))
        c.number = WholeNumber(static_cast<double>(v));
      else
        c.number = -1;
      break;
    }
    case TColumnKind::Date: {
      const QDate d = QDate::fromString(text.trimmed(), kDateFormat);
      // A "dd.MM.yyyy" text becomes days from the base date, so "31.12.1899" gives 1. Any other
      // text is read as a raw day number, and 0 when it does not parse.
      c.number = d.isValid() ? static_cast<double>(kDateBase.daysTo(d)) : TextToNumber(text);
      break;
    }
  }
  NotifyCell(col, row);
}

double TGridModel::CellFloat(int col, int row) const {
  const Cell& c = At(col, row);
  switch (m_columns[static_cast<size_t>(col)].Kind) {
    case TColumnKind::RowNumber:
      // A row-number column yields the display number, so a hidden row reads as 0.
      return DisplayNumber(row);
    case TColumnKind::Text:
    case TColumnKind::Tree:
      return TextToNumber(c.text);
    default:
      return c.number;
  }
}

void TGridModel::SetCellFloat(int col, int row, double value) {
  Cell& c = At(col, row);
  switch (m_columns[static_cast<size_t>(col)].Kind) {
    case TColumnKind::RowNumber:
    case TColumnKind::Text:
    case TColumnKind::Tree:
      // Text kinds store the number formatted by TrimFloatDecimals.
      c.text = TrimFloatDecimals(value);
      break;
    case TColumnKind::Number:
    case TColumnKind::Date:
      c.number = value;
      break;
    case TColumnKind::CheckBox:
      c.number = value != 0 ? 1 : 0;
      break;
    case TColumnKind::Image:
    case TColumnKind::Progress:
    case TColumnKind::List:
      // Image, progress and list cells hold whole numbers only.
      c.number = WholeNumber(value);
      break;
  }
  NotifyCell(col, row);
}

int TGridModel::CellInt(int col, int row) const { return ClampToInt(CellFloat(col, row)); }

void TGridModel::SetCellInt(int col, int row, int value) {
  Cell& c = At(col, row);
  const TColumnKind k = m_columns[static_cast<size_t>(col)].Kind;
  // Numeric kinds store the int exactly, and text kinds store its decimal text.
  if (IsTextKind(k))
    c.text = QString::number(value);
  else if (k == TColumnKind::CheckBox)
    c.number = value != 0 ? 1 : 0;
  else
    c.number = value;
  NotifyCell(col, row);
}

bool TGridModel::CellBool(int col, int row) const {
  const Cell& c = At(col, row);
  const TColumnKind k = m_columns[static_cast<size_t>(col)].Kind;
  if (k == TColumnKind::Text || k == TColumnKind::Tree) return TextToBool(c.text);
  if (k == TColumnKind::RowNumber) return DisplayNumber(row) != 0;
  return c.number != 0;
}

void TGridModel::SetCellBool(int col, int row, bool value) {
  Cell& c = At(col, row);
  if (IsTextKind(m_columns[static_cast<size_t>(col)].Kind))
    c.text = BoolToText(value);
  else
    c.number = value ? 1 : 0;
  NotifyCell(col, row);
}

QDate TGridModel::CellDate(int col, int row) const {
  const double v = CellFloat(col, row);
  // 0, non-finite values or more than 3e6 days from the base give an invalid date. A fractional
  // day number is floored, so 45000.7 becomes day 45000.
  if (v == 0 || !std::isfinite(v) || std::fabs(v) > 3.0e6) return QDate();
  return kDateBase.addDays(static_cast<qint64>(std::floor(v)));
}

void TGridModel::SetCellDate(int col, int row, const QDate& date) {
  CheckCell(col, row);
  // A text column stores the formatted date, or empty text for an invalid date. Other kinds store
  // the day number, where 0 reads back as no date.
  if (IsTextKind(m_columns[static_cast<size_t>(col)].Kind)) {
    SetCellText(col, row, date.isValid() ? date.toString(kDateFormat) : QString());
    return;
  }
  SetCellFloat(col, row, date.isValid() ? static_cast<double>(kDateBase.daysTo(date)) : 0.0);
}

TObjectRef TGridModel::CellObject(int col, int row) const { return At(col, row).object; }

void TGridModel::SetCellObject(int col, int row, TObjectRef object) {
  // Goes through At, so the revision bumps, but no cellChanged is emitted.
  At(col, row).object = std::move(object);
}

int TGridModel::FindRowByObject(int col, const TPersistent* object) const {
  CheckColumn(col);
  // A null object never matches. Otherwise the first row whose cell holds this very object is
  // returned.
  if (!object) return -1;
  for (int r = 0; r < RowCount(); ++r)
    if (m_rows[static_cast<size_t>(r)].cells[static_cast<size_t>(col)].object.get() == object) return r;
  return -1;
}

bool TGridModel::CellBold(int col, int row) const { return At(col, row).bold; }

void TGridModel::SetCellBold(int col, int row, bool bold) {
  At(col, row).bold = bold;
  NotifyCell(col, row);
}

TColor TGridModel::CellColor(int col, int row) const {
  const Cell& c = At(col, row);
  // The cell's own colour when one was set, otherwise the column's font colour, so resetting a
  // cell's colour brings back the column's.
  return c.hasColor ? c.color : m_columns[static_cast<size_t>(col)].FontColor;
}

bool TGridModel::CellHasOwnColor(int col, int row) const { return At(col, row).hasColor; }

void TGridModel::SetCellColor(int col, int row, TColor color) {
  Cell& c = At(col, row);
  c.hasColor = true;
  c.color = color;
  NotifyCell(col, row);
}

void TGridModel::ResetCellColor(int col, int row) {
  At(col, row).hasColor = false;
  NotifyCell(col, row);
}

void TGridModel::ToggleFavourite(int col, int row) {
  // A value below kFavouriteImage becomes kFavouriteImage, and any other value becomes
  // kNormalImage. Reading and writing through CellInt and SetCellInt makes this work on text and
  // number columns alike.
  SetCellInt(col, row, CellInt(col, row) < kFavouriteImage ? kFavouriteImage : kNormalImage);
}
