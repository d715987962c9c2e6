#include "document/document.h"

#include <QDir>
#include <QFileInfo>

#include "document/unt_elements.h"
#include "model/prompter.h"
#include "grid/table_columns.h"

TDocument::TDocument(QObject* parent) : QObject(parent) {
  SetupElementsGrid(nxtgrdElements);
  SetupComponentsGrid(nxtgrdComponents);
  JvCheckedComboBoxBreeders.OnChange = [this] { JvCheckedComboBoxBreedersChange(); };
  SetupWaterGrid(NextGridWater);
  SetupSystemsGrid(nxtgrdSystems);
  SetupSystems2Grid(nxtgrdSystems2);
  SetupSystemElementsGrid(nxtgrdSystemElements);
  SetupStuffsGrid(nxtgrdStuffs);
  SetupViewComponentsGrid(nxtgrdViewComponents);
  SetupElementListGrid(nxtgrdViewElements, TElementListGrid::ViewElements);
  SetupElementListGrid(nxtgrdComponentElements, TElementListGrid::ComponentElements);
  SetupTempStuffsGrid(NextGridTempStuffs);
  SetupNutritionChartGrid(NextGridNutritionChart);
  SetupCompareGrid(nxtgrdCompareElements1, TCompareGrid::Components);
  SetupCompareGrid(nxtgrdCompareElements2, TCompareGrid::Stuffs);
  SettingsIndex = SetupSettingsInspector(SettingsItems);
}

TDocument::~TDocument() = default;

void TDocument::Open() {
  ElementsOverdose = std::make_shared<TZVSoilComponent>();
  LoadSettings(OpenDatabaseAtStart);
}

void TDocument::ShowTablesWithoutSelection() {
  nxtgrdViewComponents.ClearRows();
  nxtgrdViewElements.ClearRows();
  nxtgrdComponentElements.ClearRows();
  nxtgrdSystemElements.ClearRows();
  // The results name components of the tables that are gone.
  SearchResults.Clear();
  RefreshStuffCompare(true, true);
  RefreshComponentsCompare(true, true);
  emit tablesReplaced();
}

int TDocument::StartTab() const { return nxtgrdStuffs.RowCount() > 0 ? 0 : 1; }

TButtonsState TDocument::ButtonsState() const {
  TButtonsState s;
  s.EditStuff = s.DeleteStuff = nxtgrdStuffs.SelectedRow() >= 0;
  s.EditComponent = s.DeleteComponent = nxtgrdComponents.SelectedRow() >= 0;
  for (int row = 0; row < nxtgrdComponents.RowCount(); ++row) {
    if (nxtgrdComponents.CellBool(1, row)) {
      s.CreateStuff = true;
      break;
    }
  }
  s.EditWater = s.DeleteWater = NextGridWater.SelectedRow() >= 0;
  s.EditElement = s.DeleteElement = nxtgrdElements.SelectedRow() >= 0;
  s.EditSystem = s.DeleteSystem = nxtgrdSystems.SelectedRow() >= 0;
  return s;
}

namespace {

// The nearest folder of `file` that still exists: where a save dialog can
// start when the database's own folder is gone. Empty when none does.
QString ExistingFolderOf(const QString& file) {
  if (file.isEmpty()) return QString();
  QDir dir = QFileInfo(file).absoluteDir();
  for (int depth = 0; depth < 256 && !dir.exists(); ++depth) {
    if (!dir.cdUp()) return QString();
  }
  return dir.exists() ? dir.absolutePath() : QString();
}

const QString kFileChangedQuestion = QStringLiteral(
    "\n\nЗаписать базу данных поверх него (то, что в нём сейчас, будет потеряно), сохранить её в другой файл "
    "или вернуться в программу?");

const QString kSaveFailedQuestion = QStringLiteral(
    "\n\nПовторить попытку, сохранить базу данных в другой файл, закрыть программу без сохранения "
    "(изменения будут потеряны) или вернуться в программу?");

}  // namespace

void TDocument::SaveSettingsTelling(IPrompter& prompter) {
  RunGuarded(prompter, [this] { SaveSettings(); });
  if (const QString notice = TakeSettingsNotice(); !notice.isEmpty()) prompter.Information(notice);
}

bool TDocument::SaveOnClose(IPrompter& prompter) {
  bool save = HasDatabaseToSave();
  // No database file: the one named at start could not be read, and it is
  // never written over. The user's work goes where the user says, or
  // nowhere when the user says so.
  while (save && DatabaseFile.isEmpty()) {
    if (!AskSaveDatabaseFileName) {
      // Nobody to ask for a file: the user hears that nothing was saved.
      prompter.Information(QStringLiteral("Не выбран файл базы данных: база данных не сохранена."));
      save = false;
    } else if (const QString file = AskDatabaseFile(prompter); !file.isEmpty()) {
      AdoptDatabaseFile(file);  // before the settings, so that the next start opens it
    } else {
      save = !prompter.Confirm(
          QStringLiteral("База данных не сохранена: файл для неё не выбран.\n\n"
                         "Закрыть программу без сохранения? Изменения будут потеряны. "
                         "Отмена: выбрать файл."));
    }
  }
  SaveSettingsTelling(prompter);
  if (!save) return true;
  QString target = DatabaseFile;
  bool attempt = true;
  QString failure;
  for (;;) {
    if (attempt) {
      try {
        if (!SaveDatabaseAskingIfChanged(prompter, target)) return false;
        if (target != DatabaseFile) {
          // Saved elsewhere: that file is the database from now on, and the
          // next start opens it.
          AdoptDatabaseFile(target);
          SaveSettingsTelling(prompter);
        }
        return true;
      } catch (...) {
        // The writer's message names the file, the cause and what is left on
        // disk; another error gets the file named here, once.
        failure = ExceptionText(std::current_exception());
        if (!failure.contains(target))
          failure = QStringLiteral("Не удалось сохранить базу данных \"%1\":\n%2").arg(target, failure);
      }
    }
    attempt = true;
    switch (prompter.AskSaveFailed(failure + kSaveFailedQuestion)) {
      case TSaveFailedChoice::Retry:
        break;
      case TSaveFailedChoice::SaveElsewhere:
        if (const QString file = AskSaveDatabaseFileName
                                     ? AskSaveDatabaseFileName(ExistingFolderOf(target), QFileInfo(target).fileName())
                                     : QString();
            !file.isEmpty()) {
          target = file;
        } else {
          attempt = false;  // no file chosen: the same question again
        }
        break;
      case TSaveFailedChoice::CloseWithoutSaving:
        return true;
      case TSaveFailedChoice::BackToProgram:
        return false;
    }
  }
}

bool TDocument::SaveDatabaseAskingIfChanged(IPrompter& prompter, QString& target, const QString& replacedBy) {
  for (;;) {
    try {
      SaveDatabaseArchive(target);
      return true;
    } catch (const EFileChangedOnDisk& e) {
      switch (prompter.AskFileChanged(e.text() + kFileChangedQuestion)) {
        case TFileChangedChoice::Overwrite:
          // The file as it is now is the one the save may replace.
          m_databaseOnDisk = {target, FileStateOf(target)};
          break;
        case TFileChangedChoice::SaveElsewhere:
          // No file chosen: the same question again.
          if (const QString file =
                  AskOtherDatabaseFile(prompter, ExistingFolderOf(target), QFileInfo(target).fileName(), replacedBy);
              !file.isEmpty())
            target = file;
          break;
        case TFileChangedChoice::BackToProgram:
          return false;
      }
    }
  }
}

// LoadSettings, SaveSettings and the recent-files list: unt_settings_file.cpp.
// LoadDatabaseArchive, SaveDatabaseArchive and the database switching: unt_database_document.cpp.
// ApplyHighlightColors, RefreshCompareTrees and the comparison: unt_compare_document.cpp.
