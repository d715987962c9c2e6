/*
 * Formats the limit messages and keeps TReadBudget's running counts. Each Take method checks
 * before it adds, so no count passes its limit and a throw leaves the counts as they were. Symbols
 * already seen are tracked so that a repeated symbol costs nothing.
 */
#include "storage/unt_limits.h"

#include "model/unt_types_consts.h"

QString FormatCount(qint64 n) {
  const QString digits = QString::number(n < 0 ? -n : n);
  QString out;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // A space goes before each digit that starts a group of three counted from the right: 1234567
    // gives "1 234 567", and -1000 gives "-1 000".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += u' ';
    out += digits[i];
  }
  return n < 0 ? u'-' + out : out;
}

QString LimitText(const QString& what, qint64 limit, const QString& detail) {
  QString text = QStringLiteral("Превышен предел программы: %1 больше %2").arg(what, FormatCount(limit));
  if (!detail.isEmpty()) text += QStringLiteral(" (%1)").arg(detail);
  return text + u'.';
}

void ThrowLimitExceeded(const QString& what, qint64 limit, const QString& detail) {
  throw ELimitExceeded(LimitText(what, limit, detail));
}

void TReadBudget::TakeMemberBytes(qint64 size) {
  CheckMemberBytes(size, true);
  m_bytes += size;
}

void TReadBudget::CheckMemberBytes(qint64 size, bool whole) const {
  if (size > m_limits.MemberSize)
    ThrowLimitExceeded(QStringLiteral("байт в одном элементе архива"), m_limits.MemberSize,
                       whole ? QStringLiteral("в нём байт: %1").arg(FormatCount(size)) : QString());
  // Compared against what is left, so the sum is formed only for the message; with `whole` false
  // the count is partial, and no detail is given.
  if (size > m_limits.ArchiveSize - m_bytes)
    ThrowLimitExceeded(QStringLiteral("байт во всех элементах архива"), m_limits.ArchiveSize,
                       whole ? QStringLiteral("с ним байт: %1").arg(FormatCount(m_bytes + size)) : QString());
}

void TReadBudget::TakeXmlTags(qint64 n) {
  // n is checked against the remaining allowance, so one large member is refused as a whole.
  if (n > m_limits.XmlTags - m_xmlTags) ThrowLimitExceeded(QStringLiteral("тегов XML в файле"), m_limits.XmlTags);
  m_xmlTags += n;
}

void TReadBudget::TakeRecord() {
  // Refuses when the count already stands at the limit: with Records 2, the third record throws.
  if (m_records >= m_limits.Records) ThrowLimitExceeded(QStringLiteral("записей в файле"), m_limits.Records);
  ++m_records;
}

void TReadBudget::TakeEntry(qint64 inRecord) {
  // The per-record check comes first, so a record too long is reported as such even when the file
  // total is also spent.
  if (inRecord > m_limits.RecordEntries)
    ThrowLimitExceeded(QStringLiteral("элементов в одной записи"), m_limits.RecordEntries);
  if (m_entries >= m_limits.Entries)
    ThrowLimitExceeded(QStringLiteral("элементов во всех записях файла"), m_limits.Entries);
  ++m_entries;
}

void TReadBudget::TakeCopy(qint64 inSolution) {
  if (inSolution > m_limits.RecordEntries)
    ThrowLimitExceeded(QStringLiteral("компонентов в одном растворе"), m_limits.RecordEntries);
  // The per-solution check comes first; a copy then counts toward the file's records.
  TakeRecord();
}

namespace {

[[noreturn]] void ThrowElementCount(qint64 limit) { ThrowLimitExceeded(QStringLiteral("символов элементов"), limit); }

}  // namespace

void TReadBudget::TakeElementRow(const QString& symbol, bool head) {
  // Every row counts, even one repeating a symbol, while the set keeps each symbol once so
  // TakeSymbol skips it.
  if (m_elements >= m_limits.Elements) ThrowElementCount(m_limits.Elements);
  ++m_elements;
  m_heads += head;
  m_symbols.insert(symbol);
}

void TReadBudget::TakeSymbol(const QString& symbol) {
  // A symbol already known costs nothing.
  if (m_symbols.contains(symbol)) return;
  if (m_elements >= m_limits.Elements) ThrowElementCount(m_limits.Elements);
  ++m_elements;
  m_heads += DeriveElementGroup(symbol) == symbol;
  m_symbols.insert(symbol);
}

void TReadBudget::CheckGroupCells(qint64 rows, const QString& table) const {
  // Both factors are below 2^31: the product cannot overflow.
  if (rows * m_heads > m_limits.GroupCells)
    ThrowLimitExceeded(QStringLiteral("ячеек групп элементов в таблице %1").arg(table), m_limits.GroupCells,
                       QStringLiteral("строк: %1, групп: %2").arg(FormatCount(rows), FormatCount(m_heads)));
}

void TReadBudget::CheckBrandCount(qint64 count) const {
  const qint64 limit = m_limits.Records + 2;
  if (count > limit) ThrowLimitExceeded(QStringLiteral("записей в фильтре брендов"), limit);
}
