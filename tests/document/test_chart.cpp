// The nutrition schedule: adding a day through the dialog, and the chart
// built from the scheduled solutions (series, colours, points, the test
// button's demonstration).
#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <tuple>
#include <vector>

#include "document/document.h"
#include "document/unt_chart.h"
#include "grid/table_columns.h"
#include "support/test_support.h"

namespace {

// The nutrition-day dialog: records what it was given, then picks item
// `choose` of the solution list (-1: none) and closes with OK or not.
class TScriptedDayEditor : public INutritionDayEditor {
 public:
  TComboModel stuffs, waters;
  int choose = -1;
  bool ok = true;
  QDate day;
  std::vector<TComboItem> shownStuffs, shownWaters;

  TComboModel& StuffCombo() override { return stuffs; }
  TComboModel& WaterCombo() override { return waters; }
  bool Execute() override {
    for (int i = 0; i < stuffs.Count(); ++i) shownStuffs.push_back(stuffs.Item(i));
    for (int i = 0; i < waters.Count(); ++i) shownWaters.push_back(waters.Item(i));
    stuffs.SetSelectedIndex(choose);
    return ok;
  }
  QDate Day() const override { return day; }
};

// A random source that hands out the given numbers in turn and keeps the
// bounds it was asked for.
struct TScriptedRandom {
  std::vector<quint32> numbers;
  std::vector<quint32> bounds;
  size_t next = 0;
  TChartRandom Source() {
    return [this](quint32 bound) {
      bounds.push_back(bound);
      return numbers.empty() ? 0 : numbers[next++ % numbers.size()];
    };
  }
};

// A solution of one component at `dose` g/l with the given (symbol, group,
// percent) entries.
TZVStuffPtr OneComponentStuff(const char* name, const char* dose,
                              std::vector<std::tuple<const char*, const char*, const char*>> entries,
                              Extended factor = 0) {
  AZVElement elements;
  for (const auto& [symbol, group, percent] : entries)
    elements.push_back(MakeEntry(Q(symbol), Q(group), Q(percent), factor));
  return MakeStuff(Q(name), {}, {MakeRecord(Q("компонент"), {}, std::move(elements), Q(dose))});
}

int ScheduleDay(TDocument& d, const QString& stuffId, const QDate& day) {
  TGridModel& g = d.NextGridNutritionChart;
  const int r = g.AddRow();
  g.SetCellBool(NutritionChartCol::Use, r, true);
  g.SetCellDate(NutritionChartCol::Day, r, day);
  g.SetCellText(NutritionChartCol::StuffId, r, stuffId);
  return r;
}

QStringList SeriesNames(const TNutritionChart& chart) {
  QStringList names;
  for (const TChartSeries& s : chart.Series) names << s.Name;
  return names;
}

// "day=value" for each point of a series.
QStringList PointsText(const TChartSeries& series) {
  QStringList out;
  for (const TChartPoint& p : series.Points) out << p.Day.toString(Q("dd.MM")) + u'=' + QString::number(p.Value);
  return out;
}

// ---------------------------------------------------------------- adding a day

TEST(NutritionDay, StoresTheChosenSolutionsIndexAndIdWhichSurviveASort) {
  TDocument d;
  const auto alpha = OneComponentStuff("Альфа", "1", {{"N", "N", "10"}});
  const auto beta = OneComponentStuff("Бета", "1", {{"N", "N", "10"}});
  const auto gamma = OneComponentStuff("Гамма", "1", {{"Mg", "Mg", "10"}});
  AddStuffRow(d.nxtgrdStuffs, alpha, Q("{A}"));
  AddStuffRow(d.nxtgrdStuffs, beta, Q("{B}"));
  AddStuffRow(d.nxtgrdStuffs, gamma, Q("{C}"));
  const auto rain = MakeRecord(Q("Дождевая"));
  const auto tap = MakeRecord(Q("Водопровод"));
  AddRecordRow(d.NextGridWater, rain, WaterCol::Favourite, false);
  AddRecordRow(d.NextGridWater, tap, WaterCol::Favourite, true);

  TScriptedDayEditor editor;
  editor.stuffs.AddItem(Q("от прошлого раза"));
  editor.stuffs.SetSelectedIndex(0);
  editor.choose = 2;
  editor.day = QDate(2024, 3, 5);
  const int row = d.AddNutritionDay(editor);
  ASSERT_EQ(row, 0);

  // The lists the dialog showed: the solutions in row order, no water first,
  // then the waters with their favourite images.
  ASSERT_EQ(editor.shownStuffs.size(), 3u);
  EXPECT_EQ(editor.shownStuffs[0].Caption, Q("Альфа"));
  EXPECT_EQ(editor.shownStuffs[2].Data, gamma);
  ASSERT_EQ(editor.shownWaters.size(), 3u);
  EXPECT_EQ(editor.shownWaters[0].Caption, Q("(N\\A)"));
  EXPECT_EQ(editor.shownWaters[0].Data, nullptr);
  EXPECT_EQ(editor.shownWaters[1].Caption, Q("Дождевая"));
  EXPECT_EQ(editor.shownWaters[1].ImageIndex, kNormalImage);
  EXPECT_EQ(editor.shownWaters[2].ImageIndex, kFavouriteImage);
  EXPECT_EQ(editor.shownWaters[2].Data, tap);

  const TGridModel& g = d.NextGridNutritionChart;
  EXPECT_TRUE(g.CellBool(NutritionChartCol::Use, row));
  EXPECT_EQ(g.CellObject(NutritionChartCol::Use, row), gamma);
  EXPECT_EQ(g.CellDate(NutritionChartCol::Day, row), QDate(2024, 3, 5));
  EXPECT_EQ(g.CellInt(NutritionChartCol::Stuff, row), 2);
  EXPECT_EQ(g.CellText(NutritionChartCol::Stuff, row), Q("Гамма"));
  EXPECT_EQ(g.CellText(NutritionChartCol::StuffId, row), Q("{C}"));
  EXPECT_EQ(g.Column(NutritionChartCol::Stuff).PickList, (QStringList{Q("Альфа"), Q("Бета"), Q("Гамма")}));
  EXPECT_TRUE(g.CellText(NutritionChartCol::Water, row).isEmpty());

  // Re-sorted solutions: index 2 now names another row, the id still Гамма's.
  d.nxtgrdStuffs.SortByColumn(StuffsCol::Name, false);
  ASSERT_EQ(d.nxtgrdStuffs.CellText(StuffsCol::Name, 2), Q("Альфа"));
  EXPECT_EQ(d.FindStuffRowById(Q("{C}")), 0);
  TAElementList groups;
  EXPECT_EQ(SeriesNames(d.BuildNutritionChart(groups)), QStringList{Q("Mg")});
}

TEST(NutritionDay, NoRowWithoutAChosenSolutionOrWhenCancelled) {
  const struct {
    const char* what;
    bool ok;
    int choose;
  } cases[] = {{"cancelled", false, 0}, {"nothing chosen", true, -1}};
  for (const auto& c : cases) {
    TDocument d;
    AddStuffRow(d.nxtgrdStuffs, OneComponentStuff("Альфа", "1", {{"N", "N", "10"}}), Q("{A}"));
    TScriptedDayEditor editor;
    editor.ok = c.ok;
    editor.choose = c.choose;
    editor.day = QDate(2024, 3, 5);
    EXPECT_EQ(d.AddNutritionDay(editor), -1) << c.what;
    EXPECT_EQ(d.NextGridNutritionChart.RowCount(), 0) << c.what;
  }
}

TEST(NutritionDay, FindStuffRowByIdComparesExactly) {
  TDocument d;
  AddStuffRow(d.nxtgrdStuffs, MakeStuff(Q("a")), Q("{abc}"));
  AddStuffRow(d.nxtgrdStuffs, MakeStuff(Q("b")), Q("{ABC}"));
  EXPECT_EQ(d.FindStuffRowById(Q("{ABC}")), 1);
  EXPECT_EQ(d.FindStuffRowById(Q("{abc}")), 0);
  EXPECT_EQ(d.FindStuffRowById(Q("{abd}")), -1);
  EXPECT_EQ(d.FindStuffRowById(QString()), -1);
}

// ---------------------------------------------------------------- the chart

TEST(NutritionChart, EmptyScheduleGivesAPaneWithoutSeries) {
  TDocument d;
  AddStuffRow(d.nxtgrdStuffs, OneComponentStuff("Альфа", "1", {{"N", "N", "10"}}), Q("{A}"));
  TAElementList groups;
  AddElementValue(Q("old"), groups, 1);
  EXPECT_TRUE(d.BuildNutritionChart(groups).Series.empty());
  EXPECT_TRUE(groups.empty());
}

TEST(NutritionChart, OneSeriesPerGroupInOrderOfFirstAppearanceWithTheTableColours) {
  TDocument d;
  AddStuffRow(d.nxtgrdStuffs,
              OneComponentStuff("NPK", "1", {{"NO3", "N", "10"}, {"P2O5", "P", "52"}, {"K2O", "K", "34"}}),
              Q("{NPK}"));
  AddStuffRow(d.nxtgrdStuffs, OneComponentStuff("NCa", "1", {{"NH4", "N", "5"}, {"Ca", "Ca", "18"}}), Q("{NCa}"));
  ScheduleDay(d, Q("{NPK}"), QDate(2024, 5, 1));
  ScheduleDay(d, Q("{NCa}"), QDate(2024, 5, 2));

  TAElementList groups;
  const TNutritionChart chart = d.BuildNutritionChart(groups);
  EXPECT_EQ(SeriesNames(chart), (QStringList{Q("N"), Q("P"), Q("K"), Q("Ca")}));
  const TColor expected[] = {0x66BA82, 0xCF8300, 0x0055FF, 0x808080};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chart.Series[i].Color, expected[i]) << i;
  // The result: the groups with their percentages summed over the rows.
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].Name, Q("N"));
  EXPECT_DOUBLE_EQ(double(groups[0].Value), 15);
  EXPECT_DOUBLE_EQ(double(groups[3].Value), 18);
}

TEST(NutritionChart, GroupsAfterTheTenthDrawRandom24BitColours) {
  TDocument d;
  std::vector<std::tuple<const char*, const char*, const char*>> entries;
  static const char* kGroups[] = {"N", "P", "K", "Ca", "Mg", "S", "B", "Fe", "Mn", "Zn", "Cu", "Mo"};
  for (const char* g : kGroups) entries.emplace_back(g, g, "1");
  AddStuffRow(d.nxtgrdStuffs, OneComponentStuff("Все", "1", entries), Q("{ALL}"));
  ScheduleDay(d, Q("{ALL}"), QDate(2024, 5, 1));
  TScriptedRandom random;
  random.numbers = {0x123456, 0xFEDCBA};
  d.NutritionChartRandom = random.Source();

  TAElementList groups;
  const TNutritionChart chart = d.BuildNutritionChart(groups);
  ASSERT_EQ(chart.Series.size(), 12u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(chart.Series[i].Color, kNutritionSeriesColors[i]) << i;
  EXPECT_EQ(chart.Series[10].Color, TColor(0x123456));
  EXPECT_EQ(chart.Series[11].Color, TColor(0xFEDCBA));
  // One draw per random colour, over all 2^24 colours.
  EXPECT_EQ(random.bounds, (std::vector<quint32>{1u << 24, 1u << 24}));
}

TEST(NutritionChart, PointsAreEachDaysMgPerLitreFromTheDosesInDayOrder) {
  TDocument d;
  // A: 1,5 g/l of N 10 % and P2O5 52 % (factor 0,4364 for both entries).
  AddStuffRow(d.nxtgrdStuffs, OneComponentStuff("A", "1,5", {{"N", "N", "10"}, {"P2O5", "P", "52"}}, 0.4364L),
              Q("{A}"));
  // B: 0,5 g/l of N 20 % and 2 g/l of Ca 18 %.
  AddStuffRow(d.nxtgrdStuffs,
              MakeStuff(Q("B"), {},
                        {MakeRecord(Q("x"), {}, {MakeEntry(Q("N"), Q("N"), Q("20"))}, Q("0,5")),
                         MakeRecord(Q("y"), {}, {MakeEntry(Q("Ca"), Q("Ca"), Q("18"))}, Q("2"))}),
              Q("{B}"));
  ScheduleDay(d, Q("{B}"), QDate(2024, 5, 3));
  ScheduleDay(d, Q("{A}"), QDate(2024, 5, 1));
  // A day whose solution is gone: its row still carries an old record and
  // index, which the chart must not read.
  const int orphan = ScheduleDay(d, Q("{GONE}"), QDate(2024, 5, 2));
  d.NextGridNutritionChart.SetCellObject(NutritionChartCol::Use, orphan,
                                         OneComponentStuff("Старый", "1", {{"Zn", "Zn", "5"}}));
  d.NextGridNutritionChart.SetCellInt(NutritionChartCol::Stuff, orphan, 0);

  TAElementList groups;
  const TNutritionChart chart = d.BuildNutritionChart(groups);
  ASSERT_EQ(SeriesNames(chart), (QStringList{Q("N"), Q("Ca"), Q("P")}));
  // N: A's 1500 mg × 10 % × 0,4364 on 1 May, B's 500 mg × 20 % on 3 May.
  EXPECT_EQ(PointsText(chart.Series[0]), (QStringList{Q("01.05=65.46"), Q("03.05=100")}));
  EXPECT_EQ(PointsText(chart.Series[1]), QStringList{Q("03.05=360")});
  EXPECT_EQ(PointsText(chart.Series[2]), QStringList{Q("01.05=340.392")});
}

TEST(NutritionChart, DemonstrationFillsTheFirstTwoSeriesWithRandomDays) {
  TDocument d;
  AddStuffRow(d.nxtgrdStuffs, OneComponentStuff("NPK", "1", {{"N", "N", "10"}, {"P", "P", "5"}, {"K", "K", "5"}}),
              Q("{NPK}"));
  ScheduleDay(d, Q("{NPK}"), QDate(2024, 5, 1));
  TScriptedRandom random;
  for (quint32 i = 0; i < 262; ++i) random.numbers.push_back(i % 100);
  d.NutritionChartRandom = random.Source();
  int changes = 0;
  QObject::connect(&d, &TDocument::nutritionChartChanged, [&changes] { ++changes; });

  d.ShowNutritionChartDemonstration();
  EXPECT_EQ(changes, 1);
  const TNutritionChart& chart = d.NutritionChart;
  EXPECT_EQ(chart.Title, Q("May 2011"));
  EXPECT_EQ(chart.TitleFontSize, 16);
  EXPECT_EQ(chart.MajorUnitDays, 20);
  EXPECT_EQ(chart.RangeStart, QDate(2011, 5, 1));
  EXPECT_EQ(chart.RangeDays, 70);
  EXPECT_EQ(chart.DateFormat, Q("dd/MM/yyyy"));
  EXPECT_EQ(chart.LabelAngle, 90);
  EXPECT_EQ(chart.MarkerSize, 4);
  ASSERT_EQ(chart.Series.size(), 3u);
  for (int s = 0; s < 2; ++s) {
    const auto& points = chart.Series[s].Points;
    ASSERT_EQ(points.size(), 131u) << s;
    EXPECT_EQ(points.front().Day, QDate(2011, 5, 1));
    EXPECT_EQ(points.back().Day, QDate(2011, 9, 8));
    EXPECT_EQ(points[1].Value, s == 0 ? 2 : 3) << "a value drawn for each series apart";
  }
  // Every value of either series is drawn from 0 to 99.
  EXPECT_EQ(random.bounds, std::vector<quint32>(262, 100u));
  // The third series keeps the schedule's own point.
  EXPECT_EQ(PointsText(chart.Series[2]), QStringList{Q("01.05=50")});

  // With fewer series, those there are; with none, the pane alone.
  for (size_t count : {size_t(1), size_t(0)}) {
    TNutritionChart few;
    few.Series.resize(count);
    AddDemonstrationPoints(few, random.Source());
    EXPECT_EQ(few.Title, Q("May 2011"));
    for (const TChartSeries& s : few.Series) EXPECT_EQ(s.Points.size(), 131u);
  }
}

// ---------------------------------------------------------------- the date axis

struct DayAxisCase {
  const char* name;
  std::vector<QDate> days;  // of the points, on one series
  QDate rangeStart;
  int rangeDays;
  int majorUnitDays;
  QDate first, last;
  int step, ticks;
};

class NutritionChartDays : public ::testing::TestWithParam<DayAxisCase> {};

// The labels fall on whole days: the span is a whole number of steps.
TEST_P(NutritionChartDays, LabelsFallOnWholeDays) {
  const DayAxisCase& c = GetParam();
  TNutritionChart chart;
  chart.Series.resize(2);
  for (const QDate& day : c.days) chart.Series[0].Points.push_back({day, 1});
  chart.RangeStart = c.rangeStart;
  chart.RangeDays = c.rangeDays;
  chart.MajorUnitDays = c.majorUnitDays;
  const TChartDayAxis axis = NutritionChartDayAxis(chart);
  EXPECT_EQ(axis.First, c.first);
  EXPECT_EQ(axis.Last, c.last);
  EXPECT_EQ(axis.StepDays, c.step);
  EXPECT_EQ(axis.TickCount, c.ticks);
  EXPECT_EQ(axis.First.daysTo(axis.Last), axis.StepDays * (axis.TickCount - 1));
  EXPECT_LE(axis.TickCount, kChartMostDaySteps + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NutritionChartDays,
    ::testing::Values(
        // The demonstration: 70 days from 1 May 2011, a label every 20 days,
        // the end moved on to 80 days.
        DayAxisCase{"Demonstration", {}, QDate(2011, 5, 1), 70, 20, QDate(2011, 5, 1), QDate(2011, 7, 20), 20, 5},
        // One day: a day to spare on either side, a label each day.
        DayAxisCase{"OneDay", {QDate(2024, 3, 5)}, {}, 0, 0, QDate(2024, 3, 4), QDate(2024, 3, 6), 1, 3},
        // A month: 32 days with the spare ones, every 5 days, moved on to 35.
        DayAxisCase{"AMonth", {QDate(2024, 1, 31), QDate(2024, 1, 1)}, {}, 0, 0, QDate(2023, 12, 31),
                    QDate(2024, 2, 4), 5, 8},
        // Ten days fit one label a day.
        DayAxisCase{"TenDays", {QDate(2024, 6, 2), QDate(2024, 6, 10)}, {}, 0, 0, QDate(2024, 6, 1),
                    QDate(2024, 6, 11), 1, 11},
        // A given step too fine for the span is widened.
        DayAxisCase{"DailyOverHundredDays", {}, QDate(2024, 1, 1), 100, 1, QDate(2024, 1, 1), QDate(2024, 4, 10), 4,
                    26},
        // Years of days: steps of a year at most ten.
        DayAxisCase{"Years", {QDate(2020, 1, 2), QDate(2025, 12, 29)}, {}, 0, 0, QDate(2020, 1, 1),
                    QDate(2025, 12, 30), 365, 7}),
    [](const ::testing::TestParamInfo<DayAxisCase>& info) { return std::string(info.param.name); });

TEST(NutritionChart, EverySeriesShowsItsPoints) {
  EXPECT_GT(TNutritionChart().MarkerSize, 0);
  TDocument d;
  AddStuffRow(d.nxtgrdStuffs, OneComponentStuff("N", "1", {{"N", "N", "10"}}), Q("{N}"));
  ScheduleDay(d, Q("{N}"), QDate(2024, 5, 1));
  TAElementList groups;
  const TNutritionChart chart = d.BuildNutritionChart(groups);
  ASSERT_EQ(chart.Series.size(), 1u);
  EXPECT_EQ(chart.Series[0].Points.size(), 1u);
  EXPECT_GT(chart.MarkerSize, 0) << "a series of one day draws its circle";
}

}  // namespace
