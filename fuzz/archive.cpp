// libFuzzer target: a database archive opened by the document over an open
// database. An archive the document refuses must leave everything of the
// open database as it was; an archive it opens must save, open again and
// save again to the same members.
//
// The input is a ZIP file when it starts with "PK", taken as it is.
// Otherwise it is a list of members, each "#<digit>\n" and its bytes up to
// the next such line; the digit 0-6 names the member (elements, waters,
// systems, solutions, components, overdose, brand filter) and members not
// named are left out, so that the fuzzer works on the XML and not on the
// ZIP format.
#include <QFile>

#include "fuzz_support.h"
#include "document/document.h"
#include "storage/unt_database.h"
#include "storage/unt_xml_writers.h"
#include "support/document_state.h"

namespace {

const char* const kMembers[] = {DatabaseMember::Elements,   DatabaseMember::Waters,   DatabaseMember::Systems,
                                DatabaseMember::Stuffs,     DatabaseMember::Components, DatabaseMember::Overdose,
                                DatabaseMember::BrandFilter};

TArchiveMembers SplitMembers(const QByteArray& input) {
  TArchiveMembers members;
  qsizetype start = -1;
  QString name;
  auto close = [&](qsizetype end) {
    if (start >= 0) members.emplace_back(name, input.mid(start, end - start));
  };
  for (qsizetype i = 0; i + 2 < input.size(); ++i) {
    const char digit = input[i + 1];
    if (input[i] != '#' || digit < '0' || digit > '6' || input[i + 2] != '\n' || (i > 0 && input[i - 1] != '\n'))
      continue;
    close(i);
    name = QString::fromLatin1(kMembers[digit - '0']);
    start = i + 3;
  }
  close(input.size());
  return members;
}

void WriteInput(const QByteArray& input, const QString& file) {
  QFile::remove(file);
  if (input.startsWith("PK")) {
    QFile f(file);
    FuzzCheck(f.open(QIODevice::WriteOnly) && f.write(input) == input.size(), "cannot write the input");
    return;
  }
  WriteArchiveMembers(file, SplitMembers(input));
}

// The open database: elements, components of two brands (one filtered
// out), a water and a system chosen in the combos, overdose limits.
void OpenBase(TDocument& d) {
  const QString base = FuzzFolder() + QStringLiteral("/base.zip");
  if (!QFile::exists(base)) {
    WriteArchiveMembers(
        base,
        {{QString::fromLatin1(DatabaseMember::Elements),
          "<Elements><Element Name=\"N\" Factor=\"0\" Group=\"N\"/><Element Name=\"NO3\" Factor=\"0\" Group=\"N\"/>"
          "<Element Name=\"K\" Factor=\"0\" Group=\"K\"/><Element Name=\"K2O\" Factor=\"0,83\" Group=\"K\"/></Elements>"},
         {QString::fromLatin1(DatabaseMember::Components),
          "<Components><Component Name=\"a\" Breeder=\"Yara\" fav=\"1\"><Element Name=\"NO3\" Value=\"15\"/>"
          "</Component><Component Name=\"b\" Breeder=\"Buy\"><Element Name=\"K2O\" Value=\"50\"/></Component>"
          "</Components>"},
         {QString::fromLatin1(DatabaseMember::Waters),
          "<Waters><Water Name=\"w\"><Element Name=\"K\" Value=\"2\"/></Water></Waters>"},
         {QString::fromLatin1(DatabaseMember::Systems),
          "<Systems><System Name=\"s\"><Element Name=\"N\" Value=\"200\"/></System></Systems>"},
         {QString::fromLatin1(DatabaseMember::Stuffs),
          "<Stuffs><Stuff Name=\"x\"><Component Name=\"a\" Breeder=\"Yara\" Value=\"1\"/></Stuff></Stuffs>"},
         {QString::fromLatin1(DatabaseMember::Overdose), "<Overdose><Element Name=\"N\" Value=\"10\"/></Overdose>"}});
  }
  d.LoadDatabaseArchive(base);
  d.cbb1.SetSelectedIndex(0);
  d.cbWater2.SetSelectedIndex(1);
  d.JvCheckedComboBoxBreeders.setCheckedFromUser(3, false);
  d.StoreBrandChecks(d.JvCheckedComboBoxBreeders);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString folder = FuzzFolder();
  const QString file = folder + QStringLiteral("/input.zip");
  WriteInput(FuzzInput(data, size), file);

  TDocument d;
  OpenBase(d);
  const std::string before = DumpDocumentState(d);
  try {
    d.LoadDatabaseArchive(file);
  } catch (const ECommandError&) {
    FuzzCheck(DumpDocumentState(d) == before, "a refused archive changed the open database",
              before + "\n----\n" + DumpDocumentState(d));
    return 0;
  }

  const QString saved = folder + QStringLiteral("/saved.zip");
  QFile::remove(saved);
  d.SaveDatabaseArchive(saved);
  TDocument again;
  try {
    again.LoadDatabaseArchive(saved);
  } catch (const ECommandError& e) {
    FuzzCheck(false, "a database that was opened does not open again once saved", e.what());
  }
  // What a save of the database opened again would write (the members of
  // TDocument::SaveDatabaseArchive), made in memory.
  again.StoreOverdoseLimits();
  const QByteArray members[] = {
      SaveElementsToXml(again.nxtgrdElements),     SaveWatersToXml(again.NextGridWater),
      SaveSystemsToXml(again.nxtgrdSystems),       SaveStuffsToXml(again.nxtgrdStuffs),
      SaveComponentsToXml(again.nxtgrdComponents), SaveOverdoseToXml(again.ElementsOverdose->SElements),
      again.SaveBrandFilter()};
  for (int i = 0; i < 7; ++i)
    FuzzCheck(ReadArchiveMember(saved, QString::fromLatin1(kMembers[i])) == members[i],
              "the database opened again saves differently", kMembers[i]);
  return 0;
}
