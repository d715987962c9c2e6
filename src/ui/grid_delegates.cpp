/*
 * Paints the cells of a TNextGrid view and supplies their editors, chosen by column kind. Each
 * method maps the Qt index to a grid row through the view's item model (flatRow) and does nothing
 * when that gives -1. It then reads the column and the cell values from TGridModel. Edited values
 * go back through the item model's setData, which dispatches on the QVariant type each editor
 * produces. TNumberEditor is the number column's editor: it formats and parses the program's
 * number text and keeps the value it was given, so an untouched text returns that value exactly.
 * Check box cells get no editor; editorEvent toggles them instead.
 */
#include "ui/grid_delegates.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QToolTip>
#include <algorithm>

#include "model/UnitFloatDecimals.h"
#include "grid/grid_model.h"
#include "ui/grid_item_model.h"
#include "ui/grid_paint.h"
#include "ui/grid_view.h"

// ---------------------------------------------------------------- number editor

TNumberEditor::TNumberEditor(QWidget* parent) : QDoubleSpinBox(parent) {
  // Ten decimals in the spin box, with a range wide enough for any cell value.
  setDecimals(10);
  setRange(-1.0e15, 1.0e15);
  // Without keyboard tracking, the value is taken only when the edit is committed, not at every
  // keystroke.
  setKeyboardTracking(false);
  // No frame, so the editor fits inside the cell's rectangle.
  setFrame(false);
  setAccelerated(true);
}

QString TNumberEditor::editText() const { return lineEdit()->text(); }

void TNumberEditor::setEditText(const QString& text) { lineEdit()->setText(text); }

// setValue comes first so that the line edit shows the formatted text. That text is recorded
// afterwards, because textValue compares against exactly this string.
void TNumberEditor::setCellValue(double value) {
  setValue(value);
  m_cellValue = value;
  m_cellText = lineEdit()->text();
  m_hasCellValue = true;
}

bool TNumberEditor::textValue(double& out) const {
  // An untouched text gives back the stored double, not the value read back from the text. A value
  // with more decimals than the text shows would otherwise come back rounded.
  if (m_hasCellValue && lineEdit()->text() == m_cellText) {
    out = m_cellValue;
    return true;
  }
  Extended v = 0;
  // A text TryTextToFloat rejects makes this return false, and setModelData then writes nothing.
  if (!TryTextToFloat(lineEdit()->text(), v)) return false;
  out = static_cast<double>(v);
  return true;
}

QString TNumberEditor::textFromValue(double value) const { return TrimFloatDecimals(value); }

double TNumberEditor::valueFromText(const QString& text) const {
  Extended v = 0;
  // An unreadable text leaves the spin box's current value, not 0.
  return TryTextToFloat(text, v) ? static_cast<double>(v) : value();
}

QValidator::State TNumberEditor::validate(QString& input, int&) const {
  TypedDecimalSeparators(input);
  const QString t = input.trimmed();
  Extended v = 0;
  // A complete number is Acceptable. Otherwise the pattern accepts texts that can still become
  // one, such as "", "-", "12" with a trailing separator, or "1" plus the separator and "5e-", as
  // Intermediate, so typing can go on. Anything else is Invalid, and the keystroke is refused.
  if (TryTextToFloat(t, v)) return QValidator::Acceptable;
  // What may still become a number while it is being typed.
  static const QRegularExpression partial(
      QStringLiteral("^[+-]?\\d*(%1\\d*)?([eE][+-]?\\d*)?$")
          .arg(QRegularExpression::escape(QString(kDecimalSeparator))));
  return partial.match(t).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

// The empty fixup leaves an Intermediate text exactly as typed.
void TNumberEditor::fixup(QString&) const {}

// ---------------------------------------------------------------- delegate

namespace {

void DrawProgress(QPainter* p, const QRect& cell, int value, const QColor& textColor) {
  // The bar is inset by 2 pixels at the top and left and by 3 at the bottom and right. In a cell
  // too small for that, nothing is drawn.
  const QRect r = cell.adjusted(2, 2, -3, -3);
  if (r.width() <= 0 || r.height() <= 0) return;
  // Only the bar's length is clamped; the label shows the raw value, so 150 fills the bar and
  // reads "150".
  const int v = std::clamp(value, 0, 100);
  p->fillRect(r, QColor(0xFF, 0xFF, 0xFF));
  if (v > 0) {
    QRect bar = r;
    // At least one pixel for any value above 0: in a bar 50 wide, 1 gives 50*1/100 = 0, which
    // becomes 1.
    bar.setWidth(std::max(1, r.width() * v / 100));
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    g.setColorAt(0, QColor(0xC8, 0xEE, 0xA6));
    g.setColorAt(1, QColor(0x5E, 0xB2, 0x2E));
    p->fillRect(bar, g);
  }
  p->setPen(QColor(0x9A, 0x9A, 0x9A));
  // The border is drawn after the fills, so it stays visible over the bar.
  p->drawRect(r);
  p->setPen(textColor);
  p->drawText(r, Qt::AlignCenter, QString::number(value));
}

}  // namespace

// A public entry point, so code outside this file can draw the same bar as progress cells.
void DrawGridProgress(QPainter* painter, const QRect& cell, int value, const QColor& textColor) {
  DrawProgress(painter, cell, value, textColor);
}

TGridDelegate::TGridDelegate(TNextGrid* view) : QStyledItemDelegate(view), m_view(view) {}

void TGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  TGridItemModel* items = m_view->itemModel();
  TGridModel* grid = m_view->gridModel();
  const int row = items && grid ? items->flatRow(index) : -1;
  // A stale index or a missing model paints nothing at all, not even the background.
  if (row < 0) return;
  const int col = index.column();
  const TGridColumn& column = grid->Column(col);
  // The selected row's text is drawn black, whatever colour the cell has.
  const bool selected = row == grid->SelectedRow();
  const QRect r = option.rect;

  // save and restore keep this cell's font and pen from carrying over to the next cell.
  p->save();
  if (auto bg = m_view->cellBackground(col, row)) p->fillRect(r, *bg);
  DrawGridCellLines(p, r);

  QFont font = option.font;
  font.setBold(grid->CellBold(col, row));
  p->setFont(font);
  const QColor textColor = selected ? QColor(Qt::black) : ColorToQColor(grid->CellColor(col, row));

  switch (column.Kind) {
    case TColumnKind::CheckBox: {
      QStyleOptionButton box;
      box.state = QStyle::State_Enabled | (grid->CellBool(col, row) ? QStyle::State_On : QStyle::State_Off);
      QStyle* style = m_view->style();
      const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, m_view);
      const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, m_view);
      // The style's check box indicator is centred in the cell; no text is drawn.
      box.rect = QRect(r.x() + (r.width() - w) / 2, r.y() + (r.height() - h) / 2, w, h);
      style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, m_view);
      break;
    }
    case TColumnKind::Image: {
      const int i = grid->CellInt(col, row);
      const QList<QIcon>& images = m_view->imageList();
      // An image index outside the view's list draws nothing. Otherwise the icon is painted 16x16,
      // centred on the cell.
      if (i >= 0 && i < images.size()) {
        QRect ir(0, 0, 16, 16);
        ir.moveCenter(r.center());
        images.at(i).paint(p, ir);
      }
      break;
    }
    case TColumnKind::Progress:
      DrawProgress(p, r, grid->CellInt(col, row), textColor);
      break;
    default:
      DrawGridCellText(p, r, QFontMetrics(font), grid->CellText(col, row), static_cast<int>(column.Alignment),
                       textColor);
      break;
  }
  p->restore();
}

QSize TGridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  TGridModel* grid = m_view->gridModel();
  // The width comes from the column definition, or 50 for a column the grid does not have; the
  // height is always kRowHeight.
  const int width = grid && index.column() < grid->ColumnCount() ? grid->Column(index.column()).Width : 50;
  return QSize(width, kRowHeight);
}

bool TGridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index) {
  TGridItemModel* items = m_view->itemModel();
  TGridModel* grid = m_view->gridModel();
  const int row = items && grid ? items->flatRow(index) : -1;
  // Events other than tool tips, and indexes with no row, go to the base class.
  if (!event || event->type() != QEvent::ToolTip || row < 0)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const int col = index.column();
  const TColumnKind kind = grid->Column(col).Kind;
  const bool textual = kind != TColumnKind::CheckBox && kind != TColumnKind::Image && kind != TColumnKind::Progress;
  QFont font = option.font;
  // The font is made bold as in paint, so the text is measured at the width it is drawn with.
  font.setBold(grid->CellBold(col, row));
  const QString text = textual ? grid->CellText(col, row) : QString();
  if (!text.isEmpty() && GridCellTextIsCut(option.rect, QFontMetrics(font), text)) {
    // Passing the cell's rect hides the tip once the mouse leaves that cell.
    QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
  } else {
    // When no tip is due, any shown tip is hidden. Returning true in both branches ends the
    // handling here.
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  TGridModel* grid = m_view->gridModel();
  // No editor for a stale index, a read-only column, or a kind not listed below (check box, image,
  // progress and the rest).
  if (!grid || m_view->itemModel()->flatRow(index) < 0) return nullptr;
  const TGridColumn& column = grid->Column(index.column());
  if (!column.Editable) return nullptr;
  switch (column.Kind) {
    case TColumnKind::Number: {
      auto* e = new TNumberEditor(parent);
      // A step of 0 or less becomes 1.
      e->setSingleStep(column.Step > 0 ? column.Step : 1);
      return e;
    }
    case TColumnKind::Date: {
      auto* e = new QDateEdit(parent);
      e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
      e->setCalendarPopup(true);
      return e;
    }
    case TColumnKind::List: {
      auto* e = new QComboBox(parent);
      // The cell holds the chosen item's position in PickList, not its text; setEditorData and
      // setModelData use that index.
      e->addItems(column.PickList);
      return e;
    }
    case TColumnKind::Text:
    case TColumnKind::Tree:
      return new QLineEdit(parent);
    default:
      return nullptr;
  }
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  TGridModel* grid = m_view->gridModel();
  const int row = m_view->itemModel()->flatRow(index);
  if (!grid || row < 0) return;
  const int col = index.column();
  if (auto* e = qobject_cast<TNumberEditor*>(editor)) {
    e->setCellValue(grid->CellFloat(col, row));
  } else if (auto* d = qobject_cast<QDateEdit*>(editor)) {
    const QDate date = grid->CellDate(col, row);
    // A cell without a valid date opens on today's date.
    d->setDate(date.isValid() ? date : QDate::currentDate());
  } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
    c->setCurrentIndex(grid->CellInt(col, row));
  } else if (auto* l = qobject_cast<QLineEdit*>(editor)) {
    l->setText(grid->CellText(col, row));
  }
}

// Each editor type writes a value of its own QVariant type, and the item model's setData picks the
// cell setter from that type.
void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* e = qobject_cast<TNumberEditor*>(editor)) {
    double v = 0;
    if (!e->textValue(v)) return;  // not a number: the cell keeps its value
    model->setData(index, v, Qt::EditRole);
  } else if (auto* d = qobject_cast<QDateEdit*>(editor)) {
    model->setData(index, d->date(), Qt::EditRole);
  } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
    // The combo writes its current index as an int, which setData stores with SetCellInt.
    model->setData(index, c->currentIndex(), Qt::EditRole);
  } else if (auto* l = qobject_cast<QLineEdit*>(editor)) {
    model->setData(index, l->text(), Qt::EditRole);
  }
}

void TGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
  // The editor covers exactly the cell's rectangle.
  editor->setGeometry(option.rect);
}

bool TGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
  TGridModel* grid = m_view->gridModel();
  const int row = m_view->itemModel() ? m_view->itemModel()->flatRow(index) : -1;
  if (!grid || row < 0) return false;
  const TGridColumn& column = grid->Column(index.column());
  // Only editable check box cells are handled here; returning false lets every other cell go on to
  // the default handling.
  if (column.Kind != TColumnKind::CheckBox || !column.Editable) return false;

  bool toggle = false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* me = static_cast<QMouseEvent*>(event);
      // A mouse event toggles only for the left button inside the cell.
      toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
      break;
    }
    case QEvent::KeyPress: {
      const auto* ke = static_cast<QKeyEvent*>(event);
      // From the keyboard, Space or Select toggles the box.
      toggle = ke->key() == Qt::Key_Space || ke->key() == Qt::Key_Select;
      break;
    }
    default:
      return false;
  }
  if (!toggle) return false;
  const bool on = grid->CellBool(index.column(), row);
  // Writes the opposite of the grid's value through CheckStateRole, which TGridItemModel::setData
  // turns into SetCellBool and userCellChanged. Returning true ends the event's handling.
  model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  return true;
}
