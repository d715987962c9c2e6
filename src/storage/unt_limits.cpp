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
  if (m_records >= m_limits.Records) ThrowLimitExceeded(QStringLiteral("записей в файле"), m_limits.Records);
  ++m_records;
}

void TReadBudget::TakeEntries(qint64 n) {
  if (n > m_limits.Entries - m_entries)
    ThrowLimitExceeded(QStringLiteral("элементов во всех записях файла"), m_limits.Entries);
  m_entries += n;
}

void TReadBudget::TakeXmlTags(qint64 n) {
  if (n > m_limits.XmlTags - m_xmlTags) ThrowLimitExceeded(QStringLiteral("тегов XML в файле"), m_limits.XmlTags);
  m_xmlTags += n;
}

void CheckRecordEntries(qint64 count, qint64 limit) {
  if (count > limit) ThrowLimitExceeded(QStringLiteral("элементов в одной записи"), limit);
}

void CheckStuffComponents(qint64 count, qint64 limit) {
  if (count > limit) ThrowLimitExceeded(QStringLiteral("компонентов в одном растворе"), limit);
}

void CheckElementCount(qint64 count, qint64 limit) {
  if (count > limit) ThrowLimitExceeded(QStringLiteral("символов элементов"), limit);
}

void CheckGroupCells(qint64 rows, qint64 groups, const QString& table, qint64 limit) {
  // Both factors are below 2^31: the product cannot overflow.
  if (rows * groups > limit)
    ThrowLimitExceeded(QStringLiteral("ячеек групп элементов в таблице %1").arg(table), limit,
                       QStringLiteral("строк: %1, групп: %2").arg(FormatCount(rows), FormatCount(groups)));
}
