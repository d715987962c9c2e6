#pragma once
// Painting and editing of grid cells by column kind: check box, number
// editor, image from the view's 16-pixel list, progress bar, date and pick
// list. Backgrounds come from the view (selection colour, colouring hook,
// column colour); text colour and bold from the cell.
#include <QDoubleSpinBox>
#include <QStyledItemDelegate>

class TNextGrid;

// The progress bar of a progress cell (value 0 to 100, written on the bar).
void DrawGridProgress(QPainter* painter, const QRect& cell, int value, const QColor& textColor);

// Number editor: shows and parses numbers in the program's number text
// (decimal comma). A text that is not a number is never written.
class TNumberEditor : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit TNumberEditor(QWidget* parent = nullptr);

  // Shows a cell's value; an edit that leaves its text alone gives the value
  // back exactly (the text shows at most ten decimals).
  void setCellValue(double value);
  // The typed text as a number; false when it is not one.
  bool textValue(double& out) const;
  QString editText() const;
  void setEditText(const QString& text);

  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  double m_cellValue = 0;
  QString m_cellText;
  bool m_hasCellValue = false;
};

class TGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TGridDelegate(TNextGrid* view);

  static constexpr int kRowHeight = 18;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A text cut short in its cell shows whole as the cell's tool tip.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  TNextGrid* m_view;
};
