#pragma once
// Comparison trees: element group by element group, the target of a
// nutrition system, the actual amount of a solution or of the checked
// components with their doses (plus a water), and the difference between
// the two. The rows of the tree (columns in CompareCol) are the only store
// of the comparison.
//
// Everything here works on any comparison tree model, so the main window's
// two trees and the solution dialog's tree share it.
#include <QString>

#include "model/unt_colors.h"
#include "model/unt_types_consts.h"

class TComboModel;
class TGridModel;

// Difference view of the settings ("diffpercent").
inline constexpr int kDiffInGrams = 0;
inline constexpr int kDiffInPercent = 1;

// The nitrogen label's caption until first computed.
inline const QString kInitialNitrogenText = QStringLiteral("NO3: 0%, NH4: 0%, NH2: 0%");
inline const QString kInitialMatchText = QStringLiteral("0%");

// ---- the steps ----
// Removes every row and builds the group rows (in the order the groups first
// occur in the element table) and, for groups of at least two elements, their
// element rows; every group row ends collapsed.
void BuildCompareRows(TGridModel& tree, const TGridModel& elements);
// Actual amounts to 0 and empty, and the targets too, so that a target the
// system no longer names is not shown. Rows and expansion stay.
void ResetCompareValues(TGridModel& tree);
// The system's targets into every row named by each of its elements.
void SetCompareTargets(TGridModel& tree, const TZVSoilComponent& system);
// Adds `amount` mg/l of element `e` to its rows (see the .cpp for the rule).
void AddElementAmountToCompare(TGridModel& tree, const TZVElement& e, Extended amount);
void AddWaterToCompare(TGridModel& tree, const TZVSoilComponent& water);
void AddComponentToCompare(TGridModel& tree, const TZVSoilComponent& component, Extended dose);
// Every component copy of the solution, its dose from its SValue text.
void AddStuffToCompare(TGridModel& tree, const TZVStuff& stuff);
// Every row of the component grid whose use mark (column 1) is ticked,
// hidden rows included; the dose from column 5.
void AddCheckedComponentsToCompare(TGridModel& tree, const TGridModel& componentGrid);
// The difference texts and colours of the group rows.
void ShowCompareDifferences(TGridModel& tree, int mode);

// The difference text of one group row and its colour; `colour` is left
// alone when the text is empty.
struct TDifference {
  QString Text;
  bool HasColor = false;
  TColor Color = clBlack;
};
TDifference CompareDifference(double target, double actual, int mode);

// ---- whole updates ----
// With `rebuild` the rows are built anew (all groups collapse), else only the
// values are computed again. Without a system the tree is emptied. `stuff`
// may be null (no selected solution: only the water counts).
void CompareStuffWithSystem(TGridModel& tree, const TGridModel& elements, const TZVSoilComponent* system,
                            const TZVSoilComponent* water, const TZVStuff* stuff, bool rebuild, int mode);
void CompareComponentsWithSystem(TGridModel& tree, const TGridModel& elements, const TZVSoilComponent* system,
                                 const TZVSoilComponent* water, const TGridModel& componentGrid, bool rebuild,
                                 int mode);

// The records the combos' chosen items refer to: a system counts from item
// 0, a water from item 1 (item 0 is "(N\A)"); null otherwise.
TZVSoilComponentPtr ChosenSystem(const TComboModel& systemCombo);
TZVSoilComponentPtr ChosenWater(const TComboModel& waterCombo);

// The same update driven by the combos (the components tab and the solution
// dialog).
void CompareComponentsWithSystem(const TComboModel& systemCombo, const TComboModel& waterCombo,
                                 const TGridModel& componentGrid, TGridModel& compareGrid, bool rebuild,
                                 const TGridModel& elements, int mode);

// "NO3: a% NH4: b% NH2: c%": each form's share of the nitrogen of the group
// row N, rounded half to even.
QString GetNitrogenFormsText(const TGridModel& tree);

// Background of the target column (2) and the actual column (3).
void ApplyCompareHighlightColors(TGridModel& tree, TColor systemColor, TColor actualColor);
