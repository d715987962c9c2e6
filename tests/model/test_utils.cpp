/*
 * Checks that generated GUID strings have the braced upper-case form and do not repeat over 1000
 * calls. It also checks that RunGuarded returns true for a command that finishes, returns false
 * for one that throws anything, and passes one error text per failure to the prompter, in order.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "model/UnitFloatDecimals.h"
#include "model/unt_utils.h"
#include "support/scripted_prompter.h"

TEST(Guid, FormatAndUniqueness) {
  const QRegularExpression re(QStringLiteral(
      "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  QSet<QString> seen;
  for (int i = 0; i < 1000; ++i) {
    const QString g = CreateGuidString();
    ASSERT_EQ(g.size(), 38);
    ASSERT_TRUE(re.match(g).hasMatch()) << g.toStdString();
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 1000);
}

TEST(CommandGuard, ExceptionsEndTheCommandAndReachTheErrorDialog) {
  TScriptedPrompter p;
  EXPECT_TRUE(RunGuarded(p, [] {}));
  EXPECT_FALSE(RunGuarded(p, [] { throw ECommandError(QStringLiteral("Ошибка <b>x</b>")); }));
  EXPECT_FALSE(RunGuarded(p, [] { TextToFloat(QStringLiteral("abc")); }));
  EXPECT_FALSE(RunGuarded(p, [] { throw std::runtime_error("boom"); }));
  // Even a throw of a value that is no exception must end the command and leave some error text.
  EXPECT_FALSE(RunGuarded(p, [] { throw 42; }));
  ASSERT_EQ(p.errors.size(), 4);
  EXPECT_EQ(p.errors[0], QStringLiteral("Ошибка <b>x</b>"));
  EXPECT_EQ(p.errors[1], QStringLiteral("'abc' is not a valid floating point value"));
  EXPECT_EQ(p.errors[2], QStringLiteral("boom"));
  EXPECT_FALSE(p.errors[3].isEmpty());
}
