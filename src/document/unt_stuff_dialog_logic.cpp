/*
 * Drives the stuff dialog: it checks the name and the used components, recomputes the comparison
 * tree, the nitrogen text and the match label after each change, and routes adding, editing and
 * deleting components through the document. Methods that need m_doc return early (-1 or nothing)
 * when it is not set. Each Recompute and ResetLabels ends by calling OnLabelsChanged when it is
 * set, so the window can show MatchText and NitrogenText.
 */
#include "document/unt_stuff_dialog_logic.h"

#include "calc/Unt_Calcstuff.h"
#include "calc/unt_compare.h"
#include "grid/checked_combo_model.h"
#include "grid/combo_model.h"
#include "document/document.h"
#include "grid/grid_model.h"
#include "model/prompter.h"
#include "grid/table_columns.h"
#include "document/unt_brandfilter_table.h"
#include "document/unt_components.h"

namespace {

// Blanks as the name check counts them: spaces and control characters.
bool OnlyBlanks(const QString& s) {
  // Any character at or below U+0020 counts as blank, so an empty name is also reported as
  // missing.
  for (const QChar c : s)
    if (c.unicode() > u' ') return false;
  return true;
}

}  // namespace

bool AnyComponentUsed(const TGridModel& componentGrid) {
  for (int row = 0; row < componentGrid.RowCount(); ++row)
    if (componentGrid.CellBool(ComponentsCol::Use, row)) return true;
  return false;
}

// The name is checked first, so a dialog with neither a name nor a used component reports only the
// missing name. Each failure shows its error through the prompter before returning.
TStuffDlgCheck CheckStuffDialog(const QString& name, const TGridModel& componentGrid, IPrompter& prompter) {
  if (OnlyBlanks(name)) {
    prompter.Error(kStuffNoNameText);
    return TStuffDlgCheck::NoName;
  }
  if (!AnyComponentUsed(componentGrid)) {
    prompter.Error(kStuffNoComponentsText);
    return TStuffDlgCheck::NoComponents;
  }
  return TStuffDlgCheck::Ok;
}

TStuffDlgLogic::TStuffDlgLogic(TGridModel& components, TGridModel& elementList, TGridModel& tree,
                               TComboModel& systems, TComboModel& waters, TCheckedComboModel& brands)
    : MatchText(kInitialMatchText),
      NitrogenText(kInitialNitrogenText),
      m_components(components),
      m_elementList(elementList),
      m_tree(tree),
      m_systems(systems),
      m_waters(waters),
      m_brands(brands) {}

void TStuffDlgLogic::ResetLabels() {
  MatchText = kInitialMatchText;
  NitrogenText = kInitialNitrogenText;
  if (OnLabelsChanged) OnLabelsChanged();
}

// rebuild goes to CompareComponentsWithSystem; with matchLabel false, MatchText keeps its last
// value while NitrogenText is always refreshed.
void TStuffDlgLogic::Recompute(bool rebuild, bool matchLabel) {
  if (!m_doc) return;
  CompareComponentsWithSystem(m_systems, m_waters, m_components, m_tree, rebuild, m_doc->nxtgrdElements,
                              m_doc->DiffViewMode());
  NitrogenText = GetNitrogenFormsText(m_tree);
  if (matchLabel) {
    const TZVSoilComponentPtr system = ChosenSystem(m_systems);
    const TZVSoilComponentPtr water = ChosenWater(m_waters);
    MatchText = MatchLabelText(
        EvaluateCheckedComponents(system.get(), water.get(), m_components, m_doc->nxtnspctrOverdoseElements));
  }
  if (OnLabelsChanged) OnLabelsChanged();
}

void TStuffDlgLogic::SystemOrWaterChanged() { Recompute(true, true); }

bool TStuffDlgLogic::CellChanged(int col, int row) {
  if (row < 0 || row >= m_components.RowCount()) return false;
  // Only the Use and Dose columns of an existing row trigger a recompute; the result says whether
  // one ran.
  if (col != ComponentsCol::Use && col != ComponentsCol::Dose) return false;
  Recompute(false, true);
  return true;
}

bool TStuffDlgLogic::DoseEdited(int col, int row, const QString& text) {
  if (!ComponentsDoseEdited(m_components, col, row, text)) return false;
  // The match label follows when the grid reports the change.
  Recompute(false, false);
  return true;
}

// The chosen system and water are set to -1 while the rows are cleared and restored afterwards,
// and then a full rebuild runs with them.
void TStuffDlgLogic::Reset() {
  const int system = m_systems.SelectedIndex();
  const int water = m_waters.SelectedIndex();
  m_systems.SetSelectedIndex(-1);
  m_waters.SetSelectedIndex(-1);
  m_components.BeginUpdate();
  for (int row = 0; row < m_components.RowCount(); ++row) {
    m_components.SetCellBool(ComponentsCol::Use, row, false);
    m_components.SetCellFloat(ComponentsCol::Dose, row, 0);
  }
  m_components.EndUpdate();
  m_systems.SetSelectedIndex(system);
  m_waters.SetSelectedIndex(water);
  SystemOrWaterChanged();
}

bool TStuffDlgLogic::EditDeleteEnabled() const { return m_components.SelectedRow() >= 0; }

void TStuffDlgLogic::ShowElements(int row, bool grouped) {
  if (!m_doc) return;
  ::ShowComponentElements(m_components, m_elementList, 0, row, grouped, m_doc->nxtgrdElements);
}

void TStuffDlgLogic::MarkSearchMatches(const QString& text) { MarkComponentSearchMatches(m_components, text); }

// When nothing matches, -1 is returned and the selection stays as it was.
int TStuffDlgLogic::FindNext(const QString& text) {
  const int row = FindNextComponent(m_components, text);
  if (row < 0) return -1;
  m_components.SetSelectedRow(row);
  m_components.ScrollToRow(row);
  return row;
}

void TStuffDlgLogic::BrandFilterChanged() { ApplyBrandFilter(m_components, m_brands); }

void TStuffDlgLogic::RefreshBrandCombos() {
  if (!m_doc) return;
  // The main combo's checks are stored before it is refilled, and then both combos are rebuilt.
  m_doc->StoreBrandChecks(m_doc->JvCheckedComboBoxBreeders);
  m_doc->FillBrandCombo(m_doc->nxtgrdComponents, m_doc->JvCheckedComboBoxBreeders, true);
  m_doc->FillBrandCombo(m_components, m_brands, true);
}

int TStuffDlgLogic::AddComponent(IComponentEditor& editor, IPrompter& prompter) {
  if (!m_doc) return -1;
  const int before = m_components.RowCount();
  // The document returns the main table's row; the dialog shows its own.
  if (m_doc->AddNewComponent(m_components, editor, prompter) < 0 || m_components.RowCount() == before) return -1;
  const int row = m_components.RowCount() - 1;
  RefreshBrandCombos();
  m_components.ScrollToRow(row);
  return row;
}

int TStuffDlgLogic::EditComponent(IComponentEditor& editor, IPrompter& prompter) {
  if (!m_doc) return -1;
  // The row is taken before the edit and returned as it was.
  const int row = m_components.SelectedRow();
  if (m_doc->EditSelectedComponent(m_components, editor, prompter) < 0) return -1;
  RefreshBrandCombos();
  m_components.ScrollToRow(row);
  // The edited record may be in the dialog's mix.
  Recompute(false, true);
  return row;
}

void TStuffDlgLogic::DeleteComponent(IPrompter& prompter) {
  if (!m_doc) return;
  // After the delete, the row above the old selection is selected if it is still in range. With
  // row 0 selected, above is -1 and the selection is left alone.
  const int above = m_components.SelectedRow() - 1;
  m_doc->DeleteSelectedComponent(m_components, prompter);
  RefreshBrandCombos();
  if (above > -1 && above < m_components.RowCount()) {
    m_components.SetSelectedRow(above);
    m_components.ScrollToRow(above);
  }
  Recompute(true, true);
}
