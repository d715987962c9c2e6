#pragma once
// Calculator pages built to make the web import's parser work hardest, for
// the tests (small) and the benchmarks (up to the download cap). Each page
// is the two markers around a list filled with one shape up to a size.
// Header-only.
#include <QByteArray>

#include <array>

struct THostilePageShape {
  const char* Name;
  QByteArray Head;  // once, right after the start marker
  QByteArray Unit;  // repeated to fill the page
  QByteArray Tail;  // once, before the end marker
  // Each "#" of the unit becomes the unit's number (0, 1, ...).
  bool Numbered = false;
};

// Every shape; the list's records, where a shape has any, are "id" 1.
inline const std::array<THostilePageShape, 10>& HostilePageShapes() {
  static const std::array<THostilePageShape, 10> shapes = {{
      // No comma anywhere: every "element_id" finds none after it.
      {"NoCommas", "", R"("id":1 "title":"T" "element_id":1 "quantity":"2" "actual_elements":1 )", ""},
      // The key and its number over and over, never a comma.
      {"ElementIdsWithoutCommas", R"("id":1 )", R"("element_id":1})", R"( "actual_elements":1)"},
      // No quote: no token at all.
      {"NoQuotes", "", "element_id:1}", ""},
      // One title of the whole page.
      {"OneToken", R"("id":1,"title":")", "a", R"(","actual_elements":1)"},
      {"EmptyTokens", "", R"("")", ""},
      {"UnicodeEscapes", R"("id":1,"title":")", R"(\u0410)", R"(","actual_elements":1)"},
      // "\u" without its four digits.
      {"BrokenEscapes", R"("id":1,"title":")", R"(\u)", R"(","actual_elements":1)"},
      // The most fertilisers a page can hold.
      {"EmptyRecords", "", R"("id":1,"actual_elements":1,)", ""},
      // As many fertilisers, each of a title of its own: every one a new row.
      {"DistinctTitles", "", R"("id":1,"title":"T#","actual_elements":1,)", "", true},
      // Empty lines, each of which becomes a CR LF pair of the page's text.
      {"EmptyLines", "", "\n", ""},
  }};
  return shapes;
}

// A page of at most `bytes` bytes (and of one unit at least) in the given
// shape; `units` is set to how many times its unit is in the page.
inline QByteArray HostilePage(const THostilePageShape& shape, qint64 bytes, qint64* units = nullptr) {
  const QByteArray head = "<script>\nwindow.nutrients = {" + shape.Head;
  // " };" and the line break are the 5 characters the cut leaves out.
  const QByteArray tail = shape.Tail + " };\nwindow.nutrientsOrder = [];\n</script>\n";
  QByteArray page;
  page.reserve(qsizetype(qMax<qint64>(bytes, head.size() + tail.size() + shape.Unit.size())));
  page += head;
  qint64 n = 0;
  for (;; ++n) {
    QByteArray unit = shape.Unit;
    if (shape.Numbered) unit.replace('#', QByteArray::number(n));
    if (n > 0 && page.size() + unit.size() + tail.size() > bytes) break;
    page += unit;
  }
  if (units) *units = n;
  return page + tail;
}
