/*
 * Fills the view of the selected solution and keeps it in step with the litres setting.
 * StuffsSelectCell shows the components and refreshes the comparison. CalcLitersChange stores the
 * new litres, renames the total-dose column and re-shows the selected row so the totals are
 * recomputed.
 */
#include "tables/unt_stuffs.h"

#include "model/UnitFloatDecimals.h"
#include "tables/document.h"
#include "tables/table_columns.h"

void ShowSelectedStuffComponents(TDocument& d, int stuffRow) {
  // The update bracket covers only the component list; the element list is just emptied.
  d.nxtgrdViewComponents.BeginUpdate();
  d.nxtgrdViewComponents.ClearRows();
  d.nxtgrdViewElements.ClearRows();
  // A row out of range, or one without a TZVStuff in the name column, leaves both lists empty.
  const bool valid = stuffRow >= 0 && stuffRow < d.nxtgrdStuffs.RowCount();
  if (const auto stuff = valid ? d.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, stuffRow) : nullptr) {
    for (const TZVSoilComponentPtr& c : stuff->SComponents) {
      const int r = d.nxtgrdViewComponents.AddRow();
      d.nxtgrdViewComponents.SetCellObject(ViewComponentsCol::Brand, r, c);
      d.nxtgrdViewComponents.SetCellText(ViewComponentsCol::Brand, r, c->SBreeder);
      d.nxtgrdViewComponents.SetCellText(ViewComponentsCol::Name, r, c->SName);
      d.nxtgrdViewComponents.SetCellText(ViewComponentsCol::Elements, r, QString::number(c->SElements.size()));
      d.nxtgrdViewComponents.SetCellText(ViewComponentsCol::Dose, r, c->SValue);
      // The total is the stored dose read as a number times the litres, e.g. "1.5" with 2 litres
      // gives 3. Text that does not parse counts as 0.
      d.nxtgrdViewComponents.SetCellText(ViewComponentsCol::DoseTotal, r,
                                         FormatFloatTrim(TextToFloatDef(c->SValue, 0) * Extended(d.CalcLiters)));
    }
  }
  d.nxtgrdViewComponents.EndUpdate();
}

QString CalcLitersCaption(double litres) {
  return QStringLiteral("г. мл./") + FormatFloatTrim(litres) + QStringLiteral(" литр.");
}

void TDocument::StuffsSelectCell(int row) {
  // A negative row means no selection and changes nothing.
  if (row < 0) return;
  ShowSelectedStuffComponents(*this, row);
  RefreshStuffCompare(false, true);
}

void TDocument::CalcLitersChange(double litres) {
  CalcLiters = litres;
  nxtgrdViewComponents.SetColumnCaption(ViewComponentsCol::DoseTotal, CalcLitersCaption(litres));
  // Re-showing the current row is what updates the total-dose cells; with no selection only the
  // caption changes.
  if (nxtgrdStuffs.SelectedRow() >= 0) StuffsSelectCell(nxtgrdStuffs.SelectedRow());
}
