#pragma once
// The four ways the program compares texts. Each caller names the one its
// rule asks for. Also what a text saved in a database file can hold.
#include <QString>

// Exact, character by character.
bool SameExact(const QString& a, const QString& b);

// The key rule: equal length and equal characters, the Latin letters a-z
// compared without case and every other character (Cyrillic included)
// exactly. Two empty texts are equal.
bool SameKey(const QString& a, const QString& b);

// Lower-cases the Latin letters A-Z only; everything else is kept.
QString LowerLatin(const QString& s);

// Name search: the needle, lowered by full Unicode rules, occurs in the
// lowered haystack. An empty needle matches nothing.
bool ContainsTextCI(const QString& haystack, const QString& needle);

// What a saved XML text can hold, the rule of the database writer: every
// character but the controls below U+0020 other than tab, line feed and
// carriage return, the non-characters U+FFFE and U+FFFF, and a surrogate
// without its other half. The code units of `s` from `i` (before `n`) that
// the writer keeps as one character: 1, 2 for a surrogate pair, 0 when it
// drops the unit at `i`.
inline qsizetype XmlKeptLength(const QChar* s, qsizetype i, qsizetype n) {
  const char16_t c = s[i].unicode();
  if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r' ? 1 : 0;
  if (c == 0xFFFE || c == 0xFFFF) return 0;
  if (QChar::isHighSurrogate(c)) return i + 1 < n && s[i + 1].isLowSurrogate() ? 2 : 0;
  if (QChar::isLowSurrogate(c)) return 0;
  return 1;
}

// `text` without what the writer drops (XmlKeptLength): a text read from
// outside is kept as it will be saved. The same string when nothing drops.
QString XmlWritableText(const QString& text);
