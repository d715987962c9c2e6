#pragma once
// Generators of large and hostile database files for the tests and the
// benchmarks: nothing big is kept as a file.
#include <QByteArray>

// `n` copies of `unit`.
inline QByteArray Repeat(const QByteArray& unit, qint64 n) {
  QByteArray out;
  out.reserve(qsizetype(unit.size() * n));
  for (qint64 i = 0; i < n; ++i) out += unit;
  return out;
}

// elements.xml with `count` elements "G0", "G1" ..., each heading its own
// group.
inline QByteArray GroupHeadsXml(int count) {
  QByteArray xml = "<Elements>";
  for (int i = 0; i < count; ++i)
    xml += "<Element Name=\"G" + QByteArray::number(i) + "\" Factor=\"0\" Group=\"G" + QByteArray::number(i) + "\"/>";
  return xml + "</Elements>";
}
