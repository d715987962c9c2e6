/*
 * Shared look for the grid views: header setup, the rule for which column takes spare width,
 * font-based width scaling, selection colour and palette, and drawing a cell's lines and cut text.
 * The functions keep no state of their own; each works only on the header, widget, painter or
 * metrics it is given. GridCellTextIsCut and DrawGridCellText both measure against the same inset
 * rectangle, so the cut test agrees with what DrawGridCellText elides.
 */
#include "ui/grid_paint.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

#include <algorithm>

#include "grid/grid_model.h"
#include "ui/grid_view.h"

void SetUpGridHeader(QHeaderView* h) {
  h->setSectionsClickable(true);
  h->setHighlightSections(false);
  h->setStretchLastSection(false);
  h->setSortIndicatorShown(false);
  h->setMinimumSectionSize(8);
}

void StretchLastGridColumn(QHeaderView* h, const TGridModel& columns) {
  // A filling column takes the spare width itself.
  for (int col = 0; col < columns.ColumnCount() && col < h->count(); ++col) {
    // Only columns present in both the model and the header are checked, so a header with fewer
    // sections never reads past the model.
    if (columns.Column(col).Fill && !h->isSectionHidden(col)) {
      h->setStretchLastSection(false);
      return;
    }
  }
  // Walks visual positions from the right and maps each to its logical column, so the column the
  // user moved to the end is the one checked.
  for (int v = h->count() - 1; v >= 0; --v) {
    const int col = h->logicalIndex(v);
    if (h->isSectionHidden(col) || col >= columns.ColumnCount()) continue;
    h->setStretchLastSection(columns.Column(col).Alignment.testFlag(Qt::AlignLeft));
    return;
  }
  h->setStretchLastSection(false);
}

double GridWidthScale(const QFont& font) {
  // The lower-case Latin alphabet is about 135 pixels wide in 8-point Tahoma
  // at 96 dots per inch.
  constexpr double kDesignAlphabetWidth = 135;
  const double width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  // If the alphabet measures 162 pixels, the scale is 1.2; the clamp keeps a tiny or huge font
  // between 0.75 and 3.0.
  return std::clamp(width / kDesignAlphabetWidth, 0.75, 3.0);
}

// With a scale of 1.2, a design width of 100 becomes 120.
int ScaledGridWidth(int width, const QFont& font) { return qRound(width * GridWidthScale(font)); }

int HeaderFitWidth(const QHeaderView* header, int col, int width) {
  return std::max(width, header->sectionSizeHint(col));
}

QColor GridSelectionColor(bool focused) {
  return ColorToQColor(focused ? TNextGrid::kSelectionColor : TNextGrid::kSelectionColorNoFocus);
}

bool GridPaintsFocused(const QWidget* view) {
  if (view->hasFocus()) return true;
  QWidget* f = QApplication::focusWidget();
  // A focused editor inside the view counts as focus, so the selection keeps its focused colour
  // while a cell is edited.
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

namespace {
// A 100-pixel-wide cell leaves 94 pixels for text.
QRect GridCellTextRect(const QRect& cell) { return cell.adjusted(3, 0, -3, 0); }
}  // namespace

bool GridCellTextIsCut(const QRect& cell, const QFontMetrics& metrics, const QString& text) {
  return metrics.horizontalAdvance(text) > GridCellTextRect(cell).width();
}

void DrawGridCellText(QPainter* p, const QRect& cell, const QFontMetrics& metrics, const QString& text,
                      int alignment, const QColor& color) {
  const QRect tr = GridCellTextRect(cell);
  p->setPen(color);
  p->drawText(tr, alignment, metrics.elidedText(text, Qt::ElideRight, tr.width()));
}
