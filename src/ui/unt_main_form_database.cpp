// The database commands of the "Файл" menu: "Новая база данных ...",
// "Выбрать файл ...", the recent-files entries and the two imports, and the
// dialog in which the document asks where to save a database that has no file.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "document/document.h"
#include "ui/unt_database_dialogs.h"
#include "ui/unt_import_progress.h"
#include "ui/unt_main_form.h"

namespace {

// Builds the Qt-drawn (non-native) file dialog that the other dialogs start from. It is named
// `name`, so it can be found by object name. With "zip" as the default suffix, a name typed
// without an extension gets ".zip". AnyFile mode accepts a file that does not exist yet. Each
// caller then sets its own accept mode.
std::unique_ptr<QFileDialog> MakeDialog(QWidget* parent, const QString& name, const QString& title,
                                        const QString& folder, const QStringList& filters) {
  auto dlg = std::make_unique<QFileDialog>(parent, title, folder);
  dlg->setObjectName(name);
  dlg->setOption(QFileDialog::DontUseNativeDialog, true);
  dlg->setNameFilters(filters);
  dlg->setDefaultSuffix(QStringLiteral("zip"));
  dlg->setFileMode(QFileDialog::AnyFile);
  dlg->setSizeGripEnabled(true);
  return dlg;
}

// A dialog for a new archive: proposes `proposed`, asks before replacing a file.
std::unique_ptr<QFileDialog> MakeSaveAsDialog(QWidget* parent, const QString& name, const QString& title,
                                              const QString& folder, const QString& proposed) {
  auto dlg = MakeDialog(parent, name, title, folder, {QStringLiteral("*.zip (*.zip)")});
  dlg->setAcceptMode(QFileDialog::AcceptSave);
  // With the flag false, Qt asks before an existing file is replaced.
  dlg->setOption(QFileDialog::DontConfirmOverwrite, false);
  dlg->selectFile(proposed);
  return dlg;
}

}  // namespace

std::unique_ptr<QFileDialog> MakeNewDatabaseDialog(QWidget* parent, const QString& folder) {
  return MakeSaveAsDialog(parent, QStringLiteral("SaveDialog1"), QStringLiteral("Сохранить новую базу данных"), folder,
                          QStringLiteral("NewDataBase.zip"));
}

std::unique_ptr<QFileDialog> MakeSaveDatabaseDialog(QWidget* parent, const QString& folder,
                                                    const QString& proposedName) {
  // An empty proposed name falls back to "database.zip".
  return MakeSaveAsDialog(parent, QStringLiteral("SaveDatabaseDialog"), QStringLiteral("Сохранить базу данных"),
                          folder, proposedName.isEmpty() ? QStringLiteral("database.zip") : proposedName);
}

std::unique_ptr<QFileDialog> MakeOpenDatabaseDialog(QWidget* parent, const QString& folder) {
  // The second filter shows every file. The AnyFile mode from MakeDialog is kept.
  auto dlg = MakeDialog(parent, QStringLiteral("OpenDialog2"), QStringLiteral("Открыть базу данных"), folder,
                        {QStringLiteral("*.zip (*.zip)"), QStringLiteral("*.all (*)")});
  dlg->setAcceptMode(QFileDialog::AcceptOpen);
  return dlg;
}

std::unique_ptr<QFileDialog> MakeImportFileDialog(QWidget* parent, const QString& folder) {
  auto dlg = MakeDialog(parent, QStringLiteral("OpenDialog1"), QStringLiteral("Импортировать из файла"), folder,
                        {QStringLiteral("XML (*.xml)"), QStringLiteral("All (*)")});
  // ExistingFile means only a file that already exists can be accepted. The default suffix becomes
  // "xml".
  dlg->setDefaultSuffix(QStringLiteral("xml"));
  dlg->setAcceptMode(QFileDialog::AcceptOpen);
  dlg->setFileMode(QFileDialog::ExistingFile);
  return dlg;
}

QString RunFileDialog(QFileDialog& dialog) {
  // Cancel, or an accept with nothing selected, gives an empty string, which callers read as
  // "nothing chosen"; otherwise only the first selected file is used.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString DatabaseFolder(const QString& databaseFile) {
  // With no database file there is no starting folder; otherwise the dialog starts in the file's
  // folder, e.g. "/data/base.zip" gives "/data".
  if (databaseFile.isEmpty()) return QString();
  return QFileInfo(databaseFile).absolutePath();
}

void TNutrivex::ConnectDatabaseDialogs() {
  // The document's callback for a save location: the form's own AskSaveDatabaseFileName, when set,
  // replaces the dialog. An empty result means cancelled.
  m_doc.AskSaveDatabaseFileName = [this](const QString& folder, const QString& proposedName) {
    return AskSaveDatabaseFileName ? AskSaveDatabaseFileName(folder, proposedName)
                                   : RunFileDialog(*MakeSaveDatabaseDialog(this, folder, proposedName));
  };
}

// The recent files may change also when a command fails halfway (the
// current database saved into a newly chosen file, then the other one not
// read): the menu follows in any case.
void TNutrivex::dxBarButton8Click() {
  Guard([this] {
    const QString folder = DatabaseFolder(m_doc.DatabaseFile);
    // A set AskNewDatabaseFileName hook takes the place of the dialog, and both start in the
    // current database's folder.
    const QString file = AskNewDatabaseFileName ? AskNewDatabaseFileName(folder)
                                                : RunFileDialog(*MakeNewDatabaseDialog(this, folder));
    // On cancel no command runs, but the recent-files menu below is still refreshed.
    if (file.isEmpty()) return;
    m_doc.NewDatabaseCommand(*m_prompter, file);
  });
  UpdateRecentFilesMenu();
}

void TNutrivex::dxBarButton9Click() {
  Guard([this] {
    const QString folder = DatabaseFolder(m_doc.DatabaseFile);
    const QString file = AskOpenDatabaseFileName ? AskOpenDatabaseFileName(folder)
                                                 : RunFileDialog(*MakeOpenDatabaseDialog(this, folder));
    if (file.isEmpty()) return;
    m_doc.OpenDatabaseCommand(*m_prompter, file);
  });
  UpdateRecentFilesMenu();
}

void TNutrivex::dxBarMRUListItem1Click(const QString& fileName) {
  // The path is captured by value and opened as given, with no dialog.
  Guard([this, fileName] { m_doc.OpenDatabaseCommand(*m_prompter, fileName); });
  UpdateRecentFilesMenu();
}

void TNutrivex::dxBarButton1Click() {
  Guard([this] {
    // Imports start in the application's folder, not in the database's.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString file =
        AskImportFileName ? AskImportFileName(folder) : RunFileDialog(*MakeImportFileDialog(this, folder));
    // Unlike the other commands, an empty name from a cancelled dialog is still passed on to
    // ImportFileCommand.
    m_doc.ImportFileCommand(*m_prompter, file);
  });
  RefreshAfterImport();
}

void TNutrivex::dxBarButton10Click() {
  Guard([this] {
    TWebImportProgress progress(this);
    m_doc.WebImportCommand(*m_prompter, progress);
  });
  RefreshAfterImport();
}

void TNutrivex::RefreshAfterImport() {
  Guard([this] {
    // The selected solution's components and, for the one selected among
    // them, its elements.
    const int viewRow = m_doc.nxtgrdViewComponents.SelectedRow();
    m_doc.ShowSelectedStuffComponents(m_doc.nxtgrdStuffs.SelectedRow());
    if (viewRow >= 0 && viewRow < m_doc.nxtgrdViewComponents.RowCount()) {
      m_doc.nxtgrdViewComponents.SetSelectedRow(viewRow);
      m_doc.ShowViewComponentElements(viewRow);
    }
    m_doc.ShowComponentElements(m_doc.nxtgrdComponents, m_doc.nxtgrdComponentElements, 0,
                                m_doc.nxtgrdComponents.SelectedRow(), cbGroupedView1->isChecked());
    m_doc.RefreshStuffCompare(true, true);
    m_doc.RefreshComponentsCompare(true, true);
    // Runs last, so the buttons reflect the refreshed tables.
    SetButtonsState();
  });
}
