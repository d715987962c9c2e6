#pragma once
// Qt item model over a TGridModel. Flat tables are a flat list; tables with
// child rows are a real Qt tree, so the view can draw expand and collapse
// marks. Every QModelIndex carries the id of its grid row (TGridModel::RowId),
// so that indexes Qt keeps stay right when rows elsewhere come and go.
//
// setData() is the path of the user's edits (delegates, check clicks): it
// writes through the grid model and reports the edit with the user signals
// below. Code that fills a table writes the grid model directly, which raises
// no user signal.
#include <QAbstractItemModel>
#include <QPointer>
#include <unordered_map>
#include <vector>

#include "grid/grid_model.h"

class TGridItemModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TGridItemModel(TGridModel* grid, QObject* parent = nullptr);

  TGridModel* grid() const { return m_grid; }

  // Flat grid row of an index, -1 when the index is not valid here.
  int flatRow(const QModelIndex& index) const;
  QModelIndex indexFor(int col, int row) const;
  // Position of a grid row among its siblings (the Qt row number).
  int siblingPosition(int row) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override { return false; }

  static QString rowMimeType();

 signals:
  // The user's edit of a cell, in this order: edited (with the cell's new
  // text), changed (only when the value differs), edit finished.
  void userCellEdited(int col, int row, const QString& text);
  void userCellChanged(int col, int row);
  void userEditFinished(int col, int row);

 private:
  void invalidate() { m_cacheValid = false; }
  QModelIndex makeIndex(int pos, int col, int row) const;
  void ensureCache() const;
  bool flatMode() const { return !m_grid->HasChildRows(); }
  int childCount(int parentRow) const;  // -1: top level
  void refreshRowNumbers();

  void onRowAboutToBeInserted(int row, int parentRow);
  void onRowInserted(int row);
  void onRowsAboutToBeRemoved(int first, int last);
  void onRowsRemoved(int first, int last);
  void onAboutToReset();
  void onReset();
  void onCellChanged(int col, int row);
  void onColumnChanged(int col);

  QPointer<TGridModel> m_grid;
  mutable bool m_cacheValid = false;
  mutable std::vector<int> m_top;
  mutable std::vector<std::vector<int>> m_children;
  mutable std::vector<int> m_sibling;
  mutable std::unordered_map<quint64, int> m_rowOfId;
  bool m_resetting = false;
};
