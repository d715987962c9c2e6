/*
 * Converts between the stored $BBGGRR colour value, QColor and its settings text.
 */
#include "model/unt_colors.h"

QColor ColorToQColor(TColor c) {
  // Red is the low byte, so 0x800000 gives QColor(0, 0, 128).
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& c) {
  return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

QString ColorToSettingText(TColor c) {
  // Bits above 24 are dropped and the hex is zero-padded to 8 digits, so 0x0000FF gives
  // "$000000FF".
  return QStringLiteral("$%1").arg(c & 0xFFFFFF, 8, 16, QLatin1Char('0')).toUpper();
}

bool SettingTextToColor(const QString& text, TColor& out) {
  QString t = text.trimmed();
  // Allows 1 to 8 hex digits after '$', and any high byte is masked off below.
  if (!t.startsWith(u'$') || t.size() < 2 || t.size() > 9) return false;
  bool ok = false;
  const uint v = t.mid(1).toUInt(&ok, 16);
  if (!ok) return false;
  out = TColor(v & 0xFFFFFF);
  return true;
}
