// The imports: a database XML file of one record kind merged into its table,
// and the calculator page's fertiliser list merged into the components.
//
// A file is read whole into tables of its own by the archive's member
// readers before anything is merged, so a file that fails changes nothing.
// The merge then goes through the records in file order; each finds its row
// through an index over the key rule built once per import.
#include "document/unt_import.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>

#include "document/document.h"
#include "document/unt_components.h"
#include "document/unt_elements.h"
#include "document/unt_stuffs.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "grid/unt_find.h"
#include "model/UnitFloatDecimals.h"
#include "model/prompter.h"
#include "model/unt_strings.h"
#include "model/unt_types_consts.h"
#include "net/unt_net_config.h"
#include "net/unt_webimport.h"
#include "storage/unt_brandfilter.h"
#include "storage/unt_database.h"
#include "storage/unt_limits.h"
#include "storage/unt_xml_readers.h"
#include "storage/unt_xml_writers.h"

int AskMergeMode(IPrompter& prompter) {
  const int mode = prompter.ChooseMergeMode(kMergeModeQuestion);
  return mode >= mmOverwrite && mode <= mmOverwriteExceptFavourites ? mode : mmNone;
}

namespace {

QString ImportFailureText(const QString& fileName, const QString& why) {
  return QStringLiteral("Не удалось импортировать файл \"%1\":\n%2\n\nНичего не импортировано.").arg(fileName, why);
}

// The file's bytes, with the size limit of an archive member.
QByteArray ReadImportFile(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) throw ECommandError(ImportFailureText(fileName, QStringLiteral("файл не найден.")));
  if (!info.isFile()) throw ECommandError(ImportFailureText(fileName, QStringLiteral("это не файл.")));
  const QString tooLarge =
      QStringLiteral("файл больше допустимых %1 МБ.").arg(kMaxDatabaseMemberSize / (1024 * 1024));
  if (info.size() > kMaxDatabaseMemberSize) throw ECommandError(ImportFailureText(fileName, tooLarge));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw ECommandError(ImportFailureText(fileName, file.errorString()));
  // What the file holds and one byte more; a file that grew since its size
  // was taken is read on, within the cap.
  const qint64 size = qMin(file.size(), kMaxDatabaseMemberSize);
  QByteArray data = file.read(size + 1);
  while (data.size() > size && data.size() <= kMaxDatabaseMemberSize && file.error() == QFileDevice::NoError) {
    const QByteArray more = file.read(qMin(kMaxDatabaseMemberSize + 1 - data.size(), qint64(1) << 20));
    if (more.isEmpty()) break;
    data += more;
  }
  if (file.error() != QFileDevice::NoError) throw ECommandError(ImportFailureText(fileName, file.errorString()));
  if (data.size() > kMaxDatabaseMemberSize) throw ECommandError(ImportFailureText(fileName, tooLarge));
  return data;
}

// Reads the whole file with `read`; whatever the reader raises becomes one
// error naming the file.
template <class Read>
void ReadWholeFile(const QString& fileName, Read&& read) {
  const QByteArray data = ReadImportFile(fileName);
  try {
    read(data);
  } catch (const ECommandError& e) {
    throw ECommandError(ImportFailureText(fileName, e.text()));
  } catch (const ENumberConvertError&) {
    throw;  // the caller knows the record
  } catch (...) {
    throw ECommandError(ImportFailureText(fileName, ExceptionText(std::current_exception())));
  }
}

// While a file is read nothing is resolved: the element table changes only
// once the whole file has been read, in the merge.
TZVElementPtr NoLookup(const QString&) { return nullptr; }

// The element of a symbol through GetElementByName, which adds a symbol the
// element table lacks, remembered for the rest of one import: while records
// are merged the element table only grows, so the first row of a symbol
// stays the same.
class TElementResolver {
 public:
  explicit TElementResolver(TDocument& d) : m_d(d) {}
  // The entry takes the group and the factor of its symbol's element.
  void Resolve(TZVElement& e) {
    auto it = m_known.constFind(e.EName);
    if (it == m_known.cend()) it = m_known.insert(e.EName, m_d.GetElementByName(e.EName));
    e.EFactor = (*it)->EFactor;
    e.EGroup = (*it)->EGroup;
  }
  void Resolve(const AZVElement& entries) {
    for (const TZVElementPtr& e : entries) Resolve(*e);
  }

 private:
  TDocument& m_d;
  QHash<QString, TZVElementPtr> m_known;
};

// ---------------------------------------------------------------- limits

// The start of the reason an import past a limit gives, before the limit's
// own text.
const QString kFileDoesNotFit = QStringLiteral("Файл не помещается в открытую базу данных. ");
const QString kListDoesNotFit = QStringLiteral("Список удобрений не помещается в открытую базу данных. ");

// Each record of a record table (the record in column 1) that holds element
// entries of its own: a component, water or system, and the component
// copies of a solution, after `onStuff` for the solution itself.
template <class OnRecord, class OnStuff>
void ForEachRecord(const TGridModel& table, OnRecord&& onRecord, OnStuff&& onStuff) {
  for (int row = 0; row < table.RowCount(); ++row) {
    const TObjectRef record = table.CellObject(1, row);
    if (const auto c = std::dynamic_pointer_cast<TZVSoilComponent>(record)) {
      onRecord(*c);
    } else if (const auto s = std::dynamic_pointer_cast<TZVStuff>(record)) {
      onStuff(*s);
      for (const TZVSoilComponentPtr& copy : s->SComponents)
        if (copy) onRecord(*copy);
    }
  }
}

qint64 CountEntries(const AZVElement& entries) {
  return std::count_if(entries.begin(), entries.end(), [](const TZVElementPtr& e) { return e != nullptr; });
}

// ---------------------------------------------------------------- texts read

// A text read from a file or a page, kept as the writer will save it: what
// is in memory is what the next open reads back.
void KeepWritable(QString& text) { text = XmlWritableText(text); }

void CleanReadEntry(TZVElement& e) {
  KeepWritable(e.EName);
  KeepWritable(e.EDesc);
  KeepWritable(e.EGroup);
  KeepWritable(e.EValue);
}

void CleanReadRecord(TZVSoilComponent& c) {
  KeepWritable(c.SName);
  KeepWritable(c.SBreeder);
  KeepWritable(c.SValue);
  for (const TZVElementPtr& e : c.SElements)
    if (e) CleanReadEntry(*e);
}

// A record read from a file: its texts cleaned, and its element values and
// dose in the program's number format when written with a full stop.
void PrepareFileRecord(TZVSoilComponent& c) {
  CleanReadRecord(c);
  DecimalPointsToSeparator(c.SValue);
  for (const TZVElementPtr& e : c.SElements)
    if (e) DecimalPointsToSeparator(e->EValue);
}

// Every record of a table read from a file (the record in column 1): a
// component, water or system, or a solution with its components.
void PrepareFileRecords(const TGridModel& read) {
  for (int row = 0; row < read.RowCount(); ++row) {
    const TObjectRef record = read.CellObject(1, row);
    if (const auto c = std::dynamic_pointer_cast<TZVSoilComponent>(record)) {
      PrepareFileRecord(*c);
    } else if (const auto s = std::dynamic_pointer_cast<TZVStuff>(record)) {
      KeepWritable(s->SName);
      KeepWritable(s->SType);
      for (const TZVSoilComponentPtr& c : s->SComponents)
        if (c) PrepareFileRecord(*c);
    }
  }
}

// ---------------------------------------------------------------- elements import

// What the factor refresh after an elements import adds to the element
// table: each symbol a component names that no row spells exactly once the
// import has appended `appended` (RefreshComponentElementFactors adds it
// through GetElementByName). Counted before the import changes anything.
QStringList RefreshAdditions(const TDocument& d, const QStringList& appended) {
  QSet<QString> spelled;
  spelled.reserve(d.nxtgrdElements.RowCount() + appended.size());
  for (int row = 0; row < d.nxtgrdElements.RowCount(); ++row)
    if (d.nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row))
      spelled.insert(d.nxtgrdElements.CellText(ElementsCol::Name, row));
  for (const QString& symbol : appended) spelled.insert(symbol);
  QStringList added;
  for (int row = 0; row < d.nxtgrdComponents.RowCount(); ++row) {
    const auto c = d.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
    if (!c) continue;
    for (const TZVElementPtr& e : c->SElements) {
      if (!e || spelled.contains(e->EName)) continue;
      spelled.insert(e->EName);
      added << e->EName;
    }
  }
  return added;
}

// The group a replaced element row takes from an elements file, spelled as
// the element table spells the symbol of that group's head: the file's
// spelling can differ from it in the case of its Latin letters only (the
// key rule), and a group must equal its head's symbol exactly for the head
// to lead it ("n" would leave N heading nothing).
class TGroupSpelling {
 public:
  explicit TGroupSpelling(const TGridModel& elements) {
    for (int row = 0; row < elements.RowCount(); ++row) {
      const QString symbol = elements.CellText(ElementsCol::Name, row);
      const QString key = LowerLatin(symbol);
      if (!m_symbols.contains(key)) m_symbols.insert(key, symbol);
    }
  }
  QString operator()(const QString& group, const TZVElement& kept) const {
    if (SameKey(group, kept.EName)) return kept.EName;
    return m_symbols.value(LowerLatin(group), group);
  }

 private:
  QHash<QString, QString> m_symbols;  // by LowerLatin
};

// Whether an existing row gives way to the imported record. Rows with a
// favourite mark keep it against mode 3 unless the mark is exactly "normal".
bool Replaces(int mode, int favouriteImage) {
  return mode == mmOverwrite || (mode == mmOverwriteExceptFavourites && favouriteImage == kNormalImage);
}
// Elements and solutions have no favourite mark.
bool Replaces(int mode) { return mode == mmOverwrite || mode == mmOverwriteExceptFavourites; }

// A text of an imported record past kMaxImportedTextLength.
class ETextTooLong : public ECommandError {
 public:
  using ECommandError::ECommandError;
};

// The texts an import takes from a file or the page are no longer than
// kMaxImportedTextLength; `what` names the record in the message.
class TTextCheck {
 public:
  explicit TTextCheck(std::function<QString()> what) : m_what(std::move(what)) {}
  const TTextCheck& operator()(const QString& text, const char* field) const {
    if (text.size() > kMaxImportedTextLength)
      throw ETextTooLong(QStringLiteral("%1: значение \"%2\" длиннее %3 знаков")
                              .arg(m_what(), QString::fromLatin1(field), FormatCount(kMaxImportedTextLength)));
    return *this;
  }
  void Entries(const AZVElement& entries) const {
    for (const TZVElementPtr& e : entries)
      if (e) (*this)(e->EName, "Name")(e->EValue, "Value");
  }

 private:
  std::function<QString()> m_what;
};

// The name of a record in a message, cut short.
QString ShortName(const QString& name) {
  constexpr qsizetype kShown = 40;
  return name.size() > kShown ? name.left(kShown) + QStringLiteral("…") : name;
}
QString RecordWhat(int index, const QString& name) {
  return QStringLiteral("запись %1 (\"%2\")").arg(index + 1).arg(ShortName(name));
}

// Every text of the records read from a file (the records in column 1).
void CheckFileTexts(const TGridModel& read) {
  for (int row = 0; row < read.RowCount(); ++row) {
    const TObjectRef record = read.CellObject(1, row);
    if (const auto c = std::dynamic_pointer_cast<TZVSoilComponent>(record)) {
      const TTextCheck check([&] { return RecordWhat(row, c->SName); });
      check(c->SName, "Name")(c->SBreeder, "Breeder").Entries(c->SElements);
    } else if (const auto s = std::dynamic_pointer_cast<TZVStuff>(record)) {
      const TTextCheck check([&] { return RecordWhat(row, s->SName); });
      check(s->SName, "Name")(s->SType, "Type");
      for (const TZVSoilComponentPtr& copy : s->SComponents)
        if (copy) check(copy->SName, "Name")(copy->SBreeder, "Breeder")(copy->SValue, "Value").Entries(copy->SElements);
    } else if (const auto e = std::dynamic_pointer_cast<TZVElement>(record)) {
      const TTextCheck check([&] { return RecordWhat(row, e->EName); });
      check(e->EName, "Name")(e->EDesc, "Desc")(e->EGroup, "Group");
    }
  }
}

// What the open database would hold after an import, counted before
// anything is merged: the merge is played on counts, record by record as
// it will run, so that only what it adds counts (a record that replaces a
// row counts what it brings less what the row held): records, element
// entries, the symbols the import adds to the element table with the group
// heads they make, the rows added to the waters and systems, and the bytes
// each archive member and the brand filter will take as the writers write
// them. The open database must stay within what a database file may hold
// (TDocument::ReadLimits): what the program saves, it must open again.
// Check() throws ELimitExceeded past a limit.
class TImportTally {
 public:
  explicit TImportTally(TDocument& d)
      : m_d(d),
        m_limits(d.ReadLimits),
        m_known(d.nxtgrdElements),
        m_components(d.nxtgrdComponents, ComponentKey),
        m_waters(d.NextGridWater, NameKey),
        m_systems(d.nxtgrdSystems, NameKey),
        m_stuffs(d.nxtgrdStuffs, StuffKey) {
    for (const TGridModel* table : {&d.nxtgrdComponents, &d.NextGridWater, &d.nxtgrdSystems, &d.nxtgrdStuffs})
      ForEachRecord(*table, [this](const TZVSoilComponent& c) {
        ++m_records;
        m_entries += CountEntries(c.SElements);
      }, [this](const TZVStuff&) { ++m_records; });
    if (d.ElementsOverdose) m_entries += CountEntries(d.ElementsOverdose->SElements);
    m_bytes[kElements] = ElementsXmlSize(d.nxtgrdElements);
    m_bytes[kComponents] = ComponentsXmlSize(d.nxtgrdComponents);
    m_bytes[kWaters] = WatersXmlSize(d.NextGridWater);
    m_bytes[kSystems] = SystemsXmlSize(d.nxtgrdSystems);
    m_bytes[kStuffs] = StuffsXmlSize(d.nxtgrdStuffs);
    m_bytes[kOverdose] = d.ElementsOverdose ? OverdoseXmlSize(d.ElementsOverdose->SElements) : 0;
    m_bytes[kBrandFilter] = SaveBrandsToBytes(d.Brands).size();
    for (const TBrand& b : d.Brands) m_brands.insert(b.Name);
  }

  // A symbol an entry names, counted once when the element table lacks it:
  // a row of its own, and a group head (with an overdose entry) when the
  // group derived from it is itself.
  void NoteSymbol(const QString& symbol) {
    if (m_added.contains(symbol) || m_known.Find(symbol)) return;
    m_added.insert(symbol);
    TZVElement e;
    e.EName = symbol;
    e.EGroup = DeriveElementGroup(symbol);
    m_bytes[kElements] += ElementXmlSize(e);
    if (e.EGroup == symbol) NoteGroupHead(symbol);
  }
  // A new group head: a column of the waters and systems, and an entry of
  // the overdose list.
  void NoteGroupHead(const QString& symbol) {
    ++m_newHeads;
    ++m_entries;
    m_bytes[kOverdose] += kOverdoseEntryBytes + XmlAttributeSize(symbol);
  }
  // The rows an elements file appends to the element table, and the bytes
  // its rows add to elements.xml (a replaced row: what it grows by).
  void NoteElementRows(qint64 rows, qint64 bytes) {
    m_elementRows += rows;
    m_bytes[kElements] += bytes;
  }
  void NoteSymbols(const AZVElement& entries) {
    for (const TZVElementPtr& e : entries)
      if (e) NoteSymbol(e->EName);
  }
  void NoteSymbols(const TGridModel& read) {
    ForEachRecord(read, [this](const TZVSoilComponent& c) { NoteSymbols(c.SElements); }, [](const TZVStuff&) {});
  }

  // A component merged into the component table: from a components file,
  // the page, or a solution of a solutions file (its record updated in
  // place: the same counts).
  void MergeComponent(const TZVSoilComponentPtr& c, int mode) {
    const qint64 entries = CountEntries(c->SElements);
    CheckRecordEntries(entries, m_limits.RecordEntries);
    qint64 added = 0;
    TRow* row = Merge(m_componentRows, ComponentKey(*c), 1, entries, ComponentXmlSize(*c), mode, [&](TRow& r) {
      const int at = m_components.Find(*c);
      if (at < 0) return;
      const auto rec = m_d.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, at);
      r.Exists = true;
      r.Favourite = m_d.nxtgrdComponents.CellInt(ComponentsCol::Favourite, at);
      r.Entries = rec ? CountEntries(rec->SElements) : 0;
      r.Bytes = rec ? ComponentXmlSize(*rec) : 0;
    }, kComponents, added);
    if (!row) return;
    if (added) NoteBrand(c->SBreeder);
    row->Record = c;
  }

  // A water or a system merged into its table.
  void MergeNamed(const TGridModel& table, const TZVSoilComponent& r, int mode) {
    const qint64 entries = CountEntries(r.SElements);
    CheckRecordEntries(entries, m_limits.RecordEntries);
    const bool waters = &table == &m_d.NextGridWater;
    auto bytesOf = [waters](const TZVSoilComponent& rec) { return waters ? WaterXmlSize(rec) : SystemXmlSize(rec); };
    Merge(waters ? m_waterRows : m_systemRows, NameKey(r), 1, entries, bytesOf(r), mode, [&](TRow& row) {
      const int at = (waters ? m_waters : m_systems).Find(r);
      if (at < 0) return;
      const auto rec = table.CellObjectAs<TZVSoilComponent>(1, at);
      row.Exists = true;
      row.Favourite = table.CellInt(waters ? WaterCol::Favourite : SystemsCol::Favourite, at);
      row.Entries = rec ? CountEntries(rec->SElements) : 0;
      row.Bytes = rec ? bytesOf(*rec) : 0;
    }, waters ? kWaters : kSystems, waters ? m_addedWaters : m_addedSystems);
  }

  // A solution merged into the solution table (its components apart, through
  // MergeComponent). Solutions have no favourite mark.
  void MergeStuff(const TZVStuff& s, int mode) {
    CheckStuffComponents(qint64(s.SComponents.size()), m_limits.RecordEntries);
    auto count = [this](const TZVStuff& stuff, qint64& records, qint64& entries) {
      records = 1;
      entries = 0;
      for (const TZVSoilComponentPtr& c : stuff.SComponents)
        if (c) {
          const qint64 n = CountEntries(c->SElements);
          CheckRecordEntries(n, m_limits.RecordEntries);
          entries += n;
          ++records;
        }
    };
    qint64 records = 0, entries = 0, addedRows = 0;
    count(s, records, entries);
    Merge(m_stuffRows, StuffKey(s), records, entries, StuffXmlSize(s), Replaces(mode) ? mmOverwrite : mmNewOnly,
          [&](TRow& row) {
            const int at = m_stuffs.Find(s);
            if (at < 0) return;
            const auto rec = m_d.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, at);
            row.Exists = true;
            if (rec) {
              count(*rec, row.Records, row.Entries);
              row.Bytes = StuffXmlSize(*rec);
            }
          },
          kStuffs, addedRows);
  }

  // The solutions' component copies take the elements of the component
  // rows of their keys, merged or not (SyncStuffComponentsWithDatabase
  // after a components or elements import or the page): a copy may differ
  // from its row before the import.
  void ResyncStuffCopies() {
    ForEachRecord(m_d.nxtgrdStuffs, [this](const TZVSoilComponent& copy) {
      TZVSoilComponentPtr row;
      const auto it = m_componentRows.constFind(ComponentKey(copy));
      if (it != m_componentRows.cend() && it->Record) {
        row = it->Record;
      } else {
        const int at = m_components.Find(copy);
        if (at >= 0) row = m_d.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, at);
      }
      if (!row) return;
      const AZVElement& now = row->SElements;
      m_entries += CountEntries(now) - CountEntries(copy.SElements);
      m_bytes[kStuffs] += StuffEntriesXmlSize(now) - StuffEntriesXmlSize(copy.SElements);
    }, [](const TZVStuff&) {});
  }

  void Check() const {
    if (m_records > m_limits.Records) ThrowLimitExceeded(QStringLiteral("записей в файле"), m_limits.Records);
    if (m_entries > m_limits.Entries)
      ThrowLimitExceeded(QStringLiteral("элементов во всех записях файла"), m_limits.Entries);
    CheckElementCount(qint64(m_d.nxtgrdElements.RowCount()) + m_elementRows + m_added.size(), m_limits.Elements);
    const qint64 groups = CountGroupHeads(m_d.nxtgrdElements) + m_newHeads;
    CheckGroupCells(m_d.NextGridWater.RowCount() + m_addedWaters, groups, QStringLiteral("вод"), m_limits.GroupCells);
    CheckGroupCells(m_d.nxtgrdSystems.RowCount() + m_addedSystems, groups, QStringLiteral("систем питания"),
                    m_limits.GroupCells);
    qint64 total = 0;
    for (int m = 0; m < kMembers; ++m) {
      // A member without records is written as one short root line.
      const qint64 bytes = m_bytes[m] + kRootSlack;
      if (bytes > m_limits.MemberSize)
        ThrowLimitExceeded(QStringLiteral("байт в одном элементе архива"), m_limits.MemberSize,
                           QStringLiteral("%1: %2").arg(QString::fromLatin1(kMemberNames[m]), FormatCount(bytes)));
      total += bytes;
    }
    if (total > m_limits.ArchiveSize)
      ThrowLimitExceeded(QStringLiteral("байт во всех элементах архива"), m_limits.ArchiveSize,
                         QStringLiteral("будет записано байт: %1").arg(FormatCount(total)));
  }

 private:
  enum { kElements, kComponents, kWaters, kSystems, kStuffs, kOverdose, kBrandFilter, kMembers };
  static constexpr const char* kMemberNames[kMembers] = {
      DatabaseMember::Elements, DatabaseMember::Components, DatabaseMember::Waters,     DatabaseMember::Systems,
      DatabaseMember::Stuffs,   DatabaseMember::Overdose,   DatabaseMember::BrandFilter};
  // "\t<Element Name=\"\" Value=\"100\"/>\r\n" around the symbol: the
  // overdose entry of a new group head, its value a whole percent.
  static constexpr qint64 kOverdoseEntryBytes = 40;
  static constexpr qint64 kRootSlack = 32;

  // A key of a table as the merge leaves it so far: whether a row holds it,
  // that row's favourite mark, and what its record counts.
  struct TRow {
    bool Exists = false;
    int Favourite = kNormalImage;
    qint64 Entries = 0;
    qint64 Bytes = 0;
    TZVSoilComponentPtr Record;  // the component merged last, for the copies' resync
    qint64 Records = 1;
  };
  using TRows = QHash<TFoldedKey, TRow>;

  // One record (`records` with a solution's copies) of `entries` entries
  // and `bytes` bytes merged by `mode` into the rows of `rows`; `existing`
  // fills in the table's row of the key when the key is new to the tally.
  // The row merged into, or null when the table's row stays.
  template <class Existing>
  TRow* Merge(TRows& rows, TFoldedKey key, qint64 records, qint64 entries, qint64 bytes, int mode,
              Existing&& existing, int member, qint64& addedRows) {
    auto it = rows.find(key);
    if (it == rows.end()) {
      TRow row;
      existing(row);
      it = rows.insert(std::move(key), row);
    }
    TRow& row = *it;
    if (row.Exists && !Replaces(mode, row.Favourite)) return nullptr;
    if (!row.Exists) {
      row = TRow{true, kNormalImage, 0, 0, nullptr, 0};
      ++addedRows;
    }
    m_records += records - row.Records;
    m_entries += entries - row.Entries;
    m_bytes[member] += bytes - row.Bytes;
    row.Records = records;
    row.Entries = entries;
    row.Bytes = bytes;
    return &row;
  }

  // A brand the brand filter does not list yet becomes one of its entries:
  // its UTF-16 name, a length of up to five bytes and four more.
  void NoteBrand(const QString& brand) {
    if (brand.isEmpty() || m_brands.contains(brand)) return;
    m_brands.insert(brand);
    m_bytes[kBrandFilter] += 2 * qint64(brand.size()) + 9;
  }

  TDocument& m_d;
  const TReadLimits m_limits;
  TElementIndex m_known;
  TComponentRowIndex m_components;
  TRowKeyIndex<TZVSoilComponent> m_waters, m_systems;
  TRowKeyIndex<TZVStuff> m_stuffs;
  TRows m_componentRows, m_waterRows, m_systemRows, m_stuffRows;
  qint64 m_records = 0, m_entries = 0;
  qint64 m_bytes[kMembers] = {};
  QSet<QString> m_added, m_brands;
  qint64 m_newHeads = 0, m_addedWaters = 0, m_addedSystems = 0, m_elementRows = 0;
};

// The tally of a file's records, whose table is `read`, merged by `mode`
// (`merge` plays the merge on it); past a limit the file is refused whole.
template <class Merge>
void CheckImportFits(TDocument& d, const QString& fileName, const TGridModel& read, Merge&& merge) {
  try {
    TImportTally tally(d);
    tally.NoteSymbols(read);
    merge(tally);
    tally.Check();
  } catch (const ELimitExceeded& e) {
    throw ECommandError(ImportFailureText(fileName, kFileDoesNotFit + e.text()));
  }
}

// A file whose records hold a text past kMaxImportedTextLength is refused
// whole, the record named.
void CheckImportTexts(const QString& fileName, const TGridModel& read) {
  try {
    CheckFileTexts(read);
  } catch (const ETextTooLong& e) {
    throw ECommandError(ImportFailureText(fileName, e.text() + u'.'));
  }
}

// The component table's copy of an imported component: name, brand and the
// elements' symbol, value, factor and group; no dose, no descriptions.
TZVSoilComponentPtr ImportedCopy(const TZVSoilComponent& c) {
  auto copy = std::make_shared<TZVSoilComponent>();
  copy->SName = c.SName;
  copy->SBreeder = c.SBreeder;
  copy->SElements.reserve(c.SElements.size());
  for (const TZVElementPtr& e : c.SElements) {
    auto ne = std::make_shared<TZVElement>();
    ne->EName = e->EName;
    ne->EFactor = e->EFactor;
    ne->EGroup = e->EGroup;
    ne->EValue = e->EValue;
    copy->SElements.push_back(std::move(ne));
  }
  return copy;
}

// The component merge; `record` makes the record a new or replaced row gets,
// called only then.
template <class MakeRecord>
quint16 MergeComponent(TDocument& d, const TZVSoilComponent& imported, int mode, TComponentRowIndex& index,
                       MakeRecord&& record) {
  TGridModel& g = d.nxtgrdComponents;
  const int row = index.Find(imported);
  if (row < 0) {
    const TZVSoilComponentPtr rec = record();
    index.Appended(AppendComponentRow(g, rec), *rec);
    return mrAdded;
  }
  if (!Replaces(mode, g.CellInt(ComponentsCol::Favourite, row))) return mrKept;
  // The row keeps its favourite mark, use check and dose.
  const TZVSoilComponentPtr rec = record();
  g.SetCellObject(ComponentsCol::Use, row, rec);
  WriteComponentRow(g, row, rec);
  return mrReplaced;
}

// The merge of a component that an import has just built and nothing else
// holds: the table takes the record itself, as it would take its copy.
quint16 MergeFreshComponent(TDocument& d, TZVSoilComponentPtr fresh, int mode, TComponentRowIndex& index) {
  return MergeComponent(d, *fresh, mode, index, [&fresh] {
    fresh->SValue.clear();
    for (const TZVElementPtr& e : fresh->SElements) e->EDesc.clear();
    return fresh;
  });
}

// A component of an imported solution: added as the component merge adds
// one, or an existing row's record updated in place (name, brand, elements)
// when the mode lets it; the row's cells follow.
void MergeSolutionComponent(TDocument& d, const TZVSoilComponent& c, int mode, TComponentRowIndex& index) {
  TGridModel& g = d.nxtgrdComponents;
  const int row = index.Find(c);
  if (row < 0) {
    d.MergeImportedComponent(c, mode, index);
    return;
  }
  if (!Replaces(mode, g.CellInt(ComponentsCol::Favourite, row))) return;
  const auto rec = g.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
  rec->SName = c.SName;
  rec->SBreeder = c.SBreeder;
  AZVElement elements;
  elements.reserve(c.SElements.size());
  for (const TZVElementPtr& e : c.SElements) elements.push_back(CopyElement(*e));
  rec->SElements = std::move(elements);
  WriteComponentRow(g, row, rec);
}

// Waters and systems: a record per name; the row holds the record read from
// the file, its name cell and the favourite image.
void MergeNamedRecords(TDocument& d, TGridModel& table, const TGridModel& read, int favouriteCol, int mode) {
  const TGridModel::TUpdateScope update(table);
  TRowKeyIndex<TZVSoilComponent> index(table, NameKey);
  TElementResolver elements(d);
  for (int i = 0; i < read.RowCount(); ++i) {
    const auto rec = read.CellObjectAs<TZVSoilComponent>(1, i);
    elements.Resolve(rec->SElements);
    int row = index.Find(*rec);
    if (row < 0) {
      row = table.AddRow();
      table.SetCellInt(favouriteCol, row, kNormalImage);
      index.Appended(row, *rec);
    } else if (!Replaces(mode, table.CellInt(favouriteCol, row))) {
      continue;
    }
    table.SetCellObject(1, row, rec);
    table.SetCellText(1, row, rec->SName);
  }
}

}  // namespace

// ---------------------------------------------------------------- file import

void TDocument::ImportFileCommand(IPrompter& prompter, const QString& fileName) {
  if (fileName.isEmpty()) return;
  const int mode = AskMergeMode(prompter);
  if (mode == mmNone) return;
  ImportDatabaseFile(fileName, mode);
}

void TDocument::ImportDatabaseFile(const QString& fileName, int mode) {
  QString root;
  ReadWholeFile(fileName, [&](const QByteArray& data) { root = LowerLatin(ReadXmlRootName(data)); });
  bool known = true;
  {
    // An element symbol added on the way rebuilds waters and systems once, here.
    const TDeferRebuild defer(*this);
    if (SameKey(root, kStuffsRoot)) {
      ImportStuffs(fileName, mode);
    } else if (SameKey(root, kComponentsRoot)) {
      ImportComponents(fileName, mode);
      SyncStuffComponentsWithDatabase();
    } else if (SameKey(root, kElementsRoot)) {
      // The limits shown survive the overdose list's refill below.
      StoreOverdoseLimits();
      ImportElements(fileName, mode);
      RefreshComponentElementFactors();
      SyncStuffComponentsWithDatabase();
      // New or changed group heads: the element-group columns and the
      // overdose list follow, as after an element edit.
      ReloadSystemsAndWaters();
      FillOverdoseInspector();
    } else if (SameKey(root, kSystemsRoot)) {
      ImportSystems(fileName, mode);
      FillSystemCombos();
      RebuildSystemGrid();
    } else if (SameKey(root, kWatersRoot)) {
      ImportWaters(fileName, mode);
      FillWaterCombos();
      RebuildWaterGrid();
    } else {
      known = false;
    }
  }
  StoreBrandChecks(JvCheckedComboBoxBreeders);
  FillBrandCombo(nxtgrdComponents, JvCheckedComboBoxBreeders, false);
  if (!known)
    throw ECommandNotice(
        QStringLiteral("Файл \"%1\" не содержит таблиц базы данных: ничего не импортировано.").arg(fileName));
}

void TDocument::ImportStuffs(const QString& fileName, int mode) {
  TGridModel read;
  SetupStuffsGrid(read);
  ReadWholeFile(fileName, [&](const QByteArray& data) {
    if (LowerLatin(ReadXmlRootName(data)) == kStuffsRoot) LoadStuffsFromXml(data, read, NoLookup);
  });
  PrepareFileRecords(read);
  CheckImportTexts(fileName, read);
  CheckImportFits(*this, fileName, read, [&](TImportTally& tally) {
    for (int i = 0; i < read.RowCount(); ++i) {
      const auto stuff = read.CellObjectAs<TZVStuff>(StuffsCol::Name, i);
      for (const TZVSoilComponentPtr& c : stuff->SComponents) tally.MergeComponent(c, mode);
      tally.MergeStuff(*stuff, mode);
    }
  });
  const TDeferRebuild defer(*this);
  const TGridModel::TUpdateScope updateComponents(nxtgrdComponents);
  const TGridModel::TUpdateScope updateStuffs(nxtgrdStuffs);
  TComponentRowIndex components(nxtgrdComponents, ComponentKey);
  TRowKeyIndex<TZVStuff> stuffs(nxtgrdStuffs, StuffKey);
  TElementResolver elements(*this);
  for (int i = 0; i < read.RowCount(); ++i) {
    const auto stuff = read.CellObjectAs<TZVStuff>(StuffsCol::Name, i);
    // Every component reaches the component table, whatever then becomes of its solution.
    for (const TZVSoilComponentPtr& c : stuff->SComponents) {
      elements.Resolve(c->SElements);
      MergeSolutionComponent(*this, *c, mode, components);
    }
    const int row = stuffs.Find(*stuff);
    if (row < 0) {
      stuffs.Appended(AppendStuffRow(nxtgrdStuffs, stuff, CountStuffElements(*stuff)), *stuff);
    } else if (Replaces(mode)) {
      WriteStuffRow(nxtgrdStuffs, row, stuff, CountStuffElements(*stuff));  // the row keeps its id
    }
  }
}

void TDocument::ImportComponents(const QString& fileName, int mode) {
  TGridModel read;
  SetupComponentsGrid(read);
  ReadWholeFile(fileName, [&](const QByteArray& data) { LoadComponentsFromXml(data, read, NoLookup); });
  PrepareFileRecords(read);
  CheckImportTexts(fileName, read);
  CheckImportFits(*this, fileName, read, [&](TImportTally& tally) {
    for (int i = 0; i < read.RowCount(); ++i)
      tally.MergeComponent(read.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, i), mode);
    tally.ResyncStuffCopies();  // ImportDatabaseFile resynchronises the solutions next
  });
  const TDeferRebuild defer(*this);
  const TGridModel::TUpdateScope update(nxtgrdComponents);
  TComponentRowIndex index(nxtgrdComponents, ComponentKey);
  TElementResolver elements(*this);
  for (int i = 0; i < read.RowCount(); ++i) {
    TZVSoilComponentPtr c = read.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, i);
    elements.Resolve(c->SElements);
    MergeFreshComponent(*this, std::move(c), mode, index);
  }
}

void TDocument::ImportElements(const QString& fileName, int mode) {
  TGridModel read;
  SetupElementsGrid(read);
  try {
    ReadWholeFile(fileName, [&](const QByteArray& data) { LoadElementsFromXml(data, read); });
  } catch (const ENumberConvertError& e) {
    // The reader stops at the record whose factor does not convert.
    throw ECommandError(ImportFailureText(
        fileName, QStringLiteral("в записи %1 значение \"Factor\" не является числом: \"%2\".")
                      .arg(read.RowCount() + 1)
                      .arg(e.text())));
  }
  for (int i = 0; i < read.RowCount(); ++i)
    if (const auto e = read.CellObjectAs<TZVElement>(ElementsCol::Group, i)) CleanReadEntry(*e);
  CheckImportTexts(fileName, read);
  TRowKeyIndex<TZVElement> index(nxtgrdElements, ElementKey);
  const TGroupSpelling groupOf(nxtgrdElements);
  // Everything the import and what follows it add is counted before the
  // first change: the rows appended and the bytes of the rows replaced, the
  // group heads they make (columns of the waters and systems, entries of the
  // overdose list), the symbols the factor refresh adds, and the solutions'
  // copies the resync rewrites.
  try {
    TImportTally tally(*this);
    QStringList appended;
    qint64 bytes = 0;
    for (int i = 0; i < read.RowCount(); ++i) {
      const auto e = read.CellObjectAs<TZVElement>(ElementsCol::Group, i);
      const int row = index.Find(*e);
      if (row < 0) {
        appended << e->EName;
        bytes += ElementXmlSize(*e);
        if (IsGroupHead(*e)) tally.NoteGroupHead(e->EName);
      } else if (Replaces(mode)) {
        // The row keeps its symbol; its group may come to be headed by it.
        const auto kept = nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
        if (!kept) continue;
        TZVElement after = *kept;
        after.EDesc = e->EDesc;
        after.EFactor = e->EFactor;
        after.EGroup = groupOf(e->EGroup, *kept);
        if (IsGroupHead(after) && !IsGroupHead(*kept)) tally.NoteGroupHead(after.EName);
        bytes += ElementXmlSize(after) - ElementXmlSize(*kept);
      }
    }
    tally.NoteElementRows(appended.size(), bytes);
    for (const QString& symbol : RefreshAdditions(*this, appended)) tally.NoteSymbol(symbol);
    tally.ResyncStuffCopies();
    tally.Check();
  } catch (const ELimitExceeded& e) {
    throw ECommandError(ImportFailureText(fileName, kFileDoesNotFit + e.text()));
  }
  const TGridModel::TUpdateScope update(nxtgrdElements);
  for (int i = 0; i < read.RowCount(); ++i) {
    const auto e = read.CellObjectAs<TZVElement>(ElementsCol::Group, i);
    int row = index.Find(*e);
    TZVElementPtr target;
    if (row < 0) {
      target = std::make_shared<TZVElement>();
      target->EName = e->EName;
      row = nxtgrdElements.AddRow();
      nxtgrdElements.SetCellObject(ElementsCol::Group, row, target);
      target->EGroup = e->EGroup;
    } else if (Replaces(mode)) {
      // Same key: the symbol keeps the table's spelling, the one every
      // entry naming it has, so that no entry loses its factor; the group
      // is spelled as its head's symbol, so that no group loses its head.
      target = nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
      if (!target) continue;
      target->EGroup = groupOf(e->EGroup, *target);
    } else {
      continue;
    }
    target->EDesc = e->EDesc;
    target->EFactor = e->EFactor;
    WriteElementRow(nxtgrdElements, row, *target);
    index.Appended(row, *target);
  }
}

void TDocument::ImportSystems(const QString& fileName, int mode) {
  TGridModel read, read2;
  SetupSystemsGrid(read);
  SetupSystems2Grid(read2);
  ReadWholeFile(fileName, [&](const QByteArray& data) { LoadSystemsFromXml(data, read, read2, NoLookup); });
  PrepareFileRecords(read);
  CheckImportTexts(fileName, read);
  CheckImportFits(*this, fileName, read, [&](TImportTally& tally) {
    for (int i = 0; i < read.RowCount(); ++i) tally.MergeNamed(nxtgrdSystems, *read.CellObjectAs<TZVSoilComponent>(1, i), mode);
  });
  const TDeferRebuild defer(*this);
  MergeNamedRecords(*this, nxtgrdSystems, read, SystemsCol::Favourite, mode);
}

void TDocument::ImportWaters(const QString& fileName, int mode) {
  TGridModel read;
  SetupWaterGrid(read);
  ReadWholeFile(fileName, [&](const QByteArray& data) { LoadWatersFromXml(data, read, NoLookup); });
  PrepareFileRecords(read);
  CheckImportTexts(fileName, read);
  CheckImportFits(*this, fileName, read, [&](TImportTally& tally) {
    for (int i = 0; i < read.RowCount(); ++i) tally.MergeNamed(NextGridWater, *read.CellObjectAs<TZVSoilComponent>(1, i), mode);
  });
  const TDeferRebuild defer(*this);
  MergeNamedRecords(*this, NextGridWater, read, WaterCol::Favourite, mode);
}

// ---------------------------------------------------------------- one component

quint16 TDocument::MergeImportedComponent(const TZVSoilComponent& imported, int mode) {
  TComponentRowIndex index(nxtgrdComponents, ComponentKey);
  return MergeImportedComponent(imported, mode, index);
}

quint16 TDocument::MergeImportedComponent(const TZVSoilComponent& imported, int mode, TComponentRowIndex& index) {
  return MergeComponent(*this, imported, mode, index, [&imported] { return ImportedCopy(imported); });
}

// ---------------------------------------------------------------- web import

namespace {

// Hides the progress dialog however the command ends.
class THideOnExit {
 public:
  explicit THideOnExit(IWebImportProgress* progress) : m_progress(progress) {}
  ~THideOnExit() {
    if (!m_progress) return;
    try {
      m_progress->SetCancel({});
      m_progress->Hide();
    } catch (...) {
      // nothing more to hide
    }
  }
  THideOnExit(const THideOnExit&) = delete;
  THideOnExit& operator=(const THideOnExit&) = delete;

 private:
  IWebImportProgress* m_progress;
};

// The fertiliser list is merged only when the open database takes all of
// it (TImportTally) and none of its texts is too long; else nothing is
// merged and the error names the host the list comes from.
void CheckNutrientsFit(TDocument& d, const QString& cutText, int mode) {
  auto fail = [](const QString& why) {
    return ECommandError(QStringLiteral("Не удалось импортировать список удобрений с %1:\n%2\n\nНичего не импортировано.")
                             .arg(NetConfig().CalculatorHost, why));
  };
  // The page read once more, only counting: the merge adds every symbol an
  // element names, accepted fertiliser or not, and merges every accepted
  // fertiliser as MergeImportedComponent does.
  try {
    TImportTally tally(d);
    int completed = 0;
    TNutrientsParseHooks hooks;
    hooks.OnElement = [&tally](TZVElement& e) {
      CleanReadEntry(e);
      tally.NoteSymbol(e.EName);
    };
    hooks.OnRecord = [&](const TZVSoilComponentPtr& c, bool accepted) {
      const int index = completed++;
      CleanReadRecord(*c);
      TTextCheck([&] { return QStringLiteral("удобрение %1 (\"%2\")").arg(index + 1).arg(ShortName(c->SName)); })(
          c->SName, "title")(c->SBreeder, "vendor")
          .Entries(c->SElements);
      if (accepted) tally.MergeComponent(c, mode);
    };
    ::ParseNutrientsText(cutText, hooks);
    tally.ResyncStuffCopies();  // WebImportCommand resynchronises the solutions after the merge
    tally.Check();
  } catch (const ELimitExceeded& e) {
    throw fail(kListDoesNotFit + e.text());
  } catch (const ETextTooLong& e) {
    throw fail(e.text() + u'.');
  }
}

}  // namespace

TProxySettings TDocument::ProxySettings() const {
  const TSettingsItemsIndex& x = SettingsIndex;
  const double port = SettingsItems.Number(x.NxSpinProxyPort);
  return ProxyFromSettings(SettingsItems.Checked(x.NxCheckBoxUseProxy), SettingsItems.ChoiceIndex(x.NxTextServer),
                           SettingsItems.Text(x.NxTextServer),
                           std::isfinite(port) ? int(std::lround(qBound(-1.0, port, 65536.0))) : -1);
}

void TDocument::WebImportCommand(IPrompter& prompter, IWebImportProgress& progress) {
  if (WebImportClient.IsBusy()) return;
  const int mode = AskMergeMode(prompter);
  if (mode == mmNone) return;
  TWebImportCounts counts;
  try {
    // A download the user cancelled has nothing to report.
    if (!ImportComponentsFromWeb(mode, counts, prompter, progress)) return;
  } catch (const ECommandError& e) {
    // The list was refused whole: the one message says so.
    prompter.Error(e.text());
    return;
  }
  StoreBrandChecks(JvCheckedComboBoxBreeders);
  FillBrandCombo(nxtgrdComponents, JvCheckedComboBoxBreeders, false);
  SyncStuffComponentsWithDatabase();
  prompter.Information(FormatWebImportResult(counts));
}

bool TDocument::ImportComponentsFromWeb(int mode, TWebImportCounts& counts, IPrompter& prompter,
                                        IWebImportProgress& progress) {
  counts = {};
  const THideOnExit hide(&progress);
  progress.Show(kWebImportCaptionPrefix + NetConfig().CalculatorHost, kWebImportConnectingText);
  progress.SetCancel([this] { WebImportClient.Cancel(); });
  THttpResult result = WebImportClient.Get(WebImportRequest(ProxySettings()));
  progress.SetCancel({});
  if (result.Outcome == THttpOutcome::Cancelled) return false;
  if (!result.Ok()) {
    progress.Hide();
    prompter.Error(FormatHttpFailure(result));
    return true;
  }
  const QString cut = CutNutrientsText(PageTextFromBody(result.Body));
  result.Body.clear();
  ParseNutrientsText(cut, mode, counts, &progress);
  return true;
}

void TDocument::ParseNutrientsText(const QString& cutText, int mode, TWebImportCounts& counts,
                                   IWebImportProgress* progress) {
  counts = {};
  const THideOnExit hide(progress);
  if (progress) progress->SetText(kWebImportParsingText);
  CheckNutrientsFit(*this, cutText, mode);
  {
    const TDeferRebuild defer(*this);
    const TGridModel::TUpdateScope update(nxtgrdComponents);
    TComponentRowIndex index(nxtgrdComponents, ComponentKey);
    TElementResolver elements(*this);
    TNutrientsParseHooks hooks;
    hooks.OnElement = [&elements](TZVElement& e) {
      CleanReadEntry(e);
      elements.Resolve(e);
    };
    hooks.OnProgress = [progress](int position) {
      if (progress) progress->SetPosition(position);
    };
    hooks.OnRecord = [&](const TZVSoilComponentPtr& c, bool accepted) {
      if (!accepted) return;
      CleanReadRecord(*c);
      const quint16 result = MergeFreshComponent(*this, c, mode, index);
      if (result == mrAdded) ++counts.Added;
      else if (result == mrReplaced) ++counts.Replaced;
    };
    ::ParseNutrientsText(cutText, hooks);
  }
  if (progress) progress->Hide();
}
