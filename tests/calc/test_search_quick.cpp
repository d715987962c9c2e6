// The search engine's double arithmetic: rounded results equal to the long
// double expressions (percentages, element weights, averages, scores), bit
// for bit, also where the exact value sits on the
// midpoint between two floats; estimates of the overdose rule and of a
// score that always hold the exact float result within their error.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "calc/unt_search_quick.h"

namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Equal floats, NaNs of any sign and payload counting as equal.
bool Same(float a, float b) { return (a != a && b != b) || Bits(a) == Bits(b); }

// Whether the double estimate of TargetPercentI could not be rounded with
// certainty (the exact value on or next to a float midpoint).
bool PercentUncertain(float weight, float target) {
  const double e = double(weight) * (100.0 / double(target));
  float out;
  return !quick::RoundCertain(e, std::fabs(e) * quick::kMargin, out);
}

TEST(SearchQuick, PercentRoundsLikeLongDouble) {
  // Targets such as 80 or 160 turn a weight into a percentage with two or
  // three more bits, often exactly a midpoint: there only the long double
  // rounding decides. Runs of consecutive weights hit every last-bit pattern.
  const float targets[] = {80, 160, 64, 2.5f, 0.5f, 31, 210, 3e-5f, 1e30f, 7.3f};
  const float starts[] = {1, 100, 123.456f, 0.0625f, 3.3e-3f, 5e6f};
  int uncertain = 0, cases = 0;
  for (const float t : targets) {
    const double r = 100.0 / double(t);
    for (const float start : starts) {
      float w = start;
      for (int i = 0; i < 20000; ++i, w = std::nextafter(w, 1e38f)) {
        ASSERT_TRUE(Same(quick::TargetPercent(w, t, r), TargetPercentI(w, t))) << w << " / " << t;
        ASSERT_TRUE(Same(quick::TargetPercent(-w, t, r), TargetPercentI(-w, t))) << -w << " / " << t;
        uncertain += PercentUncertain(w, t);
        ++cases;
      }
    }
  }
  EXPECT_GT(uncertain, 1000) << "the runs must reach the midpoints";
  EXPECT_LT(uncertain, cases / 4);

  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float denormal = std::numeric_limits<float>::denorm_min();
  for (const float t : {1.0f, 160.0f, 3e38f, denormal, inf})
    for (const float w : {0.0f, -0.0f, denormal, -denormal, 1e-30f, 3e38f, -3e38f, inf, -inf, nan})
      EXPECT_TRUE(Same(quick::TargetPercent(w, t, 100.0 / double(t)), TargetPercentI(w, t))) << w << " / " << t;
}

TEST(SearchQuick, ElementWeightsRoundLikeLongDouble) {
  // Percentages such as 75 or 87.5 give weights with two or three more bits,
  // often exactly a midpoint (where the two roundings must agree on the
  // tie); factors as the component table keeps them.
  const float values[] = {75, 87.5f, 62.5f, 40, 46, 0.2f, 13.7f, 3e-6f, -3.5f, 0};
  const float factors[] = {0, 0.4364f, 0.8301f, -1};
  std::mt19937 rng(17);
  int uncertain = 0;
  for (const float v : values)
    for (const float f : factors) {
      float mg = 10;
      for (int i = 0; i < 20000; ++i, mg = std::nextafter(mg, 1e38f)) {
        ASSERT_TRUE(Same(quick::ElementWeight(v, f, mg), CalcElementWeightI(v, f, mg))) << v << " " << f << " " << mg;
        const double e = double(mg) * double(v) / 100;
        float out;
        uncertain += !quick::RoundCertain(e, std::fabs(e) * quick::kMargin, out);
      }
      for (int i = 0; i < 20000; ++i) {
        const float w = float(std::uniform_real_distribution<double>(0, 1e5)(rng));
        ASSERT_TRUE(Same(quick::ElementWeight(v, f, w), CalcElementWeightI(v, f, w))) << v << " " << f << " " << w;
      }
    }
  EXPECT_GT(uncertain, 1000) << "the runs must reach the midpoints";
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (const float x : {1e-45f, 3e38f, -3e38f, inf, nan})
    for (const float y : {50.0f, 3e38f, 1e-45f, inf})
      EXPECT_TRUE(Same(quick::ElementWeight(y, 0.5f, x), CalcElementWeightI(y, 0.5f, x))) << x << " " << y;
}

TEST(SearchQuick, AveragesAndWeightedScoresRoundLikeLongDouble) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> any(-300, 300);
  for (int i = 0; i < 300000; ++i) {
    const float sum = float(any(rng));
    const int count3 = 1 + i % 40;
    ASSERT_TRUE(Same(quick::ClassAverage(sum, 300, 100.0 / 300), ClassAverageI(sum, 300))) << sum;
    const Extended divisor = Extended(count3) * 100;
    ASSERT_TRUE(Same(quick::ClassAverage(sum, divisor, 100.0 / (double(count3) * 100)), ClassAverageI(sum, divisor)))
        << sum << " / " << count3;
  }
  // Averages as the classes give them: thirds of class sums, and sums in
  // the third class over a few entries; zeros and cancelling signs.
  const auto average = [&](int divisor) {
    const int pick = int(rng() % 8);
    if (pick == 0) return 0.0f;
    if (pick == 1) return float(std::round(any(rng)));
    return ClassAverageI(float(any(rng)), divisor);
  };
  for (int i = 0; i < 600000; ++i) {
    const float a1 = average(300), a2 = average(300), a3 = i % 3 == 0 ? 32.0f : average(100 * (1 + i % 7));
    ASSERT_TRUE(Same(quick::WeightedScore(a1, a2, a3), WeightedScoreI(a1, a2, a3))) << a1 << " " << a2 << " " << a3;
    const float b2 = -a1 * 3.5f;  // 0.7 a1 + 0.2 b2 close to 0
    ASSERT_TRUE(Same(quick::WeightedScore(a1, b2, 0), WeightedScoreI(a1, b2, 0))) << a1 << " " << b2;
  }
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (const float x : {0.0f, -0.0f, 1e-45f, -1e-45f, 3e38f, -3e38f, inf, -inf, nan})
    for (const float y : {0.0f, -0.0f, 50.0f, -3e38f, inf}) {
      EXPECT_TRUE(Same(quick::WeightedScore(x, y, x), WeightedScoreI(x, y, x))) << x << " " << y;
      EXPECT_TRUE(Same(quick::ClassAverage(x, 300, 100.0 / 300), ClassAverageI(x, 300))) << x;
    }
}

// The exact percentage after the overdose rule, as the search computes it.
float ExactRule(float weight, float target, float allowed) {
  return OverdoseRuleI(TargetPercentI(weight, target), allowed);
}

TEST(SearchQuick, RuleEstimateHoldsTheExactPercentage) {
  // Weights scanned across 100 % and across the edge of the allowance, and
  // spread wide; the estimate must hold the exact result within its error
  // whenever it answers, and answer everywhere but right at the edges.
  const float allowances[] = {0, 10, 20, 50, 100, 250, -5};
  const float targets[] = {160, 37, 0.02f, 64};
  int answered = 0, unanswered = 0;
  std::mt19937 rng(3);
  for (const float allowed : allowances) {
    const quick::TRuleEdges edges(allowed);
    for (const float t : targets) {
      const double r = 100.0 / double(t);
      std::vector<float> weights;
      for (const double percent : {100.0, 100.0 + allowed}) {
        float w = float(percent * t / 100) * (1 - 2e-4f);
        for (int i = 0; i < 4000; ++i, w = std::nextafter(w, 1e38f)) weights.push_back(w);
        for (int i = 0; i < 4000; ++i) weights.push_back(float(percent * t / 100 * (1 + (double(i) - 2000) * 1e-6)));
      }
      for (int i = 0; i < 20000; ++i) weights.push_back(float(t * std::uniform_real_distribution<double>(-3, 30)(rng)));
      for (const float w : weights) {
        const double p = double(w) * r;
        double x;
        if (!quick::EstimateRule(p, allowed, edges, x)) {
          ++unanswered;
          EXPECT_TRUE(std::fabs(p - 100) < 1e-3 || std::fabs(p - 100 - allowed) < 1e-3 * (std::fabs(allowed) + 200))
              << "no answer far from the edges: " << p << " allowed " << allowed;
          continue;
        }
        ++answered;
        const double error = 2 * quick::kRho * (std::fabs(p) + 200 + std::fabs(double(allowed))) + quick::kTiny;
        ASSERT_LE(std::fabs(double(ExactRule(w, t, allowed)) - x), error)
            << "weight " << w << " target " << t << " allowed " << allowed;
      }
    }
  }
  EXPECT_GT(unanswered, 100) << "the scans must reach the edges";
  EXPECT_GT(answered, 20 * unanswered);
}

// A random mix of entries in three classes: the score's bounds hold the
// exact float score (the class sums added in mix order, then the averages
// and the weighted score), and are close enough to decide comparisons.
TEST(SearchQuick, ScoreBoundsHoldTheExactScore) {
  std::mt19937 rng(5);
  const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  double widest = 0;
  for (int trial = 0; trial < 40000; ++trial) {
    struct Entry {
      int Class;
      bool Changing;
      float Exact;        // the float percentage
      double Estimate, P;  // for a changing entry: its estimate, and the estimate before the rule
      float Allowed;
    };
    std::vector<Entry> entries;
    const int n = 1 + pick(14);
    int count3 = 0;
    for (int i = 0; i < n; ++i) {
      Entry e{pick(3), pick(3) == 0, 0, 0, 0, float(pick(4) == 0 ? 0 : pick(120))};
      const float target = float(real(0.01, 300));
      const float weight = float(target * (pick(10) == 0 ? real(-0.5, 0) : real(0, pick(4) == 0 ? 40 : 2.5)));
      e.Exact = ExactRule(weight, target, e.Allowed);
      if (e.Changing) {
        e.P = double(weight) * (100.0 / double(target));
        if (!quick::EstimateRule(e.P, e.Allowed, quick::TRuleEdges(e.Allowed), e.Estimate)) e.Estimate = e.Exact;
      }
      count3 += e.Class == 2;
      entries.push_back(e);
    }
    // Entries without a target count in the third class only.
    const int unscored3 = pick(3);
    count3 += unscored3;

    // The staying entries' sums as the engine keeps them: every one added,
    // some replaced, some (taken over by a component) taken off again.
    quick::TClassSum staying[3];
    int changing[3] = {};
    double allowances[3] = {};
    for (const Entry& e : entries) {
      if (e.Changing) {
        ++changing[e.Class];
        allowances[e.Class] += 200 + std::fabs(double(e.Allowed));
        continue;
      }
      if (pick(3) == 0) {  // an entry whose percentage changed since it was added
        const float before = float(real(-2000, 2000));
        staying[e.Class].Add(before);
        staying[e.Class].Replace(before, e.Exact);
      } else {
        staying[e.Class].Add(e.Exact);
      }
      if (pick(4) == 0) {
        const float gone = float(real(-200, 200));
        staying[e.Class].Add(gone);
        staying[e.Class].Sum -= gone;
      }
    }
    quick::TScoreBounds bounds;
    bounds.SetStaying(staying, changing);
    const double stayingSums[3] = {staying[0].Sum, staying[1].Sum, staying[2].Sum};
    bounds.SetMix(stayingSums, changing, allowances, count3, count3 ? 100.0 / (double(count3) * 100) : 0);
    quick::TScoreBounds::TStep step = bounds.Begin();
    for (int c = 0; c < 3; ++c) {
      if (changing[c] == 0) continue;
      double sum = bounds.Start(c), estimates = 0;
      for (const Entry& e : entries) {
        if (!e.Changing || e.Class != c) continue;
        sum += e.Estimate;
        estimates += std::fabs(e.P);
      }
      bounds.AddClass(step, c, sum, estimates);
    }
    const quick::TEstimate estimate = bounds.End(step);

    // The exact score, the entries added in mix order (shuffled here).
    std::shuffle(entries.begin(), entries.end(), rng);
    float sums[3] = {0, 0, 0};
    for (const Entry& e : entries) sums[e.Class] = SumI(sums[e.Class], e.Exact);
    const float exact = ScoreFromSumsI(sums[0], sums[1], sums[2], count3);
    ASSERT_LE(estimate.Lo(), double(exact)) << "trial " << trial;
    ASSERT_GE(estimate.Hi(), double(exact)) << "trial " << trial;
    widest = std::max(widest, estimate.Error);
  }
  EXPECT_LT(widest, 0.05) << "bounds too wide to decide steps";
}

}  // namespace
