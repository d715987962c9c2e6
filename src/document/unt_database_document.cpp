// The document's side of the database archive: saving it, loading it into
// fresh tables that replace the shown ones only when every member was read
// and everything shown beside them was built, and the commands that choose
// another database.
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <array>
#include <exception>

#include "document/document.h"
#include "document/unt_brandfilter_table.h"
#include "document/unt_elements.h"
#include "document/unt_overdose.h"
#include "document/unt_systems.h"
#include "document/unt_waters.h"
#include "grid/checked_combo_model.h"
#include "grid/table_columns.h"
#include "model/prompter.h"
#include "storage/unt_brandfilter.h"
#include "storage/unt_database.h"
#include "storage/unt_limits.h"
#include "storage/unt_xml_writers.h"

namespace {

// A database read and built apart from the one shown: the tables with the
// water and system group columns and values, the items of the water,
// system and brand combos, the overdose inspector, the brand list and the
// recent files. The load builds all of it before anything shown changes,
// so that a failure on the way (a damaged member, a limit, no memory)
// leaves the open database as it was.
struct TLoadedDatabase {
  TDatabaseTables Tables;
  std::array<std::vector<TComboItem>, 3> WaterItems;   // cbWater1, cbWater2, cbWater3
  std::array<std::vector<TComboItem>, 3> SystemItems;  // cbb1, cbb2, cbb3
  TInspectorModel Overdose;
  TZVSoilComponentPtr OverdoseRecord;  // only when the document has none yet
  TBrands Brands;
  std::vector<TCheckedComboItem> BrandItems;
  std::vector<TComboItem> BreederItems;
  QStringList RecentFiles;
};

// The brand list and the filter's entries for the fresh components, as a
// load leaves them (TDocument::LoadBrandFilter, then the filter applied to
// the rows' hidden flags). The reader refused a member with more entries
// than the database may hold.
void BuildBrandFilter(const TDocument& d, TLoadedDatabase& l) {
  TGridModel& components = l.Tables.Components;
  l.Brands = d.Brands;
  const QByteArray& member = l.Tables.BrandFilter;
  // A damaged member leaves the marks of the open database, as no member
  // does.
  bool read = false;
  if (!member.isEmpty()) {
    const TBrandFileStatus status = LoadBrandsFromBytes(member, l.Brands);
    read = status == TBrandFileStatus::Ok || status == TBrandFileStatus::ChecksumMismatch;
  }
  TCheckedComboModel filter;
  RefillBrandCombo(components, filter, l.Brands);
  ApplyBrandFilter(components, filter);
  if (read) StoreBrandChecks(filter, l.Brands);
  l.BrandItems.reserve(size_t(filter.Count()));
  for (int i = 0; i < filter.Count(); ++i) l.BrandItems.push_back({filter.Caption(i), filter.Checked(i)});
  for (int i = kFirstBrandIndex; i < filter.Count(); ++i) l.BreederItems.push_back({filter.Caption(i), -1, {}});
}

// Everything beside the tables, built on the fresh tables; the columns
// take the definitions the shown tables have (widths the user set). The
// reader counted the group cells of waters and systems.
void BuildLoadedDatabase(const TDocument& d, const QString& fileName, TLoadedDatabase& l) {
  TDatabaseTables& t = l.Tables;
  BuildWaterGrid(t.Elements, t.Waters);
  BuildSystemGrid(t.Elements, t.Systems, t.Systems2);
  t.Elements.CopyColumnsFrom(d.nxtgrdElements, d.nxtgrdElements.ColumnCount());
  t.Components.CopyColumnsFrom(d.nxtgrdComponents, d.nxtgrdComponents.ColumnCount());
  t.Waters.CopyColumnsFrom(d.NextGridWater, WaterCol::FirstGroup);
  t.Stuffs.CopyColumnsFrom(d.nxtgrdStuffs, d.nxtgrdStuffs.ColumnCount());
  t.Systems.CopyColumnsFrom(d.nxtgrdSystems, d.nxtgrdSystems.ColumnCount());
  t.Systems2.CopyColumnsFrom(d.nxtgrdSystems2, Systems2Col::FirstGroup);
  l.WaterItems.fill(WaterComboItems(t.Waters));
  l.SystemItems.fill(SystemComboItems(t.Systems));
  FillOverdoseItems(t.Elements, t.Overdose, l.Overdose);
  if (!d.ElementsOverdose) l.OverdoseRecord = std::make_shared<TZVSoilComponent>();
  BuildBrandFilter(d, l);
  l.RecentFiles = TDocument::RecentFilesWith(d.RecentFiles, fileName);
}

// The built database takes the place of the open one: swaps, moves and
// refills from what was built, nothing that allocates or can fail.
void CommitLoadedDatabase(TDocument& d, const QString& fileName, TLoadedDatabase& l) noexcept {
  TDatabaseTables& t = l.Tables;
  d.nxtgrdCompareElements2.ClearRows();
  d.nxtgrdCompareElements1.ClearRows();
  for (TComboModel* combo : {&d.cbWater1, &d.cbb1, &d.cbWater2, &d.cbb2}) combo->SetSelectedIndex(-1);
  d.nxtgrdElements.SwapContents(t.Elements);
  d.nxtgrdComponents.SwapContents(t.Components);
  d.NextGridWater.SwapContents(t.Waters);
  d.nxtgrdStuffs.SwapContents(t.Stuffs);
  d.nxtgrdSystems.SwapContents(t.Systems);
  d.nxtgrdSystems2.SwapContents(t.Systems2);
  if (l.OverdoseRecord) d.ElementsOverdose.swap(l.OverdoseRecord);
  d.ElementsOverdose->SElements.swap(t.Overdose);
  d.DatabaseFile = fileName;
  d.RecentFiles.swap(l.RecentFiles);

  RefillComboKeepingRecord(d.cbWater1, std::move(l.WaterItems[0]), 0);
  RefillComboKeepingRecord(d.cbWater2, std::move(l.WaterItems[1]), 0);
  if (d.cbWater3) RefillComboKeepingRecord(*d.cbWater3, std::move(l.WaterItems[2]), 0);
  RefillComboKeepingRecord(d.cbb1, std::move(l.SystemItems[0]), -1);
  RefillComboKeepingRecord(d.cbb2, std::move(l.SystemItems[1]), -1);
  if (d.cbb3) RefillComboKeepingRecord(*d.cbb3, std::move(l.SystemItems[2]), -1);
  d.nxtnspctrOverdoseElements.SwapItems(l.Overdose);
  d.Brands.swap(l.Brands);
  d.JvCheckedComboBoxBreeders.SetItems(std::move(l.BrandItems));
  d.cbbBreeders.SetItems(std::move(l.BreederItems), TComboKeep::Nothing);
  // The filter's handler ran on the fresh rows; what it does last is here.
  if (d.nxtgrdComponents.RowCount() > 0) d.nxtgrdComponents.ScrollToRow(0);
}

bool SameFile(const QString& a, const QString& b) {
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// A save past a limit of the reader writes nothing: the old file stays and
// the tables keep the work, for the user to make room and save again.
void CheckSaveWithinLimits(const TDocument& d, const QString& fileName, const TArchiveMembers& members) {
  try {
    CheckDatabaseMembers(members, d.ReadLimits);
  } catch (const ELimitExceeded& e) {
    throw ECommandError(QStringLiteral("Не удалось сохранить базу данных \"%1\": программа не смогла бы открыть её "
                                       "снова.\n%2\n\nФайл не изменён, все записи остались в программе: удалите "
                                       "лишние и сохраните снова.")
                            .arg(fileName, e.text()));
  }
}

}  // namespace

void TDocument::SaveDatabaseArchive(const QString& fileName) {
  if (fileName.trimmed().isEmpty())
    throw ECommandError(QStringLiteral("Не выбран файл базы данных: сохранить её некуда."));
  // The stored overdose list and brand list take what the inspector and the
  // brand filter show, which the save writes.
  StoreOverdoseLimits();
  StoreBrandChecks(JvCheckedComboBoxBreeders);
  TArchiveMembers built;
  if (!m_checkedMembers) {
    built = DatabaseMembers();
    CheckSaveWithinLimits(*this, fileName, built);
  }
  const TArchiveMembers& members = m_checkedMembers ? *m_checkedMembers : built;
  // The file this program left is written only as it was left.
  std::optional<TFileState> unchanged;
  if (!m_databaseOnDisk.File.isEmpty() && SameFile(fileName, m_databaseOnDisk.File)) unchanged = m_databaseOnDisk.State;
  m_databaseOnDisk = {fileName, WriteArchiveMembers(fileName, members, unchanged)};
}

TArchiveMembers TDocument::DatabaseMembers() const {
  TBrands brands = Brands;
  ::StoreBrandChecks(JvCheckedComboBoxBreeders, brands);
  return {
      {QString::fromLatin1(DatabaseMember::Elements), SaveElementsToXml(nxtgrdElements)},
      {QString::fromLatin1(DatabaseMember::Waters), SaveWatersToXml(NextGridWater)},
      {QString::fromLatin1(DatabaseMember::Systems), SaveSystemsToXml(nxtgrdSystems)},
      {QString::fromLatin1(DatabaseMember::Stuffs), SaveStuffsToXml(nxtgrdStuffs)},
      {QString::fromLatin1(DatabaseMember::Components), SaveComponentsToXml(nxtgrdComponents)},
      {QString::fromLatin1(DatabaseMember::Overdose), SaveOverdoseToXml(OverdoseLimitsShown())},
      {QString::fromLatin1(DatabaseMember::BrandFilter), SaveBrandsToBytes(brands)},
  };
}

EDatabaseFileMissing::EDatabaseFileMissing(const QString& fileName)
    : ECommandNotice(MissingText(fileName) + QStringLiteral("\nОн не открыт, открытая база данных не изменилась.")),
      m_fileName(fileName) {}

QString EDatabaseFileMissing::MissingText(const QString& fileName) {
  return QStringLiteral("Файл базы данных \"%1\" не найден: он удалён, перемещён или находится на диске, "
                        "который сейчас недоступен.")
      .arg(fileName);
}

TArchiveMembers TDocument::CheckSavable() const {
  TArchiveMembers members = DatabaseMembers();
  CheckDatabaseMembers(members, ReadLimits);
  return members;
}

void TDocument::LoadDatabaseArchive(const QString& fileName) {
  // A path without a file never becomes the current database: the next
  // save would write the tables shown into a file the user did not choose.
  if (!QFileInfo::exists(fileName)) throw EDatabaseFileMissing(fileName);
  const TFileState onDisk = FileStateOf(fileName);  // before anything is read
  TLoadedDatabase loaded;
  ReadDatabaseTables(fileName, loaded.Tables, CachedElementLookup(loaded.Tables.Elements), ReadLimits);
  BuildLoadedDatabase(*this, fileName, loaded);
  // Everything was read and built: the new database replaces the shown one.
  CommitLoadedDatabase(*this, fileName, loaded);
  m_databaseOnDisk = {fileName, onDisk};
  ShowTablesWithoutSelection();
}

// ---------------------------------------------------------------- commands

namespace {

const QString kNextFileText = QStringLiteral(
    "Файл \"%1\" займёт другая база данных. Выберите для текущей базы данных другой файл.");
const QString kSwitchWithoutSavingText = QStringLiteral(
    "Текущая база данных не сохранена: файл для неё не выбран.\n\n"
    "Продолжить без сохранения? Изменения текущей базы данных будут потеряны.");

}  // namespace

bool TDocument::HasDatabaseToSave() const {
  for (const TGridModel* table : {&nxtgrdElements, &nxtgrdComponents, &NextGridWater, &nxtgrdSystems, &nxtgrdStuffs})
    if (table->RowCount() > 0) return true;
  return !DatabaseFile.isEmpty() && QFileInfo::exists(DatabaseFile);
}

QString TDocument::AskDatabaseFile(IPrompter& prompter, const QString& replacedBy) {
  // The dialog starts where the database that could not be read lies.
  const QString last = RecentFiles.value(0);
  return AskOtherDatabaseFile(prompter, last.isEmpty() ? QString() : QFileInfo(last).absolutePath(), QString(),
                              replacedBy);
}

QString TDocument::AskOtherDatabaseFile(IPrompter& prompter, const QString& folder, const QString& name,
                                        const QString& replacedBy) {
  if (!AskSaveDatabaseFileName) return QString();
  for (;;) {
    const QString file = AskSaveDatabaseFileName(folder, name);
    if (file.isEmpty() || replacedBy.isEmpty() || !SameFile(file, replacedBy)) return file;
    prompter.Error(kNextFileText.arg(file));
  }
}

void TDocument::AdoptDatabaseFile(const QString& fileName) {
  DatabaseFile = fileName;
  AddRecentFile(fileName);
}

std::exception_ptr TDocument::SaveAfterElementChange(IPrompter& prompter, TArchiveMembers checked) {
  // The limits shown survive the rebuild that follows, saved or not.
  StoreOverdoseLimits();
  if (!checked.empty()) m_checkedMembers = &checked;
  const auto forget = qScopeGuard([this] { m_checkedMembers = nullptr; });
  try {
    // Declined or back to the program: the work stays in memory until the
    // next save.
    QString target = DatabaseFile;
    if (target.isEmpty() && HasDatabaseToSave()) target = AskDatabaseFile(prompter);
    if (target.isEmpty() || !SaveDatabaseAskingIfChanged(prompter, target)) return nullptr;
    if (target != DatabaseFile) AdoptDatabaseFile(target);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

bool TDocument::SaveDatabaseBeforeSwitch(IPrompter& prompter, const QString& replacedBy) {
  // Tables never loaded from anywhere and still empty: nothing is written.
  if (!HasDatabaseToSave()) return true;
  QString target = DatabaseFile;
  if (target.isEmpty()) {
    target = AskDatabaseFile(prompter, replacedBy);
    if (target.isEmpty()) return prompter.Confirm(kSwitchWithoutSavingText);
  }
  for (;;) {
    try {
      if (!SaveDatabaseAskingIfChanged(prompter, target, replacedBy)) return false;
      break;
    } catch (...) {
      // The writer's message names the file and the cause; another error
      // gets the file named here, once.
      QString why = ExceptionText(std::current_exception());
      if (!why.contains(target))
        why = QStringLiteral("Не удалось сохранить текущую базу данных \"%1\":\n%2").arg(target, why);
      const QString text = why + QStringLiteral("\n\nПовторить попытку? При отмене другая база данных не открывается.");
      if (!prompter.Confirm(text)) return false;
    }
  }
  if (target != DatabaseFile) AdoptDatabaseFile(target);
  return true;
}

void TDocument::NewDatabaseCommand(IPrompter& prompter, const QString& fileName) {
  if (fileName.isEmpty() || !SaveDatabaseBeforeSwitch(prompter, fileName)) return;
  CreateEmptyDatabaseArchive(fileName);
  LoadDatabaseArchive(fileName);
}

void TDocument::OpenDatabaseCommand(IPrompter& prompter, const QString& fileName) {
  if (fileName.isEmpty()) return;
  // Told before the current database is saved for a switch that cannot be.
  if (!QFileInfo::exists(fileName)) throw EDatabaseFileMissing(fileName);
  if (!SaveDatabaseBeforeSwitch(prompter, fileName)) return;
  LoadDatabaseArchive(fileName);
}
