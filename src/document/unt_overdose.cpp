#include "document/unt_overdose.h"

#include "document/document.h"
#include "grid/inspector_model.h"
#include "grid/table_columns.h"
#include "document/unt_elements.h"
#include "model/UnitFloatDecimals.h"

int OverdoseLimitFromText(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  return ok ? v : 0;
}

void TDocument::FillOverdoseInspector() {
  TInspectorModel& items = nxtnspctrOverdoseElements;
  items.BeginUpdate();
  items.Clear();
  const int head = items.AddHeading(kOverdoseHeading);
  items.SetExpandLocked(head, true);
  for (int row = 0; row < nxtgrdElements.RowCount(); ++row) {
    const auto e = nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
    if (!e || IsElementsInspectorGroupExists(items, e->EGroup) || !IsGroupHead(*e)) continue;
    int limit = 0;
    if (ElementsOverdose) {
      const TZVElementPtr stored = ElementsOverdose->GetElementByName(e->EName);
      if (stored && stored->EName != kNullElementName) limit = OverdoseLimitFromText(stored->EValue);
    }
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

void TDocument::StoreOverdoseLimits() {
  if (!ElementsOverdose) ElementsOverdose = std::make_shared<TZVSoilComponent>();
  AZVElement limits;
  const TInspectorModel& items = nxtnspctrOverdoseElements;
  for (int k = 1; k < items.Count(); ++k) {
    const auto e = std::dynamic_pointer_cast<TZVElement>(items.Item(k).Object);
    if (!e || items.Item(k).Kind != TInspectorItemKind::Spin) continue;
    auto limit = std::make_shared<TZVElement>();
    limit->EName = e->EName;
    limit->EValue = QString::number(qint64(RoundHalfEven(items.Number(k))));
    limits.push_back(std::move(limit));
  }
  ElementsOverdose->SElements = std::move(limits);
}
