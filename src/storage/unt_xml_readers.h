#pragma once
// Readers of the six XML members of the database archive. Each empties its
// table and fills it with the records of a document:
// - an empty member, or one without a root element, leaves the table empty;
// - the root's name is not checked; its child elements whose names are the
//   member's record name after lower-casing the ASCII letters are records,
//   every other node is skipped (the same rule selects the entries inside a
//   record);
// - attributes are found by name without regard to the case of ASCII
//   letters; a missing attribute reads as empty text;
// - values stay text as read, except an element's "Factor", which must be a
//   number in the program's number format (ENumberConvertError otherwise).
// A member that is not well-formed XML, or that carries a document type
// declaration (no DTD and no entity of one is ever processed), throws
// ECommandError; the table then holds the records read before the fault, so
// callers read into tables of their own and keep them only on success.
//
// The limits of storage/unt_limits.h hold while a member is read: before
// the parser sees it, the document is counted against them as what it is
// (CountXmlMember): its shape (tags, attributes of a tag, depth), and the
// records, component copies, entries, element rows and entry symbols the
// member's reader would build. A member past a limit throws ELimitExceeded
// before anything is built. The counts go to `budget`, which the members
// of one file share; without one the member is a file of its own.
//
// The bytes are decoded as the XML parser would decode them (a byte-order
// mark, else the encoding the XML declaration names, else UTF-8) and the
// parser reads the decoded text, so that the check and the parser see the
// same characters.
#include <QByteArray>
#include <QString>
#include <functional>

#include "model/unt_types_consts.h"

class TGridModel;
class TReadBudget;

// What a member holds, for what its records and entries are.
enum class TXmlMemberKind { Other, Elements, Components, Waters, Systems, Stuffs, Overdose };

// Resolves the symbol of a record's entry to its element-table entry, whose
// group (and factor) the entry copies; null leaves the entry's group empty
// and its factor 0. The caller decides what an unknown symbol does (a load
// adds it to its element table).
using TElementLookup = std::function<TZVElementPtr(const QString& symbol)>;

// The element table's rows count against kMaxElements, not as records.
void LoadElementsFromXml(const QByteArray& data, TGridModel& elements, TReadBudget* budget = nullptr);
void LoadComponentsFromXml(const QByteArray& data, TGridModel& components, const TElementLookup& lookup,
                           TReadBudget* budget = nullptr);
void LoadWatersFromXml(const QByteArray& data, TGridModel& waters, const TElementLookup& lookup,
                       TReadBudget* budget = nullptr);
// Also empties the wide system table `systems2`; the rebuild fills it.
void LoadSystemsFromXml(const QByteArray& data, TGridModel& systems, TGridModel& systems2,
                        const TElementLookup& lookup, TReadBudget* budget = nullptr);
void LoadStuffsFromXml(const QByteArray& data, TGridModel& stuffs, const TElementLookup& lookup,
                       TReadBudget* budget = nullptr);
// The name of the document's root element as written; empty when the data
// has none. Reads no further than the root's start tag, with the readers'
// rules up to there (no document type declaration, the shape of the whole
// document within the limits, ECommandError for a damaged start).
QString ReadXmlRootName(const QByteArray& data);

// Entries of the overdose list (ElementsOverdose.SElements): symbol and value
// as text, nothing looked up. The list counts as one record.
void LoadOverdoseFromXml(const QByteArray& data, AZVElement& overdose, TReadBudget* budget = nullptr);

// The count a member's reader takes before it reads a member of `kind`,
// alone: what a save checks the members it is about to write with. Throws
// ELimitExceeded past a limit of `budget` (ECommandError for a member whose
// encoding the program does not know).
void CountXmlMember(const QByteArray& data, TXmlMemberKind kind, TReadBudget& budget);
