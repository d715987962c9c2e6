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

