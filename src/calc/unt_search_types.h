#pragma once
// Single-precision records of the best-solution search and the arithmetic
// they share with the fast search engine.
//
// Every number of the search is a float between operations: an expression
// is computed in long double and rounded to float when it is stored (a
// field, a local, a parameter or a return value). The helpers below are the
// only place where that arithmetic is written, so the container functions
// and the engine round in exactly the same places.
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/unt_types_consts.h"

// ---- stored arithmetic ----
//
// A single operation on two floats (+, -, *, /) is written in float: its
// exact result rounded to long double (64-bit significand) and then to
// float is the exact result rounded to float once, since 64 >= 2 * 24 + 2,
// so float arithmetic gives the stored value of the long double operation.
// Expressions of more than one operation are computed in long double.

// The value as it is stored between operations.
inline float StoreSingle(Extended x) { return static_cast<float>(x); }

// Weight of one element for W mg of fertiliser per litre (percent `value`,
// oxide factor applied when positive). The two statements store their result
// one after the other, as the extended-precision rule of the records does.
inline float CalcElementWeightI(float value, float factor, float w) {
  if (value == 0) return 0;
  float result = StoreSingle(Extended(w) * value / 100);
  if (factor > 0) result = result * factor;
  return result;
}

// AddWeightToElement: the current weight grows by w; a weight that is not
// positive is replaced by w.
inline float AddWeightI(float current, float w) { return current > 0 ? current + w : w; }

// Percentage of an entry's weight against its (positive) target weight.
inline float TargetPercentI(float weight, float target) {
  return StoreSingle(Extended(weight) / target * 100);
}

// The overdose rule: beyond 100 % the excess is taken off 100 while it stays
// within the whole-number allowance, else off the allowance itself.
inline float OverdoseRuleI(float precision, float allowed) {
  if (precision > 100) {
    const float excess = precision - 100;
    if (allowed >= excess)
      precision = 100 - excess;
    else
      precision = allowed - excess;
  }
  return precision;
}

// The three class averages and the weighted score from the class sums.
inline float ClassAverageI(float sum, Extended divisor) {
  return sum > 0 ? StoreSingle(Extended(sum) / divisor * 100) : sum;
}
inline float WeightedScoreI(float a1, float a2, float a3) {
  return StoreSingle(Extended(a1) * 0.7L + Extended(a2) * 0.2L + Extended(a3) * 0.1L);
}
inline float ScoreFromSumsI(float s1, float s2, float s3, int count3) {
  return WeightedScoreI(ClassAverageI(s1, 300), ClassAverageI(s2, 300),
                        ClassAverageI(s3, Extended(count3) * 100));
}

inline float SumI(float sum, float x) { return sum + x; }

// Class of a group name in the score: 0 for N, P, K; 1 for Ca, Mg, S;
// 2 for every other name (Latin letters compared without case).
int ScoreClassI(const QString& name);

// A stop test: a score that is not a finite number counts as 0 or below.
inline bool ScoreAtOrBelowZero(float score) { return !std::isfinite(score) || score <= 0; }

// The dose steps, long double constants added to the float dose.
inline constexpr Extended kSingleDoseStep = 0.001L;
inline constexpr Extended kExtensionDoseStep = 0.01L;
inline float NextDose(float dose, Extended step) { return StoreSingle(Extended(dose) + step); }
// Fertiliser in mg per litre for a dose in g per litre.
inline float DoseToMg(float dose) { return dose * 1000; }

// Whole-number allowance of an overdose entry (halves to even).
inline float AllowanceI(float precision) { return StoreSingle(RoundHalfEven(precision)); }

// ---- records ----

struct TiElement {
  QString Name;   // element or group symbol
  QString Group;  // group symbol
  float Value = 0;      // percent of the fertiliser (component containers)
  float Factor = 0;     // oxide factor (component containers)
  float Weight = 0;     // mg per litre
  float Precision = 0;  // match percentage, or allowed overdose percent

  float CalcElementWeight(float w) const { return CalcElementWeightI(Value, Factor, w); }
};
using TAiElements = std::vector<TiElement>;

struct TiComponent {
  std::uint32_t UID = 0;  // the component's number in the search (column "UID")
  float Weight = 0;       // dose in g (or ml) per litre
};
using TAiComponents = std::vector<TiComponent>;

struct TiElementContainer {
  std::uint32_t Uid = 0;
  TAiElements Elements;
  TAiComponents Components;
  float Weight = 0;     // not used
  float Precision = 0;  // a candidate's score

  // First entry whose Name equals `name` (Latin letters without case); -1 when none.
  int GetElementByName(const QString& name) const;
  // First group head (Name equals Group) whose Group equals `group`, both
  // compared without the case of Latin letters; -1 when none.
  int GetElementByGroup(const QString& group) const;
  bool ComponentIdExists(std::uint32_t uid) const;
  int NewElement(const QString& n, const QString& g, float v, float f, float w);
  void AddWeightToElement(int index, float w);
  // Appends the component with dose `w` and adds its element weights for
  // that dose to the group heads (created as needed).
  void AddComponentWithElementsWeight(const TiElementContainer& ec, float w);
  // Adds every entry's weight of `ec` to the group head of its group.
  void AddElementsWeight(const TiElementContainer& ec);
  // Appends the components of `ec` that are not yet present.
  void AddComponentsWeight(const TiElementContainer& ec);
};
using TAiElementContainers = std::vector<TiElementContainer>;

// Row object of a result row: a copy of one candidate.
class TMiniStuffIncapsulator : public TPersistent {
 public:
  TiElementContainer AStuff;
};
using TMiniStuffIncapsulatorPtr = std::shared_ptr<TMiniStuffIncapsulator>;
