/*
 * Presents a shared search result as a table of rows, each row holding one candidate index into
 * that result. Fill or SetRows replaces the whole row list, while sorts only reorder it; each
 * change is bracketed by rowsAboutToBeReset and rowsReset. The selection is stored as a candidate
 * rather than a row, so it follows its entry through a reorder, and SelectedRow looks its row up
 * again lazily.
 */
#include "calc/unt_search_results.h"

#include <stdexcept>

#include "calc/radix_sort.h"
#include "model/UnitFloatDecimals.h"
#include "grid/table_columns.h"

TSearchResultsTable::TSearchResultsTable(QObject* parent) : QObject(parent) {}

TSearchResultsTable::~TSearchResultsTable() = default;

void TSearchResultsTable::Fill(std::shared_ptr<const TSearchResult> result, int minPrecision) {
  std::vector<std::uint32_t> rows;
  // A null result yields no rows, which is how Clear empties the table.
  if (result) rows = result->Listed(minPrecision);
  SetRows(std::move(result), std::move(rows));
}

void TSearchResultsTable::SetRows(std::shared_ptr<const TSearchResult> result, std::vector<std::uint32_t> rows) {
  const std::uint32_t count = result ? std::uint32_t(result->Count()) : 0;
  // Every index is checked before any signal or member change, so a throw leaves the table and its
  // views as they were.
  for (std::uint32_t c : rows)
    if (c >= count) throw std::out_of_range("search result candidate " + std::to_string(c) + " out of range");
  emit rowsAboutToBeReset();
  m_result = std::move(result);
  m_rows = std::move(rows);
  m_selectedCandidate = -1;
  m_selectedRow = -1;
  // The selection is cleared, so the cached row of -1 is already correct and needs no lookup.
  m_selectedRowValid = true;
  emit rowsReset();
}

void TSearchResultsTable::Clear() { Fill(nullptr, 0); }

void TSearchResultsTable::CheckRow(int row) const {
  if (row < 0 || row >= RowCount())
    throw std::out_of_range("search result row " + std::to_string(row) + " out of range");
}

int TSearchResultsTable::CandidateAt(int row) const {
  CheckRow(row);
  return int(m_rows[size_t(row)]);
}

float TSearchResultsTable::Score(int row) const { return m_result->Score(CandidateAt(row)); }

int TSearchResultsTable::RoundedScore(int row) const { return int(RoundHalfEven(Score(row))); }

int TSearchResultsTable::ComponentCount(int row) const { return m_result->ComponentCount(CandidateAt(row)); }

double TSearchResultsTable::CellFloat(int col, int row) const {
  switch (col) {
    case TempStuffsCol::No:
      CheckRow(row);
      // The No column shows the 1-based display position, not the candidate index, so it changes
      // when rows are reordered.
      return row + 1;
    case TempStuffsCol::Score:
      return RoundedScore(row);
    case TempStuffsCol::Components:
      return ComponentCount(row);
    case TempStuffsCol::ScoreKey:
      return Score(row);
    default:
      throw std::out_of_range("search result column " + std::to_string(col) + " out of range");
  }
}

QString TSearchResultsTable::CellText(int col, int row) const {
  // The ScoreKey column shows the float score as text, while the other columns show the integer
  // from CellFloat.
  if (col == TempStuffsCol::ScoreKey) return TrimFloatDecimals(Score(row));
  return QString::number(qint64(CellFloat(col, row)));
}

TAiComponents TSearchResultsTable::Components(int row) const { return m_result->Components(CandidateAt(row)); }

TMiniStuffIncapsulatorPtr TSearchResultsTable::RowObject(int row) const {
  return m_result->RowObject(CandidateAt(row));
}

// Brackets a reorder: views hear of its end even when the sort fails (the
// sorts allocate their room before they move any row).
class TSearchResultsTable::TResetScope {
 public:
  explicit TResetScope(TSearchResultsTable& t) : m_t(t) { emit m_t.rowsAboutToBeReset(); }
  ~TResetScope() {
    // Only the cached row is dropped; m_selectedCandidate stays, and SelectedRow finds its new row
    // on the next call.
    m_t.m_selectedRowValid = false;
    emit m_t.rowsReset();
  }
  TResetScope(const TResetScope&) = delete;
  TResetScope& operator=(const TResetScope&) = delete;

 private:
  TSearchResultsTable& m_t;
};

void TSearchResultsTable::SortByScoreDescending() {
  if (m_rows.size() < 2) return;
  TResetScope scope(*this);
  m_result->SortByScoreDescending(m_rows);
}

void TSearchResultsTable::SortByColumn(int col, bool ascending) {
  // Other columns are ignored; the No column follows display order, so sorting by it would change
  // nothing.
  if (col != TempStuffsCol::Score && col != TempStuffsCol::Components && col != TempStuffsCol::ScoreKey) return;
  if (m_rows.size() < 2) return;
  std::vector<std::uint32_t> keys(m_rows.size());
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const int c = int(m_rows[i]);
    std::uint32_t k = 0;
    if (col == TempStuffsCol::ScoreKey)
      k = AscendingKey(m_result->Score(c));
    else if (col == TempStuffsCol::Score)
      k = AscendingKey(int(RoundHalfEven(m_result->Score(c))));
    else
      k = AscendingKey(m_result->ComponentCount(c));
    // Complementing a key reverses its unsigned order, since ~0 is the largest value, so one
    // stable sort serves both directions.
    keys[i] = ascending ? k : ~k;
  }
  Reorder(std::move(keys));
}

void TSearchResultsTable::Reorder(std::vector<std::uint32_t> keys) {
  TResetScope scope(*this);
  StableSortByKeys(m_rows, std::move(keys));
}

int TSearchResultsTable::SelectedRow() const {
  if (!m_selectedRowValid) {
    m_selectedRow = -1;
    // A linear search; when the selected candidate is no longer listed, the row stays -1.
    for (size_t i = 0; i < m_rows.size() && m_selectedCandidate >= 0; ++i) {
      if (m_rows[i] == std::uint32_t(m_selectedCandidate)) {
        m_selectedRow = int(i);
        break;
      }
    }
    m_selectedRowValid = true;
  }
  return m_selectedRow;
}

void TSearchResultsTable::SetSelectedRow(int row) {
  // A row out of range clears the selection, and when the row matches the current one, no signal
  // is emitted.
  if (row < 0 || row >= RowCount()) row = -1;
  if (row == SelectedRow()) return;
  m_selectedCandidate = row < 0 ? -1 : std::int64_t(m_rows[size_t(row)]);
  m_selectedRow = row;
  m_selectedRowValid = true;
  emit selectedRowChanged(row);
}
