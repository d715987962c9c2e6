// The schedule's tab of the main window (hidden in the window; reached here
// directly): a day added through the dialog as a user fills it, and the
// chart the view draws from the document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "grid/table_columns.h"
#include "support/modal_boxes.h"
#include "support/scripted_prompter.h"
#include "support/start_without_database.h"
#include "support/test_support.h"
#include "ui/unt_chart.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_nutritionday_dialog.h"

namespace {

struct ScheduleWindow {
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  TFormNutritionDay day{&w};
  ScheduleWindow() {
    StartWithoutDatabase(doc, dir);
    w.SetPrompter(&prompter);
    Forms().FormNutritionDay = &day;
    doc.NutritionChartRandom = [](quint32 bound) { return bound / 2; };
  }
  ~ScheduleWindow() { Forms() = TForms(); }

  void AddStuff(const char* name, const char* id, const char* group) {
    AddStuffRow(doc.nxtgrdStuffs,
                MakeStuff(Q(name), {}, {MakeRecord(Q("c"), {}, {MakeEntry(Q(group), Q(group), Q("10"))}, Q("1"))}),
                Q(id));
  }
  // Two solutions of one group each (N, K), both scheduled on one day.
  void ScheduleTwoSolutions() {
    AddStuff("Альфа", "{A}", "N");
    AddStuff("Бета", "{B}", "K");
    for (const char* id : {"{A}", "{B}"}) {
      const int r = doc.NextGridNutritionChart.AddRow();
      doc.NextGridNutritionChart.SetCellText(NutritionChartCol::StuffId, r, Q(id));
      doc.NextGridNutritionChart.SetCellDate(NutritionChartCol::Day, r, QDate(2024, 1, 1));
    }
  }
  QChart* Pane() const { return w.AdvGDIPChartView1->chart(); }
};

// The user in the dialog, once it is up: moves down the solution list to
// item `stuffItem` (from none chosen), types the day's digits and presses
// "Создать". Keep the watch while the dialog is shown; a dialog that is not
// as expected is left unanswered, and the watch closes it.
std::unique_ptr<TModalBoxes> FillDayDialog(TFormNutritionDay& dialog, int stuffItem, const QString& dayText) {
  return std::make_unique<TModalBoxes>([&dialog, stuffItem, dayText](QWidget* box) {
    if (box != &dialog || dialog.cbStuff->currentIndex() != -1) return;
    dialog.cbStuff->setFocus();
    for (int i = 0; i <= stuffItem; ++i) QTest::keyClick(dialog.cbStuff, Qt::Key_Down);
    // The day's two digits selected, then the digits of the whole date.
    dialog.DateTimePicker1->setFocus();
    QTest::keyClick(dialog.DateTimePicker1, Qt::Key_Home);
    QTest::keyClick(dialog.DateTimePicker1, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(dialog.DateTimePicker1, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(dialog.DateTimePicker1, dayText);
    if (dialog.Button1->isEnabled()) QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  });
}

TEST(ScheduleTab, LaysOutTheToolBarGridButtonAndChartOnAHiddenTab) {
  ScheduleWindow x;
  EXPECT_EQ(x.w.PageControl->tabText(5), Q("График питания"));
  EXPECT_FALSE(x.w.PageControl->isTabVisible(5));
  QWidget* page = x.w.PageControl->widget(5);
  for (const char* name : {"ToolButton7", "NextGridNutritionChart", "Button2", "AdvGDIPChartView1"})
    EXPECT_NE(page->findChild<QWidget*>(Q(name)), nullptr) << name;
  EXPECT_EQ(x.w.Button2->text(), Q("Button2"));
  EXPECT_TRUE(x.Pane()->series().isEmpty());
}

TEST(ScheduleTab, DayAddedThroughTheDialogAppearsInTheGridAndTheChart) {
  ScheduleWindow x;
  x.AddStuff("Альфа", "{A}", "N");
  x.AddStuff("Бета", "{B}", "K");
  x.AddStuff("Гамма", "{C}", "Mg");

  ASSERT_TRUE(x.w.ToolButton7->isEnabled());
  {
    const auto user = FillDayDialog(x.day, 2, Q("05032024"));
    QTest::mouseClick(x.w.ToolButton7, Qt::LeftButton);
    EXPECT_TRUE(user->AnsweredOne()) << "filled and created";
  }

  const TGridModel& g = x.doc.NextGridNutritionChart;
  ASSERT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.CellText(NutritionChartCol::Stuff, 0), Q("Гамма"));
  EXPECT_EQ(g.CellText(NutritionChartCol::StuffId, 0), Q("{C}"));
  EXPECT_EQ(g.CellDate(NutritionChartCol::Day, 0), QDate(2024, 3, 5));
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();

  // The chart followed: one series, Гамма's Mg, 1000 mg × 10 % on that day.
  const QList<QAbstractSeries*> series = x.Pane()->series();
  ASSERT_EQ(series.size(), 1);
  auto* line = qobject_cast<QLineSeries*>(series[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name(), Q("Mg"));
  EXPECT_EQ(line->pen().color(), ColorToQColor(0x66BA82));
  ASSERT_EQ(line->count(), 1);
  EXPECT_EQ(line->at(0).y(), 100);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(line->at(0).x())).date(), QDate(2024, 3, 5));

  // Cancelled by the window's close box: nothing more.
  TModalBoxes cancelled([](QWidget* box) { box->close(); });
  QTest::mouseClick(x.w.ToolButton7, Qt::LeftButton);
  EXPECT_TRUE(cancelled.AnsweredOne());
  EXPECT_EQ(g.RowCount(), 1);
}

TEST(ScheduleTab, DemonstrationButtonDrawsTheFixedMay2011Data) {
  ScheduleWindow x;
  x.ScheduleTwoSolutions();
  QChart* before = x.Pane();
  ASSERT_TRUE(x.w.Button2->isEnabled());
  QTest::mouseClick(x.w.Button2, Qt::LeftButton);

  QChart* pane = x.Pane();
  EXPECT_NE(pane, before) << "a fresh pane";
  EXPECT_EQ(pane->title(), Q("May 2011"));
  const QList<QAbstractSeries*> series = pane->series();
  ASSERT_EQ(series.size(), 2);
  for (QAbstractSeries* s : series) {
    auto* line = qobject_cast<QLineSeries*>(s);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), 131);
    EXPECT_TRUE(line->pointsVisible());
    EXPECT_EQ(line->markerSize(), 4);
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(line->at(0).x())).date(), QDate(2011, 5, 1));
  }
  const auto axes = pane->axes(Qt::Horizontal);
  ASSERT_EQ(axes.size(), 1);
  auto* days = qobject_cast<QDateTimeAxis*>(axes[0]);
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(days->format(), Q("dd/MM/yyyy"));
  EXPECT_EQ(days->labelsAngle(), 90);
  // 70 days asked, moved on to four whole steps of 20 days.
  EXPECT_EQ(days->min().date(), QDate(2011, 5, 1));
  EXPECT_EQ(days->max().date(), QDate(2011, 7, 20));
  EXPECT_EQ(days->tickCount(), 5);
  auto* values = qobject_cast<QValueAxis*>(pane->axes(Qt::Vertical).value(0));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->min(), 0);

  // An empty schedule: the demonstration has no series to draw on.
  x.doc.NextGridNutritionChart.ClearRows();
  QTest::mouseClick(x.w.Button2, Qt::LeftButton);
  EXPECT_TRUE(x.Pane()->series().isEmpty());
  EXPECT_EQ(x.Pane()->title(), Q("May 2011"));
}

TEST(ScheduleTab, DemonstrationShowsItsTurnedDatesWhole) {
  ScheduleWindow x;
  x.ScheduleTwoSolutions();
  // The tab in sight at the window's own size, as a user would have it.
  x.w.resize(1111, 597);
  x.w.show();
  QApplication::processEvents();
  x.w.PageControl->setTabVisible(5, true);
  x.w.PageControl->setCurrentIndex(5);
  QApplication::processEvents();
  ASSERT_TRUE(x.w.AdvGDIPChartView1->isVisible());
  QTest::mouseClick(x.w.Button2, Qt::LeftButton);
  QApplication::processEvents();

  auto* days = qobject_cast<QDateTimeAxis*>(x.Pane()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(days, nullptr);
  ASSERT_EQ(days->labelsAngle(), 90);
  EXPECT_FALSE(days->labelsTruncated()) << "\"01/05/2011\", not \"01/05/20...\"";
}

// The dates of the labels of the date axis, each checked to stand within
// an hour of its day's noon (where the points of that day stand).
QList<QDate> LabelDays(const QDateTimeAxis* days) {
  QList<QDate> out;
  const qint64 min = days->min().toMSecsSinceEpoch(), max = days->max().toMSecsSinceEpoch();
  const int n = days->tickCount();
  for (int k = 0; k < n; ++k) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(min + (max - min) * k / std::max(n - 1, 1));
    EXPECT_LE(std::abs(at.time().secsTo(QTime(12, 0))), 3600) << at.toString(Qt::ISODate).toStdString();
    out << at.date();
  }
  return out;
}

QList<QDate> EveryNDays(const QDate& first, int step, int count) {
  QList<QDate> out;
  for (int k = 0; k < count; ++k) out << first.addDays(qint64(k) * step);
  return out;
}

TEST(ScheduleTab, DateLabelsFallOnWholeDaysAlsoWhenTheChartIsMoved) {
  ScheduleWindow x;
  x.ScheduleTwoSolutions();
  x.w.resize(1111, 597);
  x.w.show();
  x.w.PageControl->setTabVisible(5, true);
  x.w.PageControl->setCurrentIndex(5);
  QApplication::processEvents();
  QTest::mouseClick(x.w.Button2, Qt::LeftButton);
  QApplication::processEvents();
  auto* days = qobject_cast<QDateTimeAxis*>(x.Pane()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(LabelDays(days), EveryNDays(QDate(2011, 5, 1), 20, 5));

  // Dragged to the left by a little more than three days and a half: three
  // days later, the labels still on whole days.
  TNutritionChartView* view = x.w.AdvGDIPChartView1;
  const qreal perDay = x.Pane()->plotArea().width() / 80;
  const QPoint from = view->viewport()->rect().center();
  const QPoint to = from - QPoint(qRound(3.6 * perDay), 0);
  QMouseEvent press(QEvent::MouseButtonPress, from, view->viewport()->mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  for (const QPoint& at : {from - QPoint(qRound(1.8 * perDay), 0), to}) {
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
  }
  QMouseEvent release(QEvent::MouseButtonRelease, to, view->viewport()->mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &release);
  EXPECT_EQ(LabelDays(days), EveryNDays(QDate(2011, 5, 4), 20, 5));

  // One notch of the wheel towards the user: a tenth of the 80 days later.
  const QPointF at = view->viewport()->rect().center();
  QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_EQ(LabelDays(days), EveryNDays(QDate(2011, 5, 12), 20, 5));

  // The schedule's own chart: two days apart, a label each day.
  x.doc.RefreshNutritionChart();
  days = qobject_cast<QDateTimeAxis*>(x.Pane()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(LabelDays(days), EveryNDays(QDate(2023, 12, 31), 1, 3));
}

// A series of one day draws its point: pixels of its colour in the plot.
TEST(ScheduleTab, ASeriesOfOneDayIsSeen) {
  ScheduleWindow x;
  x.AddStuff("Альфа", "{A}", "N");
  const int r = x.doc.NextGridNutritionChart.AddRow();
  x.doc.NextGridNutritionChart.SetCellText(NutritionChartCol::StuffId, r, Q("{A}"));
  x.doc.NextGridNutritionChart.SetCellDate(NutritionChartCol::Day, r, QDate(2024, 3, 5));
  x.doc.RefreshNutritionChart();
  x.w.resize(1111, 597);
  x.w.show();
  x.w.PageControl->setTabVisible(5, true);
  x.w.PageControl->setCurrentIndex(5);
  QApplication::processEvents();
  TNutritionChartView* view = x.w.AdvGDIPChartView1;
  ASSERT_TRUE(view->isVisible());
  auto* line = qobject_cast<QLineSeries*>(x.Pane()->series().value(0));
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->count(), 1);
  EXPECT_TRUE(line->pointsVisible());

  const QImage picture = view->viewport()->grab().toImage();
  const QRect plot = view->mapFromScene(x.Pane()->plotArea()).boundingRect().intersected(picture.rect());
  ASSERT_FALSE(plot.isEmpty());
  const QColor colour = ColorToQColor(0x66BA82);
  int coloured = 0;
  for (int py = plot.top(); py <= plot.bottom(); ++py) {
    for (int px = plot.left(); px <= plot.right(); ++px) {
      const QColor c = picture.pixelColor(px, py);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) < 40)
        ++coloured;
    }
  }
  EXPECT_GE(coloured, 12) << "the day's circle";
}

}  // namespace
