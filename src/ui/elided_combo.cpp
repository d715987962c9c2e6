#include "ui/elided_combo.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

TElidedComboBox::TElidedComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new QStyledItemDelegate(this));
  // Its width is the layout's to give: it never asks for room by its
  // longest name (QComboBox would, once its size hint is measured again).
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(10);
}

QString TElidedComboBox::ShownText(const QStyleOptionComboBox& option) const {
  // The label's room: the edit field less the icon and the gap after it
  // (the styles leave 4 to 6 pixels), and a pixel at either side.
  int room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
  if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 6;
  return fontMetrics().elidedText(option.currentText, Qt::ElideRight, std::max(room, 0));
}

int TElidedComboBox::ListWidthHint() const {
  const QAbstractItemView* list = view();
  // Each item's own width, and a little room after the longest text.
  int width =
      std::max(list->sizeHintForColumn(0), 0) + 2 * list->frameWidth() + 2 * fontMetrics().averageCharWidth();
  if (count() > maxVisibleItems()) width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  return width;
}

void TElidedComboBox::showPopup() {
  QAbstractItemView* list = view();
  list->setTextElideMode(Qt::ElideRight);
  int width = ListWidthHint();
  if (const QScreen* s = screen()) width = std::min(width, s->availableGeometry().width());
  list->setMinimumWidth(width);
  QComboBox::showPopup();
}

bool TElidedComboBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    if (currentText().isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), currentText(), this);
    }
    return true;
  }
  return QComboBox::event(event);
}

void TElidedComboBox::paintEvent(QPaintEvent* event) {
  if (isEditable()) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0 && !placeholderText().isEmpty()) {
    option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    option.currentText = placeholderText();
  }
  option.currentText = ShownText(option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
