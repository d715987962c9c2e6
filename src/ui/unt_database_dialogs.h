#pragma once
// The file dialogs of the database and import commands of the "Файл" menu.
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

// SaveDialog1 of "Новая база данных ...": proposes "NewDataBase.zip" in
// `folder`, asks before replacing an existing file.
std::unique_ptr<QFileDialog> MakeNewDatabaseDialog(QWidget* parent, const QString& folder);
// OpenDialog2 of "Выбрать файл ...": "*.zip" or every file; a name typed
// need not exist (the command then tells that it is not there).
std::unique_ptr<QFileDialog> MakeOpenDatabaseDialog(QWidget* parent, const QString& folder);
// The dialog that asks where to save a database that has no file yet, or
// whose file could not be written: proposes `proposedName` ("database.zip"
// when empty) in `folder`, asks before replacing an existing file.
std::unique_ptr<QFileDialog> MakeSaveDatabaseDialog(QWidget* parent, const QString& folder,
                                                    const QString& proposedName = QString());
// OpenDialog1 of "Импортировать из файла ...": an existing "*.xml" or any
// file.
std::unique_ptr<QFileDialog> MakeImportFileDialog(QWidget* parent, const QString& folder);
// Runs a dialog; the chosen file, or empty when cancelled.
QString RunFileDialog(QFileDialog& dialog);
// The folder the dialogs open in: that of the current database, empty
// (the dialog's own default) when there is none.
QString DatabaseFolder(const QString& databaseFile);
