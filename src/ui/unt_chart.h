#pragma once
// The chart view of the nutrition schedule: draws a TNutritionChart of the
// document on a pane of its own, one line series per element group over a
// date axis. Dragging with the mouse moves the pane; the wheel scrolls it
// along the days.
#include <QChartView>
#include <QPoint>

#include "document/unt_chart.h"

class TNutritionChartView : public QChartView {
  Q_OBJECT

 public:
  explicit TNutritionChartView(QWidget* parent = nullptr);
  ~TNutritionChartView() override;

  // Removes the pane shown and draws `chart` on a fresh one.
  void ShowChart(const TNutritionChart& chart);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool m_dragging = false;
  QPoint m_lastPos;
};
