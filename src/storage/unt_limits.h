#pragma once
// Limits on what one file from outside may hold: a database archive, one
// XML member or an imported XML file, the brand filter. They lie far above
// any real database (a few thousand records, a few hundred element symbols)
// and keep a hostile file from taking minutes or gigabytes: every reader
// checks them while it reads, before it builds what a count stands for, and
// refuses the file past a limit with ELimitExceeded, whose text names the
// limit. The caller adds the file or member it was reading.
//
// What counts toward the limits of one file is kept by a TReadBudget that
// the readers of its members share: an archive's members share one, an
// imported file has its own. A save counts what it is about to write with
// the same reader (CheckDatabaseMembers), so that it never writes what the
// program would not open again.
#include <QSet>
#include <QString>
#include <QtGlobal>

#include "model/prompter.h"

// Bytes: one inflated archive member, and all the members of one archive.
inline constexpr qint64 kMaxDatabaseMemberSize = qint64(64) * 1024 * 1024;
inline constexpr qint64 kMaxDatabaseArchiveSize = qint64(64) * 1024 * 1024;

// Records of one file: components, waters, systems, solutions and the
// component copies inside the solutions, together.
inline constexpr qint64 kMaxReadRecords = 100000;
// Element entries of one record (also the component copies of one solution
// and the entries of the overdose list). As large as the element table, so
// that a record may name every element once.
inline constexpr int kMaxRecordEntries = 2000;
// Element entries of one file, all records together.
inline constexpr qint64 kMaxReadEntries = 1000000;
// Element symbols: rows of the element table, with the symbols that records
// add to it while they are read.
inline constexpr int kMaxElements = 2000;
// Cells of the element-group columns of one table (rows x group heads): the
// water table and the wide system table have a column per group head.
inline constexpr qint64 kMaxGroupCells = 500000;

// The shape of an XML document: tags of one file (start, end and empty
// tags), attributes of one tag, nesting depth.
inline constexpr qint64 kMaxXmlTags = 2000000;
inline constexpr int kMaxXmlAttributes = 32;
inline constexpr int kMaxXmlDepth = 64;

// Characters of one text an import takes from a file or the calculator
// page: a name, brand, type, description, element symbol, value or dose.
// No real record comes near it; a longer text refuses the whole file or
// page.
inline constexpr qsizetype kMaxImportedTextLength = 1000;

// The limits of one database file together: those its reader holds. The
// reader takes them from its budget; the tests lower them.
struct TReadLimits {
  qint64 MemberSize = kMaxDatabaseMemberSize;
  qint64 ArchiveSize = kMaxDatabaseArchiveSize;
  qint64 Records = kMaxReadRecords;
  qint64 RecordEntries = kMaxRecordEntries;
  qint64 Entries = kMaxReadEntries;
  qint64 Elements = kMaxElements;
  qint64 GroupCells = kMaxGroupCells;
  qint64 XmlTags = kMaxXmlTags;
};

// A file past a limit.
class ELimitExceeded : public ECommandError {
 public:
  using ECommandError::ECommandError;
};

// "Превышен предел программы: <what> больше <limit>." with the digits of
// the limit grouped by three; `detail`, when given, follows in brackets.
QString LimitText(const QString& what, qint64 limit, const QString& detail = {});
[[noreturn]] void ThrowLimitExceeded(const QString& what, qint64 limit, const QString& detail = {});

// A count as the limit texts write it: digits grouped by three with spaces.
QString FormatCount(qint64 n);

// What one file has taken so far, against `limits`: the one count of the
// reader's limits. Each method takes what its name says and throws
// ELimitExceeded when that takes the file past a limit.
class TReadBudget {
 public:
  explicit TReadBudget(const TReadLimits& limits = {}) : m_limits(limits) {}

  // The bytes of one archive member; they count toward the archive's.
  void TakeMemberBytes(qint64 size);
  // Whether a member of `size` bytes (`whole`: all of it, else what was
  // extracted of it so far) would pass the limits TakeMemberBytes holds.
  void CheckMemberBytes(qint64 size, bool whole = false) const;
  void TakeXmlTags(qint64 n);
  // A record: a component, water, system, solution or a solution's
  // component copy.
  void TakeRecord();
  // An element entry of a record; `inRecord` counts the record's entries
  // with this one (the overdose list is one record).
  void TakeEntry(qint64 inRecord);
  // A component copy of a solution; `inSolution` counts the solution's
  // copies with this one.
  void TakeCopy(qint64 inSolution);
  // A row of the element table, with its symbol; `head`: it heads its
  // group (its group is its symbol).
  void TakeElementRow(const QString& symbol, bool head);
  // The symbol an entry names. One that no element row spells exactly is
  // added to the element table when read (with the group derived from it),
  // as a row of its own.
  void TakeSymbol(const QString& symbol);
  // `rows` rows of a table with one column per group head (the rows and
  // symbols that head their group so far); `table` names the table in the
  // text ("вод", "систем питания").
  void CheckGroupCells(qint64 rows, const QString& table) const;
  // Entries of the brand filter: the two pseudo-brands and a brand per
  // record at most.
  void CheckBrandCount(qint64 count) const;

  qint64 Records() const { return m_records; }
  qint64 Entries() const { return m_entries; }
  qint64 XmlTags() const { return m_xmlTags; }
  qint64 Elements() const { return m_elements; }
  qint64 GroupHeads() const { return m_heads; }
  const TReadLimits& Limits() const { return m_limits; }

 private:
  TReadLimits m_limits;
  qint64 m_bytes = 0;
  qint64 m_records = 0;
  qint64 m_entries = 0;
  qint64 m_xmlTags = 0;
  qint64 m_elements = 0;
  qint64 m_heads = 0;
  QSet<QString> m_symbols;
};
