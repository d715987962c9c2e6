#pragma once
// The table model behind every grid of the program: columns addressed by a
// fixed index, rows kept as one flat list in display order (child rows of a
// tree follow their parent's subtree), cells with a value, an object
// reference, a bold flag and a text colour. The model knows nothing of
// widgets; a view follows it through the signals below.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <Qt>
#include <memory>
#include <optional>
#include <vector>

#include "model/unt_colors.h"
#include "model/unt_types_consts.h"

enum class TColumnKind { RowNumber, Text, Number, CheckBox, Image, Progress, Date, List, Tree };

// Favourite marks of the component, water and system tables: image indexes
// into the 16-pixel list.
inline constexpr int kFavouriteImage = 7;  // filled star
inline constexpr int kNormalImage = 6;     // empty star

struct TGridColumn {
  TColumnKind Kind = TColumnKind::Text;
  QString Caption;
  int Width = 80;
  bool Visible = true;
  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  Qt::Alignment HeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool Editable = false;
  bool Sortable = true;  // header click sorts; row-number columns never sort
  TColor FontColor = clBlack;
  std::optional<TColor> Color;  // background of the whole column, when set
  double Step = 1;              // step of the number editor
  QStringList PickList;         // items of a List column
  QString Name;                 // object name, for look-ups by name
  // The header's text where the caption is much wider than the column's
  // values (a check box); the whole caption is then the header's tool tip.
  QString ShortCaption;
  // The column takes the width the other columns leave; a text too long for
  // it is cut with "…". At most one visible column of a table has it.
  bool Fill = false;
  // Texts the column keeps room for whether or not its rows show them now
  // (the widest value it takes, every name a tree may show), so that its
  // width does not change with each fill. A tree column keeps the room at
  // the depth of a child row.
  QStringList Reserve;

  // A column of the given kind with that kind's usual alignment.
  static TGridColumn Make(TColumnKind kind, const QString& caption, int width);
};

class TGridModel : public QObject {
  Q_OBJECT

 public:
  explicit TGridModel(QObject* parent = nullptr);
  ~TGridModel() override;

  // ---- columns ----
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  const TGridColumn& Column(int col) const;
  int AddColumn(const TGridColumn& column);  // appended; returns its index
  // Removes a column; the columns after it move down by one index.
  void RemoveColumn(int col);
  int FindColumnByName(const QString& name) const;  // -1 when none

  void SetColumnCaption(int col, const QString& caption);
  void SetColumnWidth(int col, int width);
  void SetColumnVisible(int col, bool visible);
  void SetColumnAlignment(int col, Qt::Alignment alignment);
  void SetColumnHeaderAlignment(int col, Qt::Alignment alignment);
  void SetColumnEditable(int col, bool editable);
  void SetColumnSortable(int col, bool sortable);
  void SetColumnFontColor(int col, TColor color);
  void SetColumnColor(int col, std::optional<TColor> color);
  void SetColumnStep(int col, double step);
  void SetColumnPickList(int col, const QStringList& items);
  void SetColumnName(int col, const QString& name);
  void SetColumnReserve(int col, const QStringList& texts);

  // Whether the user may drag rows to another position.
  bool RowsDraggable() const { return m_rowsDraggable; }
  void SetRowsDraggable(bool on) { m_rowsDraggable = on; }

  // ---- rows ----
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  int AddRow();                 // a top-level row at the end; returns its index
  int AddChildRow(int parent);  // last child of `parent`; returns its index
  void DeleteRow(int row);      // the row and all its descendants
  void ClearRows();
  // Replaces every row by the rows of `source`, which is left without rows.
  // Cells, flags and tree links move over; each row is fitted to this
  // model's columns (missing cells start empty, surplus cells are dropped)
  // and gets a new RowId. No row is selected afterwards; views hear of it
  // as one reset.
  void TakeRowsFrom(TGridModel& source);
  // Exchanges every column and every row with `other` in one step that
  // allocates nothing: a model built apart takes the place of this one, and
  // `other` is left with what this one held. Rows get new RowIds in their
  // new model; no row is selected in either; views of both hear of it as
  // one reset each.
  void SwapContents(TGridModel& other);
  // Columns and rows become copies of `other`'s (the cells hold the same
  // objects); rows get new RowIds, no row is selected; views hear of it as
  // one reset.
  void CopyContentsFrom(const TGridModel& other);
  // The definitions (caption, width, flags ...) of the first `count`
  // columns become copies of `other`'s; the cells stay. Before SwapContents,
  // so that the columns keep what the view set on them.
  void CopyColumnsFrom(const TGridModel& other, int count);
  // Moves a row (with its subtree) to the place of row `to`; both rows must
  // have the same parent. Afterwards the moved row has the index `to` when
  // moving up, and sits right after `to`'s subtree when moving down (for flat
  // tables: index `to` either way).
  void MoveRow(int from, int to);

  bool RowHidden(int row) const;
  void SetRowHidden(int row, bool hidden);
  int RowParent(int row) const;  // -1 for a top-level row
  int RowLevel(int row) const;   // 0 for a top-level row
  bool RowExpanded(int row) const;
  void SetRowExpanded(int row, bool expanded);
  bool RowHasChildren(int row) const;
  bool HasChildRows() const { return m_childRowCount > 0; }
  // The index after the last descendant of `row`.
  int SubtreeEnd(int row) const;
  // A number that stays with the row through every move, sort and
  // deletion of other rows; never reused within one model.
  quint64 RowId(int row) const;
  // 1, 2, 3 ... over the rows that are not hidden (0 for a hidden row).
  int DisplayNumber(int row) const;

  int SelectedRow() const { return m_selectedRow; }
  void SetSelectedRow(int row);  // -1 for none; out-of-range gives -1
  void ScrollToRow(int row);     // asks the view to bring the row into view

  // Stable sort of the rows by a column. On a tree the top-level rows are
  // sorted and every row keeps its children, which are sorted among
  // themselves. Row-number columns never sort.
  void SortByColumn(int col, bool ascending = true);

  // A number that changes with every change of the columns, the rows or the
  // cells, whether or not the view hears of it: an index kept beside the
  // model compares it to know when to rebuild.
  quint64 Revision() const { return m_revision; }

  // Brackets a series of changes: the view hears of them once, at the end.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return m_updateDepth > 0; }
  // RAII form of the bracket.
  class TUpdateScope {
   public:
    explicit TUpdateScope(TGridModel& g) : m_g(g) { m_g.BeginUpdate(); }
    ~TUpdateScope() { m_g.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

   private:
    TGridModel& m_g;
  };

  // ---- cells ----
  QString CellText(int col, int row) const;
  void SetCellText(int col, int row, const QString& text);
  double CellFloat(int col, int row) const;
  void SetCellFloat(int col, int row, double value);
  int CellInt(int col, int row) const;
  void SetCellInt(int col, int row, int value);
  bool CellBool(int col, int row) const;
  void SetCellBool(int col, int row, bool value);
  QDate CellDate(int col, int row) const;
  void SetCellDate(int col, int row, const QDate& date);

  TObjectRef CellObject(int col, int row) const;
  void SetCellObject(int col, int row, TObjectRef object);
  template <class T>
  std::shared_ptr<T> CellObjectAs(int col, int row) const {
    return std::dynamic_pointer_cast<T>(CellObject(col, row));
  }
  // First row whose cell in `col` refers to exactly this object; -1 when none.
  int FindRowByObject(int col, const TPersistent* object) const;

  bool CellBold(int col, int row) const;
  void SetCellBold(int col, int row, bool bold);
  // The cell's own text colour, or the column's font colour by default.
  TColor CellColor(int col, int row) const;
  bool CellHasOwnColor(int col, int row) const;
  void SetCellColor(int col, int row, TColor color);
  void ResetCellColor(int col, int row);

  // Favourite mark: an image index below 7 becomes 7, any other 6.
  void ToggleFavourite(int col, int row);

  // Whether the column's kind keeps its value as text (text, tree).
  static bool IsTextKind(TColumnKind kind) {
    return kind == TColumnKind::Text || kind == TColumnKind::Tree || kind == TColumnKind::RowNumber;
  }

 signals:
  void cellChanged(int col, int row);
  // A row is about to be added at `row` as the last child of `parentRow`
  // (-1: top level); then rowInserted.
  void rowAboutToBeInserted(int row, int parentRow);
  void rowInserted(int row);
  // Rows first..last (one row and its subtree) are about to go; then rowsRemoved.
  void rowsAboutToBeRemoved(int first, int last);
  void rowsRemoved(int first, int last);
  // Everything may have changed (clear, sort, move, end of an update bracket).
  void rowsAboutToBeReset();
  void rowsReset();
  void columnAboutToBeInserted(int col);
  void columnInserted(int col);
  void columnAboutToBeRemoved(int col);
  void columnRemoved(int col);
  void columnChanged(int col);  // caption, width, visibility, alignment ...
  void rowHiddenChanged(int row);
  void rowExpandedChanged(int row);
  // The selected row was set from code (the view follows; no user event).
  void selectedRowChanged(int row);
  void scrollToRowRequested(int row);

 private:
  struct Cell {
    QString text;
    double number = 0;
    TObjectRef object;
    bool bold = false;
    bool hasColor = false;
    TColor color = clBlack;
  };
  struct Row {
    std::vector<Cell> cells;
    int parent = -1;
    int level = 0;
    bool hidden = false;
    bool expanded = false;
    quint64 id = 0;
  };

  void CheckColumn(int col) const;
  void CheckCell(int col, int row) const;
  void CheckRow(int row) const;
  Cell& At(int col, int row);
  const Cell& At(int col, int row) const;
  Cell NewCell(int col) const;
  void InsertRowAt(int pos, int parent);
  // Reorders the rows: newOrder[i] is the old index of the row that goes to i.
  void ApplyOrder(const std::vector<int>& newOrder);
  void NotifyCell(int col, int row);
  void NotifyColumn(int col);
  void BeginReset();
  void EndReset();
  // Every change of rows or columns goes through here.
  void InvalidateNumbers() {
    m_numbersValid = false;
    ++m_revision;
  }

  std::vector<TGridColumn> m_columns;
  std::vector<Row> m_rows;
  int m_childRowCount = 0;
  quint64 m_nextRowId = 1;
  quint64 m_revision = 0;
  int m_selectedRow = -1;
  int m_updateDepth = 0;
  bool m_rowsDraggable = false;
  mutable std::vector<int> m_displayNumbers;
  mutable bool m_numbersValid = false;
};
