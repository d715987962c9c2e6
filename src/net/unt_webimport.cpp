#include "net/unt_webimport.h"

#include <algorithm>
#include <array>

#include "net/unt_body_text.h"
#include "net/unt_net_config.h"

namespace {

// The site's element ids 1 to 49.
constexpr std::array<const char16_t*, 49> SiteElementNames = {
    u"N",     u"P",          u"K",    u"Ca",    u"Mg",  u"S",   u"B",    u"Fe",    u"Mn",  u"Zn",  // 1-10
    u"Cu",    u"Mo",         u"P2O5", u"K2O",   u"CaO", u"MgO", u"SO3",  u"SO4",   u"NO3", u"20",  // 11-20
    u"MgSO4", u"MgSO4*7H2O", u"23",   u"CaCO3", u"25",  u"Na",  u"Na2O", u"28",    u"29",  u"30",  // 21-30
    u"31",    u"32",         u"33",   u"34",    u"35",  u"Co",  u"Cl",   u"I",     u"Ni",  u"Se",  // 31-40
    u"Br",    u"Al",         u"V",    u"W",     u"Li",  u"46",  u"47",   u"NO3-N", u"NH4",         // 41-49
};

struct TBrandPrefix {
  const char16_t* Prefix;
  const char16_t* Brand;
};

// Tried in this order, every one against the name as the earlier ones left it.
constexpr std::array<TBrandPrefix, 17> BrandTitlePrefixes = {{
    {u"Фаско -", u"Фаско"},
    {u"Флорист -", u"Сила жизни"},
    {u"FLOROVIT", u"FLOROVIT"},
    {u"Ekor -", u"Ekor"},
    {u"Унифлор -", u"Унифлор"},
    {u"B.A.C.", u"B.A.C."},
    {u"bio Ekor -", u"bio Ekor"},
    {u"Biocam -", u"Biocam"},
    {u"Ekohumus -", u"Ekohumus"},
    {u"Чистый лист -", u"Чистый лист"},
    {u"Кристалон -", u"Кристалон"},
    {u"Агрикола -", u"Агрикола"},
    {u"Агрикола Аква -", u"Агрикола Аква"},
    {u"Агрикола-", u"Агрикола"},
    {u"Здравень Турбо -", u"Здравень Турбо"},
    {u"Полихим -", u"Полихим"},
    {u"FoxFarm", u"FoxFarm"},
}};

constexpr QStringView kBrandRenameFrom = u"Буйские уд-я";
constexpr QStringView kBrandRenameTo = u"Буйские Удобрения";
constexpr QStringView kExcludedTitlePrefix = u"МАСТЕР Цвет -";

constexpr std::array<QStringView, 8> kKeyNames = {u"id",       u"title",      u"vendor",   u"filtering_string",
                                                  u"elements", u"element_id", u"quantity", u"actual_elements"};

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// What an integer's text may hold (TryParseDecimalInt): blanks, a sign,
// digits.
bool MayBeInInteger(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || u == u' ' || u == u'+' || u == u'-';
}

// The unquoted number after "element_id": from 2 characters past the key's
// closing quote (1-based `keyEnd`) up to the next comma; 0 when it is no
// integer. The scan stops at the first character no integer holds, so it
// never reaches past the next quote (the next token): over a whole page the
// scans cover each character at most once. `scanned` grows by the
// characters looked at.
int ReadElementId(QStringView text, qsizetype keyEnd, qint64& scanned) {
  const qsizetype from = keyEnd + 1;  // 0-based index of 1-based keyEnd + 2
  if (keyEnd >= text.size() || text[keyEnd] == u',') {
    // Nothing or a comma right after the quote: no number.
    scanned += keyEnd < text.size() ? 1 : 0;
    return 0;
  }
  qsizetype at = from;
  while (at < text.size() && MayBeInInteger(text[at])) ++at;
  scanned += at - keyEnd + (at < text.size() ? 1 : 0);
  // Anything but a comma here puts a character no integer holds before the
  // next comma, if there is one.
  if (at >= text.size() || text[at] != u',' || at == from) return 0;
  int id = 0;
  return TryParseDecimalInt(text.sliced(from, at - from), id) ? id : 0;
}

// The first double quote at or after `from`, or -1. Most tokens are short:
// the next few characters are looked at one by one before the search that
// pays off over long ones.
qsizetype FindQuote(QStringView text, qsizetype from) {
  const qsizetype near = qMin(text.size(), from + 16);
  for (qsizetype i = from; i < near; ++i)
    if (text[i] == u'"') return i;
  return near < text.size() ? text.indexOf(u'"', near) : -1;
}

// The text with every CR LF pair removed, in one pass.
QString WithoutCrLf(const QString& text) {
  if (!text.contains(QLatin1String("\r\n"))) return text;
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype done = 0;
  for (qsizetype i = 0; i + 1 < n; ++i) {
    if (text[i] != u'\r' || text[i + 1] != u'\n') continue;
    out += QStringView(text).sliced(done, i - done);
    done = i + 2;
    ++i;
  }
  out += QStringView(text).sliced(done);
  return out;
}

}  // namespace

THttpRequest WebImportRequest(const TProxySettings& proxy) {
  THttpRequest r;
  r.Url = WebImportUrl();
  r.Proxy = proxy;
  r.ConnectTimeoutMs = 30'000;
  r.TotalTimeoutMs = 120'000;
  r.MaxBodyBytes = qint64(32) << 20;
  r.MaxRedirects = 5;
  return r;
}

QString PageTextFromBody(const QByteArray& body) {
  const QString text = DecodeBodyText(body);
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  // First the size: every line end becomes CR LF, and the last line gets one.
  qsizetype size = n;
  for (qsizetype i = 0; i < n; ++i) {
    if (in[i] == u'\r' && i + 1 < n && in[i + 1] == u'\n') ++i;
    else if (in[i] == u'\r' || in[i] == u'\n') ++size;
  }
  const bool endsInLineEnd = n > 0 && (in[n - 1] == u'\r' || in[n - 1] == u'\n');
  if (n > 0 && !endsInLineEnd) size += 2;
  if (size == n) return text;  // its lines already end in CR LF
  QString out(size, Qt::Uninitialized);
  char16_t* o = reinterpret_cast<char16_t*>(out.data());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = in[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < n && in[i + 1] == u'\n') ++i;
      *o++ = u'\r';
      *o++ = u'\n';
    } else {
      *o++ = c;
    }
  }
  if (n > 0 && !endsInLineEnd) {
    *o++ = u'\r';
    *o++ = u'\n';
  }
  return out;
}

namespace {

// Where the cut starts in the page text and how long it is; a length of 0
// or less: no cut.
std::pair<qsizetype, qsizetype> NutrientsCutSpan(const QString& pageText) {
  const qsizetype p1 = pageText.indexOf(kNutrientsStartMarker);
  const qsizetype p2 = pageText.indexOf(kNutrientsEndMarker);
  if (p1 < 0 || p2 < 0) return {0, 0};
  return {p1 + kNutrientsStartMarker.size(), p2 - p1 - 25};
}

}  // namespace

QString CutNutrientsText(const QString& pageText) {
  const auto [start, length] = NutrientsCutSpan(pageText);
  return length > 0 ? pageText.mid(start, length) : QString();
}

QString CutNutrientsText(QString&& pageText) {
  const auto [start, length] = NutrientsCutSpan(pageText);
  if (length <= 0) return QString();
  // In place: the text after the cut is dropped, the text before it skipped.
  pageText.truncate(start + length);
  pageText.remove(0, start);
  return std::move(pageText);
}

int GetKeyKind(QStringView token) {
  for (size_t i = 0; i < kKeyNames.size(); ++i)
    if (token == kKeyNames[i]) return int(i) + 1;
  return kkValue;
}

TQuotedToken GetNextQuotedToken(QStringView text, qsizetype start) {
  TQuotedToken t;
  t.End = start;
  if (start < 0 || start >= text.size()) return t;
  const qsizetype q1 = FindQuote(text, start);  // 0-based: the first quote at or after start + 1
  if (q1 < 0) return t;
  const qsizetype q2 = FindQuote(text, q1 + 1);
  if (q2 < 0) return t;
  t.End = q2 + 1;
  t.Token = text.sliced(q1 + 1, q2 - q1 - 1);
  return t;
}

QString UnescapeUnicode(QStringView text) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype done = 0;
  qsizetype at = 0;
  while (at + 1 < n) {
    if (text[at] != u'\\' || text[at + 1] != u'u') {
      ++at;
      continue;
    }
    char16_t unit = 0;
    bool hex = at + 6 <= n;
    for (qsizetype k = at + 2; hex && k < at + 6; ++k) {
      const int d = HexDigit(text[k]);
      hex = d >= 0;
      unit = char16_t(unit * 16 + qMax(d, 0));
    }
    if (!hex) {
      at += 2;  // copied as it stands with what follows
      continue;
    }
    out += text.sliced(done, at - done);
    out += QChar(unit);
    at += 6;
    done = at;
  }
  out += text.sliced(done);
  return out;
}

int CountNutrientRecords(QStringView text) {
  int count = 0;
  for (qsizetype at = text.indexOf(u"\"id\""); at >= 0; at = text.indexOf(u"\"id\"", at + 4)) ++count;
  return count;
}

QString GetElementNameById(int id) {
  if (id < 1 || id > int(SiteElementNames.size())) return QString();
  return QString::fromUtf16(SiteElementNames[size_t(id - 1)]);
}

void SplitBrandFromTitle(TZVSoilComponent& component) {
  for (const TBrandPrefix& pair : BrandTitlePrefixes) {
    const QStringView prefix(pair.Prefix);
    if (!component.SName.startsWith(prefix)) continue;
    component.SName = TrimBlanks(QStringView(component.SName).sliced(prefix.size())).toString();
    component.SBreeder = QString::fromUtf16(pair.Brand);
  }
}

void NormalizeBrandName(TZVSoilComponent& component) {
  if (component.SBreeder == kBrandRenameFrom) component.SBreeder = kBrandRenameTo.toString();
}

bool IsComponentAccepted(const TZVSoilComponent& component) {
  return !component.SName.startsWith(kExcludedTitlePrefix);
}

int NutrientsProgressPosition(int done, int total) {
  if (total <= 0) return 100;
  const qint64 num = qint64(qMax(done, 0)) * 100;
  qint64 q = num / total;
  const qint64 twiceRest = (num % total) * 2;
  if (twiceRest > total || (twiceRest == total && q % 2 == 1)) ++q;
  return int(std::clamp<qint64>(q, 0, 100));
}

TNutrientsParseResult ParseNutrientsText(const QString& cutText, const TNutrientsParseHooks& hooks) {
  const QString joined = WithoutCrLf(cutText);
  const QStringView text(joined);

  TNutrientsParseResult result;
  result.Scanned = cutText.size();  // the line breaks looked for
  result.Total = CountNutrientRecords(text);
  result.Scanned += text.size();
  TZVSoilComponentPtr current;
  QString symbol;  // empty: no element selected
  int previousKind = kkValue;

  auto complete = [&] {
    ++result.Completed;
    if (hooks.OnProgress) hooks.OnProgress(NutrientsProgressPosition(result.Completed, result.Total));
    SplitBrandFromTitle(*current);
    NormalizeBrandName(*current);
    const bool accepted = IsComponentAccepted(*current);
    if (accepted) result.Components.push_back(current);
    else ++result.Excluded;
    if (hooks.OnRecord) hooks.OnRecord(current, accepted);
    current.reset();
  };

  qsizetype position = 0;
  for (;;) {
    const TQuotedToken next = GetNextQuotedToken(text, position);
    if (next.End == position) {
      result.Scanned += text.size() - position;
      break;
    }
    result.Scanned += next.End - position;
    position = next.End;
    const QStringView token = TrimBlanks(next.Token);
    const int kind = GetKeyKind(token);
    switch (kind) {
      case kkId:
        current = std::make_shared<TZVSoilComponent>();
        if (hooks.OnRecordStart) hooks.OnRecordStart();
        break;
      case kkElementId:
        symbol = GetElementNameById(ReadElementId(text, position, result.Scanned));
        break;
      case kkActualElements:
        if (current) complete();
        break;
      case kkValue:
        if (!current) break;
        if (previousKind == kkTitle) {
          current->SName = UnescapeUnicode(token);
        } else if (previousKind == kkVendor) {
          current->SBreeder = UnescapeUnicode(token);
        } else if (previousKind == kkQuantity && !symbol.isEmpty()) {
          auto element = std::make_shared<TZVElement>();
          element->EName = symbol;
          element->EValue = token.toString().replace(u'.', u',');
          if (hooks.OnElement) hooks.OnElement(*element);
          current->SElements.push_back(std::move(element));
        }
        break;
      default:
        break;
    }
    previousKind = kind;
  }
  return result;
}

QString FormatWebImportResult(const TWebImportCounts& counts) {
  return QStringLiteral("Добавлено компонентов - ") + QString::number(counts.Added) + QStringLiteral("\r\n") +
         QStringLiteral("Обновлено компонентов - ") + QString::number(counts.Replaced);
}
