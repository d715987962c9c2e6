#pragma once
// What the solution editor does, without widgets: the check on OK, the
// recomputation of its comparison tree and labels, the reset of the use
// marks and doses, the name search, the element list of the selected row and
// its own component commands, which reach the main component table through
// the document (the main row is the one holding the same record object).
//
// The dialog (ui/unt_stuff_dialog.*) owns the models and wires its widgets to
// a TStuffDlgLogic over them; tests drive the same object directly.
#include <QString>
#include <functional>

#include "model/unt_types_consts.h"

class IComponentEditor;
class IPrompter;
class TCheckedComboModel;
class TComboModel;
class TDocument;
class TGridModel;

inline const QString kStuffNoNameText = QStringLiteral("Не указано название раствора!");
inline const QString kStuffNoComponentsText = QStringLiteral("В растворе нет ни одного компонента!");

enum class TStuffDlgCheck { Ok, NoName, NoComponents };

// The check on OK: the name must hold more than blanks (spaces and control
// characters), then at least one row of the component grid must be ticked,
// hidden rows included. A failure is reported through the prompter's error
// message; the type may be empty.
TStuffDlgCheck CheckStuffDialog(const QString& name, const TGridModel& componentGrid, IPrompter& prompter);

// Whether some row of the component grid has its use mark ticked.
bool AnyComponentUsed(const TGridModel& componentGrid);

class TStuffDlgLogic {
 public:
  TStuffDlgLogic(TGridModel& components, TGridModel& elementList, TGridModel& tree, TComboModel& systems,
                 TComboModel& waters, TCheckedComboModel& brands);

  // The document whose element table, settings, overdose limits, main
  // component table and brand marks the dialog works with. Without one the
  // handlers do nothing.
  void SetDocument(TDocument* document) { m_doc = document; }
  TDocument* Document() const { return m_doc; }

  // The label texts beside the tree (cxLabelStuffPrc3, cxLabel3) and the
  // hook that runs whenever one of them was written.
  QString MatchText;
  QString NitrogenText;
  std::function<void()> OnLabelsChanged;
  // Puts the labels back to their first captions ("0%", "NO3: 0%, NH4: 0%, NH2: 0%").
  void ResetLabels();

  // The tree from cbb3, cbWater3 and the ticked rows with their doses (all
  // groups collapse with `rebuild`), then the nitrogen label and, with
  // `matchLabel`, the match label.
  void Recompute(bool rebuild, bool matchLabel);

  // ---- handlers ----
  // cbb3Change, cbWater3Change: everything, the tree built anew.
  void SystemOrWaterChanged();
  // A cell of the component grid changed: for the use mark and the dose the
  // tree's values and both labels. True when it recomputed.
  bool CellChanged(int col, int row);
  // A dose typed into column 5: the number into the dose cell (a text that
  // is no number leaves it), then the tree's values and the nitrogen label.
  // True for the dose column.
  bool DoseEdited(int col, int row, const QString& text);
  // btn8: every row unticked and every dose 0 (hidden rows too) while the
  // chosen system and water stay chosen; then everything, rebuilt.
  void Reset();
  // Whether the edit and delete buttons are enabled: a row is selected.
  bool EditDeleteEnabled() const;
  // The elements of row `row`'s record into the element list, grouped or flat.
  void ShowElements(int row, bool grouped);
  // The search marks of the visible rows from the text (hidden rows keep
  // theirs; an empty text clears the visible marks).
  void MarkSearchMatches(const QString& text);
  // Find next: the hit row (selected afterwards), or -1 with nothing changed.
  int FindNext(const QString& text);
  // The dialog's brand combo changed: the filter on its own grid.
  void BrandFilterChanged();

  // ---- component commands ----
  // Add and edit through the component dialog; on success the brand combos
  // are refilled and the dialog's grid scrolls to the component's row in it,
  // and after an edit the comparison shows the edited record's values.
  // They return that row of the dialog's grid, or -1 when nothing changed.
  int AddComponent(IComponentEditor& editor, IPrompter& prompter);
  int EditComponent(IComponentEditor& editor, IPrompter& prompter);
  // Delete after confirmation, from both grids and every solution. Whatever
  // the answer, the brand combos are refilled, the row above the selected one
  // is selected (when there is one) and everything is recomputed, rebuilt.
  void DeleteComponent(IPrompter& prompter);
  // StoreBrandChecks of the main window's combo, then both combos refilled
  // without applying a filter.
  void RefreshBrandCombos();

 private:
  TGridModel& m_components;
  TGridModel& m_elementList;
  TGridModel& m_tree;
  TComboModel& m_systems;
  TComboModel& m_waters;
  TCheckedComboModel& m_brands;
  TDocument* m_doc = nullptr;
};
