#pragma once
// One reader of an XML member under the fuzzer. A member the reader
// refuses is fine (ECommandError, and for the element table a "Factor" that
// is no number); any other exception ends the run. A member it reads must
// save, read back and save again to the same bytes, and read back to the
// same stored fields.
#include "fuzz_support.h"
#include "storage/unt_database.h"
#include "storage/unt_xml_readers.h"
#include "storage/unt_xml_writers.h"
#include "document/unt_elements.h"
#include "support/database_dump.h"

enum class TXmlMember { Elements, Components, Waters, Systems, Stuffs, Overdose };

// The element table symbols resolve against before a member is read.
inline const QByteArray kFuzzElements =
    "<Elements><Element Name=\"N\" Factor=\"0\" Group=\"N\"/><Element Name=\"NO3\" Factor=\"0\" Group=\"N\"/>"
    "<Element Name=\"P\" Factor=\"0\" Group=\"P\"/><Element Name=\"P2O5\" Factor=\"0,4364\" Group=\"P\"/>"
    "<Element Name=\"K\" Factor=\"0\" Group=\"K\"/><Element Name=\"Ca\" Factor=\"0\" Group=\"Ca\"/></Elements>";

// False when the reader refused the member.
inline bool ReadXmlMember(TXmlMember m, const QByteArray& bytes, TDatabaseTables& t) {
  try {
    if (m == TXmlMember::Elements) {
      LoadElementsFromXml(bytes, t.Elements);
      return true;
    }
    LoadElementsFromXml(kFuzzElements, t.Elements);
    const TElementLookup lookup = CachedElementLookup(t.Elements);
    switch (m) {
      case TXmlMember::Components: LoadComponentsFromXml(bytes, t.Components, lookup); break;
      case TXmlMember::Waters: LoadWatersFromXml(bytes, t.Waters, lookup); break;
      case TXmlMember::Systems: LoadSystemsFromXml(bytes, t.Systems, t.Systems2, lookup); break;
      case TXmlMember::Stuffs: LoadStuffsFromXml(bytes, t.Stuffs, lookup); break;
      case TXmlMember::Overdose: LoadOverdoseFromXml(bytes, t.Overdose); break;
      case TXmlMember::Elements: break;
    }
    return true;
  } catch (const ECommandError&) {
    return false;
  } catch (const ENumberConvertError&) {
    FuzzCheck(m == TXmlMember::Elements, "a number error outside the element table");
    return false;
  }
}

inline QByteArray SaveXmlMember(TXmlMember m, const TDatabaseTables& t) {
  switch (m) {
    case TXmlMember::Elements: return SaveElementsToXml(t.Elements);
    case TXmlMember::Components: return SaveComponentsToXml(t.Components);
    case TXmlMember::Waters: return SaveWatersToXml(t.Waters);
    case TXmlMember::Systems: return SaveSystemsToXml(t.Systems);
    case TXmlMember::Stuffs: return SaveStuffsToXml(t.Stuffs);
    case TXmlMember::Overdose: return SaveOverdoseToXml(t.Overdose);
  }
  return {};
}

inline std::string DumpTables(const TDatabaseTables& t) {
  return DumpDatabase(t.Elements, t.Components, t.Waters, t.Systems, t.Stuffs, &t.Overdose);
}

inline int FuzzXmlMember(TXmlMember m, const std::uint8_t* data, std::size_t size) {
  TDatabaseTables read;
  if (!ReadXmlMember(m, FuzzInput(data, size), read)) return 0;
  const QByteArray saved = SaveXmlMember(m, read);
  TDatabaseTables again;
  FuzzCheck(ReadXmlMember(m, saved, again), "a member that was read does not read back once saved",
            saved.toStdString());
  FuzzCheck(SaveXmlMember(m, again) == saved, "the member read back saves differently", saved.toStdString());
  FuzzCheck(DumpTables(again) == DumpTables(read), "the member read back holds other values",
            DumpTables(read) + "\n----\n" + DumpTables(again));
  return 0;
}
