#pragma once
// A main window whose first showing opens no database: its settings, in a
// temporary folder, name a database file that does not exist, so that the
// tables keep the rows a test built before showing it (without settings
// the first start would open the default database, made from the template).
#include <QByteArray>
#include <QTemporaryDir>

#include "document/document.h"
#include "support/test_support.h"

inline void StartWithoutDatabase(TDocument& doc, const QTemporaryDir& dir) {
  doc.SettingsFileName = dir.filePath(QStringLiteral("settings.ini"));
  WriteBytes(doc.SettingsFileName,
             "[database]\r\nmru0=" + dir.filePath(QStringLiteral("none.zip")).toUtf8() + "\r\n");
}
