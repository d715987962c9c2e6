/*
 * Computes the match score. EvaluateStuff sums the system's targets by group into one list, and
 * the water's amounts plus each component's weight at its dose into an "actual" list. It then
 * reads the overdose limits from the inspector, and CalcStuffPrecision turns every actual entry
 * into a percentage before combining three weighted classes. EvaluateCheckedComponents copies the
 * checked grid rows into a temporary solution and scores that. Every list is merged by name
 * through AddElementValue, so each group appears once.
 */
#include "calc/Unt_Calcstuff.h"

#include <cmath>

#include "model/UnitFloatDecimals.h"
#include "model/unt_strings.h"
#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "grid/table_columns.h"

namespace {

// Text that is not a number counts as 0, so a malformed value adds nothing to a sum.
Extended NumberOf(const QString& text) { return TextToFloatDef(text, 0); }

bool IsOneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (SameKey(name, QLatin1String(n))) return true;
  return false;
}

}  // namespace

// Linear search; only the first matching entry is added to, and a new name is appended at the end.
void AddElementValue(const QString& name, TAElementList& list, Extended value) {
  for (TAElement& e : list) {
    if (SameKey(e.Name, name)) {
      e.Value = e.Value + value;
      return;
    }
  }
  TAElement e;
  e.Name = name;
  e.Value = value;
  list.push_back(e);
}

void AddSystemElementsByGroup(const TZVSoilComponent& system, TAElementList& list) {
  for (const auto& e : system.SElements)
    if (e) AddElementValue(e->EGroup, list, NumberOf(e->EValue));
}

void AddComponentElementsByGroup(const TZVSoilComponent& component, TAElementList& list) {
  for (const auto& e : component.SElements)
    if (e) AddElementValue(e->EGroup, list, NumberOf(e->EValue));
}

void AddComponentWeights(const TZVSoilComponent& component, TAElementList& list, Extended dose) {
  for (const auto& e : component.SElements)
    if (e) AddElementValue(e->EGroup, list, e->GetWeight(dose * 1000));
}

void AddSoilComponentRec(std::int32_t uid, const TASoilComponent& rec, TASoilComponentList& arr, Extended value) {
  TASoilComponent copy = rec;
  copy.ComponentUID = uid;
  copy.Value = value;
  arr.push_back(std::move(copy));
}

void SumSoilComponents(const TAStuff& stuff, TAElementList& list) {
  for (const TASoilComponent& c : stuff.SoilComponents)
    for (const TAElement& e : c.Elements) AddElementValue(e.Name, list, e.Value);
}

void LoadOverdoseLimits(const TInspectorModel& inspector, TAElementList& list) {
  list.clear();
  // Item 0 is the header.
  for (int i = 1; i < inspector.Count(); ++i) {
    TAElement e;
    if (auto element = std::dynamic_pointer_cast<TZVElement>(inspector.Item(i).Object)) e.Name = element->EName;
    // The allowed overdose is stored in Precision as a whole number, rounded half to even: 2.5
    // gives 2, and 3.5 gives 4.
    e.Precision = RoundHalfEven(Extended(inspector.Number(i)));
    list.push_back(e);
  }
}

Extended GetAllowedOverdose(const TAElementList& overdose, const QString& name) {
  for (const TAElement& e : overdose)
    if (e.Name == name) return RoundHalfEven(e.Precision);
  return 0;
}

void CalcElementPrecision(const TAElementList& targets, const TAElementList& overdose, TAElement& entry) {
  for (const TAElement& t : targets) {
    // A missing target, or one of 0 or below, leaves Precision as it was (0 for an entry built by
    // AddElementValue); this also avoids dividing by zero.
    if (t.Name == entry.Name && t.Value > 0) {
      entry.Precision = entry.Value / t.Value * 100;
      break;
    }
  }
  if (entry.Precision > 100) {
    // For example, value 120 against target 100 gives 120 and an excess of 20. An allowance of 30
    // yields 80, while an allowance of 10 yields -10.
    const Extended excess = entry.Precision - 100;
    const Extended allowed = GetAllowedOverdose(overdose, entry.Name);
    // Inside the allowance an excess costs as much as a shortage of the same
    // size; beyond it the excess is subtracted from zero.
    entry.Precision = allowed >= excess ? 100 - excess : allowed - excess;
  }
}

void CalcStuffPrecision(const TAElementList& targets, const TAElementList& overdose, TASoilComponent& rec) {
  for (TAElement& e : rec.Elements) CalcElementPrecision(targets, overdose, e);

  Extended s1 = 0, s2 = 0, s3 = 0;
  int count3 = 0;
  for (const TAElement& e : rec.Elements) {
    if (IsOneOf(e.Name, {"N", "P", "K"})) {
      s1 = s1 + e.Precision;
    } else if (IsOneOf(e.Name, {"Ca", "Mg", "S"})) {
      s2 = s2 + e.Precision;
    } else {
      s3 = s3 + e.Precision;
      ++count3;
    }
  }
  // A missing N, P or K counts as 0 in its class; a sum of 0 or below is
  // used as it stands.
  const Extended a1 = s1 > 0 ? s1 / 300 * 100 : s1;
  const Extended a2 = s2 > 0 ? s2 / 300 * 100 : s2;
  const Extended a3 = s3 > 0 ? s3 / (Extended(count3) * 100) * 100 : s3;
  rec.ComponentPrecision = a1 * kWeightNPK + a2 * kWeightCaMgS + a3 * kWeightOther;
}

Extended EvaluateStuff(const TZVSoilComponent& system, const TZVSoilComponent* water, const TZVStuff& stuff,
                       const TInspectorModel& overdoseInspector) {
  TAElementList targets;
  AddSystemElementsByGroup(system, targets);

  TASoilComponent actual;
  if (water) {
    TAElementList waterList;
    AddSystemElementsByGroup(*water, waterList);
    for (const TAElement& e : waterList) AddElementValue(e.Name, actual.Elements, e.Value);
  }
  for (const auto& c : stuff.SComponents) {
    if (!c) continue;
    AddComponentWeights(*c, actual.Elements, NumberOf(c->SValue));
  }

  TAElementList overdose;
  LoadOverdoseLimits(overdoseInspector, overdose);
  CalcStuffPrecision(targets, overdose, actual);

  const Extended score = actual.ComponentPrecision;
  // A comparison with NaN is false, so a NaN score also becomes 0.
  return score >= 0 ? score : 0;  // also a score that is not a number
}

Extended EvaluateCheckedComponents(const TZVSoilComponent* system, const TZVSoilComponent* water,
                                   const TGridModel& grid, const TInspectorModel& overdose) {
  if (!system) return 0;
  TZVStuff mix;
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (!grid.CellBool(ComponentsCol::Use, row)) continue;
    auto source = grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
    auto c = std::make_shared<TZVSoilComponent>();
    // The dose goes through its text, as a stored solution would hold it.
    c->SValue = FloatToStr(Extended(grid.CellFloat(ComponentsCol::Dose, row)));
    if (source) {
      for (const auto& e : source->SElements) {
        if (!e) continue;
        auto copy = std::make_shared<TZVElement>();
        copy->EName = e->EName;
        copy->EValue = e->EValue;
        copy->EFactor = e->EFactor;
        copy->EGroup = e->EGroup;
        // The elements are copied field by field, so the temporary mix shares no element objects
        // with the grid.
        c->SElements.push_back(copy);
      }
    }
    mix.SComponents.push_back(c);
  }
  // With no checked row, the score is 0 rather than a score of water alone.
  if (mix.SComponents.empty()) return 0;
  return EvaluateStuff(*system, water, mix, overdose);
}

QString MatchLabelText(Extended score) { return FormatPercentText(score) + QLatin1Char('%'); }
