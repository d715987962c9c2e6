// The document's side of the comparison trees and the match labels: which
// records the combos and the selected solution name, and the label texts.
#include "calc/Unt_Calcstuff.h"
#include "calc/unt_compare.h"
#include "document/document.h"
#include "grid/table_columns.h"

// The choice index of the diff-view settings item, the grams-or-percent choice. It is passed
// unchanged to both comparisons.
int TDocument::DiffViewMode() const { return SettingsItems.ChoiceIndex(SettingsIndex.NxComboBoxItemDiffView); }

// Solutions tab: the system comes from cbb1, the water from cbWater1 and the solution from the
// selected row. Anything not chosen is passed as a null pointer.
void TDocument::CompareStuffWithSystem(bool rebuild) {
  const TZVSoilComponentPtr system = ChosenSystem(cbb1);
  const TZVSoilComponentPtr water = ChosenWater(cbWater1);
  TZVStuffPtr stuff;
  if (const int row = nxtgrdStuffs.SelectedRow(); row >= 0)
    stuff = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
  ::CompareStuffWithSystem(nxtgrdCompareElements2, nxtgrdElements, system.get(), water.get(), stuff.get(), rebuild,
                           DiffViewMode());
}

// Components tab: the combos and the components grid are handed over whole, so the comparison
// reads the checked rows itself.
void TDocument::CompareComponentsWithSystem(bool rebuild) {
  ::CompareComponentsWithSystem(cbb2, cbWater2, nxtgrdComponents, nxtgrdCompareElements1, rebuild, nxtgrdElements,
                                DiffViewMode());
}

// Returns 0 when no system, no selected row or no record is found. The water may be null.
Extended TDocument::EvaluateSelectedStuff() const {
  const TZVSoilComponentPtr system = ChosenSystem(cbb1);
  const int row = nxtgrdStuffs.SelectedRow();
  if (!system || row < 0) return 0;
  const TZVStuffPtr stuff = nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
  if (!stuff) return 0;
  const TZVSoilComponentPtr water = ChosenWater(cbWater1);
  return EvaluateStuff(*system, water.get(), *stuff, nxtnspctrOverdoseElements);
}

void TDocument::UpdateStuffPrecisionLabel1() {
  // The view reads the text fields after labelsChanged, so each field is set before the signal.
  StuffMatchText = MatchLabelText(EvaluateSelectedStuff());
  emit labelsChanged();
}

void TDocument::UpdateStuffPrecisionLabel2() {
  const TZVSoilComponentPtr system = ChosenSystem(cbb2);
  const TZVSoilComponentPtr water = ChosenWater(cbWater2);
  ComponentsMatchText =
      MatchLabelText(EvaluateCheckedComponents(system.get(), water.get(), nxtgrdComponents, nxtnspctrOverdoseElements));
  emit labelsChanged();
}

void TDocument::UpdateStuffNitrogenLabel() {
  StuffNitrogenText = GetNitrogenFormsText(nxtgrdCompareElements2);
  emit labelsChanged();
}

void TDocument::UpdateComponentsNitrogenLabel() {
  ComponentsNitrogenText = GetNitrogenFormsText(nxtgrdCompareElements1);
  emit labelsChanged();
}

void TDocument::RefreshStuffCompare(bool rebuild, bool matchLabel) {
  // The tree is built first, because the nitrogen label is read from that tree and would otherwise
  // show the old one.
  CompareStuffWithSystem(rebuild);
  UpdateStuffNitrogenLabel();
  if (matchLabel) UpdateStuffPrecisionLabel1();
}

void TDocument::RefreshComponentsCompare(bool rebuild, bool matchLabel) {
  CompareComponentsWithSystem(rebuild);
  UpdateComponentsNitrogenLabel();
  if (matchLabel) UpdateStuffPrecisionLabel2();
}

void TDocument::RefreshCompareViews(bool rebuild) {
  // An empty tree is rebuilt even when rebuild is false, which covers the first showing.
  RefreshStuffCompare(rebuild || nxtgrdCompareElements2.RowCount() == 0, true);
  RefreshComponentsCompare(rebuild || nxtgrdCompareElements1.RowCount() == 0, true);
}

// Any change of system or water on either tab rebuilds that tab's tree and both of its labels.
void TDocument::cbb1Change() { RefreshStuffCompare(true, true); }
void TDocument::cbWater1Change() { RefreshStuffCompare(true, true); }
void TDocument::cbb2Change() { RefreshComponentsCompare(true, true); }
void TDocument::cbWater2Change() { RefreshComponentsCompare(true, true); }

void TDocument::AddCompareTree(TGridModel* tree) {
  // Null pointers and trees already listed are ignored, so a tree is never coloured or kept twice.
  if (!tree) return;
  for (const auto& t : m_extraCompareTrees)
    if (t == tree) return;
  m_extraCompareTrees.emplace_back(tree);
  // A tree added later takes the current setting colours at once, rather than waiting for the next
  // ApplyHighlightColors.
  ApplyCompareHighlightColors(*tree, SettingsItems.Color(SettingsIndex.NxColorItemSystem),
                              SettingsItems.Color(SettingsIndex.NxColorItemComponents));
}

void TDocument::ApplyHighlightColors() {
  // Both colours are read once and used for the two built-in trees and for every extra one.
  const TColor system = SettingsItems.Color(SettingsIndex.NxColorItemSystem);
  const TColor actual = SettingsItems.Color(SettingsIndex.NxColorItemComponents);
  ApplyCompareHighlightColors(nxtgrdCompareElements2, system, actual);
  ApplyCompareHighlightColors(nxtgrdCompareElements1, system, actual);
  for (const auto& t : m_extraCompareTrees)
    if (t) ApplyCompareHighlightColors(*t, system, actual);
}

// After the settings were accepted: both trees anew, and the nitrogen label
// of the solutions tab.
void TDocument::RefreshCompareTrees() {
  CompareComponentsWithSystem(true);
  CompareStuffWithSystem(true);
  UpdateStuffNitrogenLabel();
}
