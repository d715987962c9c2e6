// The imports: a database XML file of one record kind merged into its table,
// and the calculator page's fertiliser list merged into the components.
//
// A file is read whole into tables of its own by the archive's member
// readers (the page once, by its parser) before anything is merged. The
// merge then goes through the records in file order; each finds its row
// through an index over the key rule built once per import. The merge and
// the refreshes after it change the document itself; what a save would then
// write is counted by the reader (TDocument::ChangeWithinReadLimits), and an
// import that fails or goes past a limit puts the document back as it was.
#include "document/unt_import.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <exception>
#include <functional>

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
#include "storage/unt_limits.h"
#include "storage/unt_xml_readers.h"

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

// Reads the bytes of the file `fileName` with `read`; whatever the reader
// raises becomes one error naming the file.
template <class Read>
void ReadFileData(const QString& fileName, const QByteArray& data, Read&& read) {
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

// The group an element row takes from an elements file, spelled as the
// element table spells the symbol of that group's head: the file's
// spelling can differ from it in the case of its Latin letters only (the
// key rule), and a group must equal its head's symbol exactly for the head
// to lead it ("n" would leave N heading nothing, "k" would put "KCl" in no
// group of the table).
class TGroupSpelling {
 public:
  explicit TGroupSpelling(const TGridModel& elements) {
    for (int row = 0; row < elements.RowCount(); ++row) Appended(elements.CellText(ElementsCol::Name, row));
  }
  // `row`: the element whose row takes the group, its symbol as the table
  // spells it.
  QString operator()(const QString& group, const TZVElement& row) const {
    if (SameKey(group, row.EName)) return row.EName;
    return m_symbols.value(LowerLatin(group), group);
  }
  // A row of `symbol` was appended to the table.
  void Appended(const QString& symbol) {
    const QString key = LowerLatin(symbol);
    if (!m_symbols.contains(key)) m_symbols.insert(key, symbol);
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

namespace {

QString ImportRefusedText(const QString& fileName, const QString& limit) {
  return ImportFailureText(fileName, kFileDoesNotFit + limit);
}

}  // namespace

void TDocument::ImportDatabaseFile(const QString& fileName, int mode) {
  // Read once: the table is told by the root, and the merge reads the same bytes.
  const QByteArray data = ReadImportFile(fileName);
  QString root;
  ReadFileData(fileName, data, [&](const QByteArray& bytes) { root = LowerLatin(ReadXmlRootName(bytes)); });
  // The merge and every refresh that changes what a save writes; then,
  // only for an import that is kept, what shows it.
  std::function<void()> merge, show;
  bool entries = false;
  if (SameKey(root, kStuffsRoot)) {
    merge = [&] { ImportStuffs(fileName, data, mode); };
  } else if (SameKey(root, kComponentsRoot)) {
    merge = [&] {
      ImportComponents(fileName, data, mode);
      SyncStuffComponentsWithDatabase();
    };
  } else if (SameKey(root, kElementsRoot)) {
    // The factor refresh changes the components' entries in place.
    entries = true;
    merge = [&] {
      ImportElements(fileName, data, mode);
      RefreshComponentElementFactors();
      SyncStuffComponentsWithDatabase();
      // New or changed group heads: the element-group columns follow once
      // the import is kept (the overdose list follows any change of the
      // element table).
      ReloadSystemsAndWaters();
    };
  } else if (SameKey(root, kSystemsRoot)) {
    merge = [&] { ImportSystems(fileName, data, mode); };
    show = [&] {
      FillSystemCombos();
      RebuildSystemGrid();
    };
  } else if (SameKey(root, kWatersRoot)) {
    merge = [&] { ImportWaters(fileName, data, mode); };
    show = [&] {
      FillWaterCombos();
      RebuildWaterGrid();
    };
  }
  auto refreshBrands = [&] {
    StoreBrandChecks(JvCheckedComboBoxBreeders);
    FillBrandCombo(nxtgrdComponents, JvCheckedComboBoxBreeders, false);
  };
  if (!merge) {
    refreshBrands();
    throw ECommandNotice(
        QStringLiteral("Файл \"%1\" не содержит таблиц базы данных: ничего не импортировано.").arg(fileName));
  }
  ChangeWithinReadLimits(
      entries,
      [&] {
        merge();
        refreshBrands();
        return true;
      },
      [&](const QString& limit) { return ImportRefusedText(fileName, limit); }, show);
}

void TDocument::ImportStuffs(const QString& fileName, const QByteArray& data, int mode) {
  TGridModel read;
  SetupStuffsGrid(read);
  TReadBudget budget(ReadLimits);
  ReadFileData(fileName, data,
               [&](const QByteArray& bytes) { LoadStuffsFromXml(bytes, read, NoLookup, &budget); });
  PrepareFileRecords(read);
  CheckImportTexts(fileName, read);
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

void TDocument::ImportComponents(const QString& fileName, const QByteArray& data, int mode) {
  TGridModel read;
  SetupComponentsGrid(read);
  TReadBudget budget(ReadLimits);
  ReadFileData(fileName, data, [&](const QByteArray& bytes) { LoadComponentsFromXml(bytes, read, NoLookup, &budget); });
  PrepareFileRecords(read);
  CheckImportTexts(fileName, read);
  const TGridModel::TUpdateScope update(nxtgrdComponents);
  TComponentRowIndex index(nxtgrdComponents, ComponentKey);
  TElementResolver elements(*this);
  for (int i = 0; i < read.RowCount(); ++i) {
    TZVSoilComponentPtr c = read.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, i);
    elements.Resolve(c->SElements);
    MergeFreshComponent(*this, std::move(c), mode, index);
  }
}

void TDocument::ImportElements(const QString& fileName, const QByteArray& data, int mode) {
  TGridModel read;
  SetupElementsGrid(read);
  TReadBudget budget(ReadLimits);
  try {
    ReadFileData(fileName, data, [&](const QByteArray& bytes) { LoadElementsFromXml(bytes, read, &budget); });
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
  TGroupSpelling groupOf(nxtgrdElements);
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
      groupOf.Appended(target->EName);
    } else if (Replaces(mode)) {
      // Same key: the symbol keeps the table's spelling, the one every
      // entry naming it has, so that no entry loses its factor.
      target = nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
      if (!target) continue;
    } else {
      continue;
    }
    // The group is spelled as its head's symbol, so that no group loses its
    // head and no row stays out of its head's group.
    target->EGroup = groupOf(e->EGroup, *target);
    target->EDesc = e->EDesc;
    target->EFactor = e->EFactor;
    WriteElementRow(nxtgrdElements, row, *target);
    index.Appended(row, *target);
  }
}

void TDocument::ImportSystems(const QString& fileName, const QByteArray& data, int mode) {
  TGridModel read, read2;
  SetupSystemsGrid(read);
  SetupSystems2Grid(read2);
  TReadBudget budget(ReadLimits);
  ReadFileData(fileName, data,
               [&](const QByteArray& bytes) { LoadSystemsFromXml(bytes, read, read2, NoLookup, &budget); });
  PrepareFileRecords(read);
  CheckImportTexts(fileName, read);
  MergeNamedRecords(*this, nxtgrdSystems, read, SystemsCol::Favourite, mode);
}

void TDocument::ImportWaters(const QString& fileName, const QByteArray& data, int mode) {
  TGridModel read;
  SetupWaterGrid(read);
  TReadBudget budget(ReadLimits);
  ReadFileData(fileName, data, [&](const QByteArray& bytes) { LoadWatersFromXml(bytes, read, NoLookup, &budget); });
  PrepareFileRecords(read);
  CheckImportTexts(fileName, read);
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

QString ListRefusedText(const QString& why) {
  return QStringLiteral("Не удалось импортировать список удобрений с %1:\n%2\n\nНичего не импортировано.")
      .arg(NetConfig().CalculatorHost, why);
}

// The fertiliser list read once, as a file is read: counted against the
// limits of a database file while it is read (the page refused as soon as
// it passes one), its texts cleaned by the writer's rule and no longer than
// an imported text may be.
struct TNutrientsList {
  AZVSoilComponent Accepted;  // in page order
  QStringList Symbols;        // every symbol an element names, in page order, once
};

TNutrientsList ReadNutrientsList(const QString& cutText, const TReadLimits& limits, IWebImportProgress* progress) {
  TNutrientsList list;
  TReadBudget budget(limits);
  QSet<QString> named;
  qint64 inRecord = 0;
  int completed = 0;
  TNutrientsParseHooks hooks;
  hooks.OnRecordStart = [&] { inRecord = 0; };
  hooks.OnElement = [&](TZVElement& e) {
    CleanReadEntry(e);
    budget.TakeEntry(++inRecord);
    budget.TakeSymbol(e.EName);
    if (!named.contains(e.EName)) {
      named.insert(e.EName);
      list.Symbols << e.EName;
    }
  };
  hooks.OnProgress = [progress](int position) {
    if (progress) progress->SetPosition(position);
  };
  hooks.OnRecord = [&](const TZVSoilComponentPtr& c, bool accepted) {
    const int index = completed++;
    budget.TakeRecord();
    CleanReadRecord(*c);
    TTextCheck([&] { return QStringLiteral("удобрение %1 (\"%2\")").arg(index + 1).arg(ShortName(c->SName)); })(
        c->SName, "title")(c->SBreeder, "vendor")
        .Entries(c->SElements);
    if (accepted) list.Accepted.push_back(c);
  };
  try {
    ::ParseNutrientsText(cutText, hooks);
  } catch (const ELimitExceeded& e) {
    throw ECommandError(ListRefusedText(e.text()));
  } catch (const ETextTooLong& e) {
    throw ECommandError(ListRefusedText(e.text() + u'.'));
  }
  return list;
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
  const TNutrientsList list = ReadNutrientsList(cutText, ReadLimits, progress);
  try {
    ChangeWithinReadLimits(
        false,
        [&] {
          {
            const TGridModel::TUpdateScope update(nxtgrdComponents);
            // Every symbol the page names reaches the element table, that of
            // a fertiliser left out too.
            for (const QString& symbol : list.Symbols) GetElementByName(symbol);
            TComponentRowIndex index(nxtgrdComponents, ComponentKey);
            TElementResolver elements(*this);
            for (const TZVSoilComponentPtr& c : list.Accepted) {
              elements.Resolve(c->SElements);
              const quint16 result = MergeFreshComponent(*this, c, mode, index);
              if (result == mrAdded) ++counts.Added;
              else if (result == mrReplaced) ++counts.Replaced;
            }
          }
          StoreBrandChecks(JvCheckedComboBoxBreeders);
          FillBrandCombo(nxtgrdComponents, JvCheckedComboBoxBreeders, false);
          SyncStuffComponentsWithDatabase();
          return true;
        },
        [](const QString& limit) { return ListRefusedText(kListDoesNotFit + limit); });
  } catch (...) {
    counts = {};
    throw;
  }
  if (progress) progress->Hide();
}
