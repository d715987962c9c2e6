#pragma once
// The nutrition schedule: the days of NextGridNutritionChart, each naming a
// ready solution, and the chart drawn from them, one line series per element
// group of the scheduled solutions. The commands are TDocument methods,
// defined in unt_chart.cpp; the window only draws the TNutritionChart they
// leave in the document.
#include <QDate>
#include <QString>

#include <functional>
#include <vector>

#include "model/unt_colors.h"

class TComboModel;

// The nutrition-day dialog as the schedule's command sees it. The command
// fills the two combos before Execute, which shows the dialog modally and
// returns true when it closed with "Создать"; Day is the date then chosen.
// The water and the number of days are asked for but not kept.
class INutritionDayEditor {
 public:
  virtual ~INutritionDayEditor() = default;
  virtual TComboModel& StuffCombo() = 0;  // cbStuff
  virtual TComboModel& WaterCombo() = 0;  // cbWater
  virtual bool Execute() = 0;
  virtual QDate Day() const = 0;          // DateTimePicker1
};

// ---- the chart ----

inline constexpr int kChartMarkerSize = 7;

struct TChartPoint {
  QDate Day;
  double Value = 0;
};

struct TChartSeries {
  QString Name;                     // the legend text: the element group
  TColor Color = clBlack;           // the line's colour
  std::vector<TChartPoint> Points;  // in day order
};

// One chart pane as the view draws it: the series over a date axis and a
// value axis that starts at 0 and grows with the values. Every series shows
// its points as circles, so that a series of one day is seen too.
struct TNutritionChart {
  std::vector<TChartSeries> Series;
  QString Title;                                     // empty: no title
  int TitleFontSize = 0;                             // points; 0: the view's own
  QDate RangeStart;                                  // first day shown; invalid: the first point's
  int RangeDays = 0;                                 // days shown from RangeStart; 0: up to the last point
  QString DateFormat = QStringLiteral("dd.MM.yyyy"); // of the date axis' labels
  int LabelAngle = 0;                                // of the date axis' labels, in degrees
  int MajorUnitDays = 0;                             // days between two labels; 0: the view's choice
  int MarkerSize = kChartMarkerSize;                 // of the circles in the series' colour
};

// The date axis of a chart: the days it spans and its labels, every label
// on a whole day. The span is the chart's range (RangeStart, RangeDays), or
// the points' days with a day to spare on either side; its end is moved on
// to a whole number of label steps. The step is MajorUnitDays, or else the
// least of 1, 2, 5, 7, 10, 14, 20, 30 … days that gives at most ten steps;
// a step that would give more than kChartMostDaySteps is widened.
struct TChartDayAxis {
  QDate First;
  QDate Last;
  qint64 StepDays = 1;  // days between two labels
  int TickCount = 2;    // labels, from First to Last
};
inline constexpr int kChartMostDaySteps = 30;
TChartDayAxis NutritionChartDayAxis(const TNutritionChart& chart);

// The colours of the first ten series ($BBGGRR); from the eleventh on each
// series draws a random 24-bit colour.
inline constexpr TColor kNutritionSeriesColors[10] = {0x66BA82, 0xCF8300, 0x0055FF, 0x808080, 0x0099FF,
                                                      0xFF00FF, 0x99FFFF, 0x0000FF, 0x00FF00, 0xFF99CC};

// A whole number from 0 to bound - 1; the chart's colours and the
// demonstration's values are drawn from it. Tests give their own.
using TChartRandom = std::function<quint32(quint32 bound)>;
// Draws from QRandomGenerator::global().
quint32 DefaultChartRandom(quint32 bound);

// Series `index` (from 0): the table's colour for the first ten, else any of
// the 2^24 colours, drawn afresh at each call.
TColor NutritionSeriesColor(int index, const TChartRandom& random);

// The test button's fixed demonstration, put over a rebuilt chart: title
// "May 2011", 131 days from 1 May 2011 (70 of them shown at a time), labels
// "dd/MM/yyyy" turned by 90 degrees every 20 days, circle markers of size 4,
// and on the first two series (those there are) one point per day, a
// random whole number from 0 to 99 drawn for each series apart.
inline constexpr int kDemonstrationDays = 131;
QDate DemonstrationStart();
void AddDemonstrationPoints(TNutritionChart& chart, const TChartRandom& random);
