// The reading side of the web import: the page fixture end to end, and the
// token, escape, cut and progress rules on their own where a page would hide
// the edge.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <random>

#include "net/unt_net_config.h"
#include "net/unt_webimport.h"
#include "support/hostile_pages.h"
#include "support/net_config_guard.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

QByteArray FixturePage() {
  QFile f(QStringLiteral(NV_TEST_DATA "/web_nutrients_page.html"));
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// "name | brand | N=12,5 P=6"
QString Dump(const TZVSoilComponent& c) {
  QStringList elements;
  for (const auto& e : c.SElements) elements << e->EName + QLatin1Char('=') + e->EValue;
  return c.SName + QStringLiteral(" | ") + c.SBreeder + QStringLiteral(" | ") + elements.join(QLatin1Char(' '));
}

// Every accepted fertiliser of the fixture, in page order.
const char* const kExpectedFixture[] = {
    "Цветочное | Фаско | N=12,5 P=6 K=1,2,3",           // raw Cyrillic; every "." becomes ","
    "Рост | Сила жизни | Ca=15",                         // \u escapes; the prefix's brand beats the vendor
    "Универсальный | FLOROVIT | 20=0,5 N=7",             // prefix without " -"; an id whose symbol is its number
    "Гумат | bio Ekor | K=2",                            // "Ekor -", then "bio Ekor -" on what is left
    "Бутон | Унифлор | P=3,5",
    "Bloom | B.A.C. | P2O5=30 K2O=20",
    "Листовое | bio Ekor | NO3-N=4 NH4=1,5",
    "Fe | Biocam | Fe=6",
    "Био | Ekohumus | N=1",
    "Хвоя | Чистый лист | Mg=2",
    "Особый | Кристалон | S=3",
    "Розы | Агрикола | B=0,1",
    "Овощи | Агрикола Аква | Mn=0,2",                   // not "Агрикола -"
    "Газон | Агрикола | Zn=0,3",                         // "Агрикола-" without a blank
    "Томаты | Здравень Турбо | Cu=0,4",
    "Плантафол | Полихим | Mo=0,05",
    "Tiger Bloom | FoxFarm | CaO=1",
    // "МАСТЕР Цвет - Розы" is excluded
    "Борная кислота | Буйские Удобрения | B=17,5",       // renamed
    "Сульфат магния | буйские уд-я | MgSO4*7H2O=99 Mg=9,8",  // another case: not renamed
    "Микс | Сила жизни | N=1",                           // "Фаско -", then "Флорист -": the last hit's brand
    "Хелат \\u04zz и \\u12 |  | 47=1 Mn=5,5",             // malformed \u kept; ids 0, 50 and "9" give nothing
    // "Неполный" never reaches "actual_elements"
    "Калийная селитра |  | K=46 N=13",
};

TEST(WebImportPage, FixtureWithAndWithoutBomParsesToTheSameComponents) {
  const QByteArray page = FixturePage();
  ASSERT_FALSE(page.isEmpty());
  for (const QByteArray& body : {page, QByteArray("\xEF\xBB\xBF") + page}) {
    SCOPED_TRACE(body.startsWith("\xEF") ? "with BOM" : "without BOM");
    QStringList elementsSeen;
    QList<int> positions;
    QStringList records;
    TNutrientsParseHooks hooks;
    hooks.OnElement = [&](TZVElement& e) { elementsSeen << e.EName; };
    hooks.OnProgress = [&](int p) { positions << p; };
    hooks.OnRecord = [&](const TZVSoilComponentPtr& c, bool accepted) {
      records << (accepted ? QString() : QStringLiteral("excluded: ")) + c->SName;
    };
    const TNutrientsParseResult r = ParseNutrientsText(CutNutrientsText(PageTextFromBody(body)), hooks);

    QStringList got;
    for (const auto& c : r.Components) got << Dump(*c);
    QStringList expected;
    for (const char* e : kExpectedFixture) expected << Q(e);
    EXPECT_EQ(got, expected);

    EXPECT_EQ(r.Total, 24);      // every "id" of the cut, the incomplete fertiliser too
    EXPECT_EQ(r.Completed, 23);
    EXPECT_EQ(r.Excluded, 1);
    ASSERT_EQ(records.size(), 23);
    EXPECT_EQ(records[17], Q("excluded: МАСТЕР Цвет - Розы"));
    // The progress follows each completed fertiliser and ends at 23 of 24.
    ASSERT_EQ(positions.size(), 23);
    EXPECT_EQ(positions.front(), 4);
    EXPECT_EQ(positions.back(), 96);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // The element table hears of the symbols of excluded and incomplete fertilisers too.
    EXPECT_EQ(elementsSeen.count(QStringLiteral("23")), 1);
    EXPECT_EQ(elementsSeen.size(), 33);
  }
}

TEST(WebImportPage, MissingOrMisplacedMarkersGiveAnEmptyCut) {
  const QString page = PageTextFromBody(FixturePage());
  ASSERT_FALSE(CutNutrientsText(page).isEmpty());
  struct Case {
    const char* what;
    QString text;
  };
  QString swapped = page;
  swapped.replace(kNutrientsStartMarker, QStringLiteral("@1")).replace(kNutrientsEndMarker, kNutrientsStartMarker);
  swapped.replace(QStringLiteral("@1"), kNutrientsEndMarker);
  const Case cases[] = {
      {"no start marker", QString(page).replace(kNutrientsStartMarker, QStringLiteral("window.other = {"))},
      {"no end marker", QString(page).replace(kNutrientsEndMarker, QStringLiteral("window.order = ["))},
      {"neither", QString(page).remove(kNutrientsStartMarker).remove(kNutrientsEndMarker)},
      {"end before start", swapped},
      {"markers touching", kNutrientsStartMarker + kNutrientsEndMarker},
      {"empty page", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString cut = CutNutrientsText(c.text);
    EXPECT_TRUE(cut.isEmpty());
    const TNutrientsParseResult r = ParseNutrientsText(cut);
    EXPECT_TRUE(r.Components.empty());
    EXPECT_EQ(r.Completed, 0);
  }
}

TEST(WebImportPage, DamagedPagesNeverBreakTheParser) {
  // The fixture's list with quotes, escapes, keys and line breaks thrown in,
  // cut short or torn: whatever comes out, it is whole.
  const QString cut = CutNutrientsText(PageTextFromBody(FixturePage()));
  ASSERT_FALSE(cut.isEmpty());
  const QString pieces[] = {Q("\""), Q("\\u"), Q("\\u0"), Q(","),  Q(":"), Q("\"id\""),
                            Q("\"actual_elements\""), Q("\"element_id\":"), Q("\"quantity\""), Q("\r\n")};
  std::mt19937 random(1234);
  for (int round = 0; round < 400; ++round) {
    QString text = cut;
    for (int k = 0; k < 6; ++k) {
      const qsizetype at = qsizetype(random() % (text.size() + 1));
      switch (random() % 3) {
        case 0: text.insert(at, pieces[random() % std::size(pieces)]); break;
        case 1: text.remove(at, qsizetype(random() % 40)); break;
        default: text.truncate(at + qsizetype(random() % 200)); break;
      }
    }
    SCOPED_TRACE(round);
    bool positionsInRange = true;
    TNutrientsParseHooks hooks;
    hooks.OnProgress = [&](int p) { positionsInRange = positionsInRange && p >= 0 && p <= 100; };
    hooks.OnElement = [](TZVElement& e) { EXPECT_FALSE(e.EName.isEmpty()); };
    const TNutrientsParseResult r = ParseNutrientsText(text, hooks);
    EXPECT_TRUE(positionsInRange);
    EXPECT_EQ(int(r.Components.size()) + r.Excluded, r.Completed);
  }
}

TEST(WebImportPage, HostilePagesAreReadInOnePassOverTheText) {
  // Each shape's page of 300 000 bytes: what it gives, and how many
  // characters the parse looked at, which stays a few times the text's size
  // (an "element_id" that searched the rest of the text for its comma made
  // it grow with the square of the page).
  struct Expected {
    const char* shape;
    bool completedPerUnit;  // one fertiliser per repeated unit, else `completed`
    int completed;
    std::function<QString(qint64 units)> first;  // Dump of the first fertiliser
  };
  const Expected expected[] = {
      {"NoCommas", true, 0, [](qint64) { return Q("T |  | "); }},  // no comma: no element id
      {"ElementIdsWithoutCommas", false, 1, [](qint64) { return Q(" |  | "); }},
      {"NoQuotes", false, 0, {}},
      {"OneToken", false, 1, [](qint64 n) { return QString(n, u'a') + Q(" |  | "); }},
      {"EmptyTokens", false, 0, {}},
      {"UnicodeEscapes", false, 1, [](qint64 n) { return QString(n, u'А') + Q(" |  | "); }},
      {"BrokenEscapes", false, 1, [](qint64 n) { return Q("\\u").repeated(n) + Q(" |  | "); }},
      {"EmptyRecords", true, 0, [](qint64) { return Q(" |  | "); }},
      {"DistinctTitles", true, 0, [](qint64) { return Q("T0 |  | "); }},
      {"EmptyLines", false, 0, {}},
  };
  ASSERT_EQ(std::size(expected), HostilePageShapes().size());
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const THostilePageShape& shape = HostilePageShapes()[i];
    ASSERT_STREQ(shape.Name, e.shape);
    SCOPED_TRACE(e.shape);
    qint64 units = 0;
    const QString cut = CutNutrientsText(PageTextFromBody(HostilePage(shape, 300'000, &units)));
    ASSERT_GE(cut.size(), 250'000);
    const TNutrientsParseResult r = ParseNutrientsText(cut);

    EXPECT_EQ(r.Completed, e.completedPerUnit ? units : e.completed);
    ASSERT_EQ(qint64(r.Components.size()), qint64(r.Completed));
    if (e.first) {
      EXPECT_EQ(Dump(*r.Components.front()), e.first(units));
    }
    EXPECT_GE(r.Scanned, cut.size());
    EXPECT_LE(r.Scanned, 4 * cut.size()) << r.Scanned << " characters scanned in a text of " << cut.size();
  }
}

TEST(WebImportPage, CutSpansFromAfterTheFirstMarkerToFiveBeforeTheSecond) {
  const QString page = Q("xx") + kNutrientsStartMarker + Q("\"id\"};\r\n  ") + kNutrientsEndMarker + Q("1];");
  EXPECT_EQ(CutNutrientsText(page), Q("\"id\"}"));
  EXPECT_EQ(CutNutrientsText(QString(page)), Q("\"id\"}"));  // cut in place from a text not needed afterwards
  EXPECT_EQ(CutNutrientsText(kNutrientsEndMarker + page), QString());
  EXPECT_EQ(CutNutrientsText(QString(kNutrientsEndMarker + page)), QString());
}

TEST(WebImportPage, BodyTextIsDecodedAndItsLinesEndInCrLf) {
  struct Case {
    const char* what;
    QByteArray body;
    QString text;
  };
  const Case cases[] = {
      {"LF, CR, CR LF", QByteArray("a\nb\rc\r\nd"), Q("a\r\nb\r\nc\r\nd\r\n")},
      {"blank lines kept", QByteArray("a\n\n"), Q("a\r\n\r\n")},
      {"UTF-8 BOM", QByteArray("\xEF\xBB\xBF") + Q("Рост").toUtf8(), Q("Рост\r\n")},
      {"UTF-16 LE BOM", QByteArray("\xFF\xFE\x20\x04\x3E\x04", 6), Q("Ро\r\n")},
      {"UTF-16 BE BOM", QByteArray("\xFE\xFF\x04\x20\x04\x3E", 6), Q("Ро\r\n")},
      {"Windows-1251", QByteArray("\xD0\xEE\xF1\xF2"), Q("Рост\r\n")},
      {"empty", QByteArray(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PageTextFromBody(c.body), c.text);
  }
}

TEST(WebImportTokens, NextQuotedTokenCountsFromOne) {
  struct Case {
    const char* text;
    qsizetype start;
    qsizetype end;
    const char* token;
  };
  const Case cases[] = {
      {R"("id":1)", 0, 4, "id"},
      {R"(x"a""b")", 4, 7, "b"},      // from after the first token's closing quote
      {R"("")", 0, 2, ""},            // an empty token is a token
      {R"("a\"b")", 0, 4, "a\\"},     // a backslash does not protect a quote
      {R"("open)", 0, 0, ""},         // no closing quote: no token
      {R"(none)", 0, 0, ""},
      {R"("a")", 3, 3, ""},           // nothing after the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = Q(c.text);
    const TQuotedToken t = GetNextQuotedToken(text, c.start);
    EXPECT_EQ(t.End, c.end);
    EXPECT_EQ(t.Token.toString(), Q(c.token));
  }
}

TEST(WebImportTokens, UnescapeUnicodeDecodesOnlyWholeEscapes) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(\u0420\u043E\u0441\u0442)", "Рост"},
      {R"(a\u0041b)", "aAb"},
      {R"(\u04zz)", R"(\u04zz)"},         // not four hex digits: kept as it stands
      {R"(end \u12)", R"(end \u12)"},     // too short at the end
      {R"(\u\u0041)", R"(\uA)"},          // a bad escape does not hide the next one
      {R"(a\/b\n)", R"(a\/b\n)"},         // other backslash sequences stay
      {R"(\ud83c\udf31)", "\xF0\x9F\x8C\xB1"},  // a surrogate pair
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(UnescapeUnicode(Q(in)), Q(out));
  }
}

TEST(WebImportTokens, KeyKindsRecordCountAndElementIds) {
  EXPECT_EQ(GetKeyKind(u"id"), kkId);
  EXPECT_EQ(GetKeyKind(u"actual_elements"), kkActualElements);
  EXPECT_EQ(GetKeyKind(u"element_id"), kkElementId);
  EXPECT_EQ(GetKeyKind(u"Id"), kkValue);  // exact, with case
  EXPECT_EQ(GetKeyKind(u""), kkValue);

  EXPECT_EQ(CountNutrientRecords(uR"("id":1,"id":2,"idx":"id")"), 3);
  EXPECT_EQ(CountNutrientRecords(uR"(id "ID")"), 0);

  const std::pair<int, const char*> ids[] = {{1, "N"},   {13, "P2O5"},  {20, "20"}, {22, "MgSO4*7H2O"},
                                             {36, "Co"}, {47, "47"},    {48, "NO3-N"}, {49, "NH4"},
                                             {0, ""},    {50, ""},      {-1, ""}};
  for (const auto& [id, symbol] : ids) EXPECT_EQ(GetElementNameById(id), Q(symbol)) << id;
}

TEST(WebImportTokens, ProgressPositionRoundsHalfToEvenWithinBounds) {
  struct Case {
    int done, total, position;
  };
  const Case cases[] = {
      {1, 8, 12},  {3, 8, 38},  {1, 40, 2},  {3, 40, 8},  {2, 3, 67},
      {0, 5, 0},   {5, 5, 100}, {7, 5, 100},  // more completed than counted
      {0, 0, 100}, {3, 0, 100},               // nothing to divide by
  };
  for (const Case& c : cases)
    EXPECT_EQ(NutrientsProgressPosition(c.done, c.total), c.position) << c.done << "/" << c.total;
}

TEST(WebImportTokens, ParserSkipsValuesOutsideAFertiliser) {
  // Values before the first "id" and after "actual_elements" belong to no
  // fertiliser; a key name as a value is taken as that key.
  const QString cut = Q(R"("title":"A","id":1,"title":"B","elements":[{"element_id":1,"quantity":"2"}],)"
                        R"("actual_elements":[],"title":"C","quantity":"5","id":2,"title":"title","vendor":"V",)"
                        R"("actual_elements":[])");
  const TNutrientsParseResult r = ParseNutrientsText(cut);
  ASSERT_EQ(r.Components.size(), 2u);
  EXPECT_EQ(Dump(*r.Components[0]), Q("B |  | N=2"));
  EXPECT_EQ(Dump(*r.Components[1]), Q(" | V | "));
}

TEST(WebImportTokens, ElementIdIsReadUpToTheNextComma) {
  struct Case {
    const char* json;
    const char* symbol;  // empty: the quantity is skipped
  };
  const Case cases[] = {
      {R"("element_id":3,"quantity":"1")", "K"},
      {R"("element_id": 3,"quantity":"1")", "K"},   // blanks before the number
      {"\"element_id\":3\r\n,\"quantity\":\"1\"", "K"},  // CR LF removed first
      {R"("element_id":3 ,"quantity":"1")", ""},    // nothing may follow the digits
      {R"("element_id":3.5,"quantity":"1")", ""},
      {R"("element_id":+3,"quantity":"1")", "K"},
      {R"("element_id":3x,"quantity":"1")", ""},
      {R"("element_id" 3,"quantity":"1")", "K"},     // any one character in place of the colon
      {R"("element_id"3,"quantity":"1")", ""},       // the number starts 2 characters past the quote
      {R"("element_id",3,"quantity":"1")", ""},
      {R"("quantity":"1","element_id":3})", ""},     // no comma after the id: no element for the quantity before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const TNutrientsParseResult r = ParseNutrientsText(Q(R"("id":1,)") + Q(c.json) + Q(R"(,"actual_elements":1)"));
    ASSERT_EQ(r.Components.size(), 1u);
    const QString expected = *c.symbol ? Q(c.symbol) + Q("=1") : QString();
    EXPECT_EQ(Dump(*r.Components[0]), Q(" |  | ") + expected);
  }
}

TEST(WebImportCommand, RequestAndResultText) {
  TNetConfigGuard restore;
  NetConfig().CalculatorHost = QStringLiteral("127.0.0.1:8080");
  TProxySettings proxy;
  proxy.Kind = TProxyKind::Socks4;
  proxy.Host = QStringLiteral("10.0.0.1");
  proxy.Port = 1080;
  const THttpRequest r = WebImportRequest(proxy);
  EXPECT_EQ(r.Url, QStringLiteral("http://127.0.0.1:8080/calc"));
  EXPECT_EQ(r.Proxy.Kind, TProxyKind::Socks4);
  EXPECT_EQ(r.ConnectTimeoutMs, 30'000);
  EXPECT_EQ(r.TotalTimeoutMs, 120'000);
  EXPECT_EQ(r.MaxBodyBytes, 32 * 1024 * 1024);
  EXPECT_EQ(r.MaxRedirects, 5);

  EXPECT_EQ(FormatWebImportResult({/*Replaced*/ 2, /*Added*/ 7}),
            Q("Добавлено компонентов - 7\r\nОбновлено компонентов - 2"));
}

}  // namespace
