#pragma once
// The search engine's stored arithmetic in double, with the same results
// as the long double expressions of unt_search_types.h.
//
// An expression of a few long double operations rounded to float is
// estimated in double. The estimate and the long double value both lie
// within a small fraction (below 2^-50, relative to the size of the terms)
// of the exact value, far inside the margin used here (2^-46). When the
// estimate minus and plus the margin round to the same float (the same
// bits), the long double value, lying between them, rounds to that float
// too, since rounding is monotone. Otherwise the long double expression
// itself is evaluated: the exact value then sits on or right next to the
// midpoint between two floats, where only the long double rounding decides
// (common with targets such as 160 or 64, whose percentages often are such
// midpoints exactly).
//
// Estimates with a strict bound of their error (EstimateRule, TScoreBounds)
// decide comparisons of scores without computing them.
#include <bit>
#include <cmath>
#include <cstdint>

#include "calc/unt_search_types.h"

namespace quick {

inline constexpr double kMargin = 0x1p-46;

// The weights of the score in double (each within 2^-53 of the long double).
inline constexpr double kWeight1 = double(0.7L), kWeight2 = double(0.2L), kWeight3 = double(0.1L);

// The float that every value within `margin` of `estimate` rounds to; false
// when there is none (or the estimate is no number).
inline bool RoundCertain(double estimate, double margin, float& out) {
  const float lo = float(estimate - margin), hi = float(estimate + margin);
  if (std::bit_cast<std::uint32_t>(lo) != std::bit_cast<std::uint32_t>(hi) || lo != lo) return false;
  out = lo;
  return true;
}

// CalcElementWeightI(value, factor, w). The product of the two floats is
// exact in double as in long double.
inline float ElementWeight(float value, float factor, float w) {
  if (value == 0) return 0;
  const double e = double(w) * double(value) / 100;
  float result;
  if (!RoundCertain(e, std::fabs(e) * kMargin, result)) return CalcElementWeightI(value, factor, w);
  if (factor > 0) result = result * factor;
  return result;
}

// TargetPercentI(weight, target); `hundredOverTarget` is 100.0 / target.
inline float TargetPercent(float weight, float target, double hundredOverTarget) {
  const double e = double(weight) * hundredOverTarget;
  float out;
  if (RoundCertain(e, std::fabs(e) * kMargin, out)) return out;
  return TargetPercentI(weight, target);
}

// ClassAverageI(sum, divisor); `hundredOverDivisor` is 100.0 / divisor.
inline float ClassAverage(float sum, Extended divisor, double hundredOverDivisor) {
  if (!(sum > 0)) return sum;
  const double e = double(sum) * hundredOverDivisor;
  float out;
  if (RoundCertain(e, e * kMargin, out)) return out;
  return ClassAverageI(sum, divisor);
}

// WeightedScoreI(a1, a2, a3), summed in the same order.
inline float WeightedScore(float a1, float a2, float a3) {
  const double e = (double(a1) * kWeight1 + double(a2) * kWeight2) + double(a3) * kWeight3;
  const double size = std::fabs(double(a1)) * kWeight1 + std::fabs(double(a2)) * kWeight2 +
                      std::fabs(double(a3)) * kWeight3;
  float out;
  if (RoundCertain(e, size * kMargin, out)) return out;
  return WeightedScoreI(a1, a2, a3);
}

// ---- estimates with a bound of their error ----
//
// A score is estimated in double together with a strict bound of its
// distance from the exact float score, so that comparisons of scores can be
// decided when their intervals do not overlap, without computing them.
//
// Notation: rho = 2^-22, a bound of one float rounding (2^-24) plus the
// double estimates around it, relative; sigma = 2^-23 per float addition of
// a class sum, relative to the sum of the terms' magnitudes; tiny = 2^-140,
// rounding below the normal float range.
inline constexpr double kRho = 0x1p-22, kSigma = 0x1p-23, kTiny = 0x1p-140;

struct TEstimate {
  double Value = 0, Error = 0;
  double Lo() const { return Value - Error; }
  double Hi() const { return Value + Error; }
};

// The overdose rule applied to an estimated percentage p: the float
// percentage P lies within 2^-23 |p| + tiny of p.
// - p <= Below: P <= 100, the rule leaves it: x = p.
// - p >= Above: P > 100, excess = P - 100 rounded, then
//   - p <= InAllowance: the excess is within the allowance: x = 200 - p;
//   - p >= BeyondAllowance: it is beyond: x = allowed + 100 - p.
// The margins (2^-15 around 100; 2^-20 (|allowed| + 200) around the edge of
// the allowance) exceed the distance of P and of the float excess from
// their estimates there. In every case the float result lies within
// 2 rho (|p| + 200 + |allowed|) + tiny of x, and |x| <= |p| + 200 + |allowed|.
struct TRuleEdges {
  double Below = 0, Above = 0, InAllowance = 0, BeyondAllowance = 0;
  explicit TRuleEdges(float allowed = 0) {
    const double a = double(allowed), margin = 0x1p-20 * (std::fabs(a) + 200) + 2 * kTiny;
    Below = 100 - 0x1p-15;
    Above = 100 + 0x1p-15;
    InAllowance = a + 100 - margin;
    BeyondAllowance = a + 100 + margin;
  }
};

// x for the estimated percentage p; false when p lies too close to 100 or to
// the edge of the allowance to tell the rule's branch.
inline bool EstimateRule(double p, float allowed, const TRuleEdges& edges, double& x) {
  if (p <= edges.Below) {
    x = p;
    return true;
  }
  if (p >= edges.Above) {
    if (p <= edges.InAllowance) {
      x = 200 - p;
      return true;
    }
    if (p >= edges.BeyondAllowance) {
      x = double(allowed) + 100 - p;
      return true;
    }
  }
  return false;
}

// A class sum of exact floats accumulated in double: the sum and the sum of
// the terms' magnitudes, over at most `Terms` terms added (some possibly
// taken off again: the roundings stay within the slack of kSigma per term).
// A term replaced by another adds the roundings of that replacement to
// `Drift`, a bound of how far Sum and Magnitude may lie from the exact sums
// of the current terms.
struct TClassSum {
  double Sum = 0, Magnitude = 0, Drift = 0;
  int Terms = 0;
  void Add(double x) {
    Sum += x;
    Magnitude += std::fabs(x);
    ++Terms;
  }
  void Replace(float old, float now) {
    const double o = std::fabs(double(old)), n = std::fabs(double(now));
    Sum += double(now) - double(old);
    Magnitude += n - o;
    // Two roundings of at most 2^-53 of their results in each sum.
    Drift += 0x1p-52 * (2 * (o + n) + std::fabs(Sum) + std::fabs(Magnitude));
  }
};

// Bounds of the score of a mix, step after step, when some of its entries
// (the changing ones, whose percentages are estimated with EstimateRule or
// exact) change from step to step and the others stay. The score is
// ScoreFromSumsI of the three class sums; each class sum adds its entries'
// floats in some order.
//
// The error of a step's estimate s' (s the exact score):
// - class c: the float sum S and the double sum S' of the estimates differ
//   by at most E = (the entries' errors) + sigma N M + (1 + sigma N) D, for
//   N terms of total magnitude M (magnitude plus error per term) and the
//   staying sum's drift D;
// - its average A = S / 300 * 100 (or / (count3 * 100) * 100, or S itself
//   when not positive) moves no more than S (the divisor is 300, or 100 and
//   up) and rounds to float: |A - A'| <= (1 + rho) E + rho |A'| + tiny;
// - the score, a positive combination of the averages with weights w
//   (within 2^-53 of the long double ones) rounded to float:
//   |s - s'| <= (1 + 2^-20) sum(w |A - A'|) + rho sum(w |A'|) + tiny.
// Gathered: |s - s'| <= C1 sum(w E) + C2 sum(w |A'|) + 2 tiny with
// C1 = 1 + 2^-19 and C2 = 2^-20. A changing entry with estimate p before the
// rule adds at most m = 1.01 (|p| + 200 + |allowed|) to its class's
// magnitude (m bounds |x| plus its error) and 2 rho m + tiny to its error;
// so C1 sum(w E) is a constant of the staying entries and the allowances
// (Set) plus, per changing entry of class c, k[c] |p| with
// k[c] = 1.01 C1 w (2 rho + sigma N (1 + 2 rho)).
class TScoreBounds {
 public:
  // Once per candidate, the parts that do not depend on the component:
  // `staying[c]`, the class sums of the entries that may stay (every entry
  // a component may take over included: its term and magnitude only make
  // the bounds wider), and `maxChanging[c]`, the most changing entries a
  // class can get.
  void SetStaying(const TClassSum staying[3], const int maxChanging[3]) {
    const double weights[3] = {kWeight1, kWeight2, kWeight3};
    for (int c = 0; c < 3; ++c) {
      const double w = weights[c], n = double(staying[c].Terms + maxChanging[c]);
      m_k[c] = 1.01 * kC1 * w * (2 * kRho + kSigma * n * (1 + 2 * kRho));
      m_stayingError[c] = kC1 * w * (kSigma * n * staying[c].Magnitude + (1 + kSigma * n) * staying[c].Drift);
    }
  }

  // Per mix: `sums[c]`, the staying entries' class sums (those taken over
  // by the component taken off); `changing[c]`, the number of changing
  // entries per class, `allowances[c]` the sum of 200 + |allowed| over them.
  // `count3` entries of the third class in all, `hundredOverCount3` =
  // 100 / (count3 * 100).
  void SetMix(const double sums[3], const int changing[3], const double allowances[3], int count3,
              double hundredOverCount3) {
    const double weights[3] = {kWeight1, kWeight2, kWeight3};
    double error = 0x1p-130;  // the tiny terms, for up to 2^9 entries
    m_fixedValue = 0;
    m_q2 = hundredOverCount3;
    for (int c = 0; c < 3; ++c) {
      m_sum[c] = sums[c];
      if (c == 2 && count3 == 0) {  // no entry: the sum and the average are 0
        m_w[c] = 0;
        continue;
      }
      const double w = weights[c];
      m_w[c] = w;
      error += m_stayingError[c] + m_k[c] * allowances[c];
      if (changing[c] == 0) {
        const double a = Average(c, sums[c]);
        m_fixedValue += w * a;
        error += kC2 * w * std::fabs(a);
      }
    }
    m_baseError = error;
  }

  // A step: each class with changing entries starts from Start(c) and adds
  // their estimates x; AddClass takes the sum and the sum of |p| over them
  // (p the estimate before the rule).
  struct TStep {
    double Value, Size, Error;
  };
  TStep Begin() const { return TStep{m_fixedValue, 0, m_baseError}; }
  double Start(int c) const { return m_sum[c]; }
  void AddClass(TStep& step, int c, double sum, double estimates) const {
    const double a = Average(c, sum);
    step.Value += m_w[c] * a;
    step.Size += m_w[c] * std::fabs(a);
    step.Error += m_k[c] * estimates;
  }
  TEstimate End(const TStep& step) const { return TEstimate{step.Value, step.Error + kC2 * step.Size}; }

 private:
  static constexpr double kC1 = 1 + 0x1p-19;  // >= (1 + 2^-20) (1 + rho), and the double sums
  static constexpr double kC2 = 0x1p-20;      // >= rho (2 + 2^-20), and the double sums
  double Average(int c, double sum) const { return sum > 0 ? sum * (c < 2 ? 100.0 / 300 : m_q2) : sum; }

  double m_k[3] = {}, m_stayingError[3] = {};
  double m_sum[3] = {}, m_w[3] = {};
  double m_q2 = 0, m_fixedValue = 0, m_baseError = 0;
};

}  // namespace quick
