#pragma once
// What a save writes, the program must open again: the check of a whole
// database, its tables and the bytes of its members as written, against
// the limits its reader holds (storage/unt_limits.h), counted in the order
// the reader reads.
#include <QString>

#include "model/unt_types_consts.h"
#include "storage/unt_database.h"
#include "storage/unt_limits.h"

class TGridModel;

// The tables a save writes from, and the members it built from them.
struct TDatabaseToSave {
  const TGridModel& Elements;
  const TGridModel& Components;
  const TGridModel& Waters;
  const TGridModel& Systems;
  const TGridModel& Stuffs;
  const AZVElement& Overdose;
  qint64 BrandCount;  // entries of the brand filter
  const TArchiveMembers& Members;
};

// Throws ELimitExceeded past a limit of `limits`, its text naming the table
// and its member first ("Таблица \"Компоненты\" (components.xml): ") and
// then the limit as LimitText writes it: records and element entries of
// the file, entries of one record, components of one solution, element
// symbols (with those the records add when read), element-group cells of
// waters and systems, bytes of a member and of all members, XML tags, the
// brand filter's entries.
void CheckDatabaseWithinLimits(const TDatabaseToSave& save, const TReadLimits& limits = {});
