#pragma once
// Number text: every conversion between numbers and the texts the program
// shows, stores and reads. The program's format is fixed: decimal comma, no
// thousands separator, whatever the machine's locale. Each routine takes the
// separator as a defaulted argument so that the full-stop form can be checked
// as well.
#include <QString>
#include <QByteArray>
#include <exception>
#include <limits>

using Extended = long double;
static_assert(std::numeric_limits<long double>::digits == 64,
              "Extended must be the 80-bit x87 format with a 64-bit mantissa");

inline constexpr QChar kDecimalSeparator = u',';

// Fixed text with P significant digits and D decimals (half away from zero on
// the exact decimal value); scientific form when more than P integer digits.
QString FloatToFixedText(Extended x, int precision, int decimals, QChar sep = kDecimalSeparator);

// Walks back over trailing '0' characters and cuts after the first other
// character, or before it when that is a comma. Scientific text is returned
// unchanged.
QString TrimTrailingZeros(const QString& fixedText);

QString FormatFloatTrim(Extended x, QChar sep = kDecimalSeparator);    // P 12, D 10, trimmed
QString TrimFloatDecimals(Extended x, QChar sep = kDecimalSeparator);  // same rule, for tables and inspectors
QString FormatFloatTrim4(Extended x, QChar sep = kDecimalSeparator);   // P 4, D 4, trimmed
QString FormatPercentText(Extended x, QChar sep = kDecimalSeparator);  // same as FormatFloatTrim4
QString FormatDose3(Extended x, QChar sep = kDecimalSeparator);        // P 12, D 10, cut 3 after the comma

// General format: shortest text with at most `precision` significant digits,
// trailing zeros dropped; scientific only below 0.00001 or with more integer
// digits than `precision`.
QString FloatToTextGeneral(Extended x, int precision, QChar sep = kDecimalSeparator);
inline QString FloatToStr(Extended x, QChar sep = kDecimalSeparator) { return FloatToTextGeneral(x, 15, sep); }
inline QString FloatToStrG12(Extended x, QChar sep = kDecimalSeparator) { return FloatToTextGeneral(x, 12, sep); }

// Parses a number text in the program's format: optional blanks around,
// optional sign, digits with at most one decimal separator, optional exponent.
// Rejects "nan", "inf", hexadecimal, thousands separators and anything else.
bool TryTextToFloat(const QString& text, Extended& out, QChar sep = kDecimalSeparator);
Extended TextToFloatDef(const QString& text, Extended def, QChar sep = kDecimalSeparator);

// What a number editor makes of typed text: the full stop and the comma,
// whichever key or keypad gave them, are the decimal separator.
void TypedDecimalSeparators(QString& typed, QChar sep = kDecimalSeparator);

// A number written elsewhere with a full stop: each full stop between two
// digits 0-9 becomes the decimal separator; every other character stays.
void DecimalPointsToSeparator(QString& text, QChar sep = kDecimalSeparator);

// Thrown by TextToFloat when the text is not a number; the message is the
// program's conversion error text.
class ENumberConvertError : public std::exception {
 public:
  explicit ENumberConvertError(QString text);
  const char* what() const noexcept override { return m_what.constData(); }
  const QString& message() const { return m_message; }
  const QString& text() const { return m_text; }  // the text that did not convert

 private:
  QString m_text;
  QString m_message;
  QByteArray m_what;
};
Extended TextToFloat(const QString& text, QChar sep = kDecimalSeparator);

// Rounding to a whole number.
Extended RoundHalfEven(Extended x);
Extended RoundHalfAway(Extended x);
