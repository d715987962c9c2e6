#pragma once
// A main window whose first showing opens no database: its settings live in
// a temporary folder, and the tables keep the rows a test built before
// showing it (otherwise the first start would open the most recent or the
// default database). The current database is a file of that folder that
// does not exist yet: a save writes it there.
#include <QTemporaryDir>

#include "document/document.h"

inline void StartWithoutDatabase(TDocument& doc, const QTemporaryDir& dir) {
  doc.SettingsFileName = dir.filePath(QStringLiteral("settings.ini"));
  doc.OpenDatabaseAtStart = false;
  doc.DatabaseFile = dir.filePath(QStringLiteral("none.zip"));
}
