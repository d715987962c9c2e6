/*
 * Fills a comparison tree model in a fixed order: BeginCompare rebuilds or resets the rows and
 * writes the system's targets, the water and then the solution or the checked components add their
 * amounts, and ShowCompareDifferences writes the group rows' difference texts. Amounts pile up in
 * the Cmp column, whose clamped value is mirrored as text in the Actual column, so a reset or
 * rebuild must come before any addition or old sums carry over. The combo-driven overload only
 * picks the system and water records before running the same steps.
 */
#include "calc/unt_compare.h"

#include <QHash>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "model/UnitFloatDecimals.h"
#include "model/unt_strings.h"
#include "grid/combo_model.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"

namespace {

constexpr int kElement = CompareCol::Element, kSystem = CompareCol::System, kActual = CompareCol::Actual,
            kDiff = CompareCol::Diff, kTSys = CompareCol::TSys, kIsGroup = CompareCol::IsGroup,
            kCmp = CompareCol::Cmp;

// Text that TextToFloatDef cannot read counts as 0, so such an element adds nothing and sets a
// target of 0.
Extended NumberOf(const QString& text) { return TextToFloatDef(text, 0); }

// The number cells hold doubles; a sum beyond their range is kept at the
// largest finite value, so no infinity or NaN ever reaches a text.
double ToCell(Extended x) {
  // NaN becomes 0 rather than a bound, so a broken sum shows as zero.
  if (std::isnan(x)) return 0;
  if (x > Extended(DBL_MAX)) return DBL_MAX;
  if (x < -Extended(DBL_MAX)) return -DBL_MAX;
  return static_cast<double>(x);
}

bool IsGroupRow(const TGridModel& tree, int row) { return tree.CellBool(kIsGroup, row); }

// The first group row whose text equals `group` exactly; -1 when none.
int FindGroupRow(const TGridModel& tree, const QString& group) {
  // A linear scan over all rows, so BuildCompareRows, which calls it once per element in each
  // loop, costs rows times elements.
  for (int row = 0; row < tree.RowCount(); ++row)
    if (IsGroupRow(tree, row) && tree.CellText(kElement, row) == group) return row;
  return -1;
}

void AddAmount(TGridModel& tree, int row, Extended amount) {
  // The running sum is read back from the double cell, widened, increased and clamped before
  // storing, so the Actual text always shows the stored, clamped total.
  const double v = ToCell(Extended(tree.CellFloat(kCmp, row)) + amount);
  tree.SetCellFloat(kCmp, row, v);
  tree.SetCellText(kActual, row, FormatFloatTrim(v));
}

// Rebuild or reset, then the system: false when there is none (the tree is
// then empty).
bool BeginCompare(TGridModel& tree, const TGridModel& elements, const TZVSoilComponent* system, bool rebuild) {
  // A rebuild collapses every group; a reset keeps rows and their expansion.
  if (rebuild)
    BuildCompareRows(tree, elements);
  else
    ResetCompareValues(tree);
  // The tree is emptied even right after a rebuild; only the column reserve set by
  // BuildCompareRows survives.
  if (!system) {
    tree.ClearRows();
    return false;
  }
  // Targets come after the reset, since ResetCompareValues also clears the target columns.
  SetCompareTargets(tree, *system);
  return true;
}

}  // namespace

void BuildCompareRows(TGridModel& tree, const TGridModel& elements) {
  tree.BeginUpdate();
  tree.ClearRows();
  // Counts element rows per group text over the whole table; the first loop fills it and creates
  // one group row per distinct text, so a repeated group never gets a second row.
  QHash<QString, int> groupSize;
  for (int e = 0; e < elements.RowCount(); ++e) {
    const QString group = elements.CellText(ElementsCol::Group, e);
    ++groupSize[group];
    if (FindGroupRow(tree, group) >= 0) continue;
    const int row = tree.AddRow();
    tree.SetCellText(kElement, row, group);
    tree.SetCellBold(kElement, row, true);
    tree.SetCellBool(kIsGroup, row, true);
  }
  for (int e = 0; e < elements.RowCount(); ++e) {
    const QString group = elements.CellText(ElementsCol::Group, e);
    // A group of one element stays childless, which makes its row a direct receiver in
    // AddElementAmountToCompare for elements named like it.
    if (groupSize.value(group) < 2) continue;
    const int parent = FindGroupRow(tree, group);
    if (parent < 0) continue;
    const int row = tree.AddChildRow(parent);
    tree.SetCellText(kElement, row, elements.CellText(ElementsCol::Name, e));
    tree.SetCellBool(kIsGroup, row, false);
  }
  // The column keeps room for every name of the element table, also while
  // no system is chosen and the tree stands empty.
  QStringList names;
  for (int row = 0; row < tree.RowCount(); ++row) {
    tree.SetRowExpanded(row, false);
    names << tree.CellText(kElement, row);
  }
  // The reserve is replaced only when the name list has changed.
  if (tree.Column(kElement).Reserve != names) tree.SetColumnReserve(kElement, names);
  tree.EndUpdate();
}

void ResetCompareValues(TGridModel& tree) {
  for (int row = 0; row < tree.RowCount(); ++row) {
    tree.SetCellFloat(kCmp, row, 0);
    tree.SetCellText(kActual, row, QString());
    tree.SetCellFloat(kTSys, row, 0);
    tree.SetCellText(kSystem, row, QString());
  }
}

void SetCompareTargets(TGridModel& tree, const TZVSoilComponent& system) {
  // Every row whose text equals an element's name gets that target; an element naming no row is
  // ignored, and if two elements share a name the later one wins.
  for (const auto& e : system.SElements) {
    if (!e) continue;
    const double target = ToCell(NumberOf(e->EValue));
    for (int row = 0; row < tree.RowCount(); ++row) {
      if (tree.CellText(kElement, row) != e->EName) continue;
      tree.SetCellFloat(kTSys, row, target);
      tree.SetCellText(kSystem, row, e->EValue);
    }
  }
}

// The rows an element's amount reaches: a group row without children named
// like the element; every element row of that symbol and, once, the group
// row named by the element's group. An element whose group has no row adds
// to its own rows only.
void AddElementAmountToCompare(TGridModel& tree, const TZVElement& e, Extended amount) {
  std::vector<int> receivers;
  bool elementRowFound = false;
  // Rows are matched by exact text, so a group row and an element row with the same name can both
  // match.
  for (int row = 0; row < tree.RowCount(); ++row) {
    if (tree.CellText(kElement, row) != e.EName) continue;
    if (IsGroupRow(tree, row)) {
      // A group row with children gets nothing here; it receives the amount below, through the
      // element's group, once per element.
      if (!tree.RowHasChildren(row)) receivers.push_back(row);
    } else {
      receivers.push_back(row);
      elementRowFound = true;
    }
  }
  // Example: element NO3 of group N with an element row NO3 adds the amount to row NO3 and once to
  // group row N. The find check stops a childless group row that already matched by name from
  // being counted twice.
  if (elementRowFound) {
    const int group = FindGroupRow(tree, e.EGroup);
    if (group >= 0 && std::find(receivers.begin(), receivers.end(), group) == receivers.end())
      receivers.push_back(group);
  }
  for (int row : receivers) AddAmount(tree, row, amount);
}

void AddWaterToCompare(TGridModel& tree, const TZVSoilComponent& water) {
  for (const auto& e : water.SElements)
    if (e) AddElementAmountToCompare(tree, *e, NumberOf(e->EValue));
}

void AddComponentToCompare(TGridModel& tree, const TZVSoilComponent& component, Extended dose) {
  for (const auto& e : component.SElements)
    if (e) AddElementAmountToCompare(tree, *e, e->GetWeight(dose * 1000));
}

void AddStuffToCompare(TGridModel& tree, const TZVStuff& stuff) {
  for (const auto& c : stuff.SComponents)
    if (c) AddComponentToCompare(tree, *c, NumberOf(c->SValue));
}

void AddCheckedComponentsToCompare(TGridModel& tree, const TGridModel& componentGrid) {
  for (int row = 0; row < componentGrid.RowCount(); ++row) {
    // The Use column holds both the check mark and the component record.
    if (!componentGrid.CellBool(ComponentsCol::Use, row)) continue;
    auto c = componentGrid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
    if (c) AddComponentToCompare(tree, *c, componentGrid.CellFloat(ComponentsCol::Dose, row));
  }
}

TDifference CompareDifference(double target, double actual, int mode) {
  TDifference d;
  // Every non-empty text comes with a colour: red when the actual exceeds the target, navy
  // otherwise.
  auto set = [&d](const QString& text, TColor color) {
    d.Text = text;
    d.HasColor = true;
    d.Color = color;
  };
  const Extended t = target, a = actual;
  // Grams: Example target 10, actual 12 gives diff -2 and "+ 2" in red; actual 7 gives "- 3" in
  // navy; equal values leave the text empty and HasColor false.
  if (mode == kDiffInGrams) {
    const Extended diff = t - a;
    if (diff < 0)
      set(QStringLiteral("+ ") + FormatFloatTrim(-diff), clRed);
    else if (diff > 0)
      set(QStringLiteral("- ") + FormatFloatTrim(diff), clNavy);
    return d;
  }
  // With a zero target only a positive actual is shown, always as a full 100% excess.
  if (t == 0) {
    // A negative amount against no target has no share to show.
    if (a > 0) set(QStringLiteral("+ 100%"), clRed);
    return d;
  }
  if (t > 0 && a == 0) {
    set(QStringLiteral("- 100%"), clNavy);
    return d;
  }
  // The percentage is rounded half to even before comparing with 100. Example target 200, actual
  // 250: 125 gives "+ 25%"; actual 201 gives 100.5, rounded to 100, so "  0%".
  const Extended p = RoundHalfEven(a / t * 100);
  if (p > 100)
    set(QStringLiteral("+ ") + FormatFloatTrim(p - 100) + QLatin1Char('%'), clRed);
  else if (p < 100)
    set(QStringLiteral("- ") + FormatFloatTrim(100 - p) + QLatin1Char('%'), clNavy);
  else
    set(QStringLiteral("  0%"), clNavy);
  return d;
}

void ShowCompareDifferences(TGridModel& tree, int mode) {
  for (int row = 0; row < tree.RowCount(); ++row) {
    // Element rows never get a difference text.
    if (!IsGroupRow(tree, row)) continue;
    const TDifference d = CompareDifference(tree.CellFloat(kTSys, row), tree.CellFloat(kCmp, row), mode);
    tree.SetCellText(kDiff, row, d.Text);
    // Without a colour the cell keeps the colour it had.
    if (d.HasColor) tree.SetCellColor(kDiff, row, d.Color);
  }
}

void CompareStuffWithSystem(TGridModel& tree, const TGridModel& elements, const TZVSoilComponent* system,
                            const TZVSoilComponent* water, const TZVStuff* stuff, bool rebuild, int mode) {
  if (!BeginCompare(tree, elements, system, rebuild)) return;
  if (water) AddWaterToCompare(tree, *water);
  if (stuff) AddStuffToCompare(tree, *stuff);
  ShowCompareDifferences(tree, mode);
}

void CompareComponentsWithSystem(TGridModel& tree, const TGridModel& elements, const TZVSoilComponent* system,
                                 const TZVSoilComponent* water, const TGridModel& componentGrid, bool rebuild,
                                 int mode) {
  if (!BeginCompare(tree, elements, system, rebuild)) return;
  if (water) AddWaterToCompare(tree, *water);
  AddCheckedComponentsToCompare(tree, componentGrid);
  ShowCompareDifferences(tree, mode);
}

TZVSoilComponentPtr ChosenSystem(const TComboModel& systemCombo) {
  // Any selected index counts for a system.
  if (systemCombo.SelectedIndex() < 0) return nullptr;
  return std::dynamic_pointer_cast<TZVSoilComponent>(systemCombo.SelectedData());
}

TZVSoilComponentPtr ChosenWater(const TComboModel& waterCombo) {
  // Index 0 is excluded, so the first water item never counts.
  if (waterCombo.SelectedIndex() <= 0) return nullptr;
  return std::dynamic_pointer_cast<TZVSoilComponent>(waterCombo.SelectedData());
}

void CompareComponentsWithSystem(const TComboModel& systemCombo, const TComboModel& waterCombo,
                                 const TGridModel& componentGrid, TGridModel& compareGrid, bool rebuild,
                                 const TGridModel& elements, int mode) {
  const TZVSoilComponentPtr system = ChosenSystem(systemCombo);
  const TZVSoilComponentPtr water = ChosenWater(waterCombo);
  // The shared pointers hold the records for the whole call while raw pointers are passed on.
  CompareComponentsWithSystem(compareGrid, elements, system.get(), water.get(), componentGrid, rebuild, mode);
}

QString GetNitrogenFormsText(const TGridModel& tree) {
  Extended n = 0, no3 = 0, nh4 = 0, nh2 = 0;
  for (int row = 0; row < tree.RowCount(); ++row) {
    const QString name = tree.CellText(kElement, row);
    const Extended amount = tree.CellFloat(kCmp, row);
    // Only a group row N sets the total; forms come from element rows, and a later row with the
    // same key replaces an earlier one.
    if (IsGroupRow(tree, row)) {
      if (SameKey(name, QStringLiteral("N"))) n = amount;
    } else if (SameKey(name, QStringLiteral("NO3"))) {
      no3 = amount;
    } else if (SameKey(name, QStringLiteral("NH4"))) {
      nh4 = amount;
    } else if (SameKey(name, QStringLiteral("NH2"))) {
      nh2 = amount;
    }
  }
  // A form present while N is 0 (forms kept outside group N) has no share.
  auto share = [n](Extended& form) {
    // Example N 200, NO3 150: 150 / 200 * 100 = 75, shown as 75%. A form of 0 or below keeps its
    // amount unchanged.
    if (form > 0) form = n == 0 ? 0 : RoundHalfEven(form / n * 100);
  };
  share(no3);
  share(nh4);
  share(nh2);
  return QStringLiteral("NO3: ") + FormatFloatTrim(no3) + QStringLiteral("% NH4: ") + FormatFloatTrim(nh4) +
         QStringLiteral("% NH2: ") + FormatFloatTrim(nh2) + QLatin1Char('%');
}

void ApplyCompareHighlightColors(TGridModel& tree, TColor systemColor, TColor actualColor) {
  tree.SetColumnColor(kSystem, systemColor);
  tree.SetColumnColor(kActual, actualColor);
}
