#pragma once
// Match score: how well a solution, or a mix of checked components with
// their doses, dissolved in an optional water, fits a nutrition system. The
// score is computed per element group in extended precision, penalised
// beyond 100 % by the allowed overdose of the group, and averaged in three
// classes weighted 0.7 (N, P, K), 0.2 (Ca, Mg, S) and 0.1 (everything else).
//
// Also the element-summing helpers the solution list and the schedule use.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/unt_types_consts.h"

class TGridModel;
class TInspectorModel;

// One entry of an element list.
struct TAElement {
  QString Name;           // element or group symbol
  QString Group;          // never filled here
  Extended Value = 0;     // summed amount (mg/l, or percent for raw contents)
  Extended Factor = 0;    // not used by the score
  Extended Precision = 0; // match percentage (actual list) or allowed overdose (overdose list)
  Extended Weight = 0;    // not used by the score
};
// In insertion order; a list built with AddElementValue holds each name once.
using TAElementList = std::vector<TAElement>;

struct TASoilComponent {
  TAElementList Elements;
  std::int32_t ComponentUID = 0;
  Extended Value = 0;
  Extended ComponentPrecision = 0;  // the score, written by CalcStuffPrecision
  Extended Weight = 0;
};
using TASoilComponentList = std::vector<TASoilComponent>;

struct TAStuff {
  TASoilComponentList SoilComponents;
  Extended StuffPrecision = 0;
  TAElementList CommonElements;
};

// Weights of the three classes: the extended values nearest 0.7, 0.2, 0.1.
inline constexpr Extended kWeightNPK = 0.7L;
inline constexpr Extended kWeightCaMgS = 0.2L;
inline constexpr Extended kWeightOther = 0.1L;

// Adds `value` to the first entry whose Name equals `name` (Latin letters
// without case); without one, appends an entry with that name and value.
void AddElementValue(const QString& name, TAElementList& list, Extended value);
// Each element of a system or water, in order: its mg/l (0 when the text is
// not a number) summed under its group.
void AddSystemElementsByGroup(const TZVSoilComponent& system, TAElementList& list);
// Each element of a component: its percent summed under its group, without
// dose or factor.
void AddComponentElementsByGroup(const TZVSoilComponent& component, TAElementList& list);
// Each element of a component: its mg/l for `dose` g/l summed under its group.
void AddComponentWeights(const TZVSoilComponent& component, TAElementList& list, Extended dose);
// Appends a copy of `rec` with ComponentUID := uid and Value := value.
void AddSoilComponentRec(std::int32_t uid, const TASoilComponent& rec, TASoilComponentList& arr, Extended value);
// Every entry of every soil component of `stuff`, in order, summed by name.
void SumSoilComponents(const TAStuff& stuff, TAElementList& list);
// The allowed overdoses of the overdose inspector: one entry per item after
// the header, Name = the symbol of the item's element, Precision = the
// item's value as a whole number.
void LoadOverdoseLimits(const TInspectorModel& inspector, TAElementList& list);

// The Precision of the first overdose entry named exactly `name`, rounded
// half to even; 0 when there is none.
Extended GetAllowedOverdose(const TAElementList& overdose, const QString& name);
// The entry's match percentage against its target, with the overdose rule.
void CalcElementPrecision(const TAElementList& targets, const TAElementList& overdose, TAElement& entry);
// Every entry's percentage, then the weighted class average into
// rec.ComponentPrecision.
void CalcStuffPrecision(const TAElementList& targets, const TAElementList& overdose, TASoilComponent& rec);

// The match percentage of `stuff` against `system` with an optional water;
// never negative. The overdoses are read from `overdose` at each call.
Extended EvaluateStuff(const TZVSoilComponent& system, const TZVSoilComponent* water, const TZVStuff& stuff,
                       const TInspectorModel& overdose);

// The score of the checked rows of a component grid (column 1 checked,
// hidden rows included; dose in column 5, passed through its 15-digit text).
// 0 without a system or without a checked row.
Extended EvaluateCheckedComponents(const TZVSoilComponent* system, const TZVSoilComponent* water,
                                   const TGridModel& grid, const TInspectorModel& overdose);

// Text of a match label: the percentage with at most 4 significant digits
// and a "%" after it.
QString MatchLabelText(Extended score);
