#pragma once
// The rows of the results grid NextGridTempStuffs: the listed candidates of
// the last search, kept as indexes into its compact TSearchResult in display
// order. No row object is made per candidate; a row's cells are read from
// the result when they are shown, so millions of rows fill, sort and scroll
// at once.
//
// Columns are those of TempStuffsCol: No (row number), Score ("Раствор", the
// score rounded to a whole number, halves to even), Components (number of
// components) and ScoreKey (the hidden NxNumberColumn8, the score itself).
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "calc/unt_search.h"

class TSearchResultsTable : public QObject {
  Q_OBJECT

 public:
  explicit TSearchResultsTable(QObject* parent = nullptr);
  ~TSearchResultsTable() override;

  // The results step of a search: every row is replaced by the candidates of
  // `result` whose score is `minPrecision` or more, in the search's order
  // (components alone first, then the extensions in the order they were
  // kept). A null result leaves no rows. No row is selected afterwards.
  void Fill(std::shared_ptr<const TSearchResult> result, int minPrecision);
  // Shows the given candidates of `result` in the given order (a kept
  // order, or a test's own listing); an index out of range throws and
  // leaves the rows as they were.
  void SetRows(std::shared_ptr<const TSearchResult> result, std::vector<std::uint32_t> rows);
  void Clear();

  const std::shared_ptr<const TSearchResult>& Result() const { return m_result; }
  // Candidate index (into Result()) of each row, in display order.
  const std::vector<std::uint32_t>& Rows() const { return m_rows; }
  int RowCount() const { return int(m_rows.size()); }
  int CandidateAt(int row) const;

  // ---- cells (row in display order) ----
  float Score(int row) const;          // ScoreKey
  int RoundedScore(int row) const;     // Score ("Раствор")
  int ComponentCount(int row) const;   // Components
  // The cell as a number / as the text the grid shows (row numbers count
  // from 1; the hidden score in the program's number text).
  double CellFloat(int col, int row) const;
  QString CellText(int col, int row) const;
  // The result's components (number in column "UID" of the components grid,
  // dose) in their order.
  TAiComponents Components(int row) const;
  // The row object of column 1: a new incapsulator holding a copy of the
  // candidate, made when asked for.
  TMiniStuffIncapsulatorPtr RowObject(int row) const;

  // ---- order ----
  // The command's sort by the hidden score column, best first; equal scores
  // keep their order.
  void SortByScoreDescending();
  // A header click: stable sort by a column; the row-number column does
  // not sort.
  void SortByColumn(int col, bool ascending);

  // ---- selection ----
  // The selected row follows its candidate through every sort; -1 for none.
  int SelectedRow() const;
  void SetSelectedRow(int row);  // out of range: none

 signals:
  // The rows were replaced, cleared or reordered.
  void rowsAboutToBeReset();
  void rowsReset();
  // The selection was set from code.
  void selectedRowChanged(int row);

 private:
  void CheckRow(int row) const;
  class TResetScope;
  void Reorder(std::vector<std::uint32_t> keys);

  std::shared_ptr<const TSearchResult> m_result;
  std::vector<std::uint32_t> m_rows;
  std::int64_t m_selectedCandidate = -1;
  mutable int m_selectedRow = -1;
  mutable bool m_selectedRowValid = true;
};
