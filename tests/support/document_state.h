#pragma once
// What a document shows and keeps beside its tables, as text, for telling
// whether a command changed anything: the tests and the fuzz targets use it.
#include <QString>
#include <QStringList>

#include <string>

#include "document/document.h"
#include "support/database_dump.h"

// A combo's captions and its selected index: "a,b @1".
inline QString ComboItemsText(const TComboModel& c) {
  QStringList out;
  for (int i = 0; i < c.Count(); ++i) out << c.Caption(i);
  return out.join(u',') + QStringLiteral(" @%1").arg(c.SelectedIndex());
}

// Everything a database load may change: the stored tables, what is built
// beside them (group columns, hidden rows), the combos with their
// selections, the overdose inspector, the brand filter, the current and the
// recent files.
inline std::string DumpDocumentState(const TDocument& d) {
  QStringList out;
  out << QString::fromStdString(DumpDatabase(d.nxtgrdElements, d.nxtgrdComponents, d.NextGridWater, d.nxtgrdSystems,
                                             d.nxtgrdStuffs, &d.ElementsOverdose->SElements));
  for (const TGridModel* g : {&d.NextGridWater, &d.nxtgrdSystems2}) {
    QStringList cells;
    for (int c = 0; c < g->ColumnCount(); ++c) cells << g->Column(c).Caption;
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 1; c < g->ColumnCount(); ++c) cells << g->CellText(c, r);
    out << cells.join(u'|');
  }
  // What the solutions tab lists of the selected solution.
  for (const TGridModel* g : {&d.nxtgrdViewComponents, &d.nxtgrdViewElements}) {
    QStringList cells;
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColumnCount(); ++c) cells << g->CellText(c, r);
    out << cells.join(u'|') + u'@' + QString::number(g->SelectedRow());
  }
  QString hidden;
  for (int r = 0; r < d.nxtgrdComponents.RowCount(); ++r) hidden += d.nxtgrdComponents.RowHidden(r) ? u'h' : u'.';
  out << hidden;
  for (const TComboModel* c : {&d.cbb1, &d.cbb2, &d.cbWater1, &d.cbWater2, &d.cbbBreeders}) out << ComboItemsText(*c);
  const TCheckedComboModel& filter = d.JvCheckedComboBoxBreeders;
  for (int i = 0; i < filter.Count(); ++i) out << filter.Caption(i) + (filter.Checked(i) ? u'+' : u'-');
  for (int i = 0; i < d.nxtnspctrOverdoseElements.Count(); ++i)
    out << d.nxtnspctrOverdoseElements.Item(i).Caption + u'=' + QString::number(d.nxtnspctrOverdoseElements.Number(i));
  for (const TBrand& b : d.Brands) out << b.Name + (b.Visible ? u'+' : u'-');
  out << d.DatabaseFile << d.RecentFiles.join(u';');
  out << QString::number(d.nxtgrdCompareElements1.RowCount()) << QString::number(d.nxtgrdCompareElements2.RowCount());
  return out.join(u'\n').toStdString();
}
