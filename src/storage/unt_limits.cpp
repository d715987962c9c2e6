#include "storage/unt_limits.h"

QString FormatCount(qint64 n) {
  const QString digits = QString::number(n < 0 ? -n : n);
  QString out;
  for (qsizetype i = 0; i < digits.size(); ++i) {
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

void TReadBudget::TakeRecord() {
  if (m_records >= kMaxReadRecords) ThrowLimitExceeded(QStringLiteral("записей в файле"), kMaxReadRecords);
  ++m_records;
}

void TReadBudget::TakeEntries(qint64 n) {
  if (n > kMaxReadEntries - m_entries)
    ThrowLimitExceeded(QStringLiteral("элементов во всех записях файла"), kMaxReadEntries);
  m_entries += n;
}

void TReadBudget::TakeXmlTags(qint64 n) {
  if (n > kMaxXmlTags - m_xmlTags) ThrowLimitExceeded(QStringLiteral("тегов XML в файле"), kMaxXmlTags);
  m_xmlTags += n;
}

void CheckRecordEntries(qint64 count) {
  if (count > kMaxRecordEntries) ThrowLimitExceeded(QStringLiteral("элементов в одной записи"), kMaxRecordEntries);
}

void CheckStuffComponents(qint64 count) {
  if (count > kMaxRecordEntries)
    ThrowLimitExceeded(QStringLiteral("компонентов в одном растворе"), kMaxRecordEntries);
}

void CheckElementCount(qint64 count) {
  if (count > kMaxElements) ThrowLimitExceeded(QStringLiteral("символов элементов"), kMaxElements);
}

void CheckGroupCells(qint64 rows, qint64 groups, const QString& table) {
  // Both factors are below 2^31: the product cannot overflow.
  if (rows * groups > kMaxGroupCells)
    ThrowLimitExceeded(QStringLiteral("ячеек групп элементов в таблице %1").arg(table), kMaxGroupCells,
                       QStringLiteral("строк: %1, групп: %2").arg(FormatCount(rows), FormatCount(groups)));
}
