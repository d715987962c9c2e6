// The document's side of the database archive: saving it, loading it into
// fresh tables that replace the shown ones only when every member was read,
// and the commands that choose another database.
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

bool TDocument::SaveDatabaseBeforeSwitch(IPrompter& prompter) {
  if (DatabaseFile.isEmpty()) return true;
  for (;;) {
    try {
      SaveDatabaseArchive(DatabaseFile);
      return true;
    } catch (...) {
      const QString text =
          QStringLiteral("Не удалось сохранить текущую базу данных \"%1\":\n%2\n\n"
                         "Повторить попытку? При отмене другая база данных не открывается.")
              .arg(DatabaseFile, ExceptionText(std::current_exception()));
      if (!prompter.Confirm(text)) return false;
    }
  }
}

void TDocument::NewDatabaseCommand(IPrompter& prompter, const QString& fileName) {
  if (fileName.isEmpty() || !SaveDatabaseBeforeSwitch(prompter)) return;
  CreateEmptyDatabaseArchive(fileName);
  LoadDatabaseArchive(fileName);
}

void TDocument::OpenDatabaseCommand(IPrompter& prompter, const QString& fileName) {
  if (fileName.isEmpty() || !SaveDatabaseBeforeSwitch(prompter)) return;
  LoadDatabaseArchive(fileName);
}
