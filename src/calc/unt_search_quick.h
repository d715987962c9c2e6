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
// itself is evaluated: about one case in four million.
//
// The same estimates give certain upper bounds of a score (ScoreUpperBound),
// for deciding a comparison without computing the score exactly.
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

// ---- upper bounds ----
//
// Every step from the class sums to the score (ClassAverageI, WeightedScoreI)
// is non-decreasing in its inputs, so a bound of each class sum gives a
// bound of the score. The slacks cover one float rounding plus the double
// estimate (kRoundSlack, relative), each float addition of a class sum
// (kSumSlack per term, relative to the sum of the magnitudes) and rounding
// below the normal float range (kTiny).
inline constexpr double kRoundSlack = 0x1p-22, kSumSlack = 0x1p-23, kTiny = 0x1p-140;

// A class's float sum of `terms` percentages adds up to at most this; `sum`
// is their sum and `magnitude` the sum of their absolute values, both
// accumulated in double over at most `terms` additions and subtractions of
// floats from magnitude at most `magnitude`.
inline double ClassSumUpperBound(double sum, double magnitude, int terms) {
  return sum + kSumSlack * double(terms) * magnitude;
}

// ClassAverageI of any sum not above `sumBound` is at most this.
inline double ClassAverageUpperBound(double sumBound, double hundredOverDivisor) {
  if (!(sumBound > 0)) return sumBound;
  return sumBound * hundredOverDivisor * (1 + kRoundSlack) + kTiny;
}

// WeightedScoreI of any averages not above the bounds is at most this.
inline double WeightedScoreUpperBound(double a1, double a2, double a3) {
  const double e = (a1 * kWeight1 + a2 * kWeight2) + a3 * kWeight3;
  const double size = std::fabs(a1) * kWeight1 + std::fabs(a2) * kWeight2 + std::fabs(a3) * kWeight3;
  return e + size * kRoundSlack + kTiny;
}

}  // namespace quick
