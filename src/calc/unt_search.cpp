// Loaders, container operations, the two dose steppers on containers, the
// command's checks and the snapshot. The search itself runs in
// unt_search_engine.cpp.
#include "calc/unt_search.h"

#include "grid/combo_model.h"
#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "grid/table_columns.h"

// ---- loaders ----

void LoadSystemToContainer(const TZVSoilComponent& record, TiElementContainer& container) {
  container.Elements.clear();
  for (const TZVElementPtr& e : record.SElements) {
    if (!e) continue;
    // The element's value goes into the entry's weight (the fifth argument) with value and factor
    // 0; null elements give no entry.
    container.NewElement(e->EName, e->EGroup, 0, 0, StoreSingle(TextToFloatDef(e->EValue, 0)));
  }
}

void LoadComponentToContainer(const TZVSoilComponent& component, TiElementContainer& container) {
  container.Elements.clear();
  for (const TZVElementPtr& e : component.SElements) {
    if (!e) continue;
    // For a component the value text and factor go in, weight starts at 0 until WeighContainer.
    container.NewElement(e->EName, e->EGroup, StoreSingle(TextToFloatDef(e->EValue, 0)),
                         StoreSingle(e->EFactor), 0);
  }
}

void LoadOverdoseLimitsI(const TInspectorModel& inspector, TiElementContainer& container) {
  container.Elements.clear();
  // Starts at item 1 to skip the header item. An item whose object is not a TZVElement still gets
  // an entry, with an empty name.
  for (int i = 1; i < inspector.Count(); ++i) {
    const TInspectorItem& item = inspector.Item(i);
    const auto element = std::dynamic_pointer_cast<TZVElement>(item.Object);
    const int k = container.NewElement(element ? element->EName : QString(), QString(), 0, 0, 0);
    container.Elements[size_t(k)].Precision = StoreSingle(RoundHalfEven(item.Number));
  }
}

// ---- container operations ----

void WeighContainer(TiElementContainer& container, float w) {
  // Weights are computed for every entry before grouping; then entries sharing a group text are
  // summed into one entry named after the group.
  for (TiElement& e : container.Elements) e.Weight = e.CalcElementWeight(w);
  TiElementContainer grouped;
  for (const TiElement& e : container.Elements) {
    int i = grouped.GetElementByName(e.Group);
    if (i < 0) i = grouped.NewElement(e.Group, e.Group, 0, 0, 0);
    grouped.AddWeightToElement(i, e.Weight);
  }
  // The whole container is replaced, so nothing it held besides the grouped entries is kept.
  container = std::move(grouped);
}

void AddElementsByName(const TiElementContainer& source, TiElementContainer& dest) {
  for (const TiElement& e : source.Elements) {
    int i = dest.GetElementByName(e.Name);
    if (i < 0) i = dest.NewElement(e.Name, e.Name, 0, 0, 0);
    dest.AddWeightToElement(i, e.Weight);
  }
}

namespace {

float GetAllowedOverdoseI(const TiElementContainer& overdose, const QString& name) {
  for (const TiElement& e : overdose.Elements)
    if (e.Name == name) return AllowanceI(e.Precision);
  return 0;
}

void CalcElementPrecisionI(const TiElementContainer& targets, const TiElementContainer& overdose,
                           TiElement& entry) {
  for (const TiElement& t : targets.Elements) {
    // The first target with this name and a positive weight decides; without one the entry keeps
    // the Precision it had.
    if (t.Name == entry.Name && t.Weight > 0) {
      entry.Precision = TargetPercentI(entry.Weight, t.Weight);
      break;
    }
  }
  // Only overshoots above 100 are reshaped by the overdose rule with the element's allowance.
  if (entry.Precision > 100)
    entry.Precision = OverdoseRuleI(entry.Precision, GetAllowedOverdoseI(overdose, entry.Name));
}

}  // namespace

float CalcContainerPrecisionI(const TiElementContainer& targets, const TiElementContainer& overdose,
                              TiElementContainer& container) {
  for (TiElement& e : container.Elements) CalcElementPrecisionI(targets, overdose, e);
  // Precisions are summed per score class; count3 counts the entries of class 2 for the final
  // score.
  float sums[3] = {0, 0, 0};
  int count3 = 0;
  for (const TiElement& e : container.Elements) {
    const int c = ScoreClassI(e.Name);
    sums[c] = SumI(sums[c], e.Precision);
    if (c == 2) ++count3;
  }
  return ScoreFromSumsI(sums[0], sums[1], sums[2], count3);
}

// ---- dose steppers ----

namespace {
// Raises the dose in steps while the score improves. An extension adds the
// candidate's weights to every mix and stops at once below the candidate's
// own score.
void StepDose(const TiElementContainer& targets, const TiElementContainer& overdose,
              const TiElementContainer& water, const TiElementContainer* candidate,
              const TiElementContainer& component, Extended step, float& dose, float& score) {
  // Each step rebuilds the mix from a fresh copy of the component, so doses never accumulate. On a
  // stop, best and previous still hold the last dose and score that improved; a stop on the first
  // step leaves both 0.
  float d = 0, s = 0, previous = 0, best = 0;
  for (;;) {
    d = NextDose(d, step);
    TiElementContainer mix = component;
    WeighContainer(mix, DoseToMg(d));
    AddElementsByName(water, mix);
    if (candidate) mix.AddElementsWeight(*candidate);
    previous = s;
    s = CalcContainerPrecisionI(targets, overdose, mix);
    // For an extension this test runs before the rising test, so falling below the candidate's
    // score ends the stepping even while the score still rises.
    if (candidate && s < candidate->Precision) break;
    if (s < previous || ScoreAtOrBelowZero(s) || s == previous) break;
    best = d;
  }
  dose = best;
  score = previous;
}
}  // namespace

void EvaluateSingleComponent(const TiElementContainer& targets, const TiElementContainer& overdose,
                             const TiElementContainer& water, const TiElementContainer& component,
                             float& dose, float& score) {
  StepDose(targets, overdose, water, nullptr, component, kSingleDoseStep, dose, score);
}

void EvaluateExtension(const TiElementContainer& targets, const TiElementContainer& overdose,
                       const TiElementContainer& water, const TiElementContainer& candidate,
                       const TiElementContainer& component, float& dose, float& score) {
  StepDose(targets, overdose, water, &candidate, component, kExtensionDoseStep, dose, score);
}

// ---- the command's checks and the snapshot ----

QString SearchStartError(const TGridModel& g, const TComboModel& systemCombo) {
  // Rows are counted in order and the check returns at the 21st checked row without looking
  // further.
  int checked = 0;
  for (int r = 0; r < g.RowCount(); ++r) {
    if (!g.CellBool(ComponentsCol::Use, r)) continue;
    if (++checked > kMaxSearchComponents)
      return QStringLiteral(
          "Вы используете слишком много компонентов.\r\n"
          "Максимальное допустимое колличество компонентов для расчёта равно 20");
  }
  // Too many rows is reported before none checked, and both before a missing system.
  if (checked == 0) return QStringLiteral("Нет используемых компонентов, для расчета");
  if (systemCombo.SelectedIndex() < 0) return QStringLiteral("Не выбрана система питания");
  return QString();
}

TSearchSnapshot TakeSearchSnapshot(TGridModel& g, const TComboModel& systemCombo, const TComboModel& waterCombo,
                                   const TInspectorModel& overdose) {
  TSearchSnapshot s;
  if (const auto system = std::dynamic_pointer_cast<TZVSoilComponent>(systemCombo.SelectedData()))
    LoadSystemToContainer(*system, s.Targets);
  // Water item 0 is skipped, matching ChosenWater.
  if (waterCombo.SelectedIndex() > 0)
    if (const auto water = std::dynamic_pointer_cast<TZVSoilComponent>(waterCombo.SelectedData()))
      LoadSystemToContainer(*water, s.Water);
  LoadOverdoseLimitsI(overdose, s.Overdose);

  int n = 0;
  // A checked row whose object is not a component still gets a number and an empty container, so
  // Uid n always matches the row numbered n.
  for (int r = 0; r < g.RowCount(); ++r) {
    if (!g.CellBool(ComponentsCol::Use, r)) {
      g.SetCellInt(ComponentsCol::SearchNo, r, -1);
      continue;
    }
    ++n;
    g.SetCellInt(ComponentsCol::SearchNo, r, n);
    TiElementContainer c;
    c.Uid = std::uint32_t(n);
    if (const auto rec = g.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, r))
      LoadComponentToContainer(*rec, c);
    s.Components.push_back(std::move(c));
  }
  return s;
}

void ChooseSearchResult(TGridModel& g, const TAiComponents& result) {
  g.BeginUpdate();
  for (int r = 0; r < g.RowCount(); ++r) {
    g.SetCellBool(ComponentsCol::Use, r, false);
    g.SetCellFloat(ComponentsCol::Dose, r, 0);
    const int number = g.CellInt(ComponentsCol::SearchNo, r);
    for (const TiComponent& c : result) {
      // Rows numbered -1 never match, since only positive numbers are compared.
      if (number > 0 && std::uint32_t(number) == c.UID) {
        g.SetCellBool(ComponentsCol::Use, r, true);
        // The dose is formatted to three decimals and read back, so the grid holds the shown
        // value.
        g.SetCellFloat(ComponentsCol::Dose, r, double(TextToFloatDef(FormatDose3(c.Weight), 0)));
      }
    }
  }
  g.EndUpdate();
}

int SearchProgressAfterComponent(int k, int n) {
  if (k == 0 || n < 2) return 0;
  // Phase 1 runs from 0 to 33. Example n 4, k 3: 3 / 3 * 100 / 300 * 100 = 33.33, rounded to 33.
  return int(RoundHalfEven(Extended(k) / (n - 1) * 100 / 300 * 100));
}

int SearchProgressAfterPass(int p, int n) {
  if (p == 0 || n < 2) return 33;
  // Phase 2 runs from 33 to 100. Example n 4, p 3: 3 / 3 * 100 / 150 * 100 = 66.67, rounded to 67,
  // plus 33 gives 100.
  return int(RoundHalfEven(Extended(p) / (n - 1) * 100 / 150 * 100)) + 33;
}
