/*
 * Pins, case by case, the program's number texts: fixed-decimal formatting trimmed of trailing
 * zeros, the four-place and three-decimal-cut variants, the 15- and 12-digit general formats, the
 * strict parser with its throwing and defaulting wrappers, and half-even versus half-away
 * rounding. The comma is the default separator, and a u'.' argument swaps it for the full stop.
 * The locale tests show that every conversion gives the same text whatever C locale the process
 * runs under. The expected values trace where rounding carries and where the text switches to E
 * notation.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "model/UnitFloatDecimals.h"
#include "support/test_support.h"

namespace {

// One input and the text each formatter under test must give for it; several tables below reuse
// it.
struct Case {
  Extended x;
  const char* text;
};

TEST(NumberText, FormatFloatTrimComma) {
  // Up to ten decimals, trailing zeros dropped, at most 12 significant digits before E form.
  // 1234567890123 has 13 digits, so it prints as 1,23456789012E12, while 999999999999 still fits.
  // 4e-11 is below half of 1e-10 and prints as 0, and a negative value that rounds to zero prints
  // without a minus sign.
  const Case cases[] = {
      {0, "0"},
      {100, "100"},
      {-2.5L, "-2,5"},
      {0.1L + 0.2L, "0,3"},
      {1.0L / 3, "0,3333333333"},
      {123456.7890123L, "123456,789012"},
      {4e-11L, "0"},
      {-4e-11L, "0"},
      {1e20L, "1E20"},
      {1234567890123.0L, "1,23456789012E12"},
      {1e12L, "1E12"},
      {999999999999.0L, "999999999999"},
      {999999999999.5L, "1E12"},  // rounding carries into a 13th digit
      {0.5L, "0,5"},
      {2, "2"},
      {1.25L, "1,25"},
      {0.0042L, "0,0042"},
      {6e-11L, "0,0000000001"},  // above half a unit of the last decimal
      {-0.0L, "0"},
      {1e-300L, "0"},
      {-1234567890123.0L, "-1,23456789012E12"},
      {1e-5L, "0,00001"},
  };
  for (const auto& c : cases) {
    // FormatFloatTrim and TrimFloatDecimals must agree on every case; the input is streamed as a
    // double so a failure shows which case broke.
    EXPECT_EQ(FormatFloatTrim(c.x), Q(c.text)) << double(c.x);
    EXPECT_EQ(TrimFloatDecimals(c.x), Q(c.text)) << double(c.x);
  }
}

TEST(NumberText, FullStopSeparatorKeepsTheSeparator) {
  // With the full stop, whole numbers keep a trailing separator, so 100 prints as '100.' where the
  // comma form gives '100'.
  EXPECT_EQ(FormatFloatTrim(100, u'.'), Q("100."));
  EXPECT_EQ(FormatFloatTrim(1.25L, u'.'), Q("1.25"));
  EXPECT_EQ(FormatFloatTrim(0, u'.'), Q("0."));
  // the three-decimal cut looks for a comma only
  EXPECT_EQ(FormatDose3(2, u'.'), Q("2.0000000000"));
  EXPECT_EQ(FormatDose3(1.23456L, u'.'), Q("1.2345600000"));
}

TEST(NumberText, FourPlaceVariants) {
  // Results keep at most four significant digits and at most four decimals, with halves going away
  // from zero. 85.4567 gives 85,46, 1.0005 gives 1,001, and 0.00005 reaches 0,0001 while 0.00004
  // drops to 0. Five integer digits switch to E form, so 9999.5 rounds up to 1E4 and 12345.6
  // becomes 1,235E4.
  const Case cases[] = {
      {85.4567L, "85,46"}, {100, "100"},      {0, "0"},         {99.99999L, "100"},
      {12.125L, "12,13"},  // exact binary half, away from zero
      {-12.125L, "-12,13"}, {9999.5L, "1E4"}, {12345.6L, "1,235E4"}, {9999.4L, "9999"},
      {0.00005L, "0,0001"}, {0.00004L, "0"},  {45.1421L, "45,14"}, {1.0005L, "1,001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPercentText(c.x), Q(c.text)) << double(c.x);
    EXPECT_EQ(FormatFloatTrim4(c.x), Q(c.text)) << double(c.x);
  }
}

TEST(NumberText, FormatDose3CutsWithoutRounding) {
  // Digits past the third decimal are dropped, not rounded, so 1.23456 gives 1,234. The float
  // literal is held just below 0.01, so the cut gives 0,009 where rounding would give 0,010.
  const Case cases[] = {
      {2, "2,000"},      {1.23456L, "1,234"}, {0.0005L, "0,000"}, {-1.5L, "-1,500"},
      {0.0099999998f, "0,009"}, {1e13L, "1E13"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDose3(c.x), Q(c.text)) << double(c.x);
}

TEST(NumberText, GeneralFormat) {
  // Fifteen significant digits. 1234567890123456 has 16, so it switches to E form with the last
  // kept digit rounded up (…3456 becomes …346). 1e-5 stays plain while 1.5e-6 goes to E form.
  const Case cases15[] = {
      {1.5L, "1,5"},
      {0, "0"},
      {-0.0L, "0"},
      {100, "100"},
      {0.436L, "0,436"},
      {0.1, "0,1"},  // a double 0.1 has 15 clean digits
      {1.0L / 3, "0,333333333333333"},
      {2.0L / 3, "0,666666666666667"},
      {1e-5L, "0,00001"},
      {1.5e-6L, "1,5E-6"},
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1,23456789012346E15"},
      {1e20L, "1E20"},
      {-2.25L, "-2,25"},
  };
  for (const auto& c : cases15) EXPECT_EQ(FloatToStr(c.x), Q(c.text)) << double(c.x);
  // FloatToStrG12 works to 12 digits, so the binary error in 0.1 + 0.2 rounds away and the result
  // is 0,3.
  EXPECT_EQ(FloatToStrG12(120), Q("120"));
  EXPECT_EQ(FloatToStrG12(0.1L + 0.2L), Q("0,3"));
  EXPECT_EQ(FloatToStr(1.5L, u'.'), Q("1.5"));
}

TEST(NumberText, GeneralFormatRoundTripsDoubles) {
  // A dose typed in a grid is a double; its 15-digit text must read back to
  // the same 15 significant digits.
  const double values[] = {0.1, 1.7, 2.123456789, 1e-3, 123.456, 0.0099999998};
  for (double v : values) {
    Extended back = 0;
    ASSERT_TRUE(TryTextToFloat(FloatToStr(v), back)) << v;
    EXPECT_EQ(FloatToStr(back), FloatToStr(v));
    // The tolerance scales with |v|: 123.456 may differ by about 1.2e-12, and 0.1 by about 1e-15,
    // which is error below the fifteenth digit only.
    EXPECT_NEAR(double(back), v, std::fabs(v) * 1e-14);
  }
}

TEST(NumberText, ParserAcceptsTheProgramsFormatOnly) {
  struct P {
    const char* text;
    bool ok;
    Extended value;
  };
  // Spaces around the number are allowed but a tab is not. Only the comma separates decimals, and
  // it needs digits on at least one side. Group separators, NaN or infinity words and hex are
  // refused, and an exponent needs digits. 0,01e4935 is 1e4933, above the largest value, so it
  // fails; 1,18e4932 stays below it; and 0e99999 is zero whatever the exponent.
  const P cases[] = {
      {"1,5", true, 1.5L},     {"  -2,25 ", true, -2.25L}, {"+3", true, 3},
      {"1e3", true, 1000},     {"1,5E-2", true, 0.015L},   {",5", true, 0.5L},
      {"5,", true, 5},         {"0", true, 0},             {"", false, 0},
      {" ", false, 0},         {"-", false, 0},            {",", false, 0},
      {"1.5", false, 0},       {"1 000", false, 0},        {"1,000,5", false, 0},
      {"nan", false, 0},       {"NaN", false, 0},          {"inf", false, 0},
      {"-infinity", false, 0}, {"0x10", false, 0},         {"1e", false, 0},
      {"1e+", false, 0},       {"abc", false, 0},          {"1e99999", false, 0},
      {"12\t", false, 0},      {"٣", false, 0},
      // Beyond the range: too small reads as zero, too large is no number.
      {"1e-5000", true, 0},        {"-1e-5000", true, 0},  {"0,0000001e-4945", true, 0},
      {"1000e-4960", true, 0},     {"0,01e4935", false, 0}, {"1e99999999999", false, 0},
      {"0e99999", true, 0},        {"1,18e4932", true, 1.18e4932L},
  };
  for (const auto& c : cases) {
    // The -77 sentinel proves that a successful parse to zero really wrote the output.
    Extended v = -77;
    EXPECT_EQ(TryTextToFloat(Q(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  Extended v = 0;
  // With u'.' the roles swap: the full stop separates decimals and the comma is refused.
  EXPECT_TRUE(TryTextToFloat(Q("1.5"), v, u'.'));
  EXPECT_EQ(v, 1.5L);
  EXPECT_FALSE(TryTextToFloat(Q("1,5"), v, u'.'));
  // TextToFloatDef returns the given default for bad text, while TextToFloat throws
  // ENumberConvertError with a message that quotes the text.
  EXPECT_EQ(TextToFloatDef(Q("x"), 7), 7);
  EXPECT_THROW(TextToFloat(Q("x")), ENumberConvertError);
  try {
    TextToFloat(Q("1.5"));
  } catch (const ENumberConvertError& e) {
    EXPECT_EQ(e.message(), Q("'1.5' is not a valid floating point value"));
  }
}

TEST(NumberText, Rounding) {
  struct R {
    Extended x, even, away;
  };
  // 12.5 and 112.5 split the two rules, because half-even goes down to 12 and 112. 87.5 and 1.5
  // agree because the nearest even value is also away from zero. -0.4 must give 0 under both
  // rules.
  const R cases[] = {
      {12.5L, 12, 13}, {87.5L, 88, 88}, {112.5L, 112, 113}, {-2.5L, -2, -3},
      {0.5L, 0, 1},    {1.5L, 2, 2},    {2.4999L, 2, 2},    {-0.4L, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.x), c.even) << double(c.x);
    EXPECT_EQ(RoundHalfAway(c.x), c.away) << double(c.x);
  }
}

TEST(NumberText, NoNaNOrInfinityTextsFromParser) {
  Extended v;
  // 1e5000 lies beyond the range and must fail rather than yield infinity; the underflow side
  // reads as zero instead.
  EXPECT_FALSE(TryTextToFloat(Q("1e5000"), v));
  EXPECT_TRUE(TryTextToFloat(Q("1e-5000"), v));  // underflow reads as zero
  EXPECT_EQ(v, 0);
}

}  // namespace

namespace {

// Sets the C library's locale for the test's lifetime, as Qt's application
// object does from the environment at start-up.
class TProcessLocale {
 public:
  // setlocale's result is copied into a string at once, because the next setlocale call may
  // overwrite the text it points to.
  explicit TProcessLocale(const char* name) : m_saved(std::setlocale(LC_ALL, nullptr)) {
    m_ok = std::setlocale(LC_ALL, name) != nullptr;
  }
  // Restores the saved locale even when setting the requested one failed.
  ~TProcessLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
  bool ok() const { return m_ok; }

 private:
  std::string m_saved;
  bool m_ok = false;
};

TEST(NumberText, ConversionsIgnoreTheProcessLocale) {
  // A locale whose own decimal separator is the comma, and one whose is the
  // full stop: the program's texts are the same under both.
  for (const char* name : {"ru_RU.UTF-8", "C"}) {
    SCOPED_TRACE(name);
    const TProcessLocale locale(name);
    // A missing locale is reported as a failure, but the loop goes on to the other locale.
    if (!locale.ok()) {
      ADD_FAILURE() << "locale " << name << " is missing (scripts/deps generates it)";
      continue;
    }
    Extended v = 0;
    // Under either locale the comma parses and a full stop without the u'.' argument is refused,
    // so the result never comes from the C library's decimal point.
    EXPECT_TRUE(TryTextToFloat(Q("0,4364"), v));
    EXPECT_EQ(v, 0.4364L);
    EXPECT_TRUE(TryTextToFloat(Q("1.5"), v, u'.'));
    EXPECT_EQ(v, 1.5L);
    EXPECT_FALSE(TryTextToFloat(Q("1.5"), v));
    EXPECT_EQ(TextToFloat(Q("-2,5E-3")), -0.0025L);
    EXPECT_EQ(FormatFloatTrim(0.4364L), Q("0,4364"));
    EXPECT_EQ(FloatToStr(1.0L / 3), Q("0,333333333333333"));
    EXPECT_EQ(FloatToStr(1.5e-6L), Q("1,5E-6"));
    EXPECT_EQ(FormatDose3(12.34567L), Q("12,345"));
    EXPECT_EQ(FloatToStr(1.5L, u'.'), Q("1.5"));
  }
}

TEST(NumberText, UnderflowKeepsItsSignAndTheExtremesPrint) {
  Extended v = 0;
  ASSERT_TRUE(TryTextToFloat(Q("-1e-5000"), v));
  // A negative text that underflows must give negative zero, not plain zero.
  EXPECT_TRUE(std::signbit(v));
  // The largest and the smallest positive values both print in E form with 15 digits and
  // four-digit exponents.
  EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::max()), Q("1,18973149535723E4932"));
  EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::denorm_min()), Q("3,64519953188247E-4951"));
}

}  // namespace
