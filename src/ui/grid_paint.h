#pragma once
// The look both grid views of the program share (TNextGrid and the search
// results grid): the header, the selection colour and palette, and the
// lines and text of a cell.
#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>

class QHeaderView;
class QPainter;
class QWidget;

// Clickable sections, no highlight, no stretched last section, no sort
// indicator until a sort shows one, sections at least 8 pixels wide.
void SetUpGridHeader(QHeaderView* header);

// The selection colour with and without the focus.
QColor GridSelectionColor(bool focused);
// True while the view or a widget inside it (an editor) has the focus.
bool GridPaintsFocused(const QWidget* view);
// Selected rows in `color` with black text, in active and inactive windows.
void SetGridSelectionPalette(QWidget* view, const QColor& color);

// The light grid lines along the bottom and the right edge of a cell.
void DrawGridCellLines(QPainter* painter, const QRect& cell);
// A cell's text, 3 pixels in from either side, cut with "…" when too long.
void DrawGridCellText(QPainter* painter, const QRect& cell, const QFontMetrics& metrics, const QString& text,
                      int alignment, const QColor& color);
