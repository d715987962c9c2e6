#pragma once
// A database archive as a grower keeps one: the template's elements, twenty
// common fertilisers under several brands, seven published nutrition
// systems with their long names, three tap waters and three solutions with
// doses of many decimals. Written through the program's own archive code, so
// opening it goes the way a user's file does. Given a name length, every name
// (fertilisers, brands, systems, waters, solutions and their types) is
// lengthened or cut to that many characters.
#include <QString>

#include "storage/unt_database.h"
#include "support/search_data.h"

namespace nvdata {

struct SystemText {
  const char* Name;
  std::initializer_list<std::pair<const char*, const char*>> Groups;
};

inline const SystemText kSystems[] = {
    {"Раствор Хогланда 2 (стоки 1 M, Hoagland No. 2, 1950)",
     {{"N", "210"}, {"P", "31"}, {"K", "235"}, {"Ca", "160"}, {"Mg", "48"}, {"S", "64"}, {"Fe", "2,5"},
      {"Mn", "0,5"}, {"Zn", "0,05"}, {"Cu", "0,02"}, {"B", "0,5"}, {"Mo", "0,01"}}},
    {"Томаты, плодоношение (Sonneveld, минвата)",
     {{"N", "230"}, {"P", "40"}, {"K", "350"}, {"Ca", "190"}, {"Mg", "45"}, {"S", "70"}, {"Fe", "1,2"}}},
    {"Огурцы, вегетация (Sonneveld)", {{"N", "220"}, {"P", "45"}, {"K", "280"}, {"Ca", "170"}, {"Mg", "40"}}},
    {"Салат NFT (Cooper)", {{"N", "180"}, {"P", "50"}, {"K", "210"}, {"Ca", "150"}, {"Mg", "45"}}},
    {"Клубника ремонтантная, плодоношение", {{"N", "150"}, {"P", "45"}, {"K", "250"}, {"Ca", "140"}}},
    {"Перец сладкий, рост", {{"N", "200"}, {"P", "40"}, {"K", "260"}, {"Ca", "180"}, {"Mg", "50"}}},
    {"Зелень, базовый", {{"N", "160"}, {"P", "35"}, {"K", "200"}, {"Ca", "140"}, {"Mg", "40"}}},
};

inline const SystemText kWaters[] = {
    {"Водопровод (Москва, 2023)", {{"Ca", "48,1"}, {"Mg", "12,3"}, {"Na", "9,2"}, {"Cl", "18"}, {"S", "8,4"}}},
    {"Скважина, дача", {{"Ca", "96"}, {"Mg", "24,3"}, {"Na", "15"}, {"Fe", "0,3"}}},
    {"Осмос", {}},
};

inline const char* const kBrands[] = {"Буйские удобрения", "Yara", "Haifa", "", "ФосАгро"};

// `name` at `length` characters (0: as it is): lengthened with words.
inline QString Named(const char* name, int length) {
  QString s = QString::fromUtf8(name);
  if (length <= 0 || s.isEmpty()) return s;
  const QString words = QStringLiteral(" длинное название для проверки ширины колонок");
  while (s.size() < length) s += words;
  return s.left(length);
}

inline QByteArray Attr(const QString& s) {
  QString t = s;
  t.replace(u'&', QLatin1String("&amp;")).replace(u'"', QLatin1String("&quot;")).replace(u'<', QLatin1String("&lt;"));
  return t.toUtf8();
}

inline QByteArray ElementLines(const FertiliserText& f, const char* indent) {
  QByteArray out;
  for (const ElementText& e : f.Elements)
    out += QByteArray(indent) + "<Element Name=\"" + e.Name + "\" Value=\"" + e.Percent + "\"/>\r\n";
  return out;
}

inline QByteArray ComponentsXml(int nameLength = 0) {
  QByteArray xml = "<Components>\r\n";
  for (int i = 0; i < 20; ++i) {
    xml += "\t<Component Name=\"" + Attr(Named(kFertilisers[i].Name, nameLength)) + "\" Breeder=\"" +
           Attr(Named(kBrands[i % 5], nameLength)) + "\" fav=\"" + (i % 7 == 0 ? "1" : "0") + "\">\r\n";
    xml += ElementLines(kFertilisers[i], "\t\t") + "\t</Component>\r\n";
  }
  return xml + "</Components>\r\n";
}

inline QByteArray GroupsXml(const char* root, const char* record, const SystemText* items, int count,
                            int nameLength = 0) {
  QByteArray xml = QByteArray("<") + root + ">\r\n";
  for (int i = 0; i < count; ++i) {
    xml += QByteArray("\t<") + record + " Name=\"" + Attr(Named(items[i].Name, nameLength)) + "\" fav=\"" +
           (i == 0 ? "1" : "0") + "\">\r\n";
    for (const auto& [group, value] : items[i].Groups)
      xml += QByteArray("\t\t<Element Name=\"") + group + "\" Value=\"" + value + "\"/>\r\n";
    xml += QByteArray("\t</") + record + ">\r\n";
  }
  return xml + "</" + root + ">\r\n";
}

// Solutions: name, type, then (fertiliser index, dose) pairs.
struct StuffText {
  const char* Name;
  const char* Type;
  std::initializer_list<std::pair<int, const char*>> Doses;
};

inline const StuffText kStuffs[] = {
    {"Раствор Хогланда 2, подобранный автоматически", "Томаты",
     {{0, "0,9453125"}, {1, "0,30621445"}, {2, "0,136"}, {3, "0,4921875"}, {5, "0,0192307"}}},
    {"Огурцы, рост", "Огурцы", {{0, "1,1"}, {2, "0,2"}, {4, "0,35"}, {3, "0,5"}}},
    {"Салат", "Зелень", {{1, "0,7"}, {0, "0,6"}, {3, "0,45"}}},
};

inline QByteArray StuffsXml(int nameLength = 0) {
  QByteArray xml = "<Stuffs>\r\n";
  for (const StuffText& s : kStuffs) {
    xml += "\t<Stuff Name=\"" + Attr(Named(s.Name, nameLength)) + "\" Type=\"" + Attr(Named(s.Type, nameLength)) +
           "\">\r\n";
    for (const auto& [i, dose] : s.Doses) {
      xml += "\t\t<Component Name=\"" + Attr(Named(kFertilisers[i].Name, nameLength)) + "\" Breeder=\"" +
             Attr(Named(kBrands[i % 5], nameLength)) + "\" Value=\"" + dose + "\">\r\n";
      xml += ElementLines(kFertilisers[i], "\t\t\t") + "\t\t</Component>\r\n";
    }
    xml += "\t</Stuff>\r\n";
  }
  return xml + "</Stuffs>\r\n";
}

// Writes the database to `fileName` (the template first, then the members).
inline void WriteRealisticDatabase(const QString& fileName, int nameLength = 0) {
  CreateEmptyDatabaseArchive(fileName);
  WriteArchiveMembers(fileName,
                      {{QStringLiteral("components.xml"), ComponentsXml(nameLength)},
                       {QStringLiteral("systems.xml"), GroupsXml("Systems", "System", kSystems, 7, nameLength)},
                       {QStringLiteral("waters.xml"), GroupsXml("Waters", "Water", kWaters, 3, nameLength)},
                       {QStringLiteral("stuffs.xml"), StuffsXml(nameLength)}});
}

}  // namespace nvdata
