#include "model/UnitFloatDecimals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Decimal digits of |x|: value = 0.d0 d1 d2 ... is not used; instead
// value = d0.d1d2... x 10^exp. Enough digits are produced that rounding
// at any place we ever need is decided on the exact value.
struct Decimal {
  std::string digits;  // significant digits, no leading zeros; empty for zero
  int exp = 0;         // decimal exponent of digits[0]
  bool negative = false;
};

Decimal toDecimal(Extended x) {
  Decimal d;
  d.negative = std::signbit(x);
  if (x == 0) return d;
  char buf[256];
  // The exact binary value correctly rounded to the requested digits, the
  // same under every process locale; 170 significant digits leave every
  // rounding decision exact for the places this module rounds at.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 170);
  if (ec != std::errc()) return d;
  const char* p = buf;
  while (p != end && *p != 'e') {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    ++p;
  }
  if (p != end) {
    ++p;  // 'e'
    if (p != end && *p == '+') ++p;
    std::from_chars(p, end, d.exp);
  }
  return d;
}

// Keeps `keep` significant digits, rounding half away from zero on the
// digit after them. keep may be zero or negative. Returns the rounded
// digits (trailing zeros kept as they fall) and adjusts exp.
void roundHalfAway(Decimal& d, int keep) {
  if (d.digits.empty()) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  if (keep >= int(d.digits.size())) return;
  const bool up = d.digits[size_t(keep)] >= '5';
  d.digits.resize(size_t(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[size_t(i)] == '9') {
      d.digits[size_t(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[size_t(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      d.exp += 1;
    }
  }
  // drop trailing zeros: the value is what counts, places are set by callers
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exp = 0;
}

QString scientific(const Decimal& d, QChar sep) {
  QString s;
  if (d.negative) s += u'-';
  s += QChar(d.digits[0]);
  if (d.digits.size() > 1) {
    s += sep;
    s += QString::fromLatin1(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
  }
  s += u'E';
  s += QString::number(d.exp);
  return s;
}

// Digit of the value at decimal place 10^place.
char digitAt(const Decimal& d, int place) {
  const int i = d.exp - place;
  if (i < 0 || i >= int(d.digits.size())) return '0';
  return d.digits[size_t(i)];
}

// Sign, the integer digits ("0" when there are none) and, when decimals > 0,
// the separator with exactly that many decimals.
QString fixedText(const Decimal& d, int decimals, QChar sep) {
  QString s;
  if (d.negative) s += u'-';
  if (d.exp < 0) {
    s += u'0';
  } else {
    for (int place = d.exp; place >= 0; --place) s += QChar(digitAt(d, place));
  }
  if (decimals > 0) {
    s += sep;
    for (int place = -1; place >= -decimals; --place) s += QChar(digitAt(d, place));
  }
  return s;
}

}  // namespace

QString FloatToFixedText(Extended x, int precision, int decimals, QChar sep) {
  if (std::isnan(x)) return QStringLiteral("NAN");
  if (std::isinf(x)) return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  Decimal d = toDecimal(x);
  if (!d.digits.empty()) {
    const int intDigits = d.exp + 1;  // E: digits before the point
    roundHalfAway(d, std::min(precision, intDigits + decimals));
  }
  if (d.digits.empty()) {
    return QStringLiteral("0") + sep + QString(decimals, u'0');
  }
  if (d.exp + 1 > precision) return scientific(d, sep);
  return fixedText(d, decimals, sep);
}

QString TrimTrailingZeros(const QString& fixedText) {
  if (fixedText.contains(u'E')) return fixedText;
  qsizetype i = fixedText.size() - 1;
  while (i >= 0 && fixedText[i] == u'0') --i;
  if (i < 0) return fixedText;  // no other character: nothing to cut after
  if (fixedText[i] == u',') return fixedText.left(i);
  return fixedText.left(i + 1);
}

QString FormatFloatTrim(Extended x, QChar sep) { return TrimTrailingZeros(FloatToFixedText(x, 12, 10, sep)); }
QString TrimFloatDecimals(Extended x, QChar sep) { return FormatFloatTrim(x, sep); }
QString FormatFloatTrim4(Extended x, QChar sep) { return TrimTrailingZeros(FloatToFixedText(x, 4, 4, sep)); }
QString FormatPercentText(Extended x, QChar sep) { return FormatFloatTrim4(x, sep); }

QString FormatDose3(Extended x, QChar sep) {
  const QString s = FloatToFixedText(x, 12, 10, sep);
  if (s.contains(u'E')) return s;
  const qsizetype comma = s.indexOf(u',');
  if (comma < 0) return s;
  return s.left(comma + 4);
}

QString FloatToTextGeneral(Extended x, int precision, QChar sep) {
  if (std::isnan(x)) return QStringLiteral("NAN");
  if (std::isinf(x)) return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  Decimal d = toDecimal(x);
  roundHalfAway(d, precision);
  if (d.digits.empty()) return QStringLiteral("0");
  if (d.exp + 1 > precision || d.exp < -5) return scientific(d, sep);
  const int lastPlace = d.exp - int(d.digits.size()) + 1;
  return fixedText(d, lastPlace < 0 ? -lastPlace : 0, sep);
}

bool TryTextToFloat(const QString& text, Extended& out, QChar sep) {
  // Build a plain ASCII text after checking the whole shape ourselves, so
  // that the conversion's extras (hex, nan, inf) never apply; from_chars
  // itself never looks at the process locale.
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;
  qsizetype end = n;
  while (end > i && text[end - 1] == u' ') --end;
  std::string c;
  bool negative = false;
  if (i < end && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    if (negative) c.push_back('-');
    ++i;
  }
  int mantDigits = 0;
  int intDigits = 0;
  int firstNonZero = -1;  // index among the mantissa digits
  bool seenSep = false;
  while (i < end) {
    const QChar ch = text[i];
    if (ch >= u'0' && ch <= u'9') {
      c.push_back(char(ch.unicode()));
      if (firstNonZero < 0 && ch != u'0') firstNonZero = mantDigits;
      ++mantDigits;
      if (!seenSep) ++intDigits;
    } else if (ch == sep && !seenSep) {
      c.push_back('.');
      seenSep = true;
    } else {
      break;
    }
    ++i;
  }
  if (mantDigits == 0) return false;
  long exponent = 0;
  if (i < end && (text[i] == u'e' || text[i] == u'E')) {
    c.push_back('e');
    ++i;
    bool expNegative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
      expNegative = text[i] == u'-';
      c.push_back(char(text[i].unicode()));
      ++i;
    }
    int expDigits = 0;
    while (i < end && text[i] >= u'0' && text[i] <= u'9') {
      c.push_back(char(text[i].unicode()));
      exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), 1000000L);
      ++expDigits;
      ++i;
    }
    if (expDigits == 0) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != end) return false;
  Extended v = 0;
  const auto [stop, ec] = std::from_chars(c.data(), c.data() + c.size(), v);
  if (stop != c.data() + c.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too small reads as zero; too large is not a number.
    const long leadingPlace = long(intDigits) - 1 - firstNonZero + exponent;
    if (leadingPlace >= 0) return false;
    v = negative ? -0.0L : 0.0L;
  } else if (ec != std::errc() || !std::isfinite(v)) {
    return false;
  }
  out = v;
  return true;
}

void TypedDecimalSeparators(QString& typed, QChar sep) {
  for (QChar& ch : typed)
    if (ch == u'.' || ch == u',') ch = sep;
}

void DecimalPointsToSeparator(QString& text, QChar sep) {
  const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  qsizetype at = text.indexOf(u'.');
  while (at >= 0) {
    if (at > 0 && at + 1 < text.size() && digit(text.at(at - 1)) && digit(text.at(at + 1))) text[at] = sep;
    at = text.indexOf(u'.', at + 1);
  }
}

Extended TextToFloatDef(const QString& text, Extended def, QChar sep) {
  Extended v;
  return TryTextToFloat(text, v, sep) ? v : def;
}

ENumberConvertError::ENumberConvertError(QString text)
    : m_text(text),
      m_message(QStringLiteral("'%1' is not a valid floating point value").arg(text)),
      m_what(m_message.toUtf8()) {}

Extended TextToFloat(const QString& text, QChar sep) {
  Extended v;
  if (!TryTextToFloat(text, v, sep)) throw ENumberConvertError(text);
  return v;
}

Extended RoundHalfEven(Extended x) {
  const Extended r = std::floor(x);
  const Extended diff = x - r;
  if (diff > 0.5L) return r + 1;
  if (diff < 0.5L) return r;
  return std::fmod(r, 2.0L) == 0 ? r : r + 1;
}

Extended RoundHalfAway(Extended x) { return std::round(x); }
