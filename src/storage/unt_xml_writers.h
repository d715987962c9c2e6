#pragma once
// Writers of the six XML members of the database archive. Each turns one
// table into a complete document: UTF-8 without byte-order mark or
// declaration, the root named after the table, one record per row in row
// order, one tab per nesting level, CR LF after every line, attributes in a
// fixed order, "/>" right after the last attribute of an element without
// children. Numbers are written in the program's number format.
#include <QByteArray>
#include <QString>

#include "model/unt_types_consts.h"

class TGridModel;

QByteArray SaveElementsToXml(const TGridModel& elements);      // nxtgrdElements
QByteArray SaveComponentsToXml(const TGridModel& components);  // nxtgrdComponents
QByteArray SaveWatersToXml(const TGridModel& waters);          // NextGridWater
QByteArray SaveSystemsToXml(const TGridModel& systems);        // nxtgrdSystems
QByteArray SaveStuffsToXml(const TGridModel& stuffs);          // nxtgrdStuffs

// The overdose list (ElementsOverdose.SElements). The document's save first
// copies the inspector's limits into it (TDocument::StoreOverdoseLimits).
QByteArray SaveOverdoseToXml(const AZVElement& overdose);

// An attribute value as the writers put it between double quotes: & < > "
// as entity references; tab, LF, CR and the other control characters that
// XML 1.0 allows (DEL and U+0080-U+009F) as character references; the
// characters XML 1.0 cannot carry at all (other C0 controls, U+FFFE, U+FFFF,
// unpaired surrogates) dropped.
QString XmlEscapeAttribute(const QString& value);


// The bytes the writers above give, counted without building the text: a
// whole member, and one record of a member as it stands among the others
// (its lines with their tabs and line ends, its entries included; a fav
// attribute counts as one digit). A check of what a save would write and
// the tally of an import count with them.
qint64 ElementsXmlSize(const TGridModel& elements);
qint64 ComponentsXmlSize(const TGridModel& components);
qint64 WatersXmlSize(const TGridModel& waters);
qint64 SystemsXmlSize(const TGridModel& systems);
qint64 StuffsXmlSize(const TGridModel& stuffs);
qint64 OverdoseXmlSize(const AZVElement& overdose);
qint64 ElementXmlSize(const TZVElement& e);
qint64 ComponentXmlSize(const TZVSoilComponent& c);
qint64 WaterXmlSize(const TZVSoilComponent& w);
qint64 SystemXmlSize(const TZVSoilComponent& s);
qint64 StuffXmlSize(const TZVStuff& s);
// The entries of a solution's component copy (three tabs deep).
qint64 StuffEntriesXmlSize(const AZVElement& entries);
// The UTF-8 bytes of XmlEscapeAttribute(value).
qint64 XmlAttributeSize(const QString& value);
