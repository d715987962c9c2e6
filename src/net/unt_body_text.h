#pragma once
// Text rules shared by the readers of downloaded bodies.
#include <QByteArray>
#include <QString>
#include <QStringView>

// A body as text: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE;
// without one the program's reading rule applies (UTF-8 when valid, else
// Windows-1251). The mark itself is not part of the text.
QString DecodeBodyText(const QByteArray& body);

// `text` without the blanks and control characters (U+0000 to U+0020) at
// both ends.
QStringView TrimBlanks(QStringView text);

// A whole decimal integer: blanks before it allowed, an optional sign, one or
// more digits and nothing after them, within the 32-bit range.
bool TryParseDecimalInt(QStringView text, int& out);
