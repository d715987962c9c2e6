#pragma once
// The chart view of the nutrition schedule: draws a TNutritionChart of the
// document on a pane of its own, one line series per element group over a
// date axis whose labels fall on whole days. Dragging with the mouse moves
// the pane, along the days by whole days; the wheel scrolls it along the
// days.
#include <QChartView>
#include <QPoint>
#include <QPointer>

#include "document/unt_chart.h"

class QDateTimeAxis;

class TNutritionChartView : public QChartView {
  Q_OBJECT

 public:
  explicit TNutritionChartView(QWidget* parent = nullptr);
  ~TNutritionChartView() override;

  // Removes the pane shown and draws `chart` on a fresh one.
  void ShowChart(const TNutritionChart& chart);
  // Moves the days shown by `count` days (later for a positive count).
  void ScrollDays(qint64 count);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  qreal DayWidth() const;  // pixels per day; 0 without an axis

  bool m_dragging = false;
  QPoint m_lastPos;
  qreal m_dragPixels = 0;  // dragged along the days, short of a whole day
  QPointer<QDateTimeAxis> m_days;
};
