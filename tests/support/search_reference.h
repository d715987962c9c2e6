/*
 * Scores a mix by comparing each element group's weight with the nutrition system's target,
 * turning overdoses past the allowed percent into a penalty, then weighting three classes of
 * elements 0,7, 0,2 and 0,1. CalculateBestStuffs first raises each component's dose alone in 0,001
 * steps while the score keeps rising, and keeps those that score above zero as one-component
 * candidates. Then, level by level, it tries each candidate of p+1 components with every component
 * it lacks, raising that dose in 0,01 steps, and appends the mix as a new candidate when it beats
 * its base. Containers pass by value, so each trial works on its own copy.
 */
#pragma once
// The best-solution search written the plain way: element entries with
// their texts, whole copies of the containers at every step, linear
// look-ups. It shares no code with the program's search (only the input
// records), so that the tests and the benchmark can hold the fast search
// against it.
#include <QString>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "calc/unt_search.h"

namespace nvref {

using LD = long double;

// Stored in single precision.
inline float St(LD x) { return static_cast<float>(x); }

// Folds only ASCII A to Z to lower case; every other character, Cyrillic included, is compared as
// it stands.
inline QChar FoldLatin(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c; }

inline bool SameLatinCI(const QString& a, const QString& b) {
  if (a.length() != b.length()) return false;
  for (int i = 0; i < a.length(); ++i)
    if (FoldLatin(a[i]) != FoldLatin(b[i])) return false;
  return true;
}

// Nearest whole number, halves to even (the default rounding mode).
inline LD RoundEven(LD x) {
  // Setting round-to-nearest first makes nearbyintl round halves to even whatever mode was in
  // force: 2,5 gives 2 and 3,5 gives 4.
  std::fesetround(FE_TONEAREST);
  return std::nearbyintl(x);
}

struct Element {
  QString Name, Group;
  float Value = 0, Factor = 0, Weight = 0, Precision = 0;

  // w is a weight in mg; the result is w times Value percent, then times Factor when it is
  // positive, each step stored as float. Example: 1000 mg of 46,3 % K2O with factor 0,8301 gives
  // 463, then about 384,3. A zero Value gives 0 whatever the factor.
  float CalcElementWeight(float w) const {
    float result;
    if (Value == 0) return 0;
    result = St(LD(w) * LD(Value) / LD(100));
    if (Factor > 0) result = St(LD(result) * LD(Factor));
    return result;
  }
};

struct Component {
  std::uint32_t UID = 0;
  float Weight = 0;
};

struct Container {
  std::uint32_t Uid = 0;
  std::vector<Element> Elements;
  std::vector<Component> Components;
  float Weight = 0, Precision = 0;

  int GetElementByName(const QString& name) const {
    for (int i = 0; i < int(Elements.size()); i++)
      if (SameLatinCI(Elements[i].Name, name)) return i;
    return -1;
  }
  // Matches only a group head, an entry whose name equals its group, so NO3 in group N is never
  // returned for group N.
  int GetElementByGroup(const QString& group) const {
    for (int i = 0; i < int(Elements.size()); i++)
      if (SameLatinCI(Elements[i].Name, Elements[i].Group) && SameLatinCI(Elements[i].Group, group)) return i;
    return -1;
  }
  bool ComponentIdExists(std::uint32_t uid) const {
    for (int i = 0; i < int(Components.size()); i++)
      if (Components[i].UID == uid) return true;
    return false;
  }
  int NewElement(QString n, QString g, float v, float f, float w) {
    Element e;
    e.Name = n;
    e.Group = g;
    e.Value = v;
    e.Factor = f;
    e.Weight = w;
    e.Precision = 0;
    Elements.push_back(e);
    return int(Elements.size()) - 1;
  }
  // A weight at or below zero is replaced, not added to.
  void AddWeightToElement(int index, float w) {
    if (Elements[index].Weight > 0)
      Elements[index].Weight = St(LD(Elements[index].Weight) + LD(w));
    else
      Elements[index].Weight = w;
  }
  // The dose w is multiplied by 1000 before weighing, as the dose searches do for WeighContainer.
  // A missing group head takes the first such entry's Value and Factor, but each added weight uses
  // the entry's own.
  void AddComponentWithElementsWeight(Container ec, float w) {
    Component c;
    c.UID = ec.Uid;
    c.Weight = w;
    Components.push_back(c);
    for (int i = 0; i < int(ec.Elements.size()); i++) {
      int k = GetElementByGroup(ec.Elements[i].Group);
      if (k == -1)
        k = NewElement(ec.Elements[i].Group, ec.Elements[i].Group, ec.Elements[i].Value, ec.Elements[i].Factor, 0);
      const float mg = St(LD(w) * LD(1000));
      AddWeightToElement(k, ec.Elements[i].CalcElementWeight(mg));
    }
  }
  // Adds weights already computed; a new head takes the entry's Name, which in candidates is the
  // group itself.
  void AddElementsWeight(Container ec) {
    for (int i = 0; i < int(ec.Elements.size()); i++) {
      int k = GetElementByGroup(ec.Elements[i].Group);
      if (k == -1)
        k = NewElement(ec.Elements[i].Name, ec.Elements[i].Group, ec.Elements[i].Value, ec.Elements[i].Factor, 0);
      AddWeightToElement(k, ec.Elements[i].Weight);
    }
  }
  // Each UID is kept once; an entry already present is not added again.
  void AddComponentsWeight(Container ec) {
    for (int i = 0; i < int(ec.Components.size()); i++)
      if (!ComponentIdExists(ec.Components[i].UID)) Components.push_back(ec.Components[i]);
  }
};

inline Container FromRecord(const TiElementContainer& c) {
  Container r;
  r.Uid = c.Uid;
  for (const TiElement& e : c.Elements) {
    Element x;
    x.Name = e.Name;
    x.Group = e.Group;
    x.Value = e.Value;
    x.Factor = e.Factor;
    x.Weight = e.Weight;
    x.Precision = e.Precision;
    r.Elements.push_back(x);
  }
  for (const TiComponent& k : c.Components) r.Components.push_back(Component{k.UID, k.Weight});
  r.Weight = c.Weight;
  r.Precision = c.Precision;
  return r;
}

// Replaces the container with one entry per group, named by the group and holding the sum of its
// entries' weights; Uid, Components and Precision go back to their defaults. Example: calcium
// nitrate's NO3 and NH4 become one N entry.
inline void WeighContainer(Container& container, float w) {
  for (int i = 0; i < int(container.Elements.size()); i++)
    container.Elements[i].Weight = container.Elements[i].CalcElementWeight(w);
  Container grouped;
  for (int i = 0; i < int(container.Elements.size()); i++) {
    int k = grouped.GetElementByName(container.Elements[i].Group);
    if (k == -1) k = grouped.NewElement(container.Elements[i].Group, container.Elements[i].Group, 0, 0, 0);
    grouped.AddWeightToElement(k, container.Elements[i].Weight);
  }
  container = grouped;
}

inline void AddElementsByName(Container source, Container& dest) {
  for (int i = 0; i < int(source.Elements.size()); i++) {
    int k = dest.GetElementByName(source.Elements[i].Name);
    if (k == -1) k = dest.NewElement(source.Elements[i].Name, source.Elements[i].Name, 0, 0, 0);
    dest.AddWeightToElement(k, source.Elements[i].Weight);
  }
}

// Names must match exactly, case included; an element without a limit is allowed 0.
inline float GetAllowedOverdoseI(const Container& overdose, const QString& name) {
  for (int i = 0; i < int(overdose.Elements.size()); i++)
    if (overdose.Elements[i].Name == name) return St(RoundEven(overdose.Elements[i].Precision));
  return 0;
}

// Only the first target with this name and a positive weight counts; without one the precision is
// left as it was. Above 100 % the excess becomes a penalty: 110 % with 20 allowed gives 90, and
// 130 % with 20 allowed gives 20 − 30 = −10.
inline void CalcElementPrecisionI(const Container& targets, const Container& overdose, Element& e) {
  for (int i = 0; i < int(targets.Elements.size()); i++) {
    if (targets.Elements[i].Name == e.Name && targets.Elements[i].Weight > 0) {
      e.Precision = St(LD(e.Weight) / LD(targets.Elements[i].Weight) * LD(100));
      break;
    }
  }
  if (e.Precision > 100) {
    float excess = St(LD(e.Precision) - LD(100));
    float allowed = GetAllowedOverdoseI(overdose, e.Name);
    if (allowed >= excess)
      e.Precision = St(LD(100) - LD(excess));
    else
      e.Precision = St(LD(allowed) - LD(excess));
  }
}

// N, P and K are averaged over a fixed 300, so a missing one counts as 0, and Ca, Mg and S
// likewise. The rest are averaged over their own count, so an element with no positive target (Na
// or Cl from the water) keeps the 0 it was made with and lowers that average. Example: N 90, P
// 100, K 80 give 90 for the first class, weighted 0,7.
inline float CalcContainerPrecisionI(const Container& targets, const Container& overdose, Container& c) {
  for (int i = 0; i < int(c.Elements.size()); i++) CalcElementPrecisionI(targets, overdose, c.Elements[i]);
  float s1 = 0, s2 = 0, s3 = 0;
  int count3 = 0;
  for (int i = 0; i < int(c.Elements.size()); i++) {
    const QString& name = c.Elements[i].Name;
    if (SameLatinCI(name, QStringLiteral("N")) || SameLatinCI(name, QStringLiteral("P")) || SameLatinCI(name, QStringLiteral("K"))) {
      s1 = St(LD(s1) + LD(c.Elements[i].Precision));
    } else if (SameLatinCI(name, QStringLiteral("Ca")) || SameLatinCI(name, QStringLiteral("Mg")) || SameLatinCI(name, QStringLiteral("S"))) {
      s2 = St(LD(s2) + LD(c.Elements[i].Precision));
    } else {
      s3 = St(LD(s3) + LD(c.Elements[i].Precision));
      count3++;
    }
  }
  float a1, a2, a3;
  if (s1 > 0) a1 = St(LD(s1) / LD(300) * LD(100)); else a1 = s1;
  if (s2 > 0) a2 = St(LD(s2) / LD(300) * LD(100)); else a2 = s2;
  if (s3 > 0) a3 = St(LD(s3) / (LD(count3) * LD(100)) * LD(100)); else a3 = s3;
  return St(LD(a1) * 0.7L + LD(a2) * 0.2L + LD(a3) * 0.1L);
}

// NaN and infinities count as failures as well.
inline bool AtOrBelowZero(float s) { return std::isnan(s) || std::isinf(s) || s <= 0; }

// Extensions counts the base–component pairs tried, ScoreSteps every score computed.
struct Counters {
  std::uint64_t Extensions = 0, ScoreSteps = 0;
};

// Stops when the score falls, stays equal or is no longer positive and finite. It returns the last
// dose that raised the score, with that score. If the very first step fails, both stay 0 and the
// caller drops the component.
inline void EvaluateSingleComponent(const Container& targets, const Container& overdose, const Container& water,
                                    const Container& component, float& dose, float& score, Counters* n = nullptr) {
  float d = 0, s = 0, previous = 0, best = 0;
  while (true) {
    d = St(LD(d) + 0.001L);
    Container mix = component;
    WeighContainer(mix, St(LD(d) * LD(1000)));
    AddElementsByName(water, mix);
    previous = s;
    s = CalcContainerPrecisionI(targets, overdose, mix);
    if (n) n->ScoreSteps++;
    if (s < previous || AtOrBelowZero(s) || s == previous) break;
    best = d;
  }
  dose = best;
  score = previous;
}

// The score of the candidate with the component added at dose d.
inline float ExtensionScore(const Container& targets, const Container& overdose, const Container& water,
                            const Container& candidate, const Container& component, float d) {
  Container mix = component;
  WeighContainer(mix, St(LD(d) * LD(1000)));
  AddElementsByName(water, mix);
  mix.AddElementsWeight(candidate);
  return CalcContainerPrecisionI(targets, overdose, mix);
}

// Works like the single search but in 0,01 steps, scoring component plus water plus the
// candidate's weights, and also stopping once the score falls below the candidate's own.
inline void EvaluateExtension(const Container& targets, const Container& overdose, const Container& water,
                              const Container& candidate, const Container& component, float& dose, float& score,
                              Counters* n = nullptr) {
  float d = 0, s = 0, previous = 0, best = 0;
  while (true) {
    d = St(LD(d) + 0.01L);
    previous = s;
    s = ExtensionScore(targets, overdose, water, candidate, component, d);
    if (n) n->ScoreSteps++;
    if (s < candidate.Precision) break;
    if (s < previous || AtOrBelowZero(s) || s == previous) break;
    best = d;
  }
  dose = best;
  score = previous;
}

struct Result {
  std::vector<Container> Candidates;
  std::vector<int> Positions;  // the progress bar's positions in order
  Counters Count;
};

// Phase one fills 0 to about 33 as k/(n−1)·100/3, rounded: with n = 5, k = 2 gives 16,67, then 17.
// Because k = 0 returns before dividing, n = 1 is covered.
inline int Position1(int k, int n) {
  if (k == 0) return 0;
  return int(RoundEven(LD(k) / LD(n - 1) * LD(100) / LD(300) * LD(100)));
}
// Phase two fills 33 to 100: with n = 5, p = 2 gives 33,33, rounded to 33, plus 33 makes 66; the
// last p gives 67 + 33 = 100.
inline int Position2(int p, int n) {
  if (p == 0) return 33;
  return int(RoundEven(LD(p) / LD(n - 1) * LD(100) / LD(150) * LD(100))) + 33;
}

// An empty snapshot yields no candidates and no positions; otherwise Positions gets 2n entries,
// one per component in each phase.
inline Result CalculateBestStuffs(const TSearchSnapshot& snap) {
  Result r;
  const Container targets = FromRecord(snap.Targets);
  const Container water = FromRecord(snap.Water);
  const Container overdose = FromRecord(snap.Overdose);
  std::vector<Container> comps;
  for (const TiElementContainer& c : snap.Components) comps.push_back(FromRecord(c));
  const int n = int(comps.size());
  std::vector<Container>& list = r.Candidates;

  // Only a positive score makes a candidate, and its Precision is that score.
  for (int k = 0; k < n; k++) {
    float dose, score;
    EvaluateSingleComponent(targets, overdose, water, comps[k], dose, score, &r.Count);
    if (score > 0) {
      Container c;
      c.Precision = score;
      c.AddComponentWithElementsWeight(comps[k], dose);
      list.push_back(c);
    }
    r.Positions.push_back(Position1(k, n));
  }

  float last = 0;
  for (int p = 0; p < n; p++) {
    const int size = p + 1;
    // list.size() is read on every pass, so candidates appended now are seen, but with p+2
    // components they wait until the next level.
    for (int i = 0; i < int(list.size()); i++) {
      if (int(list[i].Components.size()) != size) continue;
      for (int j = 0; j < n; j++) {
        if (list[i].ComponentIdExists(comps[j].Uid)) continue;
        float dose, score;
        r.Count.Extensions++;
        EvaluateExtension(targets, overdose, water, list[i], comps[j], dose, score, &r.Count);
        // last is shared across all bases and levels, so a score equal to the last accepted one
        // adds no candidate.
        if (score > list[i].Precision && score != last) {
          Container c;
          // The new candidate copies the base's group weights and component list, then adds the
          // component at the dose found.
          c.AddElementsWeight(list[i]);
          c.AddComponentsWeight(list[i]);
          c.Precision = score;
          c.AddComponentWithElementsWeight(comps[j], dose);
          list.push_back(c);
          last = score;
        }
      }
    }
    r.Positions.push_back(Position2(p, n));
  }
  return r;
}

}  // namespace nvref
