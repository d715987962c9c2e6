#include "ui/grid_paint.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

#include "grid/grid_model.h"
#include "ui/grid_view.h"

void SetUpGridHeader(QHeaderView* h) {
  h->setSectionsClickable(true);
  h->setHighlightSections(false);
  h->setStretchLastSection(false);
  h->setSortIndicatorShown(false);
  h->setMinimumSectionSize(8);
}

QColor GridSelectionColor(bool focused) {
  return ColorToQColor(focused ? TNextGrid::kSelectionColor : TNextGrid::kSelectionColorNoFocus);
}

bool GridPaintsFocused(const QWidget* view) {
  if (view->hasFocus()) return true;
  QWidget* f = QApplication::focusWidget();
  return f && view->isAncestorOf(f);
}

void SetGridSelectionPalette(QWidget* view, const QColor& color) {
  QPalette p = view->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Highlight, color);
    p.setColor(group, QPalette::HighlightedText, Qt::black);
  }
  view->setPalette(p);
}

void DrawGridCellLines(QPainter* p, const QRect& r) {
  p->setPen(QColor(0xE2, 0xE2, 0xE2));
  p->drawLine(r.bottomLeft(), r.bottomRight());
  p->drawLine(r.topRight(), r.bottomRight());
}

void DrawGridCellText(QPainter* p, const QRect& cell, const QFontMetrics& metrics, const QString& text,
                      int alignment, const QColor& color) {
  const QRect tr = cell.adjusted(3, 0, -3, 0);
  p->setPen(color);
  p->drawText(tr, alignment, metrics.elidedText(text, Qt::ElideRight, tr.width()));
}
