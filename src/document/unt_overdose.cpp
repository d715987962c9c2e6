/*
 * Turns stored overdose limits into the inspector's spin items and back. FillOverdoseItems indexes
 * the stored limits by lower-cased symbol, then walks the element table and adds one spin per
 * group under a locked heading. OverdoseLimitsShown reads the spins back into new elements that
 * hold whole-percent text. StoreOverdoseLimits puts that list into ElementsOverdose.
 */
#include "document/unt_overdose.h"

#include <QHash>
#include <QSet>

#include "model/unt_strings.h"
#include "document/document.h"
#include "grid/inspector_model.h"
#include "grid/table_columns.h"
#include "document/unt_elements.h"
#include "model/UnitFloatDecimals.h"

// Only a base-10 integer after trimming counts: " 15 " gives 15, while "15.5", "15%" or an empty
// text gives 0.
int OverdoseLimitFromText(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  return ok ? v : 0;
}

void FillOverdoseItems(const TGridModel& elements, const AZVElement& limits, TInspectorModel& items) {
  // The stored limit of a symbol: its first entry (Latin letters without
  // case), as TZVSoilComponent::GetElementByName finds it.
  QHash<QString, TZVElementPtr> stored;
  for (const TZVElementPtr& limit : limits) {
    if (!limit) continue;
    const QString key = LowerLatin(limit->EName);
    // With duplicate symbols such as "N" and "n", the earlier entry wins.
    if (!stored.contains(key)) stored.insert(key, limit);
  }
  QSet<QString> groups;  // those that have their item
  items.BeginUpdate();
  items.Clear();
  const int head = items.AddHeading(kOverdoseHeading);
  items.SetExpandLocked(head, true);
  for (int row = 0; row < elements.RowCount(); ++row) {
    const auto e = elements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
    // Only the first group head of each EGroup gets an item; later heads of the same group are
    // skipped.
    if (!e || !IsGroupHead(*e) || groups.contains(e->EGroup)) continue;
    groups.insert(e->EGroup);
    int limit = 0;
    const TZVElementPtr found = stored.value(LowerLatin(e->EName));
    // A stored entry whose name is kNullElementName counts as no limit, so the spin starts at 0.
    if (found && found->EName != kNullElementName) limit = OverdoseLimitFromText(found->EValue);
    TInspectorItem it;
    it.Kind = TInspectorItemKind::Spin;
    it.Caption = e->EName + QStringLiteral(" - ") + e->EDesc;
    it.Min = 0;
    it.Max = kOverdoseMax;
    it.Step = 1;
    it.Decimals = 0;
    it.Number = limit;
    it.Suffix = kOverdoseSuffix;
    it.Object = e;
    it.Parent = head;
    items.AddItem(std::move(it));
  }
  items.EndUpdate();
}

void TDocument::FillOverdoseInspector() {
  FillOverdoseItems(nxtgrdElements, ElementsOverdose ? ElementsOverdose->SElements : AZVElement(),
                    nxtnspctrOverdoseElements);
}

void TDocument::StoreOverdoseLimits() {
  // The stored copy is created on first use, so it exists after any store.
  if (!ElementsOverdose) ElementsOverdose = std::make_shared<TZVSoilComponent>();
  ElementsOverdose->SElements = OverdoseLimitsShown();
}

AZVElement TDocument::OverdoseLimitsShown() const {
  AZVElement limits;
  const TInspectorModel& items = nxtnspctrOverdoseElements;
  // Index 0 is skipped because FillOverdoseItems adds the heading first.
  for (int k = 1; k < items.Count(); ++k) {
    const auto e = std::dynamic_pointer_cast<TZVElement>(items.Item(k).Object);
    if (!e || items.Item(k).Kind != TInspectorItemKind::Spin) continue;
    auto limit = std::make_shared<TZVElement>();
    limit->EName = e->EName;
    // The spin value is rounded half to even before it is stored as integer text, so 2.5 becomes
    // "2" and 3.5 becomes "4".
    limit->EValue = QString::number(qint64(RoundHalfEven(items.Number(k))));
    limits.push_back(std::move(limit));
  }
  return limits;
}
