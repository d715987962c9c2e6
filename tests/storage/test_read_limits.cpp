// What the readers of untrusted XML refuse before building it: every limit
// of one file, at the limit and one past it; the shape of a document
// checked in the text the parser reads, whatever the encoding; and large
// documents given to the parser piece by piece.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringEncoder>

#include <functional>

#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "model/prompter.h"
#include "storage/unt_limits.h"
#include "storage/unt_xml_readers.h"
#include "support/generated_files.h"
#include "support/test_support.h"

namespace {

struct Tables {
  Tables() {
    SetupElementsGrid(elements);
    SetupComponentsGrid(components);
    SetupWaterGrid(waters);
    SetupStuffsGrid(stuffs);
  }
  // One grid per table the readers in this file fill. Each test builds its own Tables, so rows
  // read in one case never reach the next.
  TGridModel elements, components, waters, stuffs;
  // Target of the overdose reader, which fills a list of entries rather than a grid.
  AZVElement overdose;
  // Symbols resolve to nothing: no element table grows here.
  TElementLookup lookup = [](const QString&) { return TZVElementPtr(); };
};

// Builds one Component tag with n empty attributes named a0, a1 and so on. For n = 2 it gives
// <Components><Component a0="" a1=""/></Components>. The root carries none, so the one tag holds
// exactly n.
QByteArray ComponentWithAttributes(qint64 n) {
  QByteArray tag = "<Components><Component";
  for (qint64 i = 0; i < n; ++i) tag += " a" + QByteArray::number(i) + "=\"\"";
  return tag + "/></Components>";
}

// ---------------------------------------------------------------- limits

// Reads a file holding `n` of what the limit counts; what the file took
// before the member (records, entries, tags) is charged to `budget` first.
struct LimitCase {
  // Name of the limit as the error text reports it; the expected message quotes it as it stands.
  const char* what;
  // Largest count the reader accepts; the loop below reads at this value and at one more.
  qint64 limit;
  // Builds and reads a document holding n of what is counted. Whatever the document does not
  // supply itself is charged to the budget first, so the total comes to n.
  std::function<void(qint64 n, Tables& t, TReadBudget& budget)> read;
};

// Each case is read twice. At its limit the read must pass. One past it, it must throw
// ELimitExceeded with a message naming the limit.
TEST(ReadLimits, EachLimitHoldsAtItsValueAndRefusesOneMore) {
  const LimitCase cases[] = {
      {"атрибутов в одном теге XML", kMaxXmlAttributes,
       [](qint64 n, Tables& t, TReadBudget& b) {
         LoadComponentsFromXml(ComponentWithAttributes(n), t.components, t.lookup, &b);
       }},
      {"уровней вложенности XML", kMaxXmlDepth,
       [](qint64 n, Tables& t, TReadBudget& b) {
         // The root, a record, and unknown elements inside it, which are skipped.
         const QByteArray doc = "<Waters><Water>" + Repeat("<x>", n - 2) + Repeat("</x>", n - 2) + "</Water></Waters>";
         // With n at the limit the deepest x sits at level n: two levels from Waters and Water
         // plus n − 2 x elements. One more x crosses the limit.
         LoadWatersFromXml(doc, t.waters, t.lookup, &b);
       }},
      {"элементов в одной записи", kMaxRecordEntries,
       [](qint64 n, Tables& t, TReadBudget& b) {
         // n Element entries inside one Component record. The same per-record limit is checked for
         // the overdose list and for a solution's copies below.
         const QByteArray doc =
             "<Components><Component>" + Repeat("<Element Name=\"N\" Value=\"1\"/>", n) + "</Component></Components>";
         LoadComponentsFromXml(doc, t.components, t.lookup, &b);
       }},
      {"элементов в одной записи", kMaxRecordEntries,
       [](qint64 n, Tables& t, TReadBudget& b) {
         // The overdose list has no record element: its entries sit right under the root, yet they
         // fall under the same per-record entry limit.
         LoadOverdoseFromXml("<Overdose>" + Repeat("<Element Name=\"N\" Value=\"5\"/>", n) + "</Overdose>", t.overdose,
                             &b);
       }},
      {"компонентов в одном растворе", kMaxRecordEntries,
       [](qint64 n, Tables& t, TReadBudget& b) {
         // Here the counted members are the Component copies inside one Stuff. The limit value is
         // the same, under a message of its own.
         LoadStuffsFromXml("<Stuffs><Stuff>" + Repeat("<Component/>", n) + "</Stuff></Stuffs>", t.stuffs, t.lookup, &b);
       }},
      {"символов элементов", kMaxElements,
       [](qint64 n, Tables& t, TReadBudget& b) {
         QByteArray doc = "<Elements>";
         // Names E0, E1 and so on give n different symbols, one per row.
         for (qint64 i = 0; i < n; ++i) doc += "<Element Name=\"E" + QByteArray::number(i) + "\" Factor=\"0\"/>";
         LoadElementsFromXml(doc + "</Elements>", t.elements, &b);
       }},
      {"записей в файле", kMaxReadRecords,
       [](qint64 n, Tables& t, TReadBudget& b) {
         // n − 1 records are charged first, and the one Water in the document makes n.
         for (qint64 i = 0; i < n - 1; ++i) b.TakeRecord();
         LoadWatersFromXml("<Waters><Water/></Waters>", t.waters, t.lookup, &b);
       }},
      {"записей в файле", kMaxReadRecords,
       [](qint64 n, Tables& t, TReadBudget& b) {
         // A solution's component copy is a record of its own.
         for (qint64 i = 0; i < n - 2; ++i) b.TakeRecord();
         // The document adds two records, the Stuff and its copy, so n − 2 are charged beforehand.
         // For n = limit + 1 the total is one over.
         LoadStuffsFromXml("<Stuffs><Stuff><Component/></Stuff></Stuffs>", t.stuffs, t.lookup, &b);
       }},
      {"элементов во всех записях файла", kMaxReadEntries,
       [](qint64 n, Tables& t, TReadBudget& b) {
         // n − 1 entries are charged one at a time, and the single Element brings the total to n.
         // The Component itself counts as a record, not an entry.
         for (qint64 i = 0; i < n - 1; ++i) b.TakeEntry(1);
         LoadComponentsFromXml("<Components><Component><Element/></Component></Components>", t.components, t.lookup,
                               &b);
       }},
      {"тегов XML в файле", kMaxXmlTags,
       [](qint64 n, Tables& t, TReadBudget& b) {
         b.TakeXmlTags(n - 3);  // start, empty and end tag below
         LoadWatersFromXml("<Waters><Water/></Waters>", t.waters, t.lookup, &b);
       }},
  };
  // Each pass uses fresh tables and a fresh budget. The at-limit read sits in its own scope, so
  // the second read starts with nothing charged.
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Tables t;
      TReadBudget budget;
      EXPECT_NO_THROW(c.read(c.limit, t, budget));
    }
    Tables t;
    TReadBudget budget;
    try {
      // The over-limit read must throw before it returns; reaching the next line means nothing was
      // refused.
      c.read(c.limit + 1, t, budget);
      ADD_FAILURE() << "read past the limit";
    } catch (const ELimitExceeded& e) {
      // The text names the limit itself after "больше", not the count that was read, with its
      // digits grouped by FormatCount.
      EXPECT_EQ(e.text(), Q("Превышен предел программы: %1 больше %2.").arg(Q(c.what), FormatCount(c.limit)));
    }
  }
}

TEST(ReadLimits, TheMembersOfOneFileShareOneBudget) {
  Tables t;
  TReadBudget budget;
  // Five Water records with two Element entries each: 5 records and 10 entries.
  const QByteArray five = "<Waters>" + Repeat("<Water><Element/><Element/></Water>", 5) + "</Waters>";
  LoadWatersFromXml(five, t.waters, t.lookup, &budget);
  // The second reader adds to the same budget: one record and one entry more.
  LoadComponentsFromXml("<Components><Component><Element/></Component></Components>", t.components, t.lookup,
                        &budget);
  // 5 Waters plus 1 Component make 6 records.
  EXPECT_EQ(budget.Records(), 6);
  // 10 entries from the Waters plus 1 from the Component make 11.
  EXPECT_EQ(budget.Entries(), 11);
  // The Waters document has 2 root tags plus 4 per record (the Water start and end and two empty
  // Elements), so 2 + 5 × 4 = 22. The Components document has 2 + 2 + 1 = 5.
  EXPECT_EQ(budget.XmlTags(), 22 + 5);  // start, empty and end tags of both documents
  // Without a budget a member is a file of its own.
  LoadWatersFromXml(five, t.waters, t.lookup);
  EXPECT_EQ(budget.Records(), 6);
}

// Digits are split into groups of three from the right; a count below 1000 stays as it is.
TEST(ReadLimits, CountsAreWrittenInGroupsOfThree) {
  EXPECT_EQ(FormatCount(0), Q("0"));
  EXPECT_EQ(FormatCount(999), Q("999"));
  EXPECT_EQ(FormatCount(2000), Q("2 000"));
  EXPECT_EQ(FormatCount(1000000), Q("1 000 000"));
  // LimitText puts the grouped limit after the name and the third argument in parentheses before
  // the closing period.
  EXPECT_EQ(LimitText(Q("ячеек"), 500000, Q("строк: 3")), Q("Превышен предел программы: ячеек больше 500 000 (строк: 3)."));
}

// ---------------------------------------------------------------- shape and encodings

QByteArray Encode(const QString& text, const char* encoding) {
  // WriteBom makes the encoder write its byte-order mark before the text, so UTF-16 output starts
  // with the mark of its byte order.
  QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
  return encoder.encode(text);
}

TEST(XmlShape, AttributesAreCountedInTheTextTheParserReads) {
  // One tag with 33 attributes, written so that its "=" are no 0x3D bytes.
  QString tag;
  // i runs from 0 to kMaxXmlAttributes inclusive, so the tag carries one attribute more than the
  // limit.
  for (int i = 0; i <= kMaxXmlAttributes; ++i) tag += Q(" a%1=\"\"").arg(i);
  const QString doc = Q("<Components><Component") + tag + Q("/></Components>");
  QString utf7 = Q("<?xml version=\"1.0\" encoding=\"UTF-7\"?>");
  // Every '=' is written in its UTF-7 shifted form. A scan of raw bytes finds no '=', while the
  // parser, decoding by the declaration, still sees every attribute.
  for (int i = 0; i < doc.size(); ++i) utf7 += doc[i] == u'=' ? Q("+AD0-") : QString(doc[i]);
  // Each case is the same over-limit document in another encoding. The unmarked UTF-16 case drops
  // the first two bytes of the big-endian output, which are its mark.
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"UTF-8", doc.toUtf8()},
      {"UTF-16 with its byte-order mark", Encode(doc, "UTF-16LE")},
      {"UTF-16 without a mark", Encode(doc, "UTF-16BE").mid(2)},
      {"UTF-7, named in the declaration", utf7.toLatin1()},
  };
  for (const auto& c : cases) {
    Tables t;
    // No budget is passed: the limit on attributes per tag holds for a member read on its own as
    // well.
    EXPECT_THROW(LoadComponentsFromXml(c.bytes, t.components, t.lookup), ELimitExceeded) << c.what;
  }
}

TEST(XmlShape, MarkupThatIsNoTagIsNotCounted) {
  // Each repeat looks like a tag with two attributes, one of them unquoted. Inside a comment, a
  // processing instruction or a CDATA section it is only text.
  const QByteArray many = Repeat("<a b=\"c\" d=e>", 100);
  // The x attribute holds references that decode to '>=' and a quote. Counting must treat them as
  // attribute text, not as the end of the tag.
  const QByteArray doc = "<?xml version=\"1.0\"?><!-- " + many + " --><?pi " + many +
                         " ?><Waters><Water Name=\"w\" x=\"&gt;=&quot;\"><![CDATA[" + many + "]]></Water></Waters>";
  Tables t;
  TReadBudget budget;
  LoadWatersFromXml(doc, t.waters, t.lookup, &budget);
  EXPECT_EQ(t.waters.RowCount(), 1);
  // Only the Waters and Water start and end tags count, 4 in all, however many lookalikes sit in
  // the comment, the instruction and the CDATA.
  EXPECT_EQ(budget.XmlTags(), 4);
}

TEST(XmlCount, FindsWhatTheParserBuilds) {
  // The count taken before the parse must find the records, entries and
  // symbols the parser reports, with the attribute values it reports:
  // a symbol written otherwise would count as one more, or one less.
  struct Case {
    const char* what;
    TXmlMemberKind kind;
    QString doc;
  };
  const Case cases[] = {
      {"references and blanks in symbols", TXmlMemberKind::Components,
       Q("<Components><Component><Element Name=\"N&#9;1\"/><Element Name=\"N\t1\"/><Element Name=\"N 1\"/>"
         "<Element Name=\"N\r\n1\"/><Element Name=\"N\r1\"/><Element Name=\"a&amp;b\"/><Element Name=\"a&#38;b\"/>"
         "<Element Name=\"a&#x26;b\"/><Element Name='q\"&apos;'/><Element Name=\"q&quot;'\"/>"
         "<Element Name=\"&#x1F600;\"/><Element Name=\"&#128512;\"/><Element Name=\"Ж&lt;&gt;\"/></Component>"
         "</Components>")},
      {"names in any letter case, the first one found", TXmlMemberKind::Waters,
       Q("<Waters><WATER><ELEMENT NAME=\"N\"/><element name=\"x\" Name=\"y\"/><Element Value=\"1\" name=\"y\"/>"
         "<Element nAmE = 'N' /></WATER><water/></Waters>")},
      {"markup that is no element, and elements the readers pass over", TXmlMemberKind::Systems,
       Q("<?xml version=\"1.0\"?><!-- <System><Element Name=\"c\"/></System> --><Systems><?pi <System/> ?>"
         "<System><![CDATA[<Element Name=\"d\"/>]]><Other><Element Name=\"e\"/></Other><a:Element Name=\"f\"/>"
         "<Element Name=\"g\"><Element Name=\"h\"/></Element></System><Other><System/></Other><a:System/></Systems>")},
      {"solutions with copies and what is no copy", TXmlMemberKind::Stuffs,
       Q("<Stuffs><Stuff><Component><Element Name=\"N\"/><Element Name=\"K\"/></Component><Element Name=\"P\"/>"
         "<Component/><x><Component><Element Name=\"S\"/></Component></x></Stuff><Stuff/></Stuffs>")},
      {"element rows and the heads of their groups", TXmlMemberKind::Elements,
       Q("<Elements><Element Name=\"Ca\" Group=\"C&#97;\" Factor=\"0\"/><Element Name=\"Mg\" Group=\"Mg \" Factor=\"0\"/>"
         "<Element Name=\"K\" Group=\"K\" Factor=\"0\"><Element Name=\"x\" Group=\"x\" Factor=\"0\"/></Element>"
         "<element NAME=\"S\" group=\"S\" factor=\"0\"/><Element Name=\"S\" Group=\"S\" Factor=\"0\"/></Elements>")},
      {"the overdose list", TXmlMemberKind::Overdose,
       Q("<Overdose><Element Name=\"N\" Value=\"5\"/><x><Element/></x><Element/></Overdose>")},
  };
  // Each document is read as UTF-8 and as UTF-16LE with its mark, so the count taken before the
  // parse is checked on both byte forms.
  for (const Case& c : cases) {
    for (const char* encoding : {"UTF-8", "UTF-16LE"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + encoding);
      const QByteArray bytes = Encode(c.doc, encoding);
      TReadBudget counted;
      // CountXmlMember only fills the budget. The readers below take the same bytes without a
      // budget, and their results are the expected counts.
      CountXmlMember(bytes, c.kind, counted);
      // What the readers build, and the symbols they look up.
      Tables t;
      TGridModel systems, systems2;
      SetupSystemsGrid(systems);
      SetupSystems2Grid(systems2);
      QSet<QString> looked;
      // Records every symbol a reader resolves. The set keeps each symbol once, so a symbol
      // repeated in a document is expected to count once.
      const TElementLookup lookup = [&](const QString& symbol) {
        looked.insert(symbol);
        return TZVElementPtr();
      };
      qint64 records = 0, entries = 0;
      // Counts each row as a record and adds the entries of the record object held in column 1 of
      // that row.
      auto countRecords = [&](const TGridModel& g) {
        for (int row = 0; row < g.RowCount(); ++row) {
          ++records;
          entries += qint64(g.CellObjectAs<TZVSoilComponent>(1, row)->SElements.size());
        }
      };
      switch (c.kind) {
        case TXmlMemberKind::Components:
          LoadComponentsFromXml(bytes, t.components, lookup);
          countRecords(t.components);
          break;
        case TXmlMemberKind::Waters:
          LoadWatersFromXml(bytes, t.waters, lookup);
          countRecords(t.waters);
          break;
        case TXmlMemberKind::Systems:
          LoadSystemsFromXml(bytes, systems, systems2, lookup);
          // Expected records come from the first systems grid alone.
          countRecords(systems);
          break;
        case TXmlMemberKind::Stuffs:
          LoadStuffsFromXml(bytes, t.stuffs, lookup);
          // A solution counts as one record, and each of its component copies as another, with the
          // copies' elements as entries.
          for (int row = 0; row < t.stuffs.RowCount(); ++row) {
            ++records;
            for (const auto& copy : t.stuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row)->SComponents) {
              ++records;
              entries += qint64(copy->SElements.size());
            }
          }
          break;
        case TXmlMemberKind::Elements:
          // The elements reader resolves no symbols. The symbol count must equal its rows, and the
          // group-head count must equal what CountGroupHeads finds in them.
          LoadElementsFromXml(bytes, t.elements);
          EXPECT_EQ(counted.Elements(), t.elements.RowCount());
          EXPECT_EQ(counted.GroupHeads(), CountGroupHeads(t.elements));
          break;
        case TXmlMemberKind::Overdose:
          LoadOverdoseFromXml(bytes, t.overdose);
          // The overdose list builds no records, so records stays 0 and every element is an entry.
          entries = qint64(t.overdose.size());
          break;
        case TXmlMemberKind::Other:
          break;
      }
      EXPECT_EQ(counted.Records(), records);
      EXPECT_EQ(counted.Entries(), entries);
      if (c.kind != TXmlMemberKind::Elements) {
        // Each symbol the element table lacks is added with its derived group.
        EXPECT_EQ(counted.Elements(), looked.size());
        qint64 heads = 0;
        // A symbol is a group head when DeriveElementGroup returns the symbol itself; the bool
        // adds 1 or 0.
        for (const QString& symbol : looked) heads += DeriveElementGroup(symbol) == symbol;
        EXPECT_EQ(counted.GroupHeads(), heads);
      }
    }
  }
}

TEST(XmlEncodings, DocumentsReadAsTheParserDecodesThem) {
  const QString name = Q("Вода «Ё»");
  const QString doc = Q("<Waters><Water Name=\"%1\"/></Waters>").arg(name);
  // The three bytes of the UTF-8 byte-order mark.
  const QByteArray bom = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"UTF-8", doc.toUtf8()},
      {"UTF-8 with its mark and declaration", bom + "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + doc.toUtf8()},
      {"Windows-1251, named in the declaration",
       "<?xml version='1.0' encoding='windows-1251'?>" + Encode(doc, "windows-1251")},
      {"UTF-16 with its byte-order mark", Encode(doc, "UTF-16LE")},
      {"UTF-16 named in the declaration as well",
       Encode(Q("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + doc, "UTF-16BE")},
  };
  // Each encoding must decode to the same Cyrillic name with guillemets. A wrong decoding would
  // still give one row, but with other text.
  for (const auto& c : cases) {
    Tables t;
    LoadWatersFromXml(c.bytes, t.waters, t.lookup);
    ASSERT_EQ(t.waters.RowCount(), 1) << c.what;
    EXPECT_EQ(t.waters.CellText(WaterCol::Name, 0), name) << c.what;
  }
  Tables t;
  try {
    // An encoding the parser cannot decode ends the read with ECommandError, whose text names it
    // in quotes.
    LoadWatersFromXml("<?xml version=\"1.0\" encoding=\"x-unknown\"?><Waters/>", t.waters, t.lookup);
    ADD_FAILURE() << "an unknown encoding was read";
  } catch (const ECommandError& e) {
    EXPECT_TRUE(e.text().contains(Q("\"x-unknown\""))) << e.text().toStdString();
  }
}

// ---------------------------------------------------------------- large documents

TEST(XmlReaders, LargeDocumentsReadWholeAndTheirEndsAreChecked) {
  // About 1.5 MB: the parser gets it in several pieces.
  QByteArray doc = "<Components>";
  constexpr int kRows = 20000;
  for (int i = 0; i < kRows; ++i)
    doc += "<Component Name=\"c" + QByteArray::number(i) + "\"><Element Name=\"N\" Value=\"" +
           QByteArray::number(i) + "\"/></Component>\n";
  doc += "</Components>";
  {
    Tables t;
    LoadComponentsFromXml(doc, t.components, t.lookup);
    ASSERT_EQ(t.components.RowCount(), kRows);
    // The last row must hold the last record written, c19999 with value 19999, so nothing at the
    // end of the last piece is lost.
    const auto last = t.components.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, kRows - 1);
    EXPECT_EQ(last->SName, Q("c19999"));
    ASSERT_EQ(last->SElements.size(), 1u);
    EXPECT_EQ(last->SElements[0]->EValue, Q("19999"));
  }
  // 300 × 1024 = 307 200 blanks. The cases below put them before, between or after markup, so a
  // check of the document's shape has to reach across piece ends.
  const QByteArray pad(300 * 1024, ' ');  // more than a piece
  const struct {
    const char* what;
    QByteArray bytes;
    int rows;  // -1: damaged
  } cases[] = {
      {"text after the root", doc + "trailing", -1},
      {"a second root", doc + "<Components/>", -1},
      {"a second root after a piece of blanks", "<Components/>" + pad + "<Components/>", -1},
      {"the root's end tag after a piece of blanks", "<Components>" + pad + "</Components><x/>", -1},
      {"cut off", doc.left(doc.size() - 3), -1},
      {"only a long comment", "<!--" + pad + "-->" + pad, 0},
      {"blanks, then cut inside the first tag", pad + "<Comp", -1},
      {"blanks and a comment after the root", doc + pad + "<!-- end -->" + pad, kRows},
  };
  for (const auto& c : cases) {
    Tables t;
    // A negative rows field means the document must be refused with ECommandError. Otherwise the
    // exact row count is expected, 0 for a document that is only a comment and blanks.
    if (c.rows < 0) {
      EXPECT_THROW(LoadComponentsFromXml(c.bytes, t.components, t.lookup), ECommandError) << c.what;
    } else {
      EXPECT_NO_THROW(LoadComponentsFromXml(c.bytes, t.components, t.lookup)) << c.what;
      EXPECT_EQ(t.components.RowCount(), c.rows) << c.what;
    }
  }
  // A byte that is no UTF-8 is refused before any record is built, as the
  // parser does when it has the whole document at once.
  QByteArray notUtf8 = doc;
  // 0xFF never occurs in UTF-8. Putting it in the middle means about half the records come before
  // the bad byte, and still no row may be left in the table.
  notUtf8[notUtf8.size() / 2] = char(0xFF);
  Tables t;
  EXPECT_THROW(LoadComponentsFromXml(notUtf8, t.components, t.lookup), ECommandError);
  EXPECT_EQ(t.components.RowCount(), 0);
}

}  // namespace
