#pragma once
// Bytes from outside the program (the settings file, a downloaded page or
// update file) to text, by one rule: a UTF-8 byte-order mark means UTF-8;
// without one the bytes are UTF-8 when they are valid UTF-8, otherwise
// Windows-1251, the code page of the program's users.
#include <QByteArray>
#include <QString>

QString DecodeAnsiOrUtf8Text(const QByteArray& bytes);
// Every byte by the Windows-1251 table; the one unassigned byte (0x98) reads as U+FFFD.
QString DecodeWindows1251(const QByteArray& bytes);
