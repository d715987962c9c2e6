#pragma once
// A generated calculator page with `count` fertilisers in the site's form:
// Cyrillic titles, a third of them as \u escapes, a brand prefix on every
// other title, five quantities each. Header-only, for the web import benches.
#include <QByteArray>
#include <QString>

inline QByteArray GenerateNutrientsPage(int count) {
  static const char* const prefixes[] = {"Фаско - ", "Флорист - ", "Агрикола Аква - ", "FoxFarm ", "Ekor - bio Ekor - "};
  auto escaped = [](const QString& s) {
    QString out;
    for (QChar c : s) {
      if (c.unicode() < 0x80) out += c;
      else out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
  };
  QString page = QStringLiteral("<!DOCTYPE html>\n<html><body><script>\n  window.nutrients = {\n");
  page.reserve(count * 420 + 1024);
  for (int i = 0; i < count; ++i) {
    QString title = QString::fromUtf8(i % 2 ? prefixes[(i / 2) % 5] : "") +
                    QStringLiteral("Удобрение для роста №%1").arg(i);
    if (i % 3 == 0) title = escaped(title);
    page += QStringLiteral("    \"%1\":{\"id\":%1,\"title\":\"%2\",\"vendor\":\"Завод %3\",\"filtering_string\":"
                           "\"удобрение %1\",\"elements\":[")
                .arg(i)
                .arg(title)
                .arg(i % 97);
    for (int k = 0; k < 5; ++k) {
      if (k) page += QLatin1Char(',');
      page += QStringLiteral("{\"element_id\":%1,\"quantity\":\"%2.%3\"}").arg(1 + (i + k * 7) % 49).arg(k + 1).arg(i % 10);
    }
    page += QStringLiteral("],\"actual_elements\":[1,2,3]}");
    page += i + 1 < count ? QStringLiteral(",\n") : QStringLiteral("\n");
  }
  page += QStringLiteral("  };\n  window.nutrientsOrder = [];\n</script></body></html>\n");
  return page.toUtf8();
}
