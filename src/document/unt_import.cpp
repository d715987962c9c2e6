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
#include "net/unt_net_config.h"
#include "net/unt_webimport.h"
#include "storage/unt_database.h"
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

// The element-group cells of the water table and of the wide system table
// that the rebuild after an import builds: a column per group head, with
// `newHeads` more heads than the element table has, and `addedRows` more
// rows in `into` (the water or the system table, or neither).
void CheckGroupCellsFit(const TDocument& d, qint64 newHeads, const TGridModel* into = nullptr,
                        qint64 addedRows = 0) {
  const qint64 groups = CountGroupHeads(d.nxtgrdElements) + newHeads;
  auto rows = [&](const TGridModel& table) { return table.RowCount() + (into == &table ? addedRows : 0); };
  CheckGroupCells(rows(d.NextGridWater), groups, QStringLiteral("вод"));
  CheckGroupCells(rows(d.nxtgrdSystems), groups, QStringLiteral("систем питания"));
}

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
      for (const TZVSoilComponentPtr& copy : s->SComponents) onRecord(*copy);
    }
  }
}

// What the open database would hold after an import, counted before
// anything is merged: its records and element entries with those the
// import brings, and the symbols the import adds to the element table.
// The open database must stay within what a database file may hold
// (storage/unt_limits.h): what the program saves, it must open again.
// Every record is counted as added, even one that will replace a row. The
// counts throw ELimitExceeded past a limit.
class TImportTally {
 public:
  explicit TImportTally(TDocument& d) : m_d(d), m_known(d.nxtgrdElements) {
    for (const TGridModel* table :
         std::initializer_list<const TGridModel*>{&d.nxtgrdComponents, &d.NextGridWater, &d.nxtgrdSystems, &d.nxtgrdStuffs})
      TakeRecords(*table);
    if (d.ElementsOverdose) m_budget.TakeEntries(qint64(d.ElementsOverdose->SElements.size()));
  }

  // One record more, with its element entries.
  void TakeRecord(const TZVSoilComponent& c) {
    m_budget.TakeRecord();
    m_budget.TakeEntries(qint64(c.SElements.size()));
  }
  // The records of a record table (the record in column 1), a solution with
  // its component copies.
  void TakeRecords(const TGridModel& table) {
    ForEachRecord(table, [this](const TZVSoilComponent& c) { TakeRecord(c); },
                  [this](const TZVStuff&) { m_budget.TakeRecord(); });
  }
  // A symbol an entry names, counted once when the element table lacks it.
  void NoteSymbol(const QString& symbol) {
    if (!m_added.contains(symbol) && !m_known.Find(symbol)) m_added.insert(symbol);
  }
  void NoteSymbols(const TGridModel& table) {
    ForEachRecord(table, [this](const TZVSoilComponent& c) {
      for (const TZVElementPtr& e : c.SElements) NoteSymbol(e->EName);
    }, [](const TZVStuff&) {});
  }

  // The element table with the symbols noted, and the group columns of
  // waters and systems with `addedRows` more rows in `into`.
  void Check(const TGridModel& into, qint64 addedRows) const {
    CheckElementCount(qint64(m_d.nxtgrdElements.RowCount()) + m_added.size());
    // A symbol added heads the group derived from it when that is itself.
    qint64 newHeads = 0;
    for (const QString& symbol : m_added)
      if (DeriveElementGroup(symbol) == symbol) ++newHeads;
    CheckGroupCellsFit(m_d, newHeads, &into, addedRows);
  }

 private:
  TDocument& m_d;
  TReadBudget m_budget;
  TElementIndex m_known;
  QSet<QString> m_added;
};

// The records of a file read for an import, whose table is `read`, are
// merged into `into` only when the open database takes all of them
// (TImportTally).
void CheckImportFits(TDocument& d, const QString& fileName, const TGridModel& read, const TGridModel& into) {
  try {
    TImportTally tally(d);
    tally.TakeRecords(read);
    tally.NoteSymbols(read);
    tally.Check(into, read.RowCount());
  } catch (const ELimitExceeded& e) {
    throw ECommandError(ImportFailureText(fileName, kFileDoesNotFit + e.text()));
  }
}

// Whether an existing row gives way to the imported record. Rows with a
// favourite mark keep it against mode 3 unless the mark is exactly "normal".
bool Replaces(int mode, int favouriteImage) {
  return mode == mmOverwrite || (mode == mmOverwriteExceptFavourites && favouriteImage == kNormalImage);
}
// Elements and solutions have no favourite mark.
bool Replaces(int mode) { return mode == mmOverwrite || mode == mmOverwriteExceptFavourites; }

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
      ImportElements(fileName, mode);
      RefreshComponentElementFactors();
      SyncStuffComponentsWithDatabase();
      // New or changed group heads: the element-group columns follow.
      ReloadSystemsAndWaters();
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
  CheckImportFits(*this, fileName, read, nxtgrdStuffs);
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
  CheckImportFits(*this, fileName, read, nxtgrdComponents);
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
  TRowKeyIndex<TZVElement> index(nxtgrdElements, ElementKey);
  // The element table stays within the limit of a database file, and so do
  // the group columns its new group heads give the waters and systems.
  qint64 added = 0, newHeads = 0;
  for (int i = 0; i < read.RowCount(); ++i) {
    const auto e = read.CellObjectAs<TZVElement>(ElementsCol::Group, i);
    const int row = index.Find(*e);
    if (row < 0) ++added;
    // A replaced row takes the file's group: it may come to head it.
    const bool headsNow = row >= 0 && IsGroupHead(*nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row));
    if (IsGroupHead(*e) && (row < 0 || (Replaces(mode) && !headsNow))) ++newHeads;
  }
  try {
    CheckElementCount(qint64(nxtgrdElements.RowCount()) + added);
    CheckGroupCellsFit(*this, newHeads);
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
      row = nxtgrdElements.AddRow();
      nxtgrdElements.SetCellObject(ElementsCol::Group, row, target);
    } else if (Replaces(mode)) {
      // Same key: symbol and group change at most in the case of their Latin letters.
      target = nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
    } else {
      continue;
    }
    target->EName = e->EName;
    target->EDesc = e->EDesc;
    target->EFactor = e->EFactor;
    target->EGroup = e->EGroup;
    WriteElementRow(nxtgrdElements, row, *target);
    index.Appended(row, *target);
  }
}

void TDocument::ImportSystems(const QString& fileName, int mode) {
  TGridModel read, read2;
  SetupSystemsGrid(read);
  SetupSystems2Grid(read2);
  ReadWholeFile(fileName, [&](const QByteArray& data) { LoadSystemsFromXml(data, read, read2, NoLookup); });
  CheckImportFits(*this, fileName, read, nxtgrdSystems);
  const TDeferRebuild defer(*this);
  MergeNamedRecords(*this, nxtgrdSystems, read, SystemsCol::Favourite, mode);
}

void TDocument::ImportWaters(const QString& fileName, int mode) {
  TGridModel read;
  SetupWaterGrid(read);
  ReadWholeFile(fileName, [&](const QByteArray& data) { LoadWatersFromXml(data, read, NoLookup); });
  CheckImportFits(*this, fileName, read, NextGridWater);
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
// it (TImportTally); past a limit nothing is merged and the error names the
// host the list comes from.
void CheckNutrientsFit(TDocument& d, const QString& cutText) {
  // The page read once more, only counting: the merge adds every symbol an
  // element names, accepted fertiliser or not, and every accepted
  // fertiliser as a record of its own.
  try {
    TImportTally tally(d);
    qint64 accepted = 0;
    TNutrientsParseHooks hooks;
    hooks.OnElement = [&tally](TZVElement& e) { tally.NoteSymbol(e.EName); };
    hooks.OnRecord = [&](const TZVSoilComponentPtr& c, bool isAccepted) {
      if (!isAccepted) return;
      CheckRecordEntries(qint64(c->SElements.size()));
      tally.TakeRecord(*c);
      ++accepted;
    };
    ::ParseNutrientsText(cutText, hooks);
    tally.Check(d.nxtgrdComponents, accepted);
  } catch (const ELimitExceeded& e) {
    throw ECommandError(QStringLiteral("Не удалось импортировать список удобрений с %1:\n%2\n\nНичего не импортировано.")
                            .arg(NetConfig().CalculatorHost, kListDoesNotFit + e.text()));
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
  CheckNutrientsFit(*this, cutText);
  {
    const TDeferRebuild defer(*this);
    const TGridModel::TUpdateScope update(nxtgrdComponents);
    TComponentRowIndex index(nxtgrdComponents, ComponentKey);
    TElementResolver elements(*this);
    TNutrientsParseHooks hooks;
    hooks.OnElement = [&elements](TZVElement& e) { elements.Resolve(e); };
    hooks.OnProgress = [progress](int position) {
      if (progress) progress->SetPosition(position);
    };
    hooks.OnRecord = [&](const TZVSoilComponentPtr& c, bool accepted) {
      if (!accepted) return;
      const quint16 result = MergeFreshComponent(*this, c, mode, index);
      if (result == mrAdded) ++counts.Added;
      else if (result == mrReplaced) ++counts.Replaced;
    };
    ::ParseNutrientsText(cutText, hooks);
  }
  if (progress) progress->Hide();
}
