#pragma once
// Property inspector on screen: a two-column tree (caption | value) over a
// TInspectorModel. Headings are bold and expand; the value column edits by
// the item's kind (number spin, check box, colour picker, pick list, text
// with a pick list beside it, text). What the user enters goes to the model's
// user path; what code sets in the model is only shown.
#include <QAbstractItemModel>
#include <QColor>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

#include "grid/inspector_model.h"

// Number spin edit in the program's number format: shows and reads numbers
// with the decimal comma through the number text module, whatever the
// machine's locale. Decimals < 0 shows the trimmed form (TrimFloatDecimals);
// otherwise exactly that many decimals.
class TNumberSpinBox : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit TNumberSpinBox(QWidget* parent = nullptr);

  void SetDisplayDecimals(int decimals);
  int DisplayDecimals() const { return m_decimals; }
  // The value as the shown text reads back (what the editor reports).
  double ReportedValue() const;

  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;
  // A number outside the range becomes the nearest limit.
  void fixup(QString& input) const override;

 private:
  QString stripAffixes(const QString& text) const;

  int m_decimals = -1;
};

// QAbstractItemModel adapter of a TInspectorModel: a tree with two columns;
// every index carries its item's flat index.
class TInspectorItemModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Roles {
    RightTextRole = Qt::UserRole + 1,  // drawn right-aligned in the value cell (suffix, choice beside a text)
    ItemIndexRole,                     // the flat item index
    ChoiceRole,                        // setData: the pick list beside a text item
  };

  explicit TInspectorItemModel(QObject* parent = nullptr);

  void SetSource(TInspectorModel* source);
  TInspectorModel* Source() const { return m_source; }

  QModelIndex IndexOfItem(int item, int column = 1) const;
  int ItemOf(const QModelIndex& index) const;  // -1 for an invalid index

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void itemDataChanged(int item);

  QPointer<TInspectorModel> m_source;
  QList<QMetaObject::Connection> m_connections;
};

class TInspectorDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 signals:
  void EditorCreated(QWidget* editor);

 private:
  static const TInspectorItem* itemOf(const QModelIndex& index);
  void commitAndClose(QWidget* editor);
};

class TInspectorView : public QTreeView {
  Q_OBJECT

 public:
  // Returns the chosen colour, or an invalid QColor when cancelled.
  using TColorPicker = std::function<QColor(const QColor& current, QWidget* parent)>;

  explicit TInspectorView(QWidget* parent = nullptr);

  void SetInspector(TInspectorModel* model);  // nullptr detaches
  TInspectorModel* Inspector() const { return m_adapter->Source(); }
  TInspectorItemModel* Adapter() const { return m_adapter; }

  QModelIndex IndexOfItem(int item, int column = 1) const { return m_adapter->IndexOfItem(item, column); }
  int ItemAt(const QModelIndex& index) const { return m_adapter->ItemOf(index); }

  // Width of the caption column (the divider between captions and values),
  // given for the 8-point Tahoma and scaled to the view's font; never less
  // than the longest caption needs, its heading's indentation included.
  void SetCaptionWidth(int width);
  // The width the view needs to show its captions whole and values `valueWidth`
  // pixels wide (given for the 8-point Tahoma) beside them, with room for a
  // vertical scroll bar, so that nothing scrolls sideways.
  int WidthShowingValues(int valueWidth) const;

  // Makes `item` the current row. Any editing in progress ends and its value
  // is kept.
  void SelectItem(int item);
  int SelectedItem() const;
  // Ends the editing in progress, keeping the typed value.
  void CommitEdit();
  // Starts editing the item's value (a colour item opens the colour picker).
  void EditItem(int item);

  // The colour chooser; QColorDialog unless replaced (tests script it).
  void SetColorPicker(TColorPicker picker) { m_colorPicker = std::move(picker); }

 protected:
  // F2 and typing on a row edit its value, whichever cell of the row is
  // current: a number item starts on a digit, a sign or a decimal key (the
  // key is the first of the new value), a text item on any printable key, a
  // check box toggles on Space; other keys find a caption.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  // The arrow and page keys move through the captions, so that moving never
  // opens an editor; a click in a value still does.
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void changeEvent(QEvent* event) override;

 protected slots:
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void fitCaptionColumn();
  void applyItemState(int item);
  void applyAllStates();
  void pickColor(int item);
  bool keyEditsValue(int item, EditTrigger trigger, const QEvent* event) const;

  TInspectorItemModel* m_adapter;
  TInspectorDelegate* m_delegate;
  QPointer<QWidget> m_editor;  // the open editor, if any
  QList<QMetaObject::Connection> m_sourceConnections;
  TColorPicker m_colorPicker;
  bool m_applying = false;
  int m_captionWidth = 170;
};
