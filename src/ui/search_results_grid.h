#pragma once
// The results grid of the best-solution search (NextGridTempStuffs).
//
// A search may list millions of candidates, so this grid does not copy them
// into grid rows: its item model reads the document's TSearchResultsTable,
// which keeps the candidates' indexes, and a table view only asks for the
// rows in sight. The look is that of the program's other grids: the columns
// of the TGridModel NextGridTempStuffs (row number "№", progress column
// "Раствор", centred "Компоненты", hidden score), 18-pixel rows, zebra
// backgrounds, the selection colour, sorting by a header click.
#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "calc/unt_search_results.h"
#include "grid/grid_model.h"
#include "ui/grid_view_base.h"

// Qt item model over the listed rows; the columns (captions, kinds,
// alignment) come from a TGridModel without rows.
class TSearchResultsItemModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TSearchResultsItemModel(TSearchResultsTable* rows, TGridModel* columns, QObject* parent = nullptr);

  TSearchResultsTable* rows() const { return m_rows; }
  TGridModel* columns() const { return m_columns; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the cell's text; EditRole: its number; TextAlignmentRole:
  // the column's alignment.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QPointer<TSearchResultsTable> m_rows;
  QPointer<TGridModel> m_columns;
};

class TSearchResultsGrid;

class TSearchResultsDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TSearchResultsDelegate(TSearchResultsGrid* view);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TSearchResultsGrid* m_view;
};

class TSearchResultsGrid : public TGridViewBase<QTableView> {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 18;

  explicit TSearchResultsGrid(QWidget* parent = nullptr);
  ~TSearchResultsGrid() override;

  // Shows `rows` with the columns of `columns` (nullptr: nothing).
  void setResults(TSearchResultsTable* rows, TGridModel* columns);
  TSearchResultsTable* results() const { return m_rows; }
  TSearchResultsItemModel* itemModel() const { return m_items; }

  // Background of a row: the selection colour for the selected row, else
  // the zebra colour.
  QColor cellBackground(int row) const;

  // What a header click does: stable sort by the column, ascending first,
  // the second click on the same column reverses; then afterSort. The
  // row-number column does nothing.
  void userSortByColumn(int col);
  int sortColumn() const { return m_sortColumn; }
  bool sortAscending() const { return m_sortAscending; }

 signals:
  // The user selected a cell (click or keys); code selections raise nothing.
  void cellSelected(int col, int row);
  void afterSort(int col);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void applyColumns();
  void applySelection();
  void updateSelectionPalette() override;

  QPointer<TSearchResultsTable> m_rows;
  QPointer<TGridModel> m_columns;
  TSearchResultsItemModel* m_items = nullptr;
  QList<QMetaObject::Connection> m_connections;
  int m_sortColumn = -1;
  bool m_sortAscending = true;
  int m_syncing = 0;
};
