/*
 * Checks a database about to be saved against its reader's limits by replaying the reader's counts
 * in the reader's order. TSaveCount charges each member first with its bytes and XML tags as
 * written, then with its records and entries, into one TReadBudget plus its own byte total. The
 * element table's symbols are gathered first, so entries add only the symbols the table lacks. The
 * group heads those symbols add are known only at the end, which is why the group-cell checks of
 * waters and systems run last without charging bytes again. A limit met throws ELimitExceeded,
 * rewrapped to name the table and member.
 */
#include "storage/unt_database_limits.h"

#include <QSet>

#include <algorithm>

#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "storage/unt_brandfilter.h"

namespace {

// The table each member holds, as the messages name it.
QString TableName(const char* member) {
  // Any member not matched below falls through to the brand filter's name.
  const QString m = QString::fromLatin1(member);
  if (m == QLatin1String(DatabaseMember::Elements)) return QStringLiteral("Элементы");
  if (m == QLatin1String(DatabaseMember::Components)) return QStringLiteral("Компоненты");
  if (m == QLatin1String(DatabaseMember::Waters)) return QStringLiteral("Воды");
  if (m == QLatin1String(DatabaseMember::Systems)) return QStringLiteral("Системы питания");
  if (m == QLatin1String(DatabaseMember::Stuffs)) return QStringLiteral("Растворы");
  if (m == QLatin1String(DatabaseMember::Overdose)) return QStringLiteral("Передозировка");
  return QStringLiteral("Фильтр брендов");
}

// Counts a database as its reader would meet it.
class TSaveCount {
 public:
  // Holds a reference to the save, so the save's tables and members must outlive the count; the
  // budget starts at zero with `limits`.
  TSaveCount(const TDatabaseToSave& save, const TReadLimits& limits) : m_save(save), m_budget(limits) {}

  // Elements must run first so m_symbols holds the table's symbols before records look theirs up;
  // the byte total grows member by member as the reader's would.
  void Run() {
    Member(DatabaseMember::Elements, [this] { Elements(); });
    Member(DatabaseMember::Components, [this] { Records(m_save.Components); });
    Member(DatabaseMember::Waters, [this] { Records(m_save.Waters); });
    Member(DatabaseMember::Stuffs, [this] { Stuffs(); });
    Member(DatabaseMember::Systems, [this] { Records(m_save.Systems); });
    Member(DatabaseMember::Overdose, [this] { Entries(m_save.Overdose); });
    Member(DatabaseMember::BrandFilter, [this] {
      // With the default 100000 records, the brand filter may hold 100002 entries.
      const qint64 limit = Limits().Records + 2;  // the two pseudo-brands and a brand per record
      if (m_save.BrandCount > limit) ThrowLimitExceeded(kBrandCountLimitWhat, limit);
    });
    // The loaded element table heads the group columns of waters and systems.
    const qint64 heads = CountGroupHeads(m_save.Elements) + m_addedHeads;
    // read is false because these members' bytes were already charged above, and a second pass
    // would count them twice.
    Member(DatabaseMember::Waters, [&] {
      CheckGroupCells(RecordRows<TZVSoilComponent>(m_save.Waters), heads, QStringLiteral("вод"), Limits().GroupCells);
    }, false);
    Member(DatabaseMember::Systems, [&] {
      CheckGroupCells(RecordRows<TZVSoilComponent>(m_save.Systems), heads, QStringLiteral("систем питания"),
                      Limits().GroupCells);
    }, false);
  }

 private:
  const TReadLimits& Limits() const { return m_budget.Limits(); }

  // The member's bytes (extracted first), its tags (checked before it is
  // parsed), then its records; a limit met names the member's table.
  template <class Records>
  void Member(const char* member, Records&& records, bool read = true) {
    try {
      if (read) Bytes(member);
      records();
    } catch (const ELimitExceeded& e) {
      // The inner text, already in LimitText form, follows the table prefix unchanged.
      throw ELimitExceeded(
          QStringLiteral("Таблица \"%1\" (%2): %3").arg(TableName(member), QString::fromLatin1(member), e.text()));
    }
  }

  void Bytes(const char* member) {
    const QString name = QString::fromLatin1(member);
    const auto it = std::find_if(m_save.Members.begin(), m_save.Members.end(),
                                 [&](const auto& m) { return m.first == name; });
    // A member the save did not build charges nothing and raises no error.
    if (it == m_save.Members.end()) return;
    const qint64 size = it->second.size();
    const QString written = QStringLiteral("будет записано байт: %1").arg(FormatCount(size));
    if (size > Limits().MemberSize)
      ThrowLimitExceeded(QStringLiteral("байт в одном элементе архива"), Limits().MemberSize, written);
    // Compared against what is left of the archive limit, so m_taken + size is summed only for the
    // message; with a 64 MiB limit, 60 MiB taken and a 5 MiB member, 5 > 4 throws and the text
    // reports 65 MiB.
    if (size > Limits().ArchiveSize - m_taken)
      ThrowLimitExceeded(QStringLiteral("байт во всех элементах архива"), Limits().ArchiveSize,
                         QStringLiteral("будет записано байт: %1").arg(FormatCount(m_taken + size)));
    m_taken += size;
    // Every "<" the writers put down opens a start or an end tag: values
    // carry it as "&lt;".
    if (name.endsWith(QLatin1String(".xml"))) m_budget.TakeXmlTags(it->second.count('<'));
  }

  template <class T>
  static qint64 RecordRows(const TGridModel& table) {
    // Only rows whose column 1 holds a T object count; the bool adds 0 for the others.
    qint64 n = 0;
    for (int row = 0; row < table.RowCount(); ++row) n += table.CellObjectAs<T>(1, row) != nullptr;
    return n;
  }

  void Elements() {
    const TGridModel& t = m_save.Elements;
    // The row count is checked before symbols are gathered; a repeated symbol counts as a row here
    // but sits once in m_symbols.
    CheckElementCount(RecordRows<TZVElement>(t), Limits().Elements);
    for (int row = 0; row < t.RowCount(); ++row)
      if (const auto e = t.CellObjectAs<TZVElement>(ElementsCol::Group, row)) m_symbols.insert(e->EName);
  }

  // A record's entries: each counted, and a symbol the element table lacks
  // added to it, as the reader's look-up does.
  void Entries(const AZVElement& entries, bool lookUp = false) {
    qint64 n = 0;
    for (const TZVElementPtr& e : entries) {
      if (!e) continue;
      // n counts only non-null entries, each checked as it is reached, so the throw comes at the
      // first entry past the limit.
      CheckRecordEntries(++n, Limits().RecordEntries);
      if (lookUp && !m_symbols.contains(e->EName)) {
        m_symbols.insert(e->EName);
        CheckElementCount(m_symbols.size(), Limits().Elements);
        // A new symbol whose derived group is itself heads a group and so adds a group column to
        // waters and systems.
        if (DeriveElementGroup(e->EName) == e->EName) ++m_addedHeads;
      }
    }
    // The file's entry total is charged once per record, with its non-null count.
    m_budget.TakeEntries(n);
  }

  void Records(const TGridModel& table) {
    for (int row = 0; row < table.RowCount(); ++row) {
      const auto r = table.CellObjectAs<TZVSoilComponent>(1, row);
      if (!r) continue;
      // The record is charged before its entries, as the reader meets it.
      m_budget.TakeRecord();
      Entries(r->SElements, true);
    }
  }

  void Stuffs() {
    const TGridModel& t = m_save.Stuffs;
    for (int row = 0; row < t.RowCount(); ++row) {
      const auto s = t.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
      if (!s) continue;
      m_budget.TakeRecord();
      // Counts the solution's non-null component copies; each copy is also charged as a record of
      // the file.
      qint64 copies = 0;
      for (const TZVSoilComponentPtr& c : s->SComponents) {
        if (!c) continue;
        CheckStuffComponents(++copies, Limits().RecordEntries);
        m_budget.TakeRecord();
        Entries(c->SElements, true);
      }
    }
  }

  const TDatabaseToSave& m_save;
  TReadBudget m_budget;
  // Bytes of the members charged so far, against ArchiveSize.
  qint64 m_taken = 0;
  QSet<QString> m_symbols;
  // Heads added by looked-up symbols, on top of those the element table holds.
  qint64 m_addedHeads = 0;
};

}  // namespace

void CheckDatabaseWithinLimits(const TDatabaseToSave& save, const TReadLimits& limits) {
  // Each call counts from zero on a fresh TSaveCount.
  TSaveCount(save, limits).Run();
}
