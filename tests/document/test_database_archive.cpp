// The database archive: save and load of a whole database, the template of
// a new database, the commands that switch databases, and what every kind
// of failure leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <deque>

#include <unistd.h>

#include "model/UnitFloatDecimals.h"
#include "storage/unt_database.h"
#include "storage/unt_xml_writers.h"
#include "support/scripted_editors.h"
#include "support/ordinary_user.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "document/document.h"
#include "grid/table_columns.h"

namespace {

// ---------------------------------------------------------------- building a database in memory

// Entries as a reader makes them: group (and factor) from the element table.
AZVElement Entries(TDocument& d, std::initializer_list<std::pair<const char*, const char*>> list, bool factor) {
  AZVElement out;
  for (const auto& [name, value] : list) {
    const TZVElementPtr known = d.GetElementByName(Q(name));
    auto e = std::make_shared<TZVElement>();
    e->EName = Q(name);
    e->EValue = Q(value);
    e->EGroup = known->EGroup;
    if (factor) e->EFactor = known->EFactor;
    out.push_back(e);
  }
  return out;
}

// A record row whose name cell shows `name`, which may differ from the
// record's own name: what is stored comes from the record.
void AddNamedRow(TGridModel& g, const TObjectRef& rec, const QString& name, int favCol, bool fav) {
  const int r = AddRecordRow(g, rec, favCol, fav);
  g.SetCellText(favCol == ComponentsCol::Favourite ? ComponentsCol::Name : 1, r, name);
}

// Every kind of record: elements with and without factors, components with
// brand, favourite mark, a hidden row and one without entries, waters,
// systems, solutions with component copies, and overdose limits edited in
// the inspector.
void FillDatabase(TDocument& d, const QString& tag = Q("А")) {
  d.ElementsOverdose = std::make_shared<TZVSoilComponent>();
  AddElementRow(d.nxtgrdElements, Q("N"), Q("N"), Q("Азот"), 0);
  AddElementRow(d.nxtgrdElements, Q("NO3"), Q("N"), Q("Азот нитратный"), 1);
  AddElementRow(d.nxtgrdElements, Q("P"), Q("P"), Q("Фосфор"), 0);
  AddElementRow(d.nxtgrdElements, Q("P2O5"), Q("P"), Q("Оксид фосфора"), 0.4364L);
  AddElementRow(d.nxtgrdElements, Q("K"), Q("K"), Q("Калий"), 0);
  AddElementRow(d.nxtgrdElements, Q("K2O"), Q("K"), Q("Оксид калия & <примесь>"), 0.8302L);
  AddElementRow(d.nxtgrdElements, Q("Ca"), Q("Ca"), Q("Кальций"), 0);

  AddNamedRow(d.nxtgrdComponents,
              MakeRecord(Q("Селитра ") + tag, Q("Yara"), Entries(d, {{"NO3", "14,4"}, {"Ca", "19"}}, true)),
              Q("Селитра ") + tag, ComponentsCol::Favourite, true);
  AddNamedRow(d.nxtgrdComponents,
              MakeRecord(Q("Монофосфат"), Q("Буйские"), Entries(d, {{"P2O5", "52"}, {"K2O", "34"}}, true)),
              Q("Монофосфат"), ComponentsCol::Favourite, false);
  AddNamedRow(d.nxtgrdComponents, MakeRecord(Q("Без элементов \"x\""), Q("")), Q("Без элементов"),
              ComponentsCol::Favourite, false);
  d.nxtgrdComponents.SetRowHidden(1, true);
  d.nxtgrdComponents.SetCellBool(ComponentsCol::Use, 0, true);  // not stored
  d.nxtgrdComponents.SetCellFloat(ComponentsCol::Dose, 0, 1.5);  // not stored

  AddNamedRow(d.NextGridWater, MakeRecord(Q("Водопровод"), {}, Entries(d, {{"Ca", "40,5"}, {"K", "2"}}, false)),
              Q("Водопровод"), WaterCol::Favourite, true);
  AddNamedRow(d.NextGridWater, MakeRecord(Q("Осмос")), Q("Осмос"), WaterCol::Favourite, false);

  AddNamedRow(d.nxtgrdSystems,
              MakeRecord(Q("Томат"), {}, Entries(d, {{"N", "200"}, {"P", "50"}, {"K", "300"}}, false)), Q("Томат"),
              SystemsCol::Favourite, false);
  AddNamedRow(d.nxtgrdSystems, MakeRecord(Q("Салат"), {}, Entries(d, {{"N", "150"}}, false)), Q("Салат"),
              SystemsCol::Favourite, true);

  const TZVStuffPtr s = MakeStuff(
      Q("Раствор ") + tag, Q("Вега"),
      {MakeRecord(Q("Селитра"), Q("Yara"), Entries(d, {{"NO3", "14,4"}, {"Ca", "19"}}, true), Q("1,2")),
       MakeRecord(Q("Сульфат"), Q(""), {}, Q("0,5"))});
  AddNamedRow(d.nxtgrdStuffs, s, s->SName, -1, false);
  const TZVStuffPtr empty = MakeStuff(Q("Пустой"));
  AddNamedRow(d.nxtgrdStuffs, empty, empty->SName, -1, false);

  d.ElementsOverdose->SElements = Entries(d, {{"N", "10"}, {"P", "20"}}, false);
  d.FillOverdoseInspector();
  d.nxtnspctrOverdoseElements.SetNumber(3, 35);  // K, edited but not yet stored
  d.FillBrandCombo(d.nxtgrdComponents, d.JvCheckedComboBoxBreeders, false);
}

// What a database holds, as text: every stored field of every row, in order.
std::string Dump(const TDocument& d) {
  return DumpDatabase(d.nxtgrdElements, d.nxtgrdComponents, d.NextGridWater, d.nxtgrdSystems, d.nxtgrdStuffs,
                      d.ElementsOverdose ? &d.ElementsOverdose->SElements : nullptr);
}

std::string InspectorValues(const TDocument& d) {
  QStringList out;
  const TInspectorModel& m = d.nxtnspctrOverdoseElements;
  for (int i = 1; i < m.Count(); ++i) out << m.Item(i).Caption + u'=' + QString::number(m.Number(i));
  return out.join(u'\n').toStdString();
}

const QStringList kSevenMembers = {Q("elements.xml"),   Q("waters.xml"),     Q("systems.xml"),
                                   Q("stuffs.xml"),     Q("components.xml"), Q("overdose.xml"),
                                   Q("BrandFilter.dat")};

class DatabaseArchive : public ::testing::Test {
 public:
  QString Path(const char* name) const { return dir.filePath(Q(name)); }
  // An archive holding the database FillDatabase makes with `tag`.
  QString SavedDatabase(const char* name, const char* tag) {
    TDocument d;
    FillDatabase(d, Q(tag));
    const QString path = Path(name);
    d.SaveDatabaseArchive(path);
    return path;
  }
  // An archive whose members are the seven of a saved database with some
  // replaced (empty bytes for a name not in `replace` keeps the member;
  // names in `drop` are left out).
  QString ArchiveWith(const char* name, const TArchiveMembers& replace, const QStringList& drop = {}) {
    const QString source = SavedDatabase("source.zip", "Б");
    TArchiveMembers members;
    for (const QString& m : kSevenMembers) {
      if (drop.contains(m)) continue;
      QByteArray bytes = ReadArchiveMember(source, m);
      for (const auto& [rn, rb] : replace)
        if (rn == m) bytes = rb;
      members.emplace_back(m, bytes);
    }
    QFile::remove(source);
    const QString path = Path(name);
    WriteArchiveMembers(path, members);
    return path;
  }

  QTemporaryDir dir;
};

// ---------------------------------------------------------------- save and load

TEST_F(DatabaseArchive, SaveWritesTheSevenMembersInOrder) {
  TDocument d;
  FillDatabase(d);
  const QString path = Path("db.zip");
  d.SaveDatabaseArchive(path);
  EXPECT_EQ(ArchiveMemberNames(path), kSevenMembers);
  EXPECT_EQ(ReadArchiveMember(path, Q("elements.xml")), SaveElementsToXml(d.nxtgrdElements));
  EXPECT_EQ(ReadArchiveMember(path, Q("components.xml")), SaveComponentsToXml(d.nxtgrdComponents));
  EXPECT_EQ(ReadArchiveMember(path, Q("stuffs.xml")), SaveStuffsToXml(d.nxtgrdStuffs));
  // The overdose member holds what the inspector showed, K included.
  EXPECT_EQ(ReadArchiveMember(path, Q("overdose.xml")),
            QByteArray("<Overdose>\r\n\t<Element Name=\"N\" Value=\"10\"/>\r\n\t<Element Name=\"P\" Value=\"20\"/>\r\n"
                       "\t<Element Name=\"K\" Value=\"35\"/>\r\n\t<Element Name=\"Ca\" Value=\"0\"/>\r\n</Overdose>\r\n"));
  EXPECT_EQ(ReadArchiveMember(path, Q("BrandFilter.dat")).left(2), QByteArray("\x08\x0E", 2));
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Q("db.zip")});
}

TEST_F(DatabaseArchive, RoundTripKeepsEveryRecordInOrder) {
  TDocument a;
  FillDatabase(a);
  const QString first = Path("first.zip");
  a.SaveDatabaseArchive(first);

  TDocument b;
  b.LoadDatabaseArchive(first);
  EXPECT_EQ(Dump(b), Dump(a));
  EXPECT_EQ(InspectorValues(b), InspectorValues(a));
  EXPECT_EQ(b.DatabaseFile, first);
  EXPECT_EQ(b.RecentFiles, QStringList{QDir::cleanPath(first)});

  // Favourite marks and the hidden-by-filter row came back; doses, use marks
  // and the solution ids are not stored.
  EXPECT_EQ(b.nxtgrdComponents.CellInt(ComponentsCol::Favourite, 0), kFavouriteImage);
  EXPECT_FALSE(b.nxtgrdComponents.CellBool(ComponentsCol::Use, 0));
  EXPECT_EQ(b.nxtgrdComponents.CellFloat(ComponentsCol::Dose, 0), 0);
  EXPECT_EQ(b.nxtgrdComponents.CellText(ComponentsCol::Elements, 0), Q("2"));
  EXPECT_EQ(b.nxtgrdStuffs.CellText(StuffsCol::Id, 0).size(), 38);
  EXPECT_NE(b.nxtgrdStuffs.CellText(StuffsCol::Id, 0), b.nxtgrdStuffs.CellText(StuffsCol::Id, 1));

  // Saving what was loaded gives the same members, byte for byte.
  const QString second = Path("second.zip");
  b.SaveDatabaseArchive(second);
  for (const QString& m : kSevenMembers)
    EXPECT_EQ(ReadArchiveMember(second, m), ReadArchiveMember(first, m)) << m.toStdString();
}

TEST_F(DatabaseArchive, LoadReplacesTablesAndClearsTheComparisonViews) {
  TDocument d;
  FillDatabase(d, Q("старый"));
  d.nxtgrdCompareElements1.AddRow();
  d.nxtgrdCompareElements2.AddRow();
  for (TComboModel* c : {&d.cbb1, &d.cbb2, &d.cbWater1, &d.cbWater2}) {
    c->AddItem(Q("x"));
    c->SetSelectedIndex(0);
  }
  d.nxtgrdComponents.SetSelectedRow(1);
  const QString path = SavedDatabase("new.zip", "новый");
  d.LoadDatabaseArchive(path);

  TDocument expected;
  FillDatabase(expected, Q("новый"));
  expected.StoreOverdoseLimits();  // what the save stored of the inspector
  EXPECT_EQ(Dump(d), Dump(expected));
  EXPECT_EQ(d.nxtgrdCompareElements1.RowCount(), 0);
  EXPECT_EQ(d.nxtgrdCompareElements2.RowCount(), 0);
  for (TComboModel* c : {&d.cbb1, &d.cbb2, &d.cbWater1, &d.cbWater2}) EXPECT_EQ(c->SelectedIndex(), -1);
  EXPECT_EQ(d.nxtgrdComponents.SelectedRow(), -1);
  // The wide system table and the water combos were rebuilt from the new records.
  EXPECT_EQ(d.nxtgrdSystems2.RowCount(), 2);
  EXPECT_EQ(d.cbb1.Count(), 2);
}

TEST_F(DatabaseArchive, SymbolsMissingFromTheElementTableAreAdded) {
  const QString path = ArchiveWith(
      "db.zip", {{Q("waters.xml"), QByteArray("<Waters><Water Name=\"w\"><Element Name=\"Se\" Value=\"1\"/>"
                                              "</Water><Water Name=\"v\"/></Waters>")},
                 {Q("components.xml"),
                  QByteArray("<Components><Component Name=\"c\"><Element Name=\"SeO2\" Value=\"3\"/>"
                             "</Component></Components>")}});
  TDocument d;
  d.LoadDatabaseArchive(path);
  QStringList symbols;
  for (int r = 0; r < d.nxtgrdElements.RowCount(); ++r) symbols << d.nxtgrdElements.CellText(ElementsCol::Name, r);
  // Components are read before waters: SeO2 first, in the group "S" its
  // second letter gives, then Se.
  EXPECT_EQ(symbols.mid(symbols.size() - 2), (QStringList{Q("SeO2"), Q("Se")}));
  ASSERT_EQ(d.NextGridWater.RowCount(), 2);  // every water once, in file order
  EXPECT_EQ(d.NextGridWater.CellText(WaterCol::Name, 0), Q("w"));
  EXPECT_EQ(d.NextGridWater.CellObjectAs<TZVSoilComponent>(WaterCol::Name, 0)->SElements.at(0)->EGroup, Q("Se"));
}

TEST_F(DatabaseArchive, SaveKeepsOtherMembersOfTheArchive) {
  const QString path = Path("db.zip");
  WriteArchiveMembers(path, {{Q("readme.txt"), QByteArray("notes")}, {Q("elements.xml"), QByteArray("old")}});
  TDocument d;
  FillDatabase(d);
  d.SaveDatabaseArchive(path);
  EXPECT_EQ(ReadArchiveMember(path, Q("readme.txt")), QByteArray("notes"));
  EXPECT_EQ(ReadArchiveMember(path, Q("elements.xml")), SaveElementsToXml(d.nxtgrdElements));
  EXPECT_EQ(ArchiveMemberNames(path).size(), 8);
}

TEST_F(DatabaseArchive, EmptyDatabaseSavesEmptyRoots) {
  TDocument d;
  const QString path = Path("empty.zip");
  d.SaveDatabaseArchive(path);
  EXPECT_EQ(ArchiveMemberNames(path), kSevenMembers);
  EXPECT_EQ(ReadArchiveMember(path, Q("waters.xml")), QByteArray("<Waters/>\r\n"));
  EXPECT_EQ(ReadArchiveMember(path, Q("overdose.xml")), QByteArray("<Overdose/>\r\n"));
  EXPECT_EQ(ReadArchiveMember(path, Q("BrandFilter.dat")), QByteArray("\x08\x0E\x00", 3));
}

// ---------------------------------------------------------------- the template

TEST_F(DatabaseArchive, NewDatabaseIsTheTemplate) {
  const QString path = Path("new.zip");
  WriteBytes(path, "an old file that is replaced");
  CreateEmptyDatabaseArchive(path);
  QFile resource(Q(":/empty_db"));
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  EXPECT_EQ(ReadBytes(path), resource.readAll());
  EXPECT_EQ(ArchiveMemberNames(path), kSevenMembers);

  TDocument d;
  d.LoadDatabaseArchive(path);
  QStringList heads, forms;
  for (int r = 0; r < d.nxtgrdElements.RowCount(); ++r) {
    const auto e = d.nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, r);
    if (e->EName == e->EGroup)
      heads << e->EName;
    else
      forms << e->EName + u'>' + e->EGroup + u'>' + FloatToStr(e->EFactor);
  }
  QStringList base;
  for (const char16_t* b : BaseElements) base << QString::fromUtf16(b);
  EXPECT_EQ(heads, base);
  for (const char* f : {"NO3>N>1", "NH4>N>1", "P2O5>P>0,4364", "K2O>K>0,8302", "CaO>Ca>0,7147", "MgO>Mg>0,603",
                        "SO3>S>0,4005", "SO4>S>0,3338"})
    EXPECT_TRUE(forms.contains(Q(f))) << f;
  for (const TGridModel* g : {&d.nxtgrdComponents, &d.NextGridWater, &d.nxtgrdSystems, &d.nxtgrdStuffs})
    EXPECT_EQ(g->RowCount(), 0);
  EXPECT_EQ(d.nxtnspctrOverdoseElements.Count(), 14);  // heading and one item per base element

  // The template is what the writers write: saving it changes no XML
  // member (the brand filter gains the entries of the refilled brand list).
  const QString copy = Path("copy.zip");
  d.SaveDatabaseArchive(copy);
  for (const QString& m : kSevenMembers.mid(0, 6))
    EXPECT_EQ(ReadArchiveMember(copy, m), ReadArchiveMember(path, m)) << m.toStdString();
}

TEST_F(DatabaseArchive, TemplateToAnUnwritablePlaceFails) {
  EXPECT_THROW(CreateEmptyDatabaseArchive(Path("no-such-folder/new.zip")), ECommandError);
  EXPECT_THROW(ExtractResourceToFile(Path("x.zip"), Q("no_such_resource")), ECommandError);
  EXPECT_FALSE(QFileInfo::exists(Path("x.zip")));
}

TEST_F(DatabaseArchive, TemplateWriteFailingHalfwayKeepsTheOldFile) {
  // The file-size limit stands in for a full disk: the template cannot be
  // written whole, so the file that was there must stay as it was.
  const QString path = Path("new.zip");
  const QByteArray old("the file the user chose to replace");
  WriteBytes(path, old);
  bool failed = false;
  {
    const TFileSizeLimit limit(256);
    ASSERT_TRUE(limit.Active());
    try {
      CreateEmptyDatabaseArchive(path);
    } catch (const ECommandError&) {
      failed = true;
    }
  }

  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Q("new.zip")});
}

// ---------------------------------------------------------------- failures

// What a failed (or refused) open leaves: the previous database shown and
// current, the recent-files list unchanged, the file as it was.
struct LoadCase {
  const char* what;
  std::function<QString(DatabaseArchive&)> make;  // the file to open
  enum { Notice, Error, Loaded } outcome;
  const char* messagePart;  // in the notice or error text
};

QByteArray CorruptMemberData(QByteArray zip, const QByteArray& member) {
  // The local header of the member: signature, ..., name length at 26,
  // extra length at 28, compressed size at 18, name at 30.
  const qsizetype name = zip.indexOf(member);
  const qsizetype header = name - 30;
  auto u16 = [&](qsizetype at) { return int(uchar(zip[at])) | int(uchar(zip[at + 1])) << 8; };
  auto u32 = [&](qsizetype at) { return qint64(u16(at)) | qint64(u16(at + 2)) << 16; };
  const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28);
  const qint64 size = u32(header + 18);
  for (qint64 i = size / 3; i < size / 3 + 16 && i < size; ++i) zip[data + i] = char(zip[data + i] ^ 0x5A);
  return zip;
}

QByteArray ManyComponents() {
  QByteArray xml = "<Components>";
  for (int i = 0; i < 300; ++i)
    xml += "<Component Name=\"c" + QByteArray::number(i) + "\"><Element Name=\"N\" Value=\"" +
           QByteArray::number(i * 7 % 101) + "\"/></Component>";
  return xml + "</Components>";
}

TEST_F(DatabaseArchive, WhatEachLoadFailureLeaves) {
  using F = DatabaseArchive;
  const LoadCase cases[] = {
      {"missing file", [](F& t) { return t.Path("missing.zip"); }, LoadCase::Notice, "не найден"},
      {"non-ZIP file",
       [](F& t) {
         WriteBytes(t.Path("text.zip"), "this is not an archive");
         return t.Path("text.zip");
       },
       LoadCase::Notice, "не является архивом ZIP"},
      {"0-byte file",
       [](F& t) {
         WriteBytes(t.Path("zero.zip"), "");
         return t.Path("zero.zip");
       },
       LoadCase::Notice, "файл пуст"},
      {"a folder",
       [](F& t) {
         QDir(t.Path("")).mkdir(Q("folder.zip"));
         return t.Path("folder.zip");
       },
       LoadCase::Notice, "folder.zip"},
      {"truncated archive",
       [](F& t) {
         const QString p = t.SavedDatabase("cut.zip", "Б");
         const QByteArray bytes = ReadBytes(p);
         WriteBytes(p, bytes.left(bytes.size() - 40));
         return p;
       },
       LoadCase::Notice, "cut.zip"},
      {"bad Factor",
       [](F& t) {
         return t.ArchiveWith("factor.zip",
                              {{Q("elements.xml"), QByteArray("<Elements><Element Name=\"N\" Factor=\"0\" Group=\"N\"/>"
                                                              "<Element Name=\"X\" Factor=\"abc\"/></Elements>")}});
       },
       LoadCase::Error, "\"elements.xml\""},
      {"XML not well formed",
       [](F& t) { return t.ArchiveWith("xml.zip", {{Q("waters.xml"), QByteArray("<Waters><Water Name=\"a\">")}}); },
       LoadCase::Error, "\"waters.xml\""},
      {"DTD in a member",
       [](F& t) {
         return t.ArchiveWith("dtd.zip", {{Q("systems.xml"), QByteArray("<!DOCTYPE s SYSTEM \"x.dtd\"><Systems/>")}});
       },
       LoadCase::Error, "\"systems.xml\""},
      {"damaged member data",
       [](F& t) {
         const QString p = t.ArchiveWith("damaged.zip", {{Q("components.xml"), ManyComponents()}});
         WriteBytes(p, CorruptMemberData(ReadBytes(p), "components.xml"));
         return p;
       },
       LoadCase::Error, "\"components.xml\""},
      {"member above the size cap",
       [](F& t) {
         return t.ArchiveWith("big.zip",
                              {{Q("stuffs.xml"), QByteArray("<Stuffs>") + QByteArray(kMaxDatabaseMemberSize, ' ') +
                                                     QByteArray("</Stuffs>")}});
       },
       LoadCase::Error, "\"stuffs.xml\""},
      {"missing member",
       [](F& t) { return t.ArchiveWith("nostuffs.zip", {}, {Q("stuffs.xml")}); },
       LoadCase::Loaded, ""},
  };

  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDocument d;
    d.SettingsFileName = Path("settings.ini");
    FillDatabase(d, Q("А"));
    const QString current = Path("current.zip");
    d.SaveDatabaseArchive(current);
    d.LoadDatabaseArchive(current);
    const std::string before = Dump(d);
    const QString file = c.make(*this);
    const bool existed = QFileInfo::exists(file);
    const QByteArray bytes = QFileInfo(file).isFile() ? ReadBytes(file) : QByteArray();

    QString message;
    try {
      d.LoadDatabaseArchive(file);
    } catch (const ECommandNotice& e) {
      EXPECT_EQ(c.outcome, LoadCase::Notice) << e.text().toStdString();
      message = e.text();
    } catch (const ECommandError& e) {
      EXPECT_EQ(c.outcome, LoadCase::Error) << e.text().toStdString();
      message = e.text();
    }
    EXPECT_TRUE(message.contains(Q(c.messagePart))) << message.toStdString();
    if (c.outcome != LoadCase::Loaded) {
      EXPECT_TRUE(message.contains(file)) << message.toStdString();
    }

    switch (c.outcome) {
      case LoadCase::Notice:
      case LoadCase::Error:
        EXPECT_EQ(d.DatabaseFile, current);
        EXPECT_EQ(Dump(d), before);
        EXPECT_EQ(d.RecentFiles, QStringList{QDir::cleanPath(current)});
        EXPECT_EQ(QFileInfo::exists(file), existed);
        if (QFileInfo(file).isFile()) {
          EXPECT_EQ(ReadBytes(file), bytes);
        }
        break;
      case LoadCase::Loaded: {
        EXPECT_EQ(d.DatabaseFile, file);
        EXPECT_EQ(d.RecentFiles, (QStringList{QDir::cleanPath(file), QDir::cleanPath(current)}));
        EXPECT_EQ(d.nxtgrdStuffs.RowCount(), 0);
        EXPECT_EQ(d.nxtgrdComponents.RowCount(), 3);
        EXPECT_EQ(d.NextGridWater.RowCount(), 2);
        break;
      }
    }
  }
}

TEST_F(DatabaseArchive, FailedSaveLeavesTheOldFile) {
  TDocument d;
  FillDatabase(d);
  d.StoreOverdoseLimits();  // every save takes the inspector's limits first
  const std::string before = Dump(d);

  // Not an archive: never written over.
  const QString text = Path("text.zip");
  WriteBytes(text, "precious text");
  try {
    d.SaveDatabaseArchive(text);
    ADD_FAILURE() << "saved over a file that is no archive";
  } catch (const ECommandError& e) {
    EXPECT_TRUE(e.text().contains(Q("text.zip"))) << e.text().toStdString();
  }
  EXPECT_EQ(ReadBytes(text), QByteArray("precious text"));

  // A folder that does not exist.
  EXPECT_THROW(d.SaveDatabaseArchive(Path("missing/db.zip")), ECommandError);
  EXPECT_FALSE(QFileInfo::exists(Path("missing")));

  // No file name at all.
  EXPECT_THROW(d.SaveDatabaseArchive(QString()), ECommandError);
  EXPECT_EQ(Dump(d), before);
}

TEST_F(DatabaseArchive, SaveIntoAnUnwritableFolderKeepsTheOldArchive) {
  const QString folder = Path("locked");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + Q("/db.zip");
  TDocument d;
  d.SaveDatabaseArchive(path);
  const QByteArray old = ReadBytes(path);
  FillDatabase(d);

  // The user's own archive in their own folder, which they may not write
  // to; the folder above lets them in.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::ExeOther));
  if (!GiveToOrdinaryUser(path) || !GiveToOrdinaryUser(folder)) GTEST_SKIP() << "the files cannot be given away";
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  const QString outcome = AsOrdinaryUser([&d, &folder, &path] {
    if (access(QFile::encodeName(folder).constData(), W_OK) == 0) return Q("not enforced");
    try {
      d.SaveDatabaseArchive(path);
    } catch (const ECommandError&) {
      return Q("refused");
    }
    return Q("saved");
  });
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (outcome == kRightsKept || outcome == Q("not enforced")) GTEST_SKIP() << outcome.toStdString();
  EXPECT_EQ(outcome.toStdString(), "refused");
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{Q("db.zip")});
}

TEST_F(DatabaseArchive, WriteFailingHalfwayKeepsTheOldArchive) {
  // A file-size limit makes the write of the new archive fail partway, as a
  // full disk would, whoever runs the test.
  const QString path = Path("db.zip");
  TDocument d;
  FillDatabase(d);
  d.SaveDatabaseArchive(path);
  const QByteArray old = ReadBytes(path);
  quint32 seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    QString name;
    for (int k = 0; k < 24; ++k) {
      seed = seed * 1103515245u + 12345u;
      name += QChar(u'А' + int((seed >> 16) % 32));
    }
    const int r = d.nxtgrdComponents.AddRow();
    d.nxtgrdComponents.SetCellObject(ComponentsCol::Use, r, MakeRecord(name, name));
  }

  bool failed = false;
  {
    const TFileSizeLimit limit(32 * 1024);
    ASSERT_TRUE(limit.Active());
    try {
      d.SaveDatabaseArchive(path);
    } catch (const ECommandError&) {
      failed = true;
    }
  }

  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Q("db.zip")});  // no temporary file left
}

// ---------------------------------------------------------------- the file as the user set it up

TEST_F(DatabaseArchive, AReadOnlyDatabaseIsNotSavedOverOnClosing) {
  const QString file = SavedDatabase("db.zip", "А");
  const QString other = Path("другая.zip");
  TDocument d;
  d.SettingsFileName = Path("settings.ini");
  d.LoadDatabaseArchive(file);
  d.nxtgrdComponents.DeleteRow(0);  // unsaved work
  d.StoreOverdoseLimits();
  const std::string work = Dump(d);
  const QByteArray old = ReadBytes(file);
  // The mode, for every user: root may write any file, and the program does not.
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  d.AskSaveDatabaseFileName = [&](const QString&, const QString&) { return other; };
  TScriptedPrompter prompter;
  prompter.saveFailedAnswers = {TSaveFailedChoice::Retry, TSaveFailedChoice::SaveElsewhere};

  EXPECT_TRUE(d.SaveOnClose(prompter));
  ASSERT_EQ(prompter.saveFailures.size(), 2);
  const QString& message = prompter.saveFailures[0];
  EXPECT_TRUE(message.contains(Q("\"") + file + Q("\": файл доступен только для чтения."))) << message.toStdString();
  EXPECT_TRUE(message.contains(Q("Прежний файл базы данных не изменён."))) << message.toStdString();
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(QFileInfo(file).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
  EXPECT_EQ(d.DatabaseFile, other);
  TDocument check;
  check.LoadDatabaseArchive(other);
  EXPECT_EQ(Dump(check), work);
}

// Two windows on one database: the second to save finds the file changed
// and is asked what to do; nothing is written over without its say.
TEST_F(DatabaseArchive, AnotherWindowsSaveIsNeverOverwrittenSilently) {
  using C = TFileChangedChoice;
  enum class Holds { Mine, Theirs };
  const struct {
    const char* what;
    std::deque<C> answers;
    std::deque<QString> files;  // the save dialog's answers ("" declines)
    bool closes;
    Holds file;                 // what the shared file holds afterwards
    bool savedElsewhere;
  } cases[] = {
      {"overwrite", {C::Overwrite}, {}, true, Holds::Mine, false},
      {"save to another file", {C::SaveElsewhere}, {Q("mine.zip")}, true, Holds::Theirs, true},
      {"no file chosen, asked again, back", {C::SaveElsewhere, C::BackToProgram}, {Q("")}, false, Holds::Theirs, false},
      {"back to the program", {C::BackToProgram}, {}, false, Holds::Theirs, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString shared = SavedDatabase("shared.zip", "А");
    QFile::remove(Path("mine.zip"));
    TDocument theirs, mine;
    for (TDocument* d : {&theirs, &mine}) {
      d->SettingsFileName = Path("settings.ini");
      d->LoadDatabaseArchive(shared);
    }
    theirs.nxtgrdStuffs.DeleteRow(0);
    mine.nxtgrdComponents.DeleteRow(0);
    mine.StoreOverdoseLimits();
    const std::string theirWork = Dump(theirs), myWork = Dump(mine);
    TScriptedPrompter theirPrompter;
    ASSERT_TRUE(theirs.SaveOnClose(theirPrompter));
    EXPECT_TRUE(theirPrompter.fileChangedQuestions.isEmpty());

    std::deque<QString> files = c.files;
    mine.AskSaveDatabaseFileName = [&](const QString&, const QString&) {
      const QString f = files.empty() ? QString() : files.front();
      if (!files.empty()) files.pop_front();
      return f.isEmpty() ? f : Path(f.toUtf8().constData());
    };
    TScriptedPrompter prompter;
    prompter.fileChangedAnswers = c.answers;
    EXPECT_EQ(mine.SaveOnClose(prompter), c.closes);
    ASSERT_EQ(prompter.fileChangedQuestions.size(), qsizetype(c.answers.size()));
    const QString& question = prompter.fileChangedQuestions[0];
    EXPECT_TRUE(question.contains(Q("Файл \"") + shared + Q("\" изменился на диске"))) << question.toStdString();
    EXPECT_TRUE(prompter.saveFailures.isEmpty());

    TDocument check;
    check.LoadDatabaseArchive(shared);
    EXPECT_EQ(Dump(check), c.file == Holds::Mine ? myWork : theirWork);
    EXPECT_EQ(QFileInfo::exists(Path("mine.zip")), c.savedElsewhere);
    if (c.savedElsewhere) {
      EXPECT_EQ(mine.DatabaseFile, Path("mine.zip"));
      check.LoadDatabaseArchive(Path("mine.zip"));
      EXPECT_EQ(Dump(check), myWork);
    }
    // The program's own save is no change: the next one asks nothing.
    if (c.closes) {
      TScriptedPrompter again;
      EXPECT_TRUE(mine.SaveOnClose(again));
      EXPECT_TRUE(again.fileChangedQuestions.isEmpty());
    }
  }
}

// Every save of the database asks the same question: the element commands'
// and the one before another database is opened.
TEST_F(DatabaseArchive, EverySaveAsksBeforeWritingOverAnotherWindowsSave) {
  const QString shared = SavedDatabase("shared.zip", "А");
  const QString other = SavedDatabase("other.zip", "Б");
  TDocument mine;
  mine.LoadDatabaseArchive(shared);
  {
    TDocument theirs;
    theirs.LoadDatabaseArchive(shared);
    theirs.nxtgrdStuffs.DeleteRow(0);
    theirs.SaveDatabaseArchive(shared);
  }
  const QByteArray theirBytes = ReadBytes(shared);

  TScriptedPrompter prompter;  // back to the program every time
  mine.OpenDatabaseCommand(prompter, other);
  EXPECT_EQ(prompter.fileChangedQuestions.size(), 1);
  EXPECT_EQ(mine.DatabaseFile, shared) << "the other database is not opened";

  TScriptedElementEditor editor;
  editor.answers = {TElementFields{Q("Se"), Q("Селен"), Q("Se"), 0}};
  EXPECT_TRUE(RunGuarded(prompter, [&] { mine.AddElementCommand(editor, prompter); }));
  EXPECT_EQ(prompter.fileChangedQuestions.size(), 2);
  EXPECT_TRUE(prompter.errors.isEmpty());
  EXPECT_EQ(ReadBytes(shared), theirBytes);

  prompter.fileChangedAnswers = {TFileChangedChoice::Overwrite};
  mine.OpenDatabaseCommand(prompter, other);
  EXPECT_EQ(prompter.fileChangedQuestions.size(), 3);
  EXPECT_EQ(mine.DatabaseFile, other);
  TDocument check;
  check.LoadDatabaseArchive(shared);
  QStringList symbols;
  for (int r = 0; r < check.nxtgrdElements.RowCount(); ++r)
    symbols << check.nxtgrdElements.CellText(ElementsCol::Name, r);
  EXPECT_TRUE(symbols.contains(Q("Se"))) << "mine written over theirs, as asked";
}

// Opening another database when this one changed on disk: "save to another
// file" never takes the file about to be opened, which keeps its bytes.
TEST_F(DatabaseArchive, SavingElsewhereBeforeASwitchNeverTakesTheFileOpened) {
  const QString shared = SavedDatabase("shared.zip", "А");
  const QString other = SavedDatabase("other.zip", "Б");
  TDocument mine;
  mine.LoadDatabaseArchive(shared);
  mine.nxtgrdComponents.DeleteRow(0);
  mine.StoreOverdoseLimits();
  const std::string myWork = Dump(mine);
  {
    TDocument theirs;
    theirs.LoadDatabaseArchive(shared);
    theirs.nxtgrdStuffs.DeleteRow(0);
    theirs.SaveDatabaseArchive(shared);
  }
  const QByteArray theirBytes = ReadBytes(shared), otherBytes = ReadBytes(other);
  std::deque<QString> files = {other, Path("mine.zip")};
  mine.AskSaveDatabaseFileName = [&](const QString&, const QString&) {
    const QString f = files.empty() ? QString() : files.front();
    if (!files.empty()) files.pop_front();
    return f;
  };
  TScriptedPrompter prompter;
  prompter.fileChangedAnswers = {TFileChangedChoice::SaveElsewhere};

  mine.OpenDatabaseCommand(prompter, other);

  ASSERT_EQ(prompter.errors.size(), 1);
  EXPECT_TRUE(prompter.errors[0].contains(Q("\"") + other + Q("\" займёт другая база данных")))
      << prompter.errors[0].toStdString();
  EXPECT_TRUE(files.empty()) << "asked again after the refused file";
  EXPECT_EQ(ReadBytes(shared), theirBytes);
  TDocument check;
  check.LoadDatabaseArchive(Path("mine.zip"));
  EXPECT_EQ(Dump(check), myWork);
  EXPECT_EQ(ReadBytes(other), otherBytes);
  EXPECT_EQ(mine.DatabaseFile, other);
  EXPECT_EQ(mine.RecentFiles.value(1), Path("mine.zip")) << "the work saved elsewhere is among the recent files";
}

// ---------------------------------------------------------------- no database file

// A document as a start leaves it whose database could not be read: no
// database file, the unreadable one at the top of the recent files, and the
// session's work in the tables. The save dialog answers from a queue (an
// empty answer declines) and records the folder it was opened in.
struct Unfiled {
  explicit Unfiled(const QString& dir) {
    d.SettingsFileName = dir + Q("/settings.ini");
    d.RecentFiles = QStringList{dir + Q("/damaged.zip")};
    FillDatabase(d);
    d.StoreOverdoseLimits();  // as every save does first, so that Dump shows what a save writes
    d.AskSaveDatabaseFileName = [this](const QString& folder, const QString&) {
      folders << folder;
      if (answers.empty()) return QString();
      const QString a = answers.front();
      answers.pop_front();
      return a;
    };
  }
  TDocument d;
  TScriptedPrompter prompter;
  std::deque<QString> answers;
  QStringList folders;
};

bool HasColumn(const TGridModel& g, const char* caption) {
  for (int c = 0; c < g.ColumnCount(); ++c)
    if (g.Column(c).Caption == Q(caption)) return true;
  return false;
}

bool HasOverdoseItem(const TDocument& d, const char* caption) {
  return d.nxtnspctrOverdoseElements.IndexOfCaption(Q(caption)) > 0;
}

TEST_F(DatabaseArchive, CloseWithoutADatabaseFileAsksWhereToSave) {
  {
    SCOPED_TRACE("nothing in the tables: nothing asked, nothing written");
    TDocument empty;
    empty.SettingsFileName = Path("settings.ini");
    int asked = 0;
    empty.AskSaveDatabaseFileName = [&](const QString&, const QString&) {
      ++asked;
      return QString();
    };
    TScriptedPrompter prompter;
    empty.SaveOnClose(prompter);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(prompter.confirmations.isEmpty() && prompter.informations.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Q("settings.ini")});
  }
  {
    SCOPED_TRACE("nobody to ask for a file: told, nothing written");
    Unfiled x(dir.path());
    x.d.AskSaveDatabaseFileName = nullptr;
    x.d.SaveOnClose(x.prompter);
    ASSERT_EQ(x.prompter.informations.size(), 1);
    EXPECT_TRUE(x.prompter.informations[0].contains(Q("база данных не сохранена")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Q("settings.ini")});
  }
  {
    SCOPED_TRACE("declined, then closed without saving");
    Unfiled x(dir.path());
    x.prompter.confirmAnswers = {true};
    x.d.SaveOnClose(x.prompter);
    EXPECT_EQ(x.folders, QStringList{dir.path()});  // where the unreadable database lies
    ASSERT_EQ(x.prompter.confirmations.size(), 1);
    EXPECT_TRUE(x.prompter.confirmations[0].contains(Q("Закрыть программу без сохранения?")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Q("settings.ini")});
  }
  {
    SCOPED_TRACE("declined, asked again, then a file chosen");
    Unfiled x(dir.path());
    const std::string work = Dump(x.d);
    const QString chosen = Path("Сохранённая.zip");
    x.answers = {QString(), chosen};
    x.prompter.confirmAnswers = {false};  // not without saving: the dialog again
    x.d.SaveOnClose(x.prompter);
    EXPECT_EQ(x.folders.size(), 2);
    EXPECT_EQ(x.d.DatabaseFile, chosen);
    TDocument check;
    check.LoadDatabaseArchive(chosen);
    EXPECT_EQ(Dump(check), work);
    // The next start opens it.
    TDocument next;
    next.SettingsFileName = Path("settings.ini");
    next.LoadSettings(false);
    EXPECT_EQ(next.RecentFiles, (QStringList{chosen, Path("damaged.zip")}));
  }
}

TEST_F(DatabaseArchive, ElementCommandsWithoutADatabaseFileFinishTheirWork) {
  Unfiled x(dir.path());
  TScriptedElementEditor editor;

  // Declined: no save, and the new group still reaches waters, systems and
  // the overdose list.
  editor.answers = {TElementFields{Q("Se"), Q("Селен"), Q("Se"), 0}};
  EXPECT_TRUE(RunGuarded(x.prompter, [&] { x.d.AddElementCommand(editor, x.prompter); }));
  EXPECT_EQ(x.folders.size(), 1);
  EXPECT_TRUE(x.prompter.errors.isEmpty());
  EXPECT_TRUE(HasColumn(x.d.NextGridWater, "Se"));
  EXPECT_TRUE(HasColumn(x.d.nxtgrdSystems2, "Se"));
  EXPECT_TRUE(HasOverdoseItem(x.d, "Se - Селен"));
  EXPECT_TRUE(x.d.DatabaseFile.isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

  // A file chosen: the database is saved there and is the current one.
  const QString chosen = Path("chosen.zip");
  x.answers = {chosen};
  editor.answers = {TElementFields{Q("Mo"), Q("Молибден"), Q("Mo"), 0}};
  x.d.AddElementCommand(editor, x.prompter);
  EXPECT_EQ(x.d.DatabaseFile, chosen);
  EXPECT_EQ(x.d.RecentFiles.value(0), chosen);
  TDocument check;
  check.LoadDatabaseArchive(chosen);
  EXPECT_EQ(Dump(check), Dump(x.d));

  // A save that fails: every in-memory step has run when the failure is
  // reported. (Another program wrote the file: the user says to write over it.)
  WriteBytes(chosen, "no archive any more");
  editor.answers = {TElementFields{Q("Co"), Q("Кобальт"), Q("Co"), 0}};
  x.prompter.fileChangedAnswers = {TFileChangedChoice::Overwrite};
  EXPECT_FALSE(RunGuarded(x.prompter, [&] { x.d.AddElementCommand(editor, x.prompter); }));
  EXPECT_EQ(x.prompter.fileChangedQuestions.size(), 1);
  EXPECT_EQ(x.prompter.errors.size(), 1);
  EXPECT_TRUE(HasColumn(x.d.NextGridWater, "Co"));
  EXPECT_TRUE(HasOverdoseItem(x.d, "Co - Кобальт"));
  EXPECT_EQ(ReadBytes(chosen), QByteArray("no archive any more"));
}

TEST_F(DatabaseArchive, SwitchingWithoutADatabaseFileAsksFirst) {
  const QString other = SavedDatabase("other.zip", "Б");
  const QString fresh = Path("fresh.zip");
  {
    SCOPED_TRACE("declined and not confirmed: nothing replaced");
    Unfiled x(dir.path());
    const std::string work = Dump(x.d);
    x.prompter.confirmAnswers = {false, false};
    x.d.NewDatabaseCommand(x.prompter, fresh);
    x.d.OpenDatabaseCommand(x.prompter, other);
    EXPECT_EQ(x.prompter.confirmations.size(), 2);
    EXPECT_TRUE(x.prompter.confirmations[0].contains(Q("Продолжить без сохранения?")));
    EXPECT_EQ(Dump(x.d), work);
    EXPECT_TRUE(x.d.DatabaseFile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fresh));
  }
  {
    SCOPED_TRACE("declined and confirmed: replaced without saving");
    Unfiled x(dir.path());
    x.d.OpenDatabaseCommand(x.prompter, other);
    EXPECT_EQ(x.prompter.confirmations.size(), 1);
    EXPECT_EQ(x.d.DatabaseFile, other);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Q("other.zip")});
  }
  {
    SCOPED_TRACE("saved into a chosen file first, never into the new database's");
    Unfiled x(dir.path());
    const std::string work = Dump(x.d);
    const QString saved = Path("saved.zip");
    x.answers = {fresh, saved};
    x.d.NewDatabaseCommand(x.prompter, fresh);
    ASSERT_EQ(x.prompter.errors.size(), 1);
    EXPECT_TRUE(x.prompter.errors[0].contains(fresh));
    EXPECT_EQ(x.d.DatabaseFile, fresh);
    EXPECT_EQ(x.d.RecentFiles.mid(0, 2), (QStringList{fresh, saved}));
    TDocument check;
    check.LoadDatabaseArchive(saved);
    EXPECT_EQ(Dump(check), work);
  }
}

// The current database's file went while the program ran, and the tables
// are empty: there is nothing of the user's to write.
TEST_F(DatabaseArchive, EmptyTablesOfADatabaseWhoseFileWentAreNotWritten) {
  const QString other = SavedDatabase("other.zip", "Б");
  const QString first = Path("database.zip");  // not there
  TScriptedPrompter prompter;
  {
    TDocument d;
    d.SettingsFileName = Path("settings.ini");
    d.DatabaseFile = first;
    d.OpenDatabaseCommand(prompter, other);
    EXPECT_EQ(d.DatabaseFile, other);
    EXPECT_FALSE(QFileInfo::exists(first));
  }
  {
    TDocument d;
    d.SettingsFileName = Path("settings.ini");
    d.DatabaseFile = first;
    d.SaveOnClose(prompter);
    EXPECT_FALSE(QFileInfo::exists(first));
  }
  {
    // Work done meanwhile is saved where the database belongs.
    TDocument d;
    d.DatabaseFile = first;
    AddElementRow(d.nxtgrdElements, Q("N"), Q("N"));
    d.OpenDatabaseCommand(prompter, other);
    EXPECT_TRUE(QFileInfo::exists(first));
  }
  EXPECT_TRUE(prompter.confirmations.isEmpty() && prompter.errors.isEmpty());
}

// ---------------------------------------------------------------- recent files and commands

TEST_F(DatabaseArchive, RecentFilesKeepTheFiveNewest) {
  TDocument d;
  QStringList paths;
  for (int i = 0; i < 6; ++i) {
    const QString p = Path(QByteArray("db" + QByteArray::number(i) + ".zip").constData());
    TDocument maker;
    maker.SaveDatabaseArchive(p);
    paths << p;
    d.LoadDatabaseArchive(p);
  }
  EXPECT_EQ(d.RecentFiles, (QStringList{paths[5], paths[4], paths[3], paths[2], paths[1]}));
  d.LoadDatabaseArchive(paths[2]);
  EXPECT_EQ(d.RecentFiles, (QStringList{paths[2], paths[5], paths[4], paths[3], paths[1]}));
  EXPECT_THROW(d.LoadDatabaseArchive(Path("missing.zip")), EDatabaseFileMissing);  // not opened: not listed
  EXPECT_EQ(d.RecentFiles.first(), paths[2]);
}

TEST_F(DatabaseArchive, OpenSavesTheCurrentDatabaseFirst) {
  const QString a = SavedDatabase("a.zip", "А");
  const QString b = SavedDatabase("b.zip", "Б");
  TDocument d;
  d.LoadDatabaseArchive(a);
  d.nxtgrdComponents.DeleteRow(0);  // unsaved work
  const std::string edited = Dump(d);
  TScriptedPrompter prompter;
  d.OpenDatabaseCommand(prompter, b);
  EXPECT_EQ(d.DatabaseFile, b);
  TDocument check;
  check.LoadDatabaseArchive(a);
  EXPECT_EQ(Dump(check), edited);
  EXPECT_TRUE(prompter.confirmations.isEmpty());

  d.OpenDatabaseCommand(prompter, QString());  // cancelled dialog
  EXPECT_EQ(d.DatabaseFile, b);
}

// A file that is not there (a recent entry whose file went, a name typed
// into the open dialog) is told before anything happens: the open database
// stays shown and current with its unsaved work, nothing is written, and
// the work goes on being saved where it belongs.
TEST_F(DatabaseArchive, OpeningAFileThatIsNotThereChangesNothing) {
  const QString a = SavedDatabase("a.zip", "А");
  const QString gone = Path("ушла/b.zip");
  TDocument d;
  d.SettingsFileName = Path("settings.ini");
  d.LoadDatabaseArchive(a);
  d.AddRecentFile(gone);
  d.AddRecentFile(a);
  d.nxtgrdComponents.DeleteRow(0);  // unsaved work
  const std::string edited = Dump(d);
  const QByteArray saved = ReadBytes(a);
  TScriptedPrompter prompter;

  QString told;
  try {
    d.OpenDatabaseCommand(prompter, gone);
  } catch (const EDatabaseFileMissing& e) {
    told = e.text();
  }
  EXPECT_TRUE(told.contains(Q("\"") + gone + Q("\" не найден"))) << told.toStdString();
  EXPECT_EQ(d.DatabaseFile, a);
  EXPECT_EQ(Dump(d), edited);
  EXPECT_EQ(d.RecentFiles, (QStringList{a, gone}));
  EXPECT_EQ(ReadBytes(a), saved) << "not saved for a switch that cannot be";
  EXPECT_TRUE(prompter.confirmations.isEmpty());

  d.SaveOnClose(prompter);
  EXPECT_FALSE(QFileInfo::exists(gone));
  TDocument check;
  check.LoadDatabaseArchive(a);
  EXPECT_EQ(Dump(check), edited);
}

TEST_F(DatabaseArchive, OpenStopsWhenTheCurrentDatabaseCannotBeSaved) {
  const QString a = SavedDatabase("a.zip", "А");
  const QString b = SavedDatabase("b.zip", "Б");
  TDocument d;
  d.LoadDatabaseArchive(a);
  const std::string before = Dump(d);
  WriteBytes(a, "replaced by something that is no archive");

  TScriptedPrompter prompter;
  // Another program wrote it: the user says to write over it, and the save
  // fails; retry once, then give up.
  prompter.fileChangedAnswers = {TFileChangedChoice::Overwrite};
  prompter.confirmAnswers = {true, false};
  d.OpenDatabaseCommand(prompter, b);
  EXPECT_EQ(prompter.fileChangedQuestions.size(), 1);
  EXPECT_EQ(prompter.confirmations.size(), 2);
  EXPECT_TRUE(prompter.confirmations.value(0).contains(Q("a.zip")));
  EXPECT_EQ(d.DatabaseFile, a);
  EXPECT_EQ(Dump(d), before);
  EXPECT_EQ(ReadBytes(a), QByteArray("replaced by something that is no archive"));
}

TEST_F(DatabaseArchive, NewDatabaseCommand) {
  const QString a = SavedDatabase("a.zip", "А");
  TDocument d;
  d.LoadDatabaseArchive(a);
  d.nxtgrdStuffs.ClearRows();  // unsaved work
  TScriptedPrompter prompter;
  const QString fresh = Path("fresh.zip");
  d.NewDatabaseCommand(prompter, fresh);
  EXPECT_EQ(d.DatabaseFile, fresh);
  EXPECT_EQ(d.RecentFiles, (QStringList{fresh, a}));
  EXPECT_EQ(d.nxtgrdComponents.RowCount(), 0);
  EXPECT_EQ(d.nxtgrdElements.CellText(ElementsCol::Name, 0), Q("N"));
  TDocument check;
  check.LoadDatabaseArchive(a);
  EXPECT_EQ(check.nxtgrdStuffs.RowCount(), 0);  // the old database was saved first
}

}  // namespace
