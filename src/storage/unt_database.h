#pragma once
// The database archive: one ZIP file whose members are the six XML tables
// and the brand filter. Its files are read and written here; the document's
// load, save and switching commands (document/unt_database_document.cpp)
// use what is declared here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "model/unt_types_consts.h"
#include "grid/grid_model.h"
#include "storage/file_write.h"
#include "storage/unt_limits.h"
#include "storage/unt_xml_readers.h"

namespace DatabaseMember {
inline constexpr const char* Elements = "elements.xml";
inline constexpr const char* Waters = "waters.xml";
inline constexpr const char* Systems = "systems.xml";
inline constexpr const char* Stuffs = "stuffs.xml";
inline constexpr const char* Components = "components.xml";
inline constexpr const char* Overdose = "overdose.xml";
inline constexpr const char* BrandFilter = "BrandFilter.dat";
}  // namespace DatabaseMember

// The resource a new database is copied from.
inline const QString kEmptyDatabaseResource = QStringLiteral("empty_db");

// The fresh tables one load reads into, apart from the tables shown; a load
// keeps them only when every member was read.
struct TDatabaseTables {
  TDatabaseTables();
  TGridModel Elements;
  TGridModel Components;
  TGridModel Waters;
  TGridModel Systems;
  TGridModel Systems2;
  TGridModel Stuffs;
  AZVElement Overdose;
  QByteArray BrandFilter;  // the member's bytes: its reader works on the brand list
};

// The archive check: the file exists, is not empty and opens as a ZIP
// archive. `why` gets the reason when it fails.
bool CheckArchive(const QString& fileName, QString* why = nullptr);

// Reads the members of an archive into `tables`, in the order elements,
// components, waters, solutions, systems, overdose, brand filter (kept as
// bytes: its reader works on the brand list). Every symbol the members use
// is resolved through `lookup` once the elements are read (the document's
// load looks it up in, and if need be adds it to, tables.Elements). A file
// that fails the archive check throws ECommandNotice; a member that cannot
// be extracted or read, or that takes the archive past one of `limits`,
// throws ECommandError naming the member. Each member is counted against
// the limits before anything is built of it (CountXmlMember), with one
// budget for all; once all are read, the group cells of waters and systems
// and the entries of the brand filter.
void ReadDatabaseTables(const QString& fileName, TDatabaseTables& tables, const TElementLookup& lookup,
                        const TReadLimits& limits = {});

// One member's bytes: empty and `found` false when the archive lacks it.
// Throws ECommandError when the archive cannot be opened or the member is
// damaged or larger than kMaxDatabaseMemberSize.
QByteArray ReadArchiveMember(const QString& fileName, const QString& member, bool* found = nullptr);

// The names of an archive's members in the archive's order. Throws
// ECommandError when the archive cannot be opened.
QStringList ArchiveMemberNames(const QString& fileName);

// Stores each (name, bytes) as a member of the archive, replacing a member
// of that name and keeping the others; a missing archive is created. The
// archive is built in memory and written with WriteWholeFile
// (storage/file_write.h), so a failure (ECommandError) leaves the old file
// as it was, and a link, the permissions, the owner and a read-only file
// are respected as there. A file that exists but is no ZIP archive is never
// written over. With `unchanged`, a file no longer in that state is not
// written (EFileChangedOnDisk). Returns the state of the file written.
using TArchiveMembers = std::vector<std::pair<QString, QByteArray>>;
TFileState WriteArchiveMembers(const QString& fileName, const TArchiveMembers& members,
                               const std::optional<TFileState>& unchanged = std::nullopt);

// Whether ReadDatabaseTables would read an archive of these members within
// `limits`: the same reading, counted and not built. Throws ELimitExceeded
// whose text names the table and its member first ("Таблица \"Компоненты\"
// (components.xml): ") and then why the reader refuses it.
void CheckDatabaseMembers(const TArchiveMembers& members, const TReadLimits& limits = {});

// The text of a failed load naming the archive and the member and why.
QString DatabaseMemberErrorText(const QString& fileName, const QString& member, const QString& why);

// Copies the compiled-in resource `resourceName` to `fileName` (through a
// temporary file), replacing the file. Throws ECommandError when the
// resource is missing or the file cannot be written.
void ExtractResourceToFile(const QString& fileName, const QString& resourceName);
// A new database: the empty-database template written to `fileName`.
void CreateEmptyDatabaseArchive(const QString& fileName);
