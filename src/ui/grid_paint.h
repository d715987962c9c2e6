#pragma once
// The look both grid views of the program share (TNextGrid and the search
// results grid): the header, the selection colour and palette, and the
// lines and text of a cell.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

class QHeaderView;
class TGridModel;
class QPainter;
class QWidget;

// Clickable sections, no highlight, no sort indicator until a sort shows
// one, sections at least 8 pixels wide.
void SetUpGridHeader(QHeaderView* header);
// The last visible column takes the spare width when its texts start at
// the left and no filling column takes it; right-aligned or centred values
// stay beside their caption.
void StretchLastGridColumn(QHeaderView* header, const TGridModel& columns);

// The tables' column widths are given for the 8-point Tahoma the program was
// first laid out in; a view scales them by how much wider its own font sets
// text.
double GridWidthScale(const QFont& font);
int ScaledGridWidth(int width, const QFont& font);
// A section wide enough for its caption, and for at least `width`.
int HeaderFitWidth(const QHeaderView* header, int col, int width);

// Room a cell's text needs besides its own width: the margins and the line.
inline constexpr int kGridCellPadding = 8;

// The selection colour with and without the focus.
QColor GridSelectionColor(bool focused);
// True while the view or a widget inside it (an editor) has the focus.
bool GridPaintsFocused(const QWidget* view);
// Selected rows in `color` with black text, in active and inactive windows.
void SetGridSelectionPalette(QWidget* view, const QColor& color);

// The light grid lines along the bottom and the right edge of a cell.
void DrawGridCellLines(QPainter* painter, const QRect& cell);
// A cell's text, 3 pixels in from either side, cut with "…" when too long.
// GridCellTextIsCut tells whether it is.
bool GridCellTextIsCut(const QRect& cell, const QFontMetrics& metrics, const QString& text);
void DrawGridCellText(QPainter* painter, const QRect& cell, const QFontMetrics& metrics, const QString& text,
                      int alignment, const QColor& color);
