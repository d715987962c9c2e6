#pragma once
// Where the program keeps its files: the per-user folder, the settings file
// and the default database, all in the per-user folder.
#include <QString>

// The per-user data folder (QStandardPaths::GenericDataLocation) joined with
// `subFolder`, created with every missing folder above it. Empty when there
// is no such location or the folder cannot be created.
QString GetAppDataFolder(const QString& subFolder);

// The name of the per-user sub-folder of this program.
inline QString AppDataSubFolder() { return QStringLiteral("Nv"); }

// "settings.ini" in GetAppDataFolder("Nv"). Empty when that folder is
// unavailable: the program then runs with the default settings and neither
// reads nor writes a settings file (never one in the working folder).
QString GetSettingsFileName();

// "database.zip" in GetAppDataFolder("Nv"), beside the settings file. Empty
// when that folder is unavailable: nothing is ever written beside the
// executable, whose folder an installed program cannot write to.
QString GetDefaultDatabaseFileName();
