#pragma once
// The four ways the program compares texts. Each caller names the one its
// rule asks for.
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
