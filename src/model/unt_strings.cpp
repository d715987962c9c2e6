/*
 * Implements the program's text comparisons and the filter for characters an XML save drops.
 * SameKey and LowerLatin share lowerLatin, which folds only ASCII A-Z, so hashing LowerLatin
 * results agrees with SameKey.
 */
#include "model/unt_strings.h"

namespace {
inline char16_t lowerLatin(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
}  // namespace

bool SameExact(const QString& a, const QString& b) { return a == b; }

bool SameKey(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  // Compares UTF-16 code units directly, so any letter outside A-Z, Cyrillic included, must match
  // exactly.
  const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
  const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
  for (qsizetype i = 0; i < a.size(); ++i)
    if (lowerLatin(pa[i]) != lowerLatin(pb[i])) return false;
  return true;
}

QString LowerLatin(const QString& s) {
  QString r = s;
  char16_t* p = reinterpret_cast<char16_t*>(r.data());
  for (qsizetype i = 0; i < r.size(); ++i) p[i] = lowerLatin(p[i]);
  return r;
}

bool ContainsTextCI(const QString& haystack, const QString& needle) {
  if (needle.isEmpty()) return false;
  // Uses Qt's full Unicode lowering, unlike the key rule.
  return haystack.toLower().contains(needle.toLower());
}

QString XmlWritableText(const QString& text) {
  const qsizetype n = text.size();
  const QChar* s = text.constData();
  qsizetype i = 0;
  // The first pass stops at the first dropped unit; when none drops, the original string is
  // returned as it is.
  for (qsizetype kept; i < n && (kept = XmlKeptLength(s, i, n)) > 0;) i += kept;
  if (i == n) return text;
  QString out;
  // At least one unit is dropped, so n - 1 bounds the result.
  out.reserve(n - 1);
  out.append(s, i);
  while (i < n) {
    const qsizetype kept = XmlKeptLength(s, i, n);
    if (kept == 0) {
      ++i;
      continue;
    }
    out.append(s + i, kept);
    i += kept;
  }
  return out;
}
