// The document's side of the database archive: saving it, loading it into
// fresh tables that replace the shown ones only when every member was read,
// and the commands that choose another database.
#include <QDir>
#include <QFileInfo>

#include <exception>

#include "document/document.h"
#include "document/unt_elements.h"
#include "model/prompter.h"
#include "storage/unt_database.h"
#include "storage/unt_xml_writers.h"

void TDocument::SaveDatabaseArchive(const QString& fileName) {
  if (fileName.trimmed().isEmpty())
    throw ECommandError(QStringLiteral("Не выбран файл базы данных: сохранить её некуда."));
  // The overdose writer stores what the inspector shows at the time.
  StoreOverdoseLimits();
  const TArchiveMembers members = {
      {QString::fromLatin1(DatabaseMember::Elements), SaveElementsToXml(nxtgrdElements)},
      {QString::fromLatin1(DatabaseMember::Waters), SaveWatersToXml(NextGridWater)},
      {QString::fromLatin1(DatabaseMember::Systems), SaveSystemsToXml(nxtgrdSystems)},
      {QString::fromLatin1(DatabaseMember::Stuffs), SaveStuffsToXml(nxtgrdStuffs)},
      {QString::fromLatin1(DatabaseMember::Components), SaveComponentsToXml(nxtgrdComponents)},
      {QString::fromLatin1(DatabaseMember::Overdose), SaveOverdoseToXml(ElementsOverdose->SElements)},
      {QString::fromLatin1(DatabaseMember::BrandFilter), SaveBrandFilter()},
  };
  WriteArchiveMembers(fileName, members);
}

void TDocument::LoadDatabaseArchive(const QString& fileName) {
  // A path without a file becomes the database the next save creates.
  if (!QFileInfo::exists(fileName)) {
    DatabaseFile = fileName;
    return;
  }
  TDatabaseTables fresh;
  ReadDatabaseTables(fileName, fresh, CachedElementLookup(fresh.Elements));

  // Everything was read: the new database replaces the shown one.
  nxtgrdCompareElements2.ClearRows();
  nxtgrdCompareElements1.ClearRows();
  for (TComboModel* combo : {&cbWater1, &cbb1, &cbWater2, &cbb2}) combo->SetSelectedIndex(-1);
  nxtgrdElements.TakeRowsFrom(fresh.Elements);
  nxtgrdComponents.TakeRowsFrom(fresh.Components);
  NextGridWater.TakeRowsFrom(fresh.Waters);
  nxtgrdStuffs.TakeRowsFrom(fresh.Stuffs);
  nxtgrdSystems.TakeRowsFrom(fresh.Systems);
  nxtgrdSystems2.TakeRowsFrom(fresh.Systems2);
  if (!ElementsOverdose) ElementsOverdose = std::make_shared<TZVSoilComponent>();
  ElementsOverdose->SElements = std::move(fresh.Overdose);
  DatabaseFile = fileName;
  AddRecentFile(fileName);

  // What the readers refresh: water and system grids and combos, the
  // overdose inspector, the brand list.
  ReloadSystemsAndWaters();
  FillOverdoseInspector();
  LoadBrandFilter(fresh.BrandFilter);
}

// ---------------------------------------------------------------- commands

namespace {

const QString kNextFileText = QStringLiteral(
    "Файл \"%1\" займёт другая база данных. Выберите для текущей базы данных другой файл.");
const QString kSwitchWithoutSavingText = QStringLiteral(
    "Текущая база данных не сохранена: файл для неё не выбран.\n\n"
    "Продолжить без сохранения? Изменения текущей базы данных будут потеряны.");

bool SameFile(const QString& a, const QString& b) {
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}  // namespace

bool TDocument::HasDatabaseToSave() const {
  for (const TGridModel* table : {&nxtgrdElements, &nxtgrdComponents, &NextGridWater, &nxtgrdSystems, &nxtgrdStuffs})
    if (table->RowCount() > 0) return true;
  return !DatabaseFile.isEmpty() && QFileInfo::exists(DatabaseFile);
}

QString TDocument::AskDatabaseFile(IPrompter& prompter, const QString& replacedBy) {
  if (!AskSaveDatabaseFileName) return QString();
  // The dialog starts where the database that could not be read lies.
  const QString last = RecentFiles.value(0);
  const QString folder = last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
  for (;;) {
    const QString file = AskSaveDatabaseFileName(folder);
    if (file.isEmpty() || replacedBy.isEmpty() || !SameFile(file, replacedBy)) return file;
    prompter.Error(kNextFileText.arg(file));
  }
}

void TDocument::AdoptDatabaseFile(const QString& fileName) {
  DatabaseFile = fileName;
  AddRecentFile(fileName);
}

std::exception_ptr TDocument::SaveAfterElementChange(IPrompter& prompter) {
  // The limits shown survive the rebuild that follows, saved or not.
  StoreOverdoseLimits();
  try {
    if (!DatabaseFile.isEmpty()) {
      SaveDatabaseArchive(DatabaseFile);
    } else if (HasDatabaseToSave()) {
      // Declined: the work stays in memory until the next save.
      const QString file = AskDatabaseFile(prompter);
      if (file.isEmpty()) return nullptr;
      SaveDatabaseArchive(file);
      AdoptDatabaseFile(file);
    }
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
      SaveDatabaseArchive(target);
      break;
    } catch (...) {
      const QString text =
          QStringLiteral("Не удалось сохранить текущую базу данных \"%1\":\n%2\n\n"
                         "Повторить попытку? При отмене другая база данных не открывается.")
              .arg(target, ExceptionText(std::current_exception()));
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
  if (fileName.isEmpty() || !SaveDatabaseBeforeSwitch(prompter, fileName)) return;
  LoadDatabaseArchive(fileName);
}
