// The XML members of the database archive: the exact bytes the writers
// produce, the tolerances of the readers, and what makes a reader fail.
#include <gtest/gtest.h>

#include <QSet>

#include <string_view>

#include "model/unt_strings.h"
#include "model/UnitFloatDecimals.h"
#include "storage/unt_xml_readers.h"
#include "storage/unt_xml_writers.h"
#include "grid/grid_model.h"
#include "model/prompter.h"
#include "support/test_support.h"
#include "grid/table_columns.h"

using namespace std::literals;

namespace {

// Wraps a C string so that outputs compare as QByteArray, byte for byte.
QByteArray B(const char* s) { return QByteArray(s); }
// UTF-16 text that may hold NUL characters.
QString U(std::u16string_view v) { return QString(reinterpret_cast<const QChar*>(v.data()), qsizetype(v.size())); }

// Sets up every grid a reader in this file fills, including systems2, since the systems reader
// takes both systems grids.
struct Tables {
  Tables() {
    SetupElementsGrid(elements);
    SetupComponentsGrid(components);
    SetupWaterGrid(waters);
    SetupSystemsGrid(systems);
    SetupSystems2Grid(systems2);
    SetupStuffsGrid(stuffs);
  }
  TGridModel elements, components, waters, systems, systems2, stuffs;
  // The element-table entry of a symbol; an unknown symbol resolves to
  // nothing (what the document's load adds is the document's business).
  TElementLookup Lookup() {
    // Compares each row's Name cell with the symbol exactly and returns the element object in the
    // Group cell of the first match. An empty elements grid resolves every symbol to nullptr.
    return [this](const QString& symbol) -> TZVElementPtr {
      for (int r = 0; r < elements.RowCount(); ++r)
        if (elements.CellText(ElementsCol::Name, r) == symbol)
          return elements.CellObjectAs<TZVElement>(ElementsCol::Group, r);
      return nullptr;
    };
  }
};

// ---------------------------------------------------------------- writers

TEST(XmlWriters, EmptyTablesAreOneEmptyRootTag) {
  // Every writer ends its output with CR LF, even when it writes only the root.
  Tables t;
  EXPECT_EQ(SaveElementsToXml(t.elements), B("<Elements/>\r\n"));
  EXPECT_EQ(SaveComponentsToXml(t.components), B("<Components/>\r\n"));
  EXPECT_EQ(SaveWatersToXml(t.waters), B("<Waters/>\r\n"));
  EXPECT_EQ(SaveSystemsToXml(t.systems), B("<Systems/>\r\n"));
  EXPECT_EQ(SaveStuffsToXml(t.stuffs), B("<Stuffs/>\r\n"));
  // An empty overdose list writes the same self-closing root.
  EXPECT_EQ(SaveOverdoseToXml({}), B("<Overdose/>\r\n"));
}

TEST(XmlWriters, ElementsGolden) {
  Tables t;
  AddElementRow(t.elements, "N", "N", "Азот", 0);
  // Desc holds all the characters that need escaping plus a tab. Factor 0.4364 is written with a
  // decimal comma.
  AddElementRow(t.elements, "P2O5", "P", "A & B <c> \"d\"\te", 0.4364L);
  // A very small factor is written in exponent form, 1E-6, and an empty group stays as an empty
  // attribute.
  AddElementRow(t.elements, "X", "", "", 0.000001L);
  AddElementRow(t.elements, "Y", "Y", "", 1234.5L);
  // Attributes come as Name, Desc, Factor, Group: one element per line, a tab of indent, and CR LF
  // at each line end.
  EXPECT_EQ(SaveElementsToXml(t.elements),
            B("<Elements>\r\n"
              "\t<Element Name=\"N\" Desc=\"Азот\" Factor=\"0\" Group=\"N\"/>\r\n"
              "\t<Element Name=\"P2O5\" Desc=\"A &amp; B &lt;c&gt; &quot;d&quot;&#9;e\" Factor=\"0,4364\" "
              "Group=\"P\"/>\r\n"
              "\t<Element Name=\"X\" Desc=\"\" Factor=\"1E-6\" Group=\"\"/>\r\n"
              "\t<Element Name=\"Y\" Desc=\"\" Factor=\"1234,5\" Group=\"Y\"/>\r\n"
              "</Elements>\r\n"));
}

TEST(XmlWriters, ComponentsGolden) {
  Tables t;
  // The favourite flag is written as fav="1" or fav="0". A record with no entries becomes a
  // self-closing tag.
  AddRecordRow(t.components,
               MakeRecord(Q("Селитра кальциевая"), Q("Yara"), {MakeEntry("NO3", {}, "14,4"), MakeEntry("Ca", {}, "19")}),
               ComponentsCol::Favourite, true);
  AddRecordRow(t.components, MakeRecord(Q("Без элементов & <x> \"y\"\tz"), Q("")), ComponentsCol::Favourite, false);
  EXPECT_EQ(SaveComponentsToXml(t.components),
            B("<Components>\r\n"
              "\t<Component Name=\"Селитра кальциевая\" Breeder=\"Yara\" fav=\"1\">\r\n"
              "\t\t<Element Name=\"NO3\" Value=\"14,4\"/>\r\n"
              "\t\t<Element Name=\"Ca\" Value=\"19\"/>\r\n"
              "\t</Component>\r\n"
              "\t<Component Name=\"Без элементов &amp; &lt;x&gt; &quot;y&quot;&#9;z\" Breeder=\"\" fav=\"0\"/>\r\n"
              "</Components>\r\n"));
}

TEST(XmlWriters, WatersAndSystemsGolden) {
  Tables t;
  // Water records are written without a Breeder attribute.
  AddRecordRow(t.waters, MakeRecord(Q("Водопровод"), {}, {MakeEntry("Ca", {}, "40"), MakeEntry("Mg", {}, "12,5")}),
               WaterCol::Favourite, false);
  AddRecordRow(t.waters, MakeRecord(Q("Осмос")), WaterCol::Favourite, true);
  EXPECT_EQ(SaveWatersToXml(t.waters),
            B("<Waters>\r\n"
              "\t<Water Name=\"Водопровод\" fav=\"0\">\r\n"
              "\t\t<Element Name=\"Ca\" Value=\"40\"/>\r\n"
              "\t\t<Element Name=\"Mg\" Value=\"12,5\"/>\r\n"
              "\t</Water>\r\n"
              "\t<Water Name=\"Осмос\" fav=\"1\"/>\r\n"
              "</Waters>\r\n"));

  // Systems follow the Waters layout: Name and fav, then one Element per entry.
  AddRecordRow(t.systems, MakeRecord(Q("Томат"), {}, {MakeEntry("N", {}, "200")}), SystemsCol::Favourite, true);
  AddRecordRow(t.systems, MakeRecord(Q("Пусто")), SystemsCol::Favourite, false);
  EXPECT_EQ(SaveSystemsToXml(t.systems),
            B("<Systems>\r\n"
              "\t<System Name=\"Томат\" fav=\"1\">\r\n"
              "\t\t<Element Name=\"N\" Value=\"200\"/>\r\n"
              "\t</System>\r\n"
              "\t<System Name=\"Пусто\" fav=\"0\"/>\r\n"
              "</Systems>\r\n"));
}

TEST(XmlWriters, StuffsGolden) {
  Tables t;
  auto s = std::make_shared<TZVStuff>();
  s->SName = Q("Раствор 1");
  s->SType = Q("Вега");
  // The fourth MakeRecord argument becomes each copy's Value attribute, written after Breeder.
  s->SComponents = {MakeRecord(Q("Селитра"), Q("Yara"), {MakeEntry("NO3", {}, "15,5")}, "1,2"),
                    MakeRecord(Q("Сульфат"), Q(""), {}, "0")};
  AddRecordRow(t.stuffs, s);
  auto empty = std::make_shared<TZVStuff>();
  empty->SName = Q("Пустой");
  // A solution with no copies is a self-closing tag, and its unset type is written as an empty
  // Type.
  AddRecordRow(t.stuffs, empty);
  EXPECT_EQ(SaveStuffsToXml(t.stuffs),
            B("<Stuffs>\r\n"
              "\t<Stuff Name=\"Раствор 1\" Type=\"Вега\">\r\n"
              "\t\t<Component Name=\"Селитра\" Breeder=\"Yara\" Value=\"1,2\">\r\n"
              "\t\t\t<Element Name=\"NO3\" Value=\"15,5\"/>\r\n"
              "\t\t</Component>\r\n"
              "\t\t<Component Name=\"Сульфат\" Breeder=\"\" Value=\"0\"/>\r\n"
              "\t</Stuff>\r\n"
              "\t<Stuff Name=\"Пустой\" Type=\"\"/>\r\n"
              "</Stuffs>\r\n"));
}

TEST(XmlWriters, OverdoseGolden) {
  // Overdose entries sit right under the root with one tab of indent.
  EXPECT_EQ(SaveOverdoseToXml({MakeEntry("N", {}, "10"), MakeEntry("K", {}, "0")}),
            B("<Overdose>\r\n"
              "\t<Element Name=\"N\" Value=\"10\"/>\r\n"
              "\t<Element Name=\"K\" Value=\"0\"/>\r\n"
              "</Overdose>\r\n"));
}

TEST(XmlWriters, EveryRowIsWrittenHiddenOrNot) {
  Tables t;
  // Neither row is given a favourite value, and both are written with fav="0".
  AddRecordRow(t.components, MakeRecord(Q("a")), ComponentsCol::Favourite);
  AddRecordRow(t.components, MakeRecord(Q("b")), ComponentsCol::Favourite);
  // Row 0 is hidden, yet it is still written first.
  t.components.SetRowHidden(0, true);
  EXPECT_EQ(SaveComponentsToXml(t.components),
            B("<Components>\r\n"
              "\t<Component Name=\"a\" Breeder=\"\" fav=\"0\"/>\r\n"
              "\t<Component Name=\"b\" Breeder=\"\" fav=\"0\"/>\r\n"
              "</Components>\r\n"));
}

TEST(XmlWriters, AttributeEscaping) {
  const QChar high = QChar(0xD83D), low = QChar(0xDE00);  // U+1F600 as a pair
  // Each case pairs an input with its escaped form. Markup characters become entities, except the
  // apostrophe, which stays as it is. Tab, LF and CR become character references, so
  // attribute-value normalisation does not turn them into spaces. C0 controls, NUL, U+FFFE, U+FFFF
  // and lone surrogates are dropped. DEL and the C1 controls are written as references, and U+FFFD
  // is kept.
  struct Case {
    QString in, out;
  } cases[] = {
      {Q("plain Кириллица"), Q("plain Кириллица")},
      {Q("& < > \" '"), Q("&amp; &lt; &gt; &quot; '")},
      {Q("a\tb\nc\rd"), Q("a&#9;b&#10;c&#13;d")},
      {U(u"a\u0001b\u001Fc\u000Bd\u0000e"sv), Q("abcde")},
      {U(u"\u007F\u0085\u009F"sv), Q("&#127;&#133;&#159;")},
      {U(u"x\uFFFEy\uFFFFz\uFFFD"sv), U(u"xyz\uFFFD"sv)},
      {QString(high) + low, QString(high) + low},
      {Q("a") + high + Q("b") + low + Q("c"), Q("abc")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlEscapeAttribute(c.in), c.out) << c.in.toStdString();
    // A text cleaned by the writer's rule is written the same: nothing of it is dropped.
    EXPECT_EQ(XmlEscapeAttribute(XmlWritableText(c.in)), c.out) << c.in.toStdString();
  }
}

TEST(XmlWriters, EveryWrittenTextReadsBack) {
  // Text with every kind of character a user might paste: what XML can
  // carry comes back unchanged, the rest is dropped, and the member stays
  // readable.
  const QString nasty = U(u"a&b<c>d\"e'f\tg\nh\r\ni\u0001j\u007Fk\u0085l\uFFFEm"sv) + QChar(0xD83D) + QChar(0xDE00);
  // Only U+0001 and U+FFFE are gone. CR LF comes back as two characters because the writer turns
  // CR and LF into references.
  const QString expected = U(u"a&b<c>d\"e'f\tg\nh\r\nij\u007Fk\u0085lm"sv) + QChar(0xD83D) + QChar(0xDE00);
  Tables t;
  AddRecordRow(t.components, MakeRecord(nasty, nasty, {MakeEntry("N", {}, "1")}), ComponentsCol::Favourite);
  Tables back;
  // Writes, then reads back into fresh tables. Their empty elements grid resolves N to nothing.
  LoadComponentsFromXml(SaveComponentsToXml(t.components), back.components, back.Lookup());
  ASSERT_EQ(back.components.RowCount(), 1);
  const auto c = back.components.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, 0);
  EXPECT_EQ(c->SName, expected);
  EXPECT_EQ(c->SBreeder, expected);
  // The rule the imports clean by keeps the same text.
  EXPECT_EQ(XmlWritableText(nasty), expected);
  // Lone surrogates at either end, a low half first and a high half last, are both dropped,
  // leaving x.
  EXPECT_EQ(XmlWritableText(QString(QChar(0xDE00)) + Q("x") + QChar(0xD83D)), Q("x"));
}

// ---------------------------------------------------------------- readers

TEST(XmlReaders, ElementsFillRecordAndCells) {
  Tables t;
  LoadElementsFromXml(B("<Elements>\r\n"
                        "\t<Element Name=\"P2O5\" Desc=\"Оксид\" Factor=\"0,4364\" Group=\"P\"/>\r\n"
                        "\t<Element Name=\"N\" Desc=\"Азот\" Factor=\"0\" Group=\"N\"/>\r\n"
                        "</Elements>\r\n"),
                      t.elements);
  ASSERT_EQ(t.elements.RowCount(), 2);
  // The element object is held in the Group cell; the other cells show its fields as text and
  // number.
  const auto e = t.elements.CellObjectAs<TZVElement>(ElementsCol::Group, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->EName, Q("P2O5"));
  EXPECT_EQ(e->EDesc, Q("Оксид"));
  // The factor must equal what TextToFloat makes of the same comma-decimal text.
  EXPECT_EQ(e->EFactor, TextToFloat(Q("0,4364")));
  EXPECT_EQ(e->EGroup, Q("P"));
  // An element row carries no value: Value belongs to the entries of records.
  EXPECT_TRUE(e->EValue.isEmpty());
  EXPECT_EQ(t.elements.CellText(ElementsCol::Group, 0), Q("P"));
  EXPECT_EQ(t.elements.CellText(ElementsCol::Name, 0), Q("P2O5"));
  EXPECT_EQ(t.elements.CellText(ElementsCol::Desc, 0), Q("Оксид"));
  EXPECT_DOUBLE_EQ(t.elements.CellFloat(ElementsCol::Factor, 0), 0.4364);
}

TEST(XmlReaders, StuffRowsGetCountsAndFreshIds) {
  Tables t;
  LoadStuffsFromXml(B("<Stuffs>"
                      "<Stuff Name=\"A\" Type=\"T\">"
                      "<Component Name=\"c1\" Breeder=\"b\" Value=\"1\"><Element Name=\"N\" Value=\"1\"/>"
                      "<Element Name=\"NO3\" Value=\"1\"/></Component>"
                      "<Component Name=\"c2\" Value=\"2\"><Element Name=\"no3\" Value=\"1\"/>"
                      "<Element Name=\"K\" Value=\"1\"/></Component>"
                      "</Stuff><Stuff Name=\"B\"/><Stuff Name=\"C\"/></Stuffs>"),
                    t.stuffs, t.Lookup());
  ASSERT_EQ(t.stuffs.RowCount(), 3);
  EXPECT_EQ(t.stuffs.CellText(StuffsCol::Name, 0), Q("A"));
  EXPECT_EQ(t.stuffs.CellText(StuffsCol::Type, 0), Q("T"));
  // Components shows the number of copies. Elements shows the symbols across all copies, counted
  // once whatever their letter case: four entries give three.
  EXPECT_EQ(t.stuffs.CellText(StuffsCol::Components, 0), Q("2"));
  EXPECT_EQ(t.stuffs.CellText(StuffsCol::Elements, 0), Q("3"));  // N, NO3 (= no3), K
  EXPECT_EQ(t.stuffs.CellText(StuffsCol::Components, 1), Q("0"));
  // Each row gets a generated id in braces, 38 characters long, the length of a braced UUID text.
  // Three rows must give three different ids.
  QSet<QString> ids;
  for (int r = 0; r < 3; ++r) {
    const QString id = t.stuffs.CellText(StuffsCol::Id, r);
    EXPECT_EQ(id.size(), 38);
    EXPECT_TRUE(id.startsWith(u'{') && id.endsWith(u'}'));
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 3);
}

TEST(XmlReaders, ComponentRowCells) {
  Tables t;
  LoadComponentsFromXml(B("<Components><Component Name=\"Нитрат\" Breeder=\"Бренд\" fav=\"1\">"
                          "<Element Name=\"N\" Value=\"15,5\"/><Element Name=\"K\" Value=\"44\"/>"
                          "</Component></Components>"),
                        t.components, t.Lookup());
  ASSERT_EQ(t.components.RowCount(), 1);
  EXPECT_EQ(t.components.CellText(ComponentsCol::Brand, 0), Q("Бренд"));
  EXPECT_EQ(t.components.CellText(ComponentsCol::Name, 0), Q("Нитрат"));
  EXPECT_EQ(t.components.CellText(ComponentsCol::Elements, 0), Q("2"));
  // fav="1" shows the favourite image. Use starts false and Dose starts at 0.
  EXPECT_EQ(t.components.CellInt(ComponentsCol::Favourite, 0), kFavouriteImage);
  EXPECT_FALSE(t.components.CellBool(ComponentsCol::Use, 0));
  EXPECT_EQ(t.components.CellFloat(ComponentsCol::Dose, 0), 0);
  // The component object is held in the Use cell.
  const auto c = t.components.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, 0);
  EXPECT_EQ(c->SElements.at(0)->EValue, Q("15,5"));  // kept as text
}

// One document, what a reader makes of it.
struct ToleranceCase {
  // Label shown when a case fails.
  const char* what;
  // Raw bytes given to the components reader.
  const char* xml;
  QStringList expected;  // record names, each followed by "/" and its entry symbols
};

// Flattens each row's record into its name, '|', its breeder, '/', and then 'symbol=value;' for
// each entry in order. One string comparison thus checks names, breeders, entry order and values.
// An absent attribute shows as an empty field, as in '|/=;'.
QStringList Describe(const TGridModel& g, int objectCol) {
  QStringList out;
  for (int r = 0; r < g.RowCount(); ++r) {
    const auto c = g.CellObjectAs<TZVSoilComponent>(objectCol, r);
    QString s = c->SName + u'|' + c->SBreeder + u'/';
    for (const auto& e : c->SElements) s += e->EName + u'=' + e->EValue + u';';
    out << s;
  }
  return out;
}

TEST(XmlReaders, ComponentReaderTolerances) {
  // Record and entry names match in any ASCII letter case, and the root's name is never checked.
  // Text, comments, instructions and elements with other names are skipped. A Cyrillic letter that
  // looks like a Latin one does not match.
  const ToleranceCase cases[] = {
      {"empty member", "", {}},
      {"blanks only", " \r\n\t ", {}},
      {"comment only", "<!-- nothing -->\r\n", {}},
      {"declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", {}},
      {"empty root", "<Components/>", {}},
      {"root name not checked", "<Waters><Component Name=\"a\"/></Waters>", {Q("a|/")}},
      {"record name in any case", "<X><COMPONENT Name=\"a\"/><component Name=\"b\"/><CoMpOnEnT Name=\"c\"/></X>",
       {Q("a|/"), Q("b|/"), Q("c|/")}},
      {"entries in any case",
       "<X><Component Name=\"a\"><ELEMENT Name=\"N\" Value=\"1\"/><element Name=\"K\" Value=\"2\"/></Component></X>",
       {Q("a|/N=1;K=2;")}},
      {"attribute names in any case", "<X><Component NAME=\"a\" bReEdEr=\"b\"><Element nAmE=\"N\" VALUE=\"1\"/>"
                                      "</Component></X>",
       {Q("a|b/N=1;")}},
      {"missing attributes read as empty text", "<X><Component><Element/></Component></X>", {Q("|/=;")}},
      {"other nodes and names skipped",
       "<X><!-- c --><?pi x?>text<Water Name=\"w\"/><Component Name=\"a\">words<Note/>"
       "<Element Name=\"N\" Value=\"1\"><Deeper/></Element><Elements Name=\"bad\"/></Component>"
       "<Components Name=\"not a record\"/></X>",
       {Q("a|/N=1;")}},
      {"a non-ASCII letter does not fold", "<X><Сomponent Name=\"cyrillic C\"/><Component Name=\"latin\"/></X>",
       {Q("latin|/")}},
      {"unknown attributes ignored", "<X><Component Name=\"a\" Extra=\"1\" fav=\"1\" Dose=\"5\"/></X>", {Q("a|/")}},
      {"byte-order mark and declaration",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Components><Component Name=\"Ё\"/></Components>",
       {Q("Ё|/")}},
      {"character references", "<X><Component Name=\"a&#9;b&amp;&#x416;\"/></X>", {Q("a\tb&Ж|/")}},
  };
  // Empty, blank, comment-only and declaration-only members read as no records rather than
  // failing.
  for (const auto& c : cases) {
    Tables t;
    LoadComponentsFromXml(B(c.xml), t.components, t.Lookup());
    EXPECT_EQ(Describe(t.components, ComponentsCol::Use), c.expected) << c.what;
  }
}

// fav counts only as the exact text "1". "true", a leading blank, "01" and empty all give the
// normal image in each of the three readers that carry it.
TEST(XmlReaders, FavouriteIsExactlyOne) {
  const struct {
    const char* fav;
    int image;
  } cases[] = {{"1", kFavouriteImage}, {"0", kNormalImage}, {"true", kNormalImage},
               {" 1", kNormalImage},   {"", kNormalImage},  {"01", kNormalImage}};
  for (const auto& c : cases) {
    const QByteArray fav = B("fav=\"") + c.fav + B("\"");
    Tables t;
    LoadComponentsFromXml(B("<X><Component Name=\"a\" ") + fav + B("/></X>"), t.components, t.Lookup());
    LoadWatersFromXml(B("<X><Water Name=\"a\" ") + fav + B("/></X>"), t.waters, t.Lookup());
    // The systems reader takes both systems grids.
    LoadSystemsFromXml(B("<X><System Name=\"a\" ") + fav + B("/></X>"), t.systems, t.systems2, t.Lookup());
    EXPECT_EQ(t.components.CellInt(ComponentsCol::Favourite, 0), c.image) << c.fav;
    EXPECT_EQ(t.waters.CellInt(WaterCol::Favourite, 0), c.image) << c.fav;
    EXPECT_EQ(t.systems.CellInt(SystemsCol::Favourite, 0), c.image) << c.fav;
  }
}

TEST(XmlReaders, EachMemberReadsOnlyItsRecordName) {
  // The same document given to every reader: each picks its own records.
  const QByteArray doc = B("<Any>"
                           "<Element Name=\"N\" Desc=\"\" Factor=\"0\" Group=\"N\" Value=\"5\"/>"
                           "<Component Name=\"c\"/><Water Name=\"w\"/><System Name=\"s\"/><Stuff Name=\"st\"/>"
                           "</Any>");
  Tables t;
  LoadElementsFromXml(doc, t.elements);
  LoadComponentsFromXml(doc, t.components, t.Lookup());
  LoadWatersFromXml(doc, t.waters, t.Lookup());
  LoadSystemsFromXml(doc, t.systems, t.systems2, t.Lookup());
  LoadStuffsFromXml(doc, t.stuffs, t.Lookup());
  AZVElement overdose;
  // The overdose reader takes the Element right under the root, reading its Name and Value.
  LoadOverdoseFromXml(doc, overdose);
  EXPECT_EQ(t.elements.RowCount(), 1);
  EXPECT_EQ(t.components.CellText(ComponentsCol::Name, 0), Q("c"));
  EXPECT_EQ(t.waters.CellText(WaterCol::Name, 0), Q("w"));
  EXPECT_EQ(t.systems.CellText(SystemsCol::Name, 0), Q("s"));
  EXPECT_EQ(t.stuffs.CellText(StuffsCol::Name, 0), Q("st"));
  for (const TGridModel* g : {&t.components, &t.waters, &t.systems, &t.stuffs}) EXPECT_EQ(g->RowCount(), 1);
  ASSERT_EQ(overdose.size(), 1u);
  EXPECT_EQ(overdose[0]->EName, Q("N"));
  EXPECT_EQ(overdose[0]->EValue, Q("5"));
}

TEST(XmlReaders, ReadersReplaceWhatTheTableHeld) {
  Tables t;
  LoadComponentsFromXml(B("<X><Component Name=\"old\"/></X>"), t.components, t.Lookup());
  // An extra row in systems2, which the next systems read must clear.
  t.systems2.AddRow();
  LoadSystemsFromXml(B("<X><System Name=\"old\"/></X>"), t.systems, t.systems2, t.Lookup());
  t.systems2.AddRow();
  AZVElement overdose{MakeEntry("N", {}, "1")};

  // An empty byte array also clears the table.
  LoadComponentsFromXml(QByteArray(), t.components, t.Lookup());
  // A root with no records still clears both systems grids.
  LoadSystemsFromXml(B("<Systems/>"), t.systems, t.systems2, t.Lookup());
  // A member holding only a comment reads as no entries and empties the list.
  LoadOverdoseFromXml(B("<!-- no root -->"), overdose);
  EXPECT_EQ(t.components.RowCount(), 0);
  EXPECT_EQ(t.systems.RowCount(), 0);
  EXPECT_EQ(t.systems2.RowCount(), 0);
  EXPECT_TRUE(overdose.empty());
}

TEST(XmlReaders, OverdoseValuesStayText) {
  AZVElement overdose;
  // Lower-case element and attribute names are accepted for overdose as well. An absent Value
  // gives empty text.
  LoadOverdoseFromXml(B("<Overdose><Element Name=\"N\" Value=\"12,5\"/><element name=\"K\"/></Overdose>"), overdose);
  ASSERT_EQ(overdose.size(), 2u);
  // The value stays the text "12,5" as written; it is not turned into a number.
  EXPECT_EQ(overdose[0]->EValue, Q("12,5"));
  EXPECT_EQ(overdose[1]->EName, Q("K"));
  EXPECT_TRUE(overdose[1]->EValue.isEmpty());
}

TEST(XmlReaders, FactorMustBeANumberInTheProgramsFormat) {
  const struct {
    const char* factor;
    bool ok;
  } cases[] = {{"0,436", true}, {"1", true}, {"0", true}, {"-2", true}, {"1E-6", true},
               {"0.436", false}, {"", false}, {"abc", false}, {"1,2,3", false}};
  for (const auto& c : cases) {
    Tables t;
    // The tested factor belongs to B, the middle of three rows. Its neighbours hold plain integer
    // factors.
    const QByteArray doc = B("<Elements><Element Name=\"A\" Factor=\"1\"/><Element Name=\"B\" Factor=\"") + c.factor +
                           B("\"/><Element Name=\"C\" Factor=\"2\"/></Elements>");
    if (c.ok) {
      EXPECT_NO_THROW(LoadElementsFromXml(doc, t.elements)) << c.factor;
      EXPECT_EQ(t.elements.RowCount(), 3) << c.factor;
    } else {
      try {
        LoadElementsFromXml(doc, t.elements);
        ADD_FAILURE() << "no error for " << c.factor;
      } catch (const ENumberConvertError& e) {
        // The error quotes the offending text. "0.436" fails because the program's format takes a
        // decimal comma, and empty text fails too.
        EXPECT_EQ(e.message(), Q("'%1' is not a valid floating point value").arg(Q(c.factor)));
      }
    }
  }
  Tables t;
  EXPECT_THROW(LoadElementsFromXml(B("<Elements><Element Name=\"A\"/></Elements>"), t.elements),
               ENumberConvertError);  // a missing factor as well
}

TEST(XmlReaders, DamagedDocumentsFail) {
  const char* docs[] = {
      "<Components><Component Name=\"a\">",                         // cut off
      "<Components><Component Name=\"a\"></Components>",           // wrong end tag
      "<Components/><Components/>",                                // two roots
      "<Components/>trailing",                                     // text after the root
      "<Compo",                                                    // cut inside the first tag
      "just text",                                                 // no markup
      "<Components><Component Name=\"a\" Name=\"b\"/></Components>",  // attribute twice
      "<Components><Component Name=\"&unknown;\"/></Components>",    // undeclared entity
      "<Components><Component Name=\"a\x01\"/></Components>",       // a character XML forbids
  };
  // Each document must raise ECommandError: cut or unbalanced tags, two roots, text after the
  // root, no markup, a repeated attribute, an undeclared entity or a forbidden character.
  for (const char* d : docs) {
    Tables t;
    EXPECT_THROW(LoadComponentsFromXml(B(d), t.components, t.Lookup()), ECommandError) << d;
  }
}

TEST(XmlReaders, NoDocumentTypeDeclarationIsProcessed) {
  const char* docs[] = {
      "<!DOCTYPE Components [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
      "<Components><Component Name=\"&e;\"/></Components>",  // external entity
      "<!DOCTYPE Components [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
      "<Components><Component Name=\"&b;\"/></Components>",  // internal entities
      "<!DOCTYPE Components SYSTEM \"http://127.0.0.1:1/x.dtd\"><Components/>",
  };
  for (const char* d : docs) {
    Tables t;
    // Any DOCTYPE is refused with an error that mentions DOCTYPE, whether it declares external
    // entities, internal ones, or only names an external DTD.
    try {
      LoadComponentsFromXml(B(d), t.components, t.Lookup());
      ADD_FAILURE() << "read: " << d;
    } catch (const ECommandError& e) {
      EXPECT_TRUE(e.text().contains(Q("DOCTYPE"))) << e.text().toStdString();
    }
    // No row is left in the table after the refusal.
    EXPECT_EQ(t.components.RowCount(), 0);
  }
}

}  // namespace
