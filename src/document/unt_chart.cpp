/*
 * Builds the nutrition chart from the schedule grid and works out its date axis. AddNutritionDay
 * fills the dialog's combos from the solutions and water grids, then appends a schedule row that
 * holds the chosen solution's record, its row index and its Id. BuildNutritionChart finds each
 * scheduled solution again by that Id, collects its components' amounts per element group, and
 * turns them into one series per group, coloured by NutritionSeriesColor. RefreshNutritionChart
 * and the demonstration store the result in NutritionChart and emit nutritionChartChanged, and
 * NutritionChartDayAxis lays out the dates. Randomness comes through a TChartRandom, so a test can
 * fix the colours and the demonstration values.
 */
#include "document/unt_chart.h"

#include <QRandomGenerator>

#include <algorithm>
#include <iterator>

#include "calc/Unt_Calcstuff.h"
#include "document/document.h"
#include "document/unt_waters.h"
#include "grid/table_columns.h"
#include "model/UnitFloatDecimals.h"
#include "model/unt_strings.h"

quint32 DefaultChartRandom(quint32 bound) { return QRandomGenerator::global()->bounded(bound); }

// Indexes 0 to 9 read the table. A negative index, or index 10 and above, draws below 2^24 (for
// index 10 that is random(16777216)), and the mask keeps the colour to 24 bits.
TColor NutritionSeriesColor(int index, const TChartRandom& random) {
  constexpr int kTableSize = int(std::size(kNutritionSeriesColors));
  if (index >= 0 && index < kTableSize) return kNutritionSeriesColors[index];
  return TColor(random(1u << 24)) & 0xFFFFFF;
}

TChartDayAxis NutritionChartDayAxis(const TNutritionChart& chart) {
  QDate first, last;
  for (const TChartSeries& s : chart.Series) {
    for (const TChartPoint& p : s.Points) {
      // Points without a valid day add nothing to the span.
      if (!p.Day.isValid()) continue;
      if (!first.isValid() || p.Day < first) first = p.Day;
      if (!last.isValid() || p.Day > last) last = p.Day;
    }
  }
  // A day to spare, so that the first and the last point are seen whole.
  if (first.isValid()) {
    // Points on 3 and 10 March give 2 to 11 March here, before any range from the chart replaces
    // these ends.
    first = first.addDays(-1);
    last = last.addDays(1);
  }
  // RangeStart wins over the points' first day. RangeDays counts from whichever first day is left:
  // RangeStart 1 May with RangeDays 70 ends on 10 July.
  if (chart.RangeStart.isValid()) first = chart.RangeStart;
  if (!first.isValid()) first = QDate::currentDate();
  if (chart.RangeDays > 0) last = first.addDays(chart.RangeDays);
  // A span of at least one day keeps every step below at 1 or more, so the divisions never divide
  // by zero.
  if (!last.isValid() || last <= first) last = first.addDays(1);

  const qint64 span = first.daysTo(last);
  qint64 step = chart.MajorUnitDays;
  if (step <= 0) {
    static constexpr int kSteps[] = {1, 2, 5, 7, 10, 14, 20, 30, 60, 90, 120, 180, 365};
    step = 0;
    for (int s : kSteps) {
      // Ceiling division counts the steps. A span of 45 days gives 45 steps for a step of 1 and 23
      // for a step of 2, but 9 for a step of 5, which is the first to fit.
      if ((span + s - 1) / s <= 10) {
        step = s;
        break;
      }
    }
    // None of the table's steps fits only when the span exceeds 3650 days. A span of 5000 then
    // gives (5000 + 9) / 10 = 500.
    if (step == 0) step = (span + 9) / 10;
  }
  // An explicit MajorUnitDays can still be widened here. A step of 1 over 70 days would give 70
  // labels, so it becomes (70 + 29) / 30 = 3, which gives 24 steps.
  if ((span + step - 1) / step > kChartMostDaySteps) step = (span + kChartMostDaySteps - 1) / kChartMostDaySteps;
  const qint64 steps = (span + step - 1) / step;
  TChartDayAxis axis;
  axis.First = first;
  // Last moves on to a whole number of steps. A span of 70 with a step of 20 gives 4 steps, Last =
  // First + 80 and TickCount 5.
  axis.Last = first.addDays(steps * step);
  axis.StepDays = step;
  axis.TickCount = int(steps) + 1;
  return axis;
}

QDate DemonstrationStart() { return QDate(2011, 5, 1); }

void AddDemonstrationPoints(TNutritionChart& chart, const TChartRandom& random) {
  chart.Title = QStringLiteral("May 2011");
  chart.TitleFontSize = 16;
  chart.RangeStart = DemonstrationStart();
  chart.RangeDays = 70;
  chart.DateFormat = QStringLiteral("dd/MM/yyyy");
  chart.LabelAngle = 90;
  chart.MajorUnitDays = 20;
  chart.MarkerSize = 4;
  // Only the first two series are emptied and refilled; any others keep the points built from the
  // schedule.
  const size_t plotted = std::min<size_t>(2, chart.Series.size());
  for (size_t s = 0; s < plotted; ++s) chart.Series[s].Points.clear();
  for (int d = 0; d < kDemonstrationDays; ++d) {
    const QDate day = DemonstrationStart().addDays(d);
    // Each series draws its own value for each day, so the two lines differ.
    for (size_t s = 0; s < plotted; ++s) chart.Series[s].Points.push_back({day, double(random(100))});
  }
}

// ---------------------------------------------------------------- commands

void TDocument::FillDayStuffCombo(TComboModel& combo) const {
  // Each item carries the row's record object as its data, so the chosen item can be mapped back
  // to its row.
  std::vector<TComboItem> items;
  for (int row = 0; row < nxtgrdStuffs.RowCount(); ++row)
    items.push_back(TComboItem{nxtgrdStuffs.CellText(StuffsCol::Name, row), -1,
                               nxtgrdStuffs.CellObject(StuffsCol::Name, row)});
  combo.SetItems(std::move(items), TComboKeep::Nothing);
}

void TDocument::FillDayWaterCombo(TComboModel& combo) const {
  combo.SetItems(WaterComboItems(NextGridWater), TComboKeep::Nothing);
}

void TDocument::FillStuffListColumn() {
  QStringList names;
  for (int row = 0; row < nxtgrdStuffs.RowCount(); ++row) names << nxtgrdStuffs.CellText(StuffsCol::Name, row);
  // Names go in the solutions grid's row order, so a row index stored in the Stuff column picks
  // the matching entry.
  NextGridNutritionChart.SetColumnPickList(NutritionChartCol::Stuff, names);
}

int TDocument::FindStuffRowById(const QString& id) const {
  // Ids are compared exactly. The result is -1 when no solution row holds the Id, for example
  // after that solution was deleted.
  for (int row = 0; row < nxtgrdStuffs.RowCount(); ++row)
    if (SameExact(nxtgrdStuffs.CellText(StuffsCol::Id, row), id)) return row;
  return -1;
}

// Returns the new schedule row, or -1 when the dialog is cancelled or no solution is chosen. The
// water combo is filled, but its choice is not read.
int TDocument::AddNutritionDay(INutritionDayEditor& editor) {
  TComboModel& stuffCombo = editor.StuffCombo();
  TComboModel& waterCombo = editor.WaterCombo();
  stuffCombo.Clear();
  waterCombo.Clear();
  FillDayStuffCombo(stuffCombo);
  FillDayWaterCombo(waterCombo);
  if (!editor.Execute()) return -1;
  // The chosen item refers to the solution's record; its row is the index kept.
  const TObjectRef stuff = stuffCombo.SelectedData();
  // The row is found by the record's identity, not by its name, so two solutions of the same name
  // stay apart.
  const int sel = stuff ? nxtgrdStuffs.FindRowByObject(StuffsCol::Name, stuff.get()) : -1;
  if (sel < 0) return -1;
  // The pick list is rebuilt first, so the index `sel` stored below names the right entry.
  FillStuffListColumn();
  TGridModel& days = NextGridNutritionChart;
  const int row = days.AddRow();
  days.SetCellBool(NutritionChartCol::Use, row, true);
  days.SetCellObject(NutritionChartCol::Use, row, stuff);
  days.SetCellDate(NutritionChartCol::Day, row, editor.Day());
  days.SetCellInt(NutritionChartCol::Stuff, row, sel);
  // The Id is kept as well, so that BuildNutritionChart finds the solution by Id rather than by
  // the stored index.
  days.SetCellText(NutritionChartCol::StuffId, row, nxtgrdStuffs.CellText(StuffsCol::Id, sel));
  return row;
}

// Rows whose Id or record is missing are skipped. A row with an invalid day still adds its groups
// to `groups`, so a series can exist without points, but it adds no day.
TNutritionChart TDocument::BuildNutritionChart(TAElementList& result) const {
  // Per scheduled row with a solution: its day and its mg per litre by group.
  struct TDay {
    QDate Day;
    TAElementList Amounts;
  };
  std::vector<TDay> days;
  TAElementList groups;
  const TGridModel& schedule = NextGridNutritionChart;
  for (int row = 0; row < schedule.RowCount(); ++row) {
    const int stuffRow = FindStuffRowById(schedule.CellText(NutritionChartCol::StuffId, row));
    if (stuffRow < 0) continue;
    const auto stuff = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, stuffRow);
    if (!stuff) continue;
    TDay day{schedule.CellDate(NutritionChartCol::Day, row), {}};
    for (const auto& c : stuff->SComponents) {
      if (!c) continue;
      AddComponentElementsByGroup(*c, groups);
      AddComponentWeights(*c, day.Amounts, TextToFloatDef(c->SValue, 0));
    }
    if (day.Day.isValid()) days.push_back(std::move(day));
  }
  // The sort is stable, so rows on the same day keep their schedule order and give two points on
  // that day.
  std::stable_sort(days.begin(), days.end(), [](const TDay& a, const TDay& b) { return a.Day < b.Day; });

  TNutritionChart chart;
  for (size_t i = 0; i < groups.size(); ++i) {
    TChartSeries series;
    series.Name = groups[i].Name;
    series.Color = NutritionSeriesColor(int(i), NutritionChartRandom);
    for (const TDay& day : days) {
      // Groups are matched by the key rule, and only the first match of a day is used. A day whose
      // amounts lack the group gives that series no point.
      const auto amount = std::find_if(day.Amounts.begin(), day.Amounts.end(),
                                       [&series](const TAElement& e) { return SameKey(e.Name, series.Name); });
      if (amount != day.Amounts.end()) series.Points.push_back({day.Day, double(amount->Value)});
    }
    chart.Series.push_back(std::move(series));
  }
  // Callers in this file discard the group list; it is there for callers that need the series'
  // groups.
  result = std::move(groups);
  return chart;
}

void TDocument::RefreshNutritionChart() {
  TAElementList unused;
  NutritionChart = BuildNutritionChart(unused);
  emit nutritionChartChanged();
}

void TDocument::ShowNutritionChartDemonstration() {
  TAElementList unused;
  NutritionChart = BuildNutritionChart(unused);
  AddDemonstrationPoints(NutritionChart, NutritionChartRandom);
  emit nutritionChartChanged();
}
