#include "unt_style.h"

#include "unt_images.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStyleFactory>

QString TurquoiseGrayStyleSheet() {
  InitUiResources();
  QFile file(QStringLiteral(":/nutrivex/turquoise_gray.qss"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QFont NutrivexAppFont() {
  const QStringList families = QFontDatabase::families();
  const QString family = families.contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)
                             ? QStringLiteral("Tahoma")
                             : QStringLiteral("DejaVu Sans");
  QFont font(family);
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

bool ApplyTurquoiseGrayStyle(QApplication& app) {
  // Fusion draws the same on every desktop, so the sheet's colours meet a
  // known base rather than whatever the platform theme does.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  app.setFont(NutrivexAppFont());
  const QString sheet = TurquoiseGrayStyleSheet();
  if (sheet.isEmpty()) return false;
  app.setStyleSheet(sheet);
  return true;
}
