#pragma once
// Colours as the program stores them: $BBGGRR, blue in the high byte.
#include <QColor>
#include <QString>
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;

QColor ColorToQColor(TColor c);
TColor QColorToColor(const QColor& c);
// Settings text "$00BBGGRR".
QString ColorToSettingText(TColor c);
// Parses "$00BBGGRR" (also without the leading zeros); false when it is not one.
bool SettingTextToColor(const QString& text, TColor& out);
