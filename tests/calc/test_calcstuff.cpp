// The match score: the worked example, the overdose rule, the class
// averages, case mismatches, the checked-component mix, and a second,
// straightforward implementation compared on random inputs.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <random>

#include "calc/Unt_Calcstuff.h"
#include "calc/calc_fixtures.h"
#include "model/UnitFloatDecimals.h"

using namespace calcfix;

namespace {

// The water is passed as a pointer so a test can give nullptr for no water; the overdose
// allowances come from an inspector, as in the program.
Extended Eval(const TZVSoilComponentPtr& system, const TZVSoilComponentPtr& water, const TZVStuffPtr& stuff,
              const TInspectorModel& overdose) {
  return EvaluateStuff(*system, water.get(), *stuff, overdose);
}

// Actual amounts by group: Ca 200, Cl 10, N 150, P 45.3856, K 256.4468, S 80. Class N,P,K gives
// (75+90.7712−18.2234)/300·100 = 49.1826, class Ca,Mg,S gives (75+85.7143)/300·100 = 53.5714, and
// the other class (Cl at 0) gives 0. So 0.7·49.1826 + 0.2·53.5714 = 45.1421.
TEST(MatchScore, WorkedExample) {
  TInspectorModel overdose;
  WorkedOverdose(overdose);
  const Extended score = Eval(WorkedSystem(), WorkedWater(), MakeStuff({WorkedA(), WorkedB(), WorkedC()}), overdose);
  EXPECT_NEAR(double(score), 45.1421, 5e-5);
  EXPECT_EQ(MatchLabelText(score), Q("45,14%"));
}

TEST(MatchScore, WorkedExampleIntermediateLists) {
  // The actual list: water groups first, then the components, summed by group.
  TAElementList actual;
  TAElementList water;
  AddSystemElementsByGroup(*WorkedWater(), water);
  for (const auto& e : water) AddElementValue(e.Name, actual, e.Value);
  // A at 1 g/l is 1000 mg: N 15 % gives 150 mg/l, and Ca 18 % gives 180, which is added to the
  // water's 20 under the existing Ca entry.
  AddComponentWeights(*WorkedA(), actual, 1);
  // B at 0.2 g/l is 200 mg. P2O5 52 % gives 104, times the factor 0.4364 is 45.3856 under P; K2O
  // 34 % gives 68, times 0.8301 is 56.4468 under K.
  AddComponentWeights(*WorkedB(), actual, 0.2L);
  // C at 0.5 g/l is 500 mg, adding K 200 (total 256.4468) and S 80.
  AddComponentWeights(*WorkedC(), actual, 0.5L);
  const char* names[] = {"Ca", "Cl", "N", "P", "K", "S"};
  const double values[] = {200, 10, 150, 45.3856, 256.4468, 80};
  ASSERT_EQ(actual.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(actual[i].Name, Q(names[i]));
    EXPECT_NEAR(double(actual[i].Value), values[i], 1e-9) << names[i];
  }

  TAElementList targets, overdose;
  AddSystemElementsByGroup(*WorkedSystem(), targets);
  TInspectorModel inspector;
  WorkedOverdose(inspector);
  LoadOverdoseLimits(inspector, overdose);
  TASoilComponent rec;
  rec.Elements = actual;
  CalcStuffPrecision(targets, overdose, rec);
  // Ca is 125 %, 25 over with 30 allowed, so 100−25 = 75. Cl has no target, so 0. K is 128.2234 %,
  // 28.2234 over with 10 allowed, so 10−28.2234 = −18.2234. S is 114.2857 %, within 30, so
  // 85.7143.
  const double precisions[] = {75, 0, 75, 90.7712, -18.2234, 85.7143};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(double(rec.Elements[i].Precision), precisions[i], 5e-5) << names[i];
}

TEST(MatchScore, OverdoseRule) {
  struct Case {
    // Above 100 %, the result is 100 minus the excess when the excess is within the allowance,
    // else the allowance minus the excess. For example, 150 against 100 gives 50 with 50 allowed,
    // and −1 with 49.
    double actual, target, allowance, expected;
  } cases[] = {
      {100.5, 100, 0, -0.5}, {100.5, 100, 1, 99.5}, {100, 100, 0, 100},
      {150, 100, 50, 50},    {150, 100, 49, -1},    {50, 100, 0, 50},
      {10, 0, 100, 0},  // no target: stays 0
      {10, -5, 100, 0},
  };
  for (const Case& c : cases) {
    // The allowance goes in the entry's Precision field, the same field LoadOverdoseLimits fills
    // in the test below.
    TAElementList targets{{Q("Fe"), {}, c.target}};
    TAElementList overdose{{Q("Fe"), {}, 0, 0, c.allowance}};
    TAElement entry{Q("Fe"), {}, c.actual};
    CalcElementPrecision(targets, overdose, entry);
    EXPECT_NEAR(double(entry.Precision), c.expected, 1e-12) << c.actual << " / " << c.target << " allowance "
                                                            << c.allowance;
  }
}

TEST(MatchScore, AllowanceLookupIsExactAndRoundsHalfToEven) {
  // There are two Ca entries; the lookup stops at the first, so 99 is never read. Names must match
  // exactly, so "CA" and "Fe" give 0.
  TAElementList overdose{{Q("Ca"), {}, 0, 0, 12.5L}, {Q("Mg"), {}, 0, 0, 13.5L}, {Q("Ca"), {}, 0, 0, 99}};
  // 12.5 rounds to 12 and 13.5 to 14: ties go to the even neighbour.
  EXPECT_EQ(GetAllowedOverdose(overdose, Q("Ca")), 12);
  EXPECT_EQ(GetAllowedOverdose(overdose, Q("Mg")), 14);
  EXPECT_EQ(GetAllowedOverdose(overdose, Q("CA")), 0);
  EXPECT_EQ(GetAllowedOverdose(overdose, Q("Fe")), 0);
}

TEST(MatchScore, LoadOverdoseLimitsSkipsTheHeader) {
  TInspectorModel m;
  FillOverdose(m, {{"N", 20}, {"Fe", 100}});
  // Item 0 is the header, so item 2 is the Fe limit; its 40.5 is read as 40.
  m.SetNumber(2, 40.5);
  TAElementList list(1);
  list[0].Name = Q("old");
  // The list is replaced, not appended to, so the old entry is gone afterwards.
  LoadOverdoseLimits(m, list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, Q("N"));
  EXPECT_EQ(list[0].Precision, 20);
  EXPECT_EQ(list[1].Name, Q("Fe"));
  EXPECT_EQ(list[1].Precision, 40);  // half to even

  TInspectorModel empty;
  LoadOverdoseLimits(empty, list);
  EXPECT_TRUE(list.empty());
}

// Every group of the system met exactly (dose 1 g/l of a component carrying
// target/10 percent gives the target in mg/l).
TZVStuffPtr ExactStuff(std::initializer_list<const char*> groups) {
  // With dose "1" the component gives 1000 mg, and 10 % of that is 100 mg/l per group, matching
  // the 100 targets used by the tests below.
  auto c = std::make_shared<TZVSoilComponent>();
  c->SValue = Q("1");
  for (const char* g : groups) c->SElements.push_back(MakeElement({g, "10"}));
  return MakeStuff({c});
}

TEST(MatchScore, ClassAverages) {
  TInspectorModel overdose;
  FillOverdose(overdose, {});
  auto system = MakeComponent({{"N", "100"}, {"P", "100"}, {"K", "100"}, {"Ca", "100"}, {"Mg", "100"},
                               {"S", "100"}, {"Fe", "100"}, {"Mn", "100"}});
  // With every group met, each class averages 100 and the total is 100. Without a micro element
  // the other class has no entries and adds 0, giving 90. Without Mg, class Ca,Mg,S is
  // 200/300·100, adding 0.2·66.67. With micro elements only, (100+100)/(2·100)·100 = 100 in the
  // other class, giving 10.
  struct Case {
    const char* what;
    TZVStuffPtr stuff;
    double expected;
    const char* label;
  } cases[] = {
      {"all groups and a micro element", ExactStuff({"N", "P", "K", "Ca", "Mg", "S", "Fe"}), 100, "100%"},
      {"only the six main groups", ExactStuff({"N", "P", "K", "Ca", "Mg", "S"}), 90, "90%"},
      {"Mg missing too", ExactStuff({"N", "P", "K", "Ca", "S"}), 70 + 0.2 * 200.0 / 3, "83,33%"},
      {"only micro elements", ExactStuff({"Fe", "Mn"}), 10, "10%"},
  };
  for (const Case& c : cases) {
    const Extended score = Eval(system, nullptr, c.stuff, overdose);
    EXPECT_NEAR(double(score), c.expected, 1e-9) << c.what;
    EXPECT_EQ(MatchLabelText(score), Q(c.label)) << c.what;
  }
}

TEST(MatchScore, WaterElementWithoutTargetLowersTheOtherClass) {
  TInspectorModel overdose;
  FillOverdose(overdose, {});
  auto system = MakeComponent({{"Fe", "100"}});
  auto water = MakeComponent({{"Cl", "10"}});
  // Without water, Fe alone makes up the other class at 100 %, so 0.1·100 = 10. The water's Cl has
  // no target and enters at 0, so the class averages 100/200·100 = 50, giving 5.
  EXPECT_NEAR(double(Eval(system, nullptr, ExactStuff({"Fe"}), overdose)), 10, 1e-12);
  EXPECT_NEAR(double(Eval(system, water, ExactStuff({"Fe"}), overdose)), 5, 1e-12);
}

TEST(MatchScore, NegativeClassSumIsNotDividedAndNegativeTotalIsZero) {
  TAElementList targets{{Q("N"), {}, 100}, {Q("P"), {}, 100}, {Q("K"), {}, 100}};
  TAElementList overdose;  // no allowances
  TASoilComponent rec;
  // Each entry is 120 %, 20 over with no allowance, giving 0−20 = −20.
  for (const char* n : {"N", "P", "K"}) rec.Elements.push_back({Q(n), {}, 120});  // 120 % each: -20
  CalcStuffPrecision(targets, overdose, rec);
  EXPECT_NEAR(double(rec.ComponentPrecision), -42, 1e-12);  // A1 = -60, not -20

  TInspectorModel inspector;
  FillOverdose(inspector, {});
  // 12 % of 1000 mg is 120 mg/l against 100: the same −42 as above, and a negative total is
  // reported as 0.
  auto system = MakeComponent({{"N", "100"}, {"P", "100"}, {"K", "100"}});
  auto c = MakeComponent({{"N", "12"}, {"P", "12"}, {"K", "12"}}, "1");
  const Extended score = Eval(system, nullptr, MakeStuff({c}), inspector);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(MatchLabelText(score), Q("0%"));
}

TEST(MatchScore, GroupCaseMismatch) {
  TInspectorModel overdose;
  FillOverdose(overdose, {});
  auto system = MakeComponent({{"Ca", "200"}});
  auto upper = MakeComponent({{"CaO", "10", "CA"}}, "1");  // 100 mg/l under "CA"
  // Without a water the actual list spells the group "CA": no exact target,
  // so its percentage stays 0 (it still counts in the Ca, Mg, S class).
  EXPECT_EQ(Eval(system, nullptr, MakeStuff({upper}), overdose), 0);
  // A water brings "Ca" first: "CA" is summed under it and the target is found.
  auto water = MakeComponent({{"Ca", "100"}});
  // The water's Ca 100 plus the component's 100 under "CA" make 200, exactly the target. So the
  // Ca,Mg,S class is 100/300·100, and the score is 0.2 of that.
  EXPECT_NEAR(double(Eval(system, water, MakeStuff({upper}), overdose)), 0.2 * 100 / 3.0, 1e-12);
  // The summing itself ignores the case of the Latin letters and keeps the first spelling.
  TAElementList list;
  // All three spellings land in one entry named as it was first added, holding 1+2+3 = 6.
  AddElementValue(Q("ca"), list, 1);
  AddElementValue(Q("CA"), list, 2);
  AddElementValue(Q("Ca"), list, 3);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, Q("ca"));
  EXPECT_EQ(list[0].Value, 6);
}

TEST(MatchScore, TextsThatAreNotNumbersCountAsZero) {
  TInspectorModel overdose;
  FillOverdose(overdose, {});
  auto system = MakeComponent({{"Fe", "100"}, {"Mn", "abc"}});
  // Fe met exactly; Zn enters the list with 0 (bad dose) and halves A3.
  auto zn = MakeComponent({{"Zn", "10"}}, "x");
  // The other class is (100+0)/(2·100)·100 = 50, so the score is 0.1·50 = 5.
  EXPECT_NEAR(double(Eval(system, nullptr, MakeStuff({ExactStuff({"Fe"})->SComponents[0], zn}), overdose)), 5, 1e-12);
  // A bad target is no target.
  EXPECT_EQ(Eval(system, nullptr, ExactStuff({"Mn"}), overdose), 0);
}

TEST(MatchScore, CheckedComponents) {
  TInspectorModel overdose;
  WorkedOverdose(overdose);
  TGridModel grid;
  SetupComponentsGrid(grid);
  // The grid holds each dose as a number in the Dose column; the score must equal that of a stuff
  // whose components hold the same doses as text.
  AddComponentRow(grid, WorkedA(), true, 1);
  AddComponentRow(grid, WorkedB(), true, 0.2, /*hidden=*/true);  // hidden by the brand filter: still counts
  AddComponentRow(grid, WorkedC(), true, 0.5);
  AddComponentRow(grid, MakeComponent({{"N", "50"}}), false, 10);  // not checked: ignored
  auto system = WorkedSystem();
  auto water = WorkedWater();
  const Extended score = EvaluateCheckedComponents(system.get(), water.get(), grid, overdose);
  EXPECT_EQ(MatchLabelText(score), Q("45,14%"));
  EXPECT_EQ(score, Eval(system, water, MakeStuff({WorkedA(), WorkedB(), WorkedC()}), overdose));

  // Without a system the score is 0, and with no row ticked it is 0 as well.
  EXPECT_EQ(EvaluateCheckedComponents(nullptr, water.get(), grid, overdose), 0);
  for (int r = 0; r < grid.RowCount(); ++r) grid.SetCellBool(ComponentsCol::Use, r, false);
  EXPECT_EQ(EvaluateCheckedComponents(system.get(), water.get(), grid, overdose), 0);
}

TEST(MatchScore, CheckedDoseGoesThroughFifteenDigitText) {
  TInspectorModel overdose;
  FillOverdose(overdose, {});
  auto system = MakeComponent({{"N", "70"}});
  auto c = MakeComponent({{"N", "15"}});
  TGridModel grid;
  SetupComponentsGrid(grid);
  const double dose = 1.0 / 3;
  AddComponentRow(grid, c, true, dose);
  // The grid stores 1/3 as a double, and the checked evaluation reads it through a
  // 15-significant-digit text. It therefore equals the score of "0,333333333333333", not that of a
  // 20-digit rendering of the same double.
  const Extended score = EvaluateCheckedComponents(system.get(), nullptr, grid, overdose);

  auto withDose = [&](const QString& text) {
    auto copy = CopySoilComponent(*c);
    copy->SValue = text;
    return Eval(system, nullptr, MakeStuff({copy}), overdose);
  };
  EXPECT_EQ(score, withDose(Q("0,333333333333333")));
  EXPECT_NE(score, withDose(FloatToTextGeneral(dose, 20)));  // the double itself would differ
}

// ---- a second implementation, written straight from the rule ----

namespace ref {

// How often the overdose rule took each branch, to check the inputs reach both.
int withinAllowance = 0, beyondAllowance = 0;

struct Entry {
  QString name;
  long double value = 0;
};

// Case is ignored only for the Latin capitals A–Z; every other character must match exactly.
bool SameCi(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
    if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
    if (x != y) return false;
  }
  return true;
}

// A value goes to the first entry whose name matches ignoring Latin case, and that entry keeps its
// spelling. Otherwise a new entry is appended, so groups stay in the order they first appeared.
void Add(std::vector<Entry>& list, const QString& name, long double v) {
  for (auto& e : list)
    if (SameCi(e.name, name)) {
      e.value += v;
      return;
    }
  list.push_back({name, v});
}

// Text that is not a number, empty text included, counts as 0.
long double Num(const QString& t) { return TextToFloatDef(t, 0); }

long double Score(const TZVSoilComponent& system, const TZVSoilComponent* water, const TZVStuff& stuff,
                  const std::vector<std::pair<QString, double>>& limits) {
  std::vector<Entry> targets, actual, w;
  // Targets are summed per group like the actual amounts, but they are looked up later by exact
  // case.
  for (const auto& e : system.SElements) Add(targets, e->EGroup, Num(e->EValue));
  if (water) {
    // The water is summed on its own first and then copied in, so its groups head the actual list,
    // before any component group.
    for (const auto& e : water->SElements) Add(w, e->EGroup, Num(e->EValue));
    for (const auto& e : w) Add(actual, e.name, e.value);
  }
  for (const auto& c : stuff.SComponents) {
    // The dose in g/l times 1000 gives mg per litre. An element's percentage of that is its
    // amount, scaled by the factor only when the factor is above zero.
    const long double mg = Num(c->SValue) * 1000;
    for (const auto& e : c->SElements) {
      long double amount = mg * Num(e->EValue) / 100;
      if (e->EFactor > 0) amount = amount * e->EFactor;
      Add(actual, e->EGroup, amount);
    }
  }
  long double s[3] = {0, 0, 0};
  int others = 0;
  for (const auto& a : actual) {
    long double p = 0;
    for (const auto& t : targets)
      if (t.name == a.name && t.value > 0) {
        p = a.value / t.value * 100;
        break;
      }
    if (p > 100) {
      long double allowed = 0;
      for (const auto& [name, value] : limits)
        if (name == a.name) {
          // The limit is rounded to the nearest whole number, with ties to even under the rounding
          // mode the test checks.
          allowed = std::nearbyint((long double)std::nearbyint((long double)value));
          break;
        }
      ++(allowed >= p - 100 ? withinAllowance : beyondAllowance);
      // For example, 128.2234 % with 10 allowed gives 10 − 28.2234 = −18.2234.
      p = allowed >= p - 100 ? 100 - (p - 100) : allowed - (p - 100);
    }
    // Class 0 is N, P, K and class 1 is Ca, Mg, S, matched ignoring Latin case. Every other group
    // is class 2, whose divisor is its number of entries times 100.
    int cls = 2;
    for (const char* n : {"N", "P", "K"})
      if (SameCi(a.name, QLatin1String(n))) cls = 0;
    for (const char* n : {"Ca", "Mg", "S"})
      if (SameCi(a.name, QLatin1String(n))) cls = 1;
    s[cls] += p;
    if (cls == 2) ++others;
  }
  // A positive class sum becomes an average percentage. A zero or negative sum passes on
  // undivided, which also keeps class 2 from dividing by zero entries.
  const long double a1 = s[0] > 0 ? s[0] / 300 * 100 : s[0];
  const long double a2 = s[1] > 0 ? s[1] / 300 * 100 : s[1];
  const long double a3 = s[2] > 0 ? s[2] / (others * 100) * 100 : s[2];
  // The classes are weighted 0.7, 0.2 and 0.1, and a negative total is reported as 0.
  const long double total = a1 * 0.7L + a2 * 0.2L + a3 * 0.1L;
  return total > 0 ? total : 0;
}

}  // namespace ref

TEST(MatchScore, AgreesWithAStraightforwardImplementationOnRandomInputs) {
  // The reference's nearbyint follows the current rounding mode, so the comparison holds only
  // under round-to-nearest.
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  // A fixed seed makes every run draw the same 400 cases.
  std::mt19937 rng(20240611);
  auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  auto real = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // The lower- and upper-case spellings of Ca, N and Mg test case-insensitive summing and classing
  // against the case-sensitive target lookup.
  const char* groups[] = {"N", "P", "K", "Ca", "Mg", "S", "Fe", "Mn", "Zn", "Cl", "Na", "ca", "CA", "n", "mg", "B"};
  const int nGroups = int(std::size(groups));
  auto numberText = [&](double lo, double hi) -> QString {
    // One draw in twenty each gives a non-number, empty text, "0", "1.5" or a negative number; the
    // rest are positive numbers in the range.
    switch (pick(20)) {
      case 0: return Q("abc");
      case 1: return QString();
      case 2: return Q("0");
      case 3: return Q("1.5");  // a full stop is no decimal separator here
      case 4: return FloatToStr(-real(0, hi));
      default: return FloatToStr(real(lo, hi));
    }
  };
  auto factor = [&]() -> long double {
    switch (pick(5)) {
      // The choices are two known oxide factors, then −1, a random factor, and 0. Both −1 and 0
      // leave the amount unscaled.
      case 0: return 0.4364L;
      case 1: return 0.8301L;
      case 2: return -1;
      case 3: return real(0, 2);
      default: return 0;
    }
  };
  auto group = [&]() { return Q(groups[pick(nGroups)]); };

  int positive = 0;
  for (int n = 0; n < 400; ++n) {
    auto system = std::make_shared<TZVSoilComponent>();
    for (int i = 0, k = pick(10); i < k; ++i) {
      auto e = std::make_shared<TZVElement>();
      e->EName = e->EGroup = group();
      e->EValue = numberText(1, 300);
      system->SElements.push_back(e);
    }
    TZVSoilComponentPtr water;
    if (pick(2)) {
      water = std::make_shared<TZVSoilComponent>();
      for (int i = 0, k = pick(4); i < k; ++i) {
        auto e = std::make_shared<TZVElement>();
        e->EName = e->EGroup = group();
        e->EValue = numberText(0, 60);
        water->SElements.push_back(e);
      }
    }
    auto stuff = std::make_shared<TZVStuff>();
    for (int c = 0, k = pick(6); c < k; ++c) {
      auto comp = std::make_shared<TZVSoilComponent>();
      comp->SValue = numberText(0, 0.6);
      for (int i = 0, m = 1 + pick(5); i < m; ++i) {
        auto e = std::make_shared<TZVElement>();
        e->EGroup = group();
        // The element's own name differs from its group, so only the group decides where the
        // amount is summed.
        e->EName = e->EGroup + Q("x");
        e->EValue = numberText(0, 40);
        e->EFactor = factor();
        comp->SElements.push_back(e);
      }
      stuff->SComponents.push_back(comp);
    }
    if (pick(2)) {
      // A component near the targets (1 g/l, 80 % to 160 % of each), so the
      // overdose rule sees excesses inside and beyond the allowances.
      auto comp = std::make_shared<TZVSoilComponent>();
      comp->SValue = Q("1");
      for (const auto& t : system->SElements) {
        auto e = std::make_shared<TZVElement>();
        e->EName = e->EGroup = t->EGroup;
        e->EValue = FloatToStr(TextToFloatDef(t->EValue, 0) / 10 * real(0.8, 1.6));
        comp->SElements.push_back(e);
      }
      stuff->SComponents.push_back(comp);
    }
    std::vector<std::pair<QString, double>> limits;
    TInspectorModel inspector;
    const int head = inspector.AddText(Q("head"), QString());
    for (int i = 0, k = pick(14); i < k; ++i) {
      const QString name = group();
      // One limit in four is a half value such as 37.5, to test tie rounding.
      const double value = pick(4) == 0 ? pick(100) + 0.5 : pick(101);
      limits.emplace_back(name, value);
      auto e = std::make_shared<TZVElement>();
      e->EName = name;
      const int item = inspector.AddSpin(name, value, 0, 100, 1, head);
      // Each spin item carries an element object named like its caption, as FillOverdose does.
      inspector.SetObject(item, e);
    }

    const long double expected = ref::Score(*system, water.get(), *stuff, limits);
    const Extended got = EvaluateStuff(*system, water.get(), *stuff, inspector);
    // The check is exact equality: the two implementations must agree to the last bit, not just
    // nearly.
    ASSERT_EQ(got, expected) << "case " << n << ": " << double(got) << " vs " << double(expected);
    if (got > 0) ++positive;
  }
  // The inputs reach the interesting paths, not only 0.
  EXPECT_GT(positive, 80);
  // Both branches of the overdose rule must be taken often enough for the agreement to mean
  // something.
  EXPECT_GT(ref::withinAllowance, 40);
  EXPECT_GT(ref::beyondAllowance, 100);
}

}  // namespace
