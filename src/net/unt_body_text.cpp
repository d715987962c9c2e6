/*
 * Turns downloaded bytes into text and reads the blank-trimmed, signed integers that the body
 * readers need. DecodeBodyText strips a UTF-16 byte-order mark itself and hands every other body
 * to the shared ANSI-or-UTF-8 rule.
 */
#include "net/unt_body_text.h"

#include <QStringDecoder>

#include <limits>

#include "model/unt_text_decode.h"

QString DecodeBodyText(const QByteArray& body) {
  auto decode = [&body](QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // The two-byte mark is dropped with sliced(2); this runs only after startsWith matched it, so
    // the body always holds at least those 2 bytes.
    return QString(decoder.decode(QByteArrayView(body).sliced(2)));
  };
  if (body.startsWith("\xFF\xFE")) return decode(QStringConverter::Utf16LE);
  if (body.startsWith("\xFE\xFF")) return decode(QStringConverter::Utf16BE);
  return DecodeAnsiOrUtf8Text(body);
}

QStringView TrimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= 0x20) ++begin;
  while (end > begin && text[end - 1].unicode() <= 0x20) --end;
  // For example, " \t12\n" keeps "12", and a text of blanks only gives an empty view.
  return text.sliced(begin, end - begin);
}

bool TryParseDecimalInt(QStringView text, int& out) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  // Only plain spaces are skipped before the sign, not tabs, and a sign with no digits after it
  // fails.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return false;
  qint64 value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
    // The limit is one past INT_MAX so that "-2147483648" can pass; checking after every digit
    // keeps the qint64 from overflowing.
    if (value > qint64(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (negative) value = -value;
  // An unsigned "2147483648" is rejected here.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
  out = int(value);
  return true;
}
