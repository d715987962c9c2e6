#include "storage/unt_xml_readers.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "model/UnitFloatDecimals.h"
#include "model/unt_utils.h"
#include "grid/grid_model.h"
#include "model/prompter.h"
#include "grid/table_columns.h"
#include "storage/unt_limits.h"

namespace {

// `name` equals `lower` (ASCII, lower case) once its ASCII letters are
// lower-cased; any other character must match exactly.
bool SameAsciiLower(QStringView name, QLatin1String lower) {
  if (name.size() != lower.size()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char16_t c = name[i].unicode();
    if (c >= u'A' && c <= u'Z') c = char16_t(c + (u'a' - u'A'));
    if (c != char16_t(uchar(lower.data()[i]))) return false;
  }
  return true;
}

// ---------------------------------------------------------------- the text the parser reads

// What an XML declaration at the start of `head` says of the encoding.
struct TDeclaredEncoding {
  enum { Nothing, Named, Unclear } What = Nothing;
  QString Name;
};

// Looks at the declaration ("<?xml ... ?>") within the first kilobyte:
// Nothing without one or without an encoding in it, Unclear when it is not
// closed there, names an encoding twice or gives no quoted name.
TDeclaredEncoding DeclaredEncoding(QStringView head) {
  head = head.left(1024);
  if (!head.startsWith(QLatin1String("<?xml")) || head.size() < 6 || !head[5].isSpace()) return {};
  const qsizetype close = head.indexOf(QLatin1String("?>"));
  if (close < 0) return {TDeclaredEncoding::Unclear, {}};
  const QStringView decl = head.left(close);
  qsizetype at = decl.indexOf(QLatin1String("encoding"));
  if (at < 0) return {};
  if (decl.indexOf(QLatin1String("encoding"), at + 1) >= 0) return {TDeclaredEncoding::Unclear, {}};
  at += 8;
  while (at < decl.size() && decl[at].isSpace()) ++at;
  if (at >= decl.size() || decl[at] != u'=') return {TDeclaredEncoding::Unclear, {}};
  ++at;
  while (at < decl.size() && decl[at].isSpace()) ++at;
  if (at >= decl.size() || (decl[at] != u'"' && decl[at] != u'\'')) return {TDeclaredEncoding::Unclear, {}};
  const QChar quote = decl[at++];
  const qsizetype end = decl.indexOf(quote, at);
  if (end < 0) return {TDeclaredEncoding::Unclear, {}};
  return {TDeclaredEncoding::Named, decl.mid(at, end - at).toString()};
}

// Whether the parser reads the bytes as UTF-8 whatever it finds in them: no
// byte-order mark but UTF-8's, and no declaration that could name another
// encoding. The program writes its members so.
bool ParsedAsUtf8(const QByteArray& data) {
  const auto mark = QStringConverter::encodingForData(data, u'<');
  if (mark && *mark != QStringConverter::Utf8) return false;
  const QByteArrayView rest = QByteArrayView(data).sliced(mark ? 3 : 0);
  const TDeclaredEncoding declared = DeclaredEncoding(QString::fromUtf8(rest.first(std::min<qsizetype>(rest.size(), 1024))));
  return declared.What == TDeclaredEncoding::Nothing ||
         (declared.What == TDeclaredEncoding::Named &&
          declared.Name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0);
}

// The text of a member that the parser would not read as UTF-8 by itself,
// decoded as the parser would decode its bytes: the byte-order mark (or a
// first "<" in UTF-16 or UTF-32) chooses the encoding, else UTF-8, and an
// XML declaration naming another encoding that the program knows has the
// whole document decoded with that one. The parser then reads this text,
// in which the declaration no longer changes anything.
QString DecodeXmlText(const QByteArray& data) {
  const QStringConverter::Encoding first =
      QStringConverter::encodingForData(data, u'<').value_or(QStringConverter::Utf8);
  QString text = QStringDecoder(first).decode(data);
  const TDeclaredEncoding declared = DeclaredEncoding(text);
  if (declared.What == TDeclaredEncoding::Named) {
    QStringDecoder decoder(declared.Name.toLatin1().constData());
    if (!decoder.isValid())
      throw ECommandError(
          QStringLiteral("Документ XML повреждён: кодировка \"%1\" не поддерживается.").arg(declared.Name));
    text = decoder.decode(data);
  }
  return text;
}

// ---------------------------------------------------------------- the count

bool IsXmlBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// `name` (ASCII) equals `lower` once its ASCII letters are lower-cased.
template <class Char>
bool SameAsciiLower(const Char* name, const Char* end, QLatin1String lower) {
  if (end - name != lower.size()) return false;
  for (qsizetype i = 0; i < lower.size(); ++i) {
    char16_t c = char16_t(std::make_unsigned_t<Char>(name[i]));
    if (c >= u'A' && c <= u'Z') c = char16_t(c + (u'a' - u'A'));
    if (c != char16_t(uchar(lower.data()[i]))) return false;
  }
  return true;
}

template <class Char>
QString CharsText(const Char* p, const Char* end) {
  if constexpr (sizeof(Char) == 1)
    return QString::fromUtf8(p, end - p);
  else
    return QString::fromUtf16(p, end - p);
}

// An attribute value between its quotes as the parser reports it: entity
// and character references replaced, each tab, line feed, carriage return
// and CR LF pair a space.
template <class Char>
QString AttributeValue(const Char* p, const Char* const end) {
  QString out;
  const Char* run = p;
  auto flush = [&](const Char* to) {
    if (to > run) out += CharsText(run, to);
  };
  while (p != end) {
    const Char c = *p;
    if (c == Char('\t') || c == Char('\n') || c == Char('\r')) {
      flush(p);
      out += u' ';
      p += c == Char('\r') && p + 1 != end && p[1] == Char('\n') ? 2 : 1;
      run = p;
    } else if (c == Char('&')) {
      flush(p);
      const Char* semicolon = std::find(p, end, Char(';'));
      const QString ref = CharsText(p + 1, semicolon);
      if (ref == QLatin1String("amp")) out += u'&';
      else if (ref == QLatin1String("lt")) out += u'<';
      else if (ref == QLatin1String("gt")) out += u'>';
      else if (ref == QLatin1String("quot")) out += u'"';
      else if (ref == QLatin1String("apos")) out += u'\'';
      else if (ref.startsWith(u'#')) {
        bool ok = false;
        const uint code = ref.startsWith(QLatin1String("#x")) ? QStringView(ref).sliced(2).toUInt(&ok, 16)
                                                               : QStringView(ref).sliced(1).toUInt(&ok, 10);
        if (ok) out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
      }
      // Any other reference the parser refuses.
      p = semicolon == end ? end : semicolon + 1;
      run = p;
    } else {
      ++p;
    }
  }
  flush(end);
  return out;
}

// The value between the quotes of the first attribute of a start tag (its
// text after the name, up to its ">") whose name is `lower` in any letter
// case; empty when it has none.
template <class Char>
std::basic_string_view<Char> TagAttribute(const Char* p, const Char* const end, QLatin1String lower) {
  while (p != end) {
    while (p != end && (IsXmlBlank(char16_t(*p)) || *p == Char('/'))) ++p;
    const Char* name = p;
    while (p != end && *p != Char('=') && !IsXmlBlank(char16_t(*p))) ++p;
    const Char* nameEnd = p;
    while (p != end && *p != Char('=')) ++p;
    if (p == end) break;
    ++p;
    while (p != end && IsXmlBlank(char16_t(*p))) ++p;
    if (p == end || (*p != Char('"') && *p != Char('\''))) break;
    const Char quote = *p++;
    const Char* value = p;
    p = std::find(p, end, quote);
    if (SameAsciiLower(name, nameEnd, lower)) return {value, size_t(p - value)};
    if (p != end) ++p;
  }
  return {};
}

template <class Char>
QString AttributeValue(std::basic_string_view<Char> value) {
  return AttributeValue(value.data(), value.data() + value.size());
}

// What the readers make of an element of a member, by the element that
// holds it.
enum class TRole : unsigned char { Root, Record, Copy, Entry, ElementRow, ListEntry, Other };

template <class Char>
TRole RoleOf(TXmlMemberKind kind, TRole parent, const Char* name, const Char* nameEnd) {
  auto is = [&](const char* lower) { return SameAsciiLower(name, nameEnd, QLatin1String(lower)); };
  switch (parent) {
    case TRole::Root:
      switch (kind) {
        case TXmlMemberKind::Elements: return is("element") ? TRole::ElementRow : TRole::Other;
        case TXmlMemberKind::Components: return is("component") ? TRole::Record : TRole::Other;
        case TXmlMemberKind::Waters: return is("water") ? TRole::Record : TRole::Other;
        case TXmlMemberKind::Systems: return is("system") ? TRole::Record : TRole::Other;
        case TXmlMemberKind::Stuffs: return is("stuff") ? TRole::Record : TRole::Other;
        case TXmlMemberKind::Overdose: return is("element") ? TRole::ListEntry : TRole::Other;
        case TXmlMemberKind::Other: return TRole::Other;
      }
      return TRole::Other;
    case TRole::Record:
      if (kind == TXmlMemberKind::Stuffs) return is("component") ? TRole::Copy : TRole::Other;
      return is("element") ? TRole::Entry : TRole::Other;
    case TRole::Copy:
      return is("element") ? TRole::Entry : TRole::Other;
    default:
      return TRole::Other;
  }
}

// The reader's count of a document, before the parser sees its text: the
// tags, the attributes of each tag and the nesting depth (the parser's own
// checks of a tag take time that grows with the square of its attributes),
// and what the member's reader would build of it: records, component
// copies, element entries, element rows and the symbols the entries name.
// Everything is taken from `budget` in document order, so that a member
// past a limit is refused before anything is built for it. Comments, CDATA
// sections, processing instructions and declarations are passed over.
// `Char` is char for UTF-8 bytes (the characters looked at are ASCII, which
// never occurs inside a longer UTF-8 sequence) or char16_t for decoded
// text. For a document the parser reads, this finds the elements the
// parser reports, in its order, with the attribute values it reports; a
// damaged document may be counted a little wrongly, and the parser refuses
// it afterwards.
template <class Char>
void CountXmlText(const Char* p, const Char* const end, TXmlMemberKind kind, TReadBudget& budget) {
  auto startsWith = [&](const char* s) {
    for (const Char* q = p; *s; ++q, ++s)
      if (q == end || *q != Char(*s)) return false;
    return true;
  };
  auto skipPast = [&](const char* marker) {
    const std::basic_string_view<Char> rest(p, size_t(end - p));
    std::basic_string<Char> m;
    for (const char* c = marker; *c; ++c) m += Char(*c);
    const size_t at = rest.find(m);
    p = at == rest.npos ? end : p + at + m.size();
  };
  // The roles of the open elements; the root's children and theirs are
  // all the readers look at.
  TRole open[kMaxXmlDepth];
  int depth = 0;
  bool rootSeen = false;
  qint64 inRecord = 0, inSolution = 0;
  std::unordered_set<std::basic_string_view<Char>> taken;  // the symbols taken, as written
  while ((p = std::find(p, end, Char('<'))) != end) {
    ++p;
    if (startsWith("!--")) {
      skipPast("-->");
    } else if (startsWith("![CDATA[")) {
      skipPast("]]>");
    } else if (startsWith("?")) {
      skipPast("?>");
    } else if (startsWith("!")) {
      skipPast(">");
    } else if (startsWith("/")) {
      budget.TakeXmlTags(1);
      if (depth > 0) --depth;
      skipPast(">");
    } else {
      // A start tag: an "=" outside the quoted values begins each attribute.
      budget.TakeXmlTags(1);
      const Char* const name = p;
      int attributes = 0;
      Char previous = 0;
      while (p != end && *p != Char('>')) {
        if (*p == Char('"') || *p == Char('\'')) {
          p = std::find(p + 1, end, *p);
          if (p == end) break;
        } else if (*p == Char('=') && ++attributes > kMaxXmlAttributes) {
          ThrowLimitExceeded(QStringLiteral("атрибутов в одном теге XML"), kMaxXmlAttributes);
        }
        previous = *p++;
      }
      const Char* nameEnd = name;
      while (nameEnd != p && !IsXmlBlank(char16_t(*nameEnd)) && *nameEnd != Char('/') && *nameEnd != Char('>'))
        ++nameEnd;
      TRole role = TRole::Other;
      if (depth == 0) {
        role = rootSeen ? TRole::Other : TRole::Root;
        rootSeen = true;
      } else {
        role = RoleOf(kind, open[depth - 1], name, nameEnd);
      }
      switch (role) {
        case TRole::Record:
          budget.TakeRecord();
          inRecord = 0;
          inSolution = 0;
          break;
        case TRole::Copy:
          budget.TakeCopy(++inSolution);
          inRecord = 0;
          break;
        case TRole::Entry: {
          budget.TakeEntry(++inRecord);
          // A symbol written as one taken before is that symbol again.
          const std::basic_string_view<Char> symbol = TagAttribute(nameEnd, p, QLatin1String("name"));
          if (taken.insert(symbol).second) budget.TakeSymbol(AttributeValue(symbol));
          break;
        }
        case TRole::ListEntry:
          budget.TakeEntry(++inRecord);
          break;
        case TRole::ElementRow: {
          const QString symbol = AttributeValue(TagAttribute(nameEnd, p, QLatin1String("name")));
          budget.TakeElementRow(symbol, AttributeValue(TagAttribute(nameEnd, p, QLatin1String("group"))) == symbol);
          break;
        }
        default:
          break;
      }
      if (previous != Char('/')) {
        if (depth >= kMaxXmlDepth) ThrowLimitExceeded(QStringLiteral("уровней вложенности XML"), kMaxXmlDepth);
        open[depth++] = role;
      }
    }
  }
}

// ---------------------------------------------------------------- the reader

// Counts the document against the limits (CountXmlText), as the parser
// will see it; returns it decoded when the parser does not take it as
// UTF-8, else nothing.
QString CountXmlData(const QByteArray& data, TXmlMemberKind kind, TReadBudget& budget) {
  if (ParsedAsUtf8(data)) {
    CountXmlText(data.constData(), data.constData() + data.size(), kind, budget);
    return {};
  }
  QString text = DecodeXmlText(data);
  const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
  CountXmlText(chars, chars + text.size(), kind, budget);
  return text;
}

// A pull reader over one member with the tolerances of the readers.
//
// The parser gets the document piece by piece, so that it never holds the
// whole of it decoded. Every piece but the last ends just after a "<": the
// parser, which stops at the end of what it was given as soon as the root
// element is closed, then never stops before reading what follows the root.
class TMemberReader {
 public:
  // The document is counted against the limits first (CountXmlData).
  TMemberReader(const QByteArray& data, TXmlMemberKind kind, TReadBudget& budget)
      : m_data(data), m_decoded(!ParsedAsUtf8(data)), m_text(CountXmlData(data, kind, budget)) {
    // Bytes that are no UTF-8 the parser refuses before its first token
    // when it has them all: it gets them in one piece.
    if (!m_decoded) m_onePiece = !QByteArrayView(data).isValidUtf8();
    m_r.setNamespaceProcessing(false);
    FeedMore();
  }

  // Moves onto the root's start tag. False when the document has no root
  // element (nothing but blanks, comments or a declaration); a document cut
  // off inside its first tag is damaged, not empty.
  bool OpenRoot() {
    qint64 complete = 0;  // characters up to the end of the last whole node
    for (;;) {
      const QXmlStreamReader::TokenType token = ReadNext();
      if (token == QXmlStreamReader::StartElement) return true;
      if (token == QXmlStreamReader::DTD)
        throw ECommandError(QStringLiteral(
            "Документ XML содержит объявление типа документа (DOCTYPE), такие документы не читаются."));
      if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) break;
      complete = m_r.characterOffset();
    }
    if (m_r.error() == QXmlStreamReader::PrematureEndOfDocumentError && BlankFrom(complete)) return false;
    ThrowIfError();
    return false;
  }

  // The next child element of the current element, other nodes skipped;
  // false at the current element's end tag.
  bool NextChild() {
    for (;;) {
      switch (ReadNext()) {
        case QXmlStreamReader::StartElement:
          return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
          return false;
        case QXmlStreamReader::Invalid:
          ThrowIfError();
          return false;
        default:
          break;
      }
    }
  }
  QString Name() const { return m_r.qualifiedName().toString(); }
  bool NameIs(QLatin1String lower) const { return SameAsciiLower(m_r.qualifiedName(), lower); }

  // The attribute of the current element named `lower` in any letter case;
  // empty when it has none.
  QString Attr(QLatin1String lower) const {
    const QXmlStreamAttributes attrs = m_r.attributes();
    for (const QXmlStreamAttribute& a : attrs)
      if (SameAsciiLower(a.qualifiedName(), lower)) return a.value().toString();
    return QString();
  }

  // Calls `read` on each child element named `name` of the current element;
  // `read` must leave the reader past the child's end tag. Other children
  // are skipped.
  template <class Read>
  void ForEachChild(QLatin1String name, Read&& read) {
    while (NextChild()) {
      if (NameIs(name))
        read();
      else
        Skip();
    }
  }

  // Past the end tag of the current element.
  void Skip() {
    for (int depth = 1; depth > 0;) {
      switch (ReadNext()) {
        case QXmlStreamReader::StartElement:
          ++depth;
          break;
        case QXmlStreamReader::EndElement:
          --depth;
          break;
        case QXmlStreamReader::Invalid:
          ThrowIfError();
          return;
        default:
          break;
      }
    }
  }

  // Reads what follows the root, so that a damaged end is not taken for a
  // complete document.
  void Finish() {
    for (;;) {
      const QXmlStreamReader::TokenType token = ReadNext();
      if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) break;
    }
    ThrowIfError();
  }

 private:
  static constexpr qsizetype kPiece = 256 * 1024;

  // Gives the parser the next piece: from where the last one ended, about
  // kPiece characters and on to just after the next "<", or all the rest
  // when no "<" follows. False when everything was given.
  bool FeedMore() {
    const qsizetype size = m_decoded ? m_text.size() : m_data.size();
    if (m_fed >= size) return false;
    qsizetype end = size;
    if (!m_onePiece && size - m_fed > kPiece) {
      const qsizetype lt = m_decoded ? m_text.indexOf(u'<', m_fed + kPiece) : m_data.indexOf('<', m_fed + kPiece);
      if (lt >= 0) end = lt + 1;
    }
    if (m_decoded)
      m_r.addData(m_text.mid(m_fed, end - m_fed));
    else
      m_r.addData(m_data.mid(m_fed, end - m_fed));
    m_fed = end;
    return true;
  }

  // QXmlStreamReader::readNext, with the next piece given whenever the
  // parser reaches the end of what it has.
  QXmlStreamReader::TokenType ReadNext() {
    for (;;) {
      const QXmlStreamReader::TokenType token = m_r.readNext();
      if (token != QXmlStreamReader::Invalid || m_r.error() != QXmlStreamReader::PrematureEndOfDocumentError ||
          !FeedMore())
        return token;
    }
  }

  // Whether the characters of the text from `from` on are all blank. The
  // bytes are decoded again a block at a time.
  bool BlankFrom(qint64 from) const {
    if (m_decoded) return QStringView(m_text).sliced(std::min<qint64>(from, m_text.size())).trimmed().isEmpty();
    QStringDecoder utf8(QStringConverter::Utf8);
    qint64 seen = 0;
    for (qsizetype at = 0; at < m_data.size(); at += kPiece) {
      const QString block = utf8.decode(QByteArrayView(m_data).sliced(at, std::min(kPiece, m_data.size() - at)));
      for (const QChar c : block)
        if (seen++ >= from && !c.isSpace()) return false;
    }
    return true;
  }

  void ThrowIfError() const {
    if (!m_r.hasError()) return;
    throw ECommandError(QStringLiteral("Документ XML повреждён (строка %1, позиция %2): %3")
                            .arg(m_r.lineNumber())
                            .arg(m_r.columnNumber())
                            .arg(m_r.errorString()));
  }

  const QByteArray m_data;  // shares the caller's bytes
  const bool m_decoded;     // the parser reads m_text, not m_data
  bool m_onePiece = false;  // m_data is given whole
  QString m_text;
  qsizetype m_fed = 0;  // what the parser was given of m_data or m_text
  QXmlStreamReader m_r;
};

// Calls `read` on each record named `record` under the root of `data`, as
// TMemberReader::ForEachChild does; empty data or a document without a root
// has no records. The document was counted as a member of `kind` first.
template <class Read>
void ReadRecords(const QByteArray& data, TXmlMemberKind kind, TReadBudget& budget, QLatin1String record,
                 Read&& read) {
  if (data.isEmpty()) return;
  TMemberReader x(data, kind, budget);
  if (!x.OpenRoot()) return;
  x.ForEachChild(record, [&] { read(x); });
  x.Finish();
}

// Brackets the filling of a table so that a view hears of it once.
using TUpdateScope = TGridModel::TUpdateScope;

const QLatin1String kElement("element");
const QLatin1String kComponent("component");
const QLatin1String kName("name");
const QLatin1String kValue("value");

int FavImage(const TMemberReader& x) {
  return x.Attr(QLatin1String("fav")) == QLatin1String("1") ? kFavouriteImage : kNormalImage;
}

// The "element" entries of the current record. `withFactor`: components
// and solutions copy the factor of the element-table entry, waters and
// systems keep 0.
void ReadEntries(TMemberReader& x, AZVElement& entries, const TElementLookup& lookup, bool withFactor) {
  x.ForEachChild(kElement, [&] {
    const QString symbol = x.Attr(kName);
    const TZVElementPtr known = lookup(symbol);
    auto e = std::make_shared<TZVElement>();
    if (known) {
      // The entry shares the symbol's text with the element table.
      e->EName = known->EName == symbol ? known->EName : symbol;
      if (withFactor) e->EFactor = known->EFactor;
      e->EGroup = known->EGroup;
    } else {
      e->EName = symbol;
    }
    e->EValue = x.Attr(kValue);
    entries.push_back(std::move(e));
    x.Skip();
  });
}

// Waters and systems: one record per "water" or "system".
void ReadWaterLike(const QByteArray& data, TXmlMemberKind kind, TGridModel& grid, QLatin1String record, int favCol,
                   const TElementLookup& lookup, TReadBudget& budget) {
  const TUpdateScope update(grid);
  grid.ClearRows();
  ReadRecords(data, kind, budget, record, [&](TMemberReader& x) {
    auto c = std::make_shared<TZVSoilComponent>();
    c->SName = x.Attr(kName);
    const int fav = FavImage(x);
    ReadEntries(x, c->SElements, lookup, false);
    const int row = grid.AddRow();
    grid.SetCellObject(1, row, c);
    grid.SetCellInt(favCol, row, fav);
    grid.SetCellText(1, row, c->SName);
  });
}

}  // namespace

void LoadElementsFromXml(const QByteArray& data, TGridModel& elements, TReadBudget* budget) {
  TReadBudget own;  // the member is a file of its own
  TReadBudget& b = budget ? *budget : own;
  const TUpdateScope update(elements);
  elements.ClearRows();
  ReadRecords(data, TXmlMemberKind::Elements, b, kElement, [&](TMemberReader& x) {
    auto e = std::make_shared<TZVElement>();
    e->EName = x.Attr(kName);
    e->EDesc = x.Attr(QLatin1String("desc"));
    e->EFactor = TextToFloat(x.Attr(QLatin1String("factor")));
    e->EGroup = x.Attr(QLatin1String("group"));
    const int row = elements.AddRow();
    elements.SetCellObject(ElementsCol::Group, row, e);
    elements.SetCellText(ElementsCol::Group, row, e->EGroup);
    elements.SetCellText(ElementsCol::Name, row, e->EName);
    elements.SetCellText(ElementsCol::Desc, row, e->EDesc);
    elements.SetCellFloat(ElementsCol::Factor, row, static_cast<double>(e->EFactor));
    x.Skip();
  });
}

void LoadComponentsFromXml(const QByteArray& data, TGridModel& components, const TElementLookup& lookup,
                           TReadBudget* budget) {
  TReadBudget own;  // the member is a file of its own
  TReadBudget& b = budget ? *budget : own;
  const TUpdateScope update(components);
  components.ClearRows();
  ReadRecords(data, TXmlMemberKind::Components, b, kComponent, [&](TMemberReader& x) {
    auto c = std::make_shared<TZVSoilComponent>();
    c->SName = x.Attr(kName);
    c->SBreeder = x.Attr(QLatin1String("breeder"));
    const int fav = FavImage(x);
    ReadEntries(x, c->SElements, lookup, true);
    const int row = components.AddRow();
    components.SetCellObject(ComponentsCol::Use, row, c);
    components.SetCellInt(ComponentsCol::Favourite, row, fav);
    components.SetCellText(ComponentsCol::Brand, row, c->SBreeder);
    components.SetCellText(ComponentsCol::Name, row, c->SName);
    components.SetCellText(ComponentsCol::Elements, row, QString::number(c->SElements.size()));
  });
}

void LoadWatersFromXml(const QByteArray& data, TGridModel& waters, const TElementLookup& lookup,
                       TReadBudget* budget) {
  TReadBudget own;  // the member is a file of its own
  TReadBudget& b = budget ? *budget : own;
  ReadWaterLike(data, TXmlMemberKind::Waters, waters, QLatin1String("water"), WaterCol::Favourite, lookup, b);
}

void LoadSystemsFromXml(const QByteArray& data, TGridModel& systems, TGridModel& systems2,
                        const TElementLookup& lookup, TReadBudget* budget) {
  TReadBudget own;  // the member is a file of its own
  TReadBudget& b = budget ? *budget : own;
  systems2.ClearRows();
  ReadWaterLike(data, TXmlMemberKind::Systems, systems, QLatin1String("system"), SystemsCol::Favourite, lookup, b);
}

void LoadStuffsFromXml(const QByteArray& data, TGridModel& stuffs, const TElementLookup& lookup,
                       TReadBudget* budget) {
  TReadBudget own;  // the member is a file of its own
  TReadBudget& b = budget ? *budget : own;
  const TUpdateScope update(stuffs);
  stuffs.ClearRows();
  ReadRecords(data, TXmlMemberKind::Stuffs, b, QLatin1String("stuff"), [&](TMemberReader& x) {
    auto s = std::make_shared<TZVStuff>();
    s->SName = x.Attr(kName);
    s->SType = x.Attr(QLatin1String("type"));
    x.ForEachChild(kComponent, [&] {
      auto c = std::make_shared<TZVSoilComponent>();
      c->SName = x.Attr(kName);
      c->SBreeder = x.Attr(QLatin1String("breeder"));
      c->SValue = x.Attr(kValue);
      ReadEntries(x, c->SElements, lookup, true);
      s->SComponents.push_back(std::move(c));
    });
    const int row = stuffs.AddRow();
    stuffs.SetCellObject(StuffsCol::Name, row, s);
    stuffs.SetCellText(StuffsCol::Name, row, s->SName);
    stuffs.SetCellText(StuffsCol::Type, row, s->SType);
    stuffs.SetCellText(StuffsCol::Components, row, QString::number(s->SComponents.size()));
    stuffs.SetCellText(StuffsCol::Elements, row, QString::number(CountStuffElements(*s)));
    stuffs.SetCellText(StuffsCol::Id, row, CreateGuidString());
  });
}

QString ReadXmlRootName(const QByteArray& data) {
  if (data.isEmpty()) return QString();
  TReadBudget budget;
  TMemberReader x(data, TXmlMemberKind::Other, budget);
  return x.OpenRoot() ? x.Name() : QString();
}

void LoadOverdoseFromXml(const QByteArray& data, AZVElement& overdose, TReadBudget* budget) {
  TReadBudget own;  // the member is a file of its own
  TReadBudget& b = budget ? *budget : own;
  overdose.clear();
  ReadRecords(data, TXmlMemberKind::Overdose, b, kElement, [&](TMemberReader& x) {
    auto e = std::make_shared<TZVElement>();
    e->EName = x.Attr(kName);
    e->EValue = x.Attr(kValue);
    overdose.push_back(std::move(e));
    x.Skip();
  });
}

void CountXmlMember(const QByteArray& data, TXmlMemberKind kind, TReadBudget& budget) {
  CountXmlData(data, kind, budget);
}
