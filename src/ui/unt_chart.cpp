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

namespace {

qreal DayToChartX(const QDate& day) { return qreal(day.startOfDay().toMSecsSinceEpoch()); }

// The days the date axis spans: the chart's range, else the points' days.
std::pair<QDate, QDate> DayRange(const TNutritionChart& chart) {
  QDate first, last;
  for (const TChartSeries& s : chart.Series) {
    for (const TChartPoint& p : s.Points) {
      if (!first.isValid() || p.Day < first) first = p.Day;
      if (!last.isValid() || p.Day > last) last = p.Day;
    }
  }
  if (chart.RangeStart.isValid()) first = chart.RangeStart;
  if (!first.isValid()) first = QDate::currentDate();
  if (chart.RangeDays > 0) last = first.addDays(chart.RangeDays);
  if (!last.isValid() || last <= first) last = first.addDays(1);
  return {first, last};
}

// The largest value of the points inside the days shown.
double LargestValue(const TNutritionChart& chart, const QDate& first, const QDate& last) {
  double largest = 0;
  for (const TChartSeries& s : chart.Series)
    for (const TChartPoint& p : s.Points)
      if (p.Day >= first && p.Day <= last) largest = std::max(largest, p.Value);
  return largest;
}

}  // namespace

TNutritionChartView::TNutritionChartView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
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

  if (!data.Series.empty()) {
    auto* days = new QDateTimeAxis(pane);
    days->setFormat(data.DateFormat);
    days->setLabelsAngle(data.LabelAngle);
    // Whole dates: turned labels are cut short by default.
    days->setTruncateLabels(false);
    const auto [first, last] = DayRange(data);
    days->setRange(first.startOfDay(), last.startOfDay());
    if (data.MajorUnitDays > 0) days->setTickCount(std::clamp(int(first.daysTo(last) / data.MajorUnitDays) + 1, 2, 50));
    auto* values = new QValueAxis(pane);
    values->setLineVisible(true);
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
      if (data.MarkerSize > 0) {
        line->setPointsVisible(true);
        line->setMarkerSize(data.MarkerSize);
      }
      QList<QPointF> points;
      points.reserve(qsizetype(s.Points.size()));
      for (const TChartPoint& p : s.Points) points.append(QPointF(DayToChartX(p.Day), p.Value));
      line->replace(points);
      pane->addSeries(line);
      line->attachAxis(days);
      line->attachAxis(values);
    }
  }

  // The view hands the previous pane back instead of deleting it.
  QChart* previous = chart();
  setChart(pane);
  delete previous;
}

void TNutritionChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_dragging = true;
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
    chart()->scroll(-delta.x(), delta.y());
    event->accept();
    return;
  }
  QChartView::mouseMoveEvent(event);
}

void TNutritionChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragging && event->button() == Qt::LeftButton) {
    m_dragging = false;
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void TNutritionChartView::wheelEvent(QWheelEvent* event) {
  // One notch of the wheel moves a tenth of the plot along the days.
  const QPoint angle = event->angleDelta();
  const qreal notches = (angle.x() != 0 ? angle.x() : angle.y()) / 120.0;
  chart()->scroll(-notches * chart()->plotArea().width() / 10, 0);
  event->accept();
}
