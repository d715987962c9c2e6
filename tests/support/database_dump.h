#pragma once
// A whole database as text, for comparing two of them: the tests and the
// fuzz targets use it. No test framework here.
#include <QString>
#include <QStringList>

#include <string>

#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "model/UnitFloatDecimals.h"
#include "model/unt_types_consts.h"

// Entries as "symbol=value@group@factor", joined with ";".
inline QString EntriesText(const AZVElement& list) {
  QStringList parts;
  for (const auto& e : list) parts << e->EName + u'=' + e->EValue + u'@' + e->EGroup + u'@' + FloatToStr(e->EFactor);
  return parts.join(u';');
}

// What a database holds, as text: every stored field of every row of the
// element, component, water, system and solution tables, in row order, and
// the overdose list when there is one.
inline std::string DumpDatabase(const TGridModel& elements, const TGridModel& components, const TGridModel& waters,
                                const TGridModel& systems, const TGridModel& stuffs, const AZVElement* overdose) {
  QStringList out;
  for (int r = 0; r < elements.RowCount(); ++r) {
    const auto e = elements.CellObjectAs<TZVElement>(ElementsCol::Group, r);
    out << QStringLiteral("E ") + e->EName + u'|' + e->EDesc + u'|' + FloatToStr(e->EFactor) + u'|' + e->EGroup;
  }
  for (int r = 0; r < components.RowCount(); ++r) {
    const auto c = components.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, r);
    out << QStringLiteral("C ") + c->SName + u'|' + c->SBreeder + u'|' +
               QString::number(components.CellInt(ComponentsCol::Favourite, r)) + u'|' + EntriesText(c->SElements);
  }
  for (int r = 0; r < waters.RowCount(); ++r) {
    const auto c = waters.CellObjectAs<TZVSoilComponent>(WaterCol::Name, r);
    out << QStringLiteral("W ") + c->SName + u'|' + QString::number(waters.CellInt(WaterCol::Favourite, r)) + u'|' +
               EntriesText(c->SElements);
  }
  for (int r = 0; r < systems.RowCount(); ++r) {
    const auto c = systems.CellObjectAs<TZVSoilComponent>(SystemsCol::Name, r);
    out << QStringLiteral("S ") + c->SName + u'|' + QString::number(systems.CellInt(SystemsCol::Favourite, r)) + u'|' +
               EntriesText(c->SElements);
  }
  for (int r = 0; r < stuffs.RowCount(); ++r) {
    const auto s = stuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, r);
    QString line = QStringLiteral("T ") + s->SName + u'|' + s->SType;
    for (const auto& c : s->SComponents)
      line += QStringLiteral(" [") + c->SName + u'|' + c->SBreeder + u'|' + c->SValue + u'|' +
              EntriesText(c->SElements) + u']';
    out << line;
  }
  if (overdose) {
    QStringList limits;
    for (const auto& e : *overdose) limits << e->EName + u'=' + e->EValue;
    out << QStringLiteral("O ") + limits.join(u';');
  }
  return out.join(u'\n').toStdString();
}
