/*
 * Draws a nutrition chart on a new QChart pane each time ShowChart is called, and lets the user
 * pan it. ShowChart builds a date axis over the days that NutritionChartDayAxis chooses, a value
 * axis from zero up to the largest value in those days, and one line series per data series, then
 * swaps the new pane in. The date axis is kept in m_days, and drags and the wheel move its range
 * through ScrollDays in whole days. DayWidth turns dragged pixels into days, and m_dragging is
 * true only between a left-button press and its release.
 */
#include "ui/unt_chart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A day stands at its noon: the axis' labels, a whole number of days apart,
// then keep their dates when the clock is put forward or back in between.
QDateTime DayTime(const QDate& day) { return QDateTime(day, QTime(12, 0)); }
// The x of a day is the milliseconds since the epoch of its noon, the unit QDateTimeAxis works in,
// so the points and the axis range line up.
qreal DayToChartX(const QDate& day) { return qreal(DayTime(day).toMSecsSinceEpoch()); }

// The largest value of the points inside the days shown.
double LargestValue(const TNutritionChart& chart, const QDate& first, const QDate& last) {
  // Starting at 0 means the result is never negative, and it stays 0 when no point falls in the
  // days; for example, values 3.5 and 7 inside the days and 9 outside give 7.
  double largest = 0;
  for (const TChartSeries& s : chart.Series)
    for (const TChartPoint& p : s.Points)
      if (p.Day >= first && p.Day <= last) largest = std::max(largest, p.Value);
  return largest;
}

}  // namespace

TNutritionChartView::TNutritionChartView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  // An empty chart at start means the view always has a pane, which ShowChart can replace and
  // delete.
  ShowChart(TNutritionChart());
}

TNutritionChartView::~TNutritionChartView() = default;

void TNutritionChartView::ShowChart(const TNutritionChart& data) {
  auto* pane = new QChart;
  pane->setLocalizeNumbers(true);
  pane->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  pane->legend()->setAlignment(Qt::AlignBottom);
  if (!data.Title.isEmpty()) {
    pane->setTitle(data.Title);
    if (data.TitleFontSize > 0) {
      QFont font = pane->titleFont();
      font.setPointSize(data.TitleFontSize);
      pane->setTitleFont(font);
    }
  }

  // Cleared first so that a chart without series leaves no axis, and drag, wheel and ScrollDays
  // then do nothing; as a QPointer, m_days also turns null when its pane is deleted.
  m_days = nullptr;
  if (!data.Series.empty()) {
    auto* days = new QDateTimeAxis(pane);
    days->setFormat(data.DateFormat);
    days->setLabelsAngle(data.LabelAngle);
    // Whole dates: turned labels are cut short by default.
    days->setTruncateLabels(false);
    const TChartDayAxis axis = NutritionChartDayAxis(data);
    // The value axis is sized from these same days, so only the points that can be seen set its
    // height.
    const QDate first = axis.First, last = axis.Last;
    days->setRange(DayTime(first), DayTime(last));
    days->setTickCount(axis.TickCount);
    m_days = days;
    auto* values = new QValueAxis(pane);
    values->setLineVisible(true);
    // At least 1, so an empty or all-zero range still gets a value axis with some height before
    // applyNiceNumbers rounds its bounds.
    values->setRange(0, std::max(LargestValue(data, first, last), 1.0));
    values->applyNiceNumbers();
    pane->addAxis(days, Qt::AlignBottom);
    pane->addAxis(values, Qt::AlignLeft);

    for (const TChartSeries& s : data.Series) {
      auto* line = new QLineSeries(pane);
      line->setName(s.Name);
      QPen pen(ColorToQColor(s.Color));
      pen.setWidth(2);
      line->setPen(pen);
      line->setPointsVisible(true);
      // A marker size of zero or less in the data falls back to kChartMarkerSize.
      line->setMarkerSize(data.MarkerSize > 0 ? data.MarkerSize : kChartMarkerSize);
      QList<QPointF> points;
      points.reserve(qsizetype(s.Points.size()));
      for (const TChartPoint& p : s.Points) points.append(QPointF(DayToChartX(p.Day), p.Value));
      line->replace(points);
      pane->addSeries(line);
      // The axes are attached only after addSeries, because Qt needs a series to be in the chart
      // before it can attach an axis.
      line->attachAxis(days);
      line->attachAxis(values);
    }
  }

  // The view hands the previous pane back instead of deleting it.
  QChart* previous = chart();
  setChart(pane);
  // Deleting the old pane also deletes its axes and series, since they were created with it as
  // parent.
  delete previous;
}

void TNutritionChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_dragging = true;
    // Reset so that a remainder left over from an earlier drag does not count.
    m_dragPixels = 0;
    m_lastPos = event->position().toPoint();
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void TNutritionChartView::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging) {
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - m_lastPos;
    m_lastPos = pos;
    // Moving the mouse right makes the count negative, so dragging right shows earlier days; for
    // example, at 20 px a day a 50 px drag to the left gives 50, so whole is 2 and ScrollDays(2)
    // runs, leaving 10.
    m_dragPixels -= delta.x();
    const qreal perDay = DayWidth();
    if (perDay > 0) {
      // The cast truncates toward zero, so the remainder keeps the drag's sign and less than a
      // day's width waits for the next move.
      const qint64 whole = qint64(m_dragPixels / perDay);
      m_dragPixels -= qreal(whole) * perDay;
      ScrollDays(whole);
    }
    // Vertical movement scrolls the pane directly, by pixels rather than by days.
    chart()->scroll(0, delta.y());
    event->accept();
    return;
  }
  QChartView::mouseMoveEvent(event);
}

void TNutritionChartView::mouseReleaseEvent(QMouseEvent* event) {
  // Only the release of the left button ends a drag.
  if (m_dragging && event->button() == Qt::LeftButton) {
    m_dragging = false;
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void TNutritionChartView::wheelEvent(QWheelEvent* event) {
  // One notch of the wheel moves a tenth of the days shown, at least a day.
  const QPoint angle = event->angleDelta();
  // 120 units of angleDelta make one notch, and a horizontal wheel is used before a vertical one.
  const qreal notches = (angle.x() != 0 ? angle.x() : angle.y()) / 120.0;
  if (m_days && notches != 0) {
    const qint64 shown = m_days->min().date().daysTo(m_days->max().date());
    // For example, with 30 days shown one notch moves 3 days; with 4 days shown 0.4 rounds to 0,
    // which is raised to 1. A positive notch moves to earlier days.
    const qint64 tenth = std::max<qint64>(1, qRound64(qreal(shown) / 10 * std::abs(notches)));
    ScrollDays(notches > 0 ? -tenth : tenth);
  }
  // The event is accepted even without an axis, so the wheel never reaches the parent widget.
  event->accept();
}

qreal TNutritionChartView::DayWidth() const {
  if (!m_days) return 0;
  const qint64 shown = m_days->min().date().daysTo(m_days->max().date());
  // For example, 600 px over 30 days gives 20 px a day; when the first and last day are the same,
  // it returns 0 and drags along the days do nothing.
  return shown > 0 ? chart()->plotArea().width() / qreal(shown) : 0;
}

void TNutritionChartView::ScrollDays(qint64 count) {
  if (!m_days || count == 0) return;
  // Whole days, so that the labels stay on whole days.
  const QDate first = m_days->min().date().addDays(count), last = m_days->max().date().addDays(count);
  // Both ends move by the same count, so the number of days shown stays the same; when either new
  // date is not valid, the range stays as it was.
  if (first.isValid() && last.isValid()) m_days->setRange(DayTime(first), DayTime(last));
}
