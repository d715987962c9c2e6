/*
 * Checks the model's record types. It covers an element's weight computed from its comma text
 * value, and look-up and deletion by name, where only Latin letters fold case. It also covers the
 * null element that a failed look-up returns, deep copies, element-group derivation, the text
 * checks and comparisons, and the blue-first colour form with its setting text. Records are built
 * through MakeEntry and shared pointers, so identity checks compare pointers.
 */
#include <gtest/gtest.h>

#include "model/unt_colors.h"
#include "model/unt_strings.h"
#include "model/unt_types_consts.h"
#include "support/test_support.h"

namespace {

TEST(Records, GetWeight) {
  struct C {
    const char* value;
    Extended factor, mg, expected;
  };
  // The weight is mg × value / 100, multiplied by the factor only when the factor is above zero.
  // For example, 2000 × 15,5 / 100 = 310, and with a factor of 0.436 it is 135.16. A value that
  // does not parse gives 0.
  const C cases[] = {
      {"15,5", 0, 2000, 310},
      {"15,5", 0.436L, 2000, 2000 * 15.5L / 100 * 0.436L},
      {"", 0, 2000, 0},
      {"abc", 0, 2000, 0},
      {"15.5", 0, 2000, 0},  // a full stop is not the program's separator
      {"10", -1, 1000, 100},  // factor at or below zero is ignored
      {"10", 0, 1000, 100},
  };
  for (const auto& c : cases) {
    auto e = MakeEntry("K", {}, c.value, c.factor);
    EXPECT_EQ(e->GetWeight(c.mg), c.expected) << c.value << " " << double(c.factor);
  }
  // Checks the decimal result itself within 1e-12, where the table only compares with the same
  // expression.
  EXPECT_NEAR(double(MakeEntry("K", {}, "15,5", 0.436L)->GetWeight(2000)), 135.16, 1e-12);
}

TEST(Records, LookUpMatchesLatinCaseOnlyAndNullElementIsStable) {
  TZVSoilComponent c;
  c.SElements = {MakeEntry("NO3", {}, "1"), MakeEntry("Ка", {}, "2")};
  // Latin letters match in either case, so 'no3' finds 'NO3'; Cyrillic text must match exactly.
  EXPECT_EQ(c.GetElementByName(Q("no3")), c.SElements[0]);
  EXPECT_EQ(c.GetElementByName(Q("Ка")), c.SElements[1]);
  const auto miss = c.GetElementByName(Q("ка"));  // Cyrillic case differs: no match
  EXPECT_EQ(miss->EName, kNullElementName);
  EXPECT_TRUE(miss->EValue.isEmpty());
  EXPECT_EQ(miss->EFactor, 0);
  // Every miss returns the same null element object of this record.
  EXPECT_EQ(c.GetElementByName(Q("Zn")).get(), miss.get());
  EXPECT_EQ(c.SElements.size(), 2u);  // the null element never joins the list

  TZVSoilComponent empty;
  // An empty record still answers with a null element named '-1'. There is one shared null element
  // per record, and it is never the one of another record.
  EXPECT_EQ(empty.GetElementByName(Q("N"))->EName, Q("-1"));
  EXPECT_EQ(empty.GetElementByName(Q("N")), empty.GetElementByName(Q("P")));
  EXPECT_NE(empty.GetElementByName(Q("N")), c.GetElementByName(Q("N")));  // one per record
}

TEST(Records, DeleteOperationsRemoveEveryMatchAndKeepOrder) {
  TZVSoilComponent c;
  c.SElements = {MakeEntry("K"), MakeEntry("N"), MakeEntry("k"), MakeEntry("P"), MakeEntry("Mg")};
  // Every element whose name matches under Latin case folding is removed, here both 'K' and 'k',
  // and the rest keep their order.
  c.DeleteElementByName(Q("K"));
  ASSERT_EQ(c.SElements.size(), 3u);
  EXPECT_EQ(c.SElements[0]->EName, Q("N"));
  EXPECT_EQ(c.SElements[1]->EName, Q("P"));
  EXPECT_EQ(c.SElements[2]->EName, Q("Mg"));

  auto comp = [](const char* name, const char* brand) {
    auto r = std::make_shared<TZVSoilComponent>();
    r->SName = Q(name);
    r->SBreeder = Q(brand);
    return r;
  };
  TZVStuff s;
  s.SComponents = {comp("Urea", ""), comp("urea", "Yara"), comp("UREA", ""), comp("Селитра", ""),
                   comp("селитра", "")};
  // Both name and breeder must match. 'Urea' and 'UREA' with no breeder are removed, while the
  // branded 'urea' stays. Of the two Cyrillic names, only the exact-case one is removed, which
  // leaves the lower-case one second.
  s.DeleteComponentByNameBreeder(Q("urea"), Q(""));
  ASSERT_EQ(s.SComponents.size(), 3u);
  EXPECT_EQ(s.SComponents[0]->SBreeder, Q("Yara"));
  s.DeleteComponentByNameBreeder(Q("Селитра"), Q(""));
  ASSERT_EQ(s.SComponents.size(), 2u);
  EXPECT_EQ(s.SComponents[1]->SName, Q("селитра"));

  AZVElement arr = {MakeEntry("A"), MakeEntry("B"), MakeEntry("C")};
  // The weak pointer shows that DeleteElementAt drops the array's only owner, which frees the
  // element.
  std::weak_ptr<TZVElement> b = arr[1];
  DeleteElementAt(arr, 1);
  ASSERT_EQ(arr.size(), 2u);
  EXPECT_EQ(arr[1]->EName, Q("C"));
  EXPECT_TRUE(b.expired());  // nothing else held it
}

TEST(Records, BaseElements) {
  // Base-element names match with Latin case folding only; a Cyrillic look-alike letter or empty
  // text never matches.
  EXPECT_TRUE(IsBaseElement(Q("ca")));
  EXPECT_TRUE(IsBaseElement(Q("N")));
  EXPECT_TRUE(IsBaseElement(Q("CO")));
  EXPECT_FALSE(IsBaseElement(Q("NO3")));
  EXPECT_FALSE(IsBaseElement(Q("Сo")));  // Cyrillic С in place of the Latin C
  EXPECT_FALSE(IsBaseElement(Q("")));
}

TEST(Records, DeriveElementGroup) {
  // Each pair maps a name to the group that must be derived. The symbol is one capital or a
  // capital plus a lowercase letter, in Cyrillic too, as 'ЖЕЛ' to 'Ж' and 'Жел' to 'Же' show.
  // Several punctuated forms, such as 'N x', 'N-x' and 'K(NO3)', must yield an empty group.
  const std::pair<const char*, const char*> cases[] = {
      {"N", "N"},      {"Ca", "Ca"},    {"NO", "NO"},          {"", ""},        {"NO3", "N"},
      {"P2O5", "P"},   {"K2O", "K"},    {"NH4", "N"},          {"Ca(NO3)2", "Ca"}, {"MgSO4", "Mg"},
      {"Na2O", "Na"},  {"NO3-N", "N"},  {"Fe", "Fe"},          {"K(NO3)", ""},  {"N.x", "N"},
      {"N x", ""},     {"N-x", ""},     {"ЖЕЛ", "Ж"},          {"Жел", "Же"},   {"N٣x", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DeriveElementGroup(Q(in)), Q(out)) << in;
}

TEST(Records, IsNumeric) {
  const std::pair<const char*, bool> cases[] = {
      {".", true},   {"5.", true},    {".5", true},   {"E5", true},   {"5", true},   {"  -1.5e+3", true},
      {"+7", true},  {"1E-2", true},  {"", false},    {" ", false},   {"-", false},  {"E", false},
      {"1e", false}, {"5 ", false},   {"1,5", false}, {"a", false},   {"1..2", false}, {"٣", false},
      {"\t5", false}, {"5e5.5", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsNumeric(Q(text)), expected) << text;
  // one character: exactly the ten digits and the full stop
  for (char16_t c = 0x20; c < 0x7F; ++c) {
    const bool expected = (c >= u'0' && c <= u'9') || c == u'.';
    EXPECT_EQ(IsNumeric(QString(QChar(c))), expected) << char(c);
  }
}

TEST(Records, CountStuffElements) {
  TZVStuff s;
  auto c1 = std::make_shared<TZVSoilComponent>();
  c1->SElements = {MakeEntry("N"), MakeEntry("NO3"), MakeEntry("K")};
  auto c2 = std::make_shared<TZVSoilComponent>();
  c2->SElements = {MakeEntry("NH4"), MakeEntry("no3"), MakeEntry("k")};
  s.SComponents = {c1, c2};
  // Counts distinct names across all components with Latin case folded: N, NO3, K and NH4, since
  // 'no3' and 'k' repeat names from the first component.
  EXPECT_EQ(CountStuffElements(s), 4);
  EXPECT_EQ(CountStuffElements(TZVStuff()), 0);
}

TEST(Records, CopiesAreDeep) {
  TZVSoilComponent c;
  c.SName = Q("Кальциевая селитра");
  c.SBreeder = Q("Yara");
  c.SValue = Q("1,5");
  c.SElements = {MakeEntry("Ca", "Ca", "19")};
  c.SElements[0]->EDesc = Q("Кальций");
  // The copy holds new element objects carrying the same fields, including description and group.
  const auto copy = CopySoilComponent(c);
  EXPECT_EQ(copy->SName, c.SName);
  EXPECT_EQ(copy->SValue, c.SValue);
  ASSERT_EQ(copy->SElements.size(), 1u);
  EXPECT_NE(copy->SElements[0], c.SElements[0]);
  EXPECT_EQ(copy->SElements[0]->EDesc, Q("Кальций"));
  EXPECT_EQ(copy->SElements[0]->EGroup, Q("Ca"));
}

TEST(TextCompare, KeyRuleAndSearch) {
  struct K {
    const char* a;
    const char* b;
    bool same;
  };
  const K keys[] = {
      {"", "", true},         {"NO3", "no3", true},   {"Абв", "абв", false}, {"Абв", "Абв", true},
      {"K", "K ", false},     {"ß", "SS", false},     {"Yara", "YARA", true}, {"É", "é", false},
  };
  // SameKey folds only Latin letters and does no trimming or special folding: 'ß' is not 'SS', 'É'
  // is not 'é', and 'K ' is not 'K'.
  for (const auto& k : keys) EXPECT_EQ(SameKey(Q(k.a), Q(k.b)), k.same) << k.a << "|" << k.b;
  EXPECT_EQ(LowerLatin(Q("NO3 Калий K")), Q("no3 Калий k"));
  // Unlike SameKey, ContainsTextCI matches 'селит' inside the Cyrillic 'Селитра' of another case;
  // an empty needle never counts as found, even in empty text.
  EXPECT_TRUE(ContainsTextCI(Q("Кальциевая Селитра"), Q("селит")));
  EXPECT_FALSE(ContainsTextCI(Q("Кальциевая"), Q("")));
  EXPECT_FALSE(ContainsTextCI(Q(""), Q("")));
}

TEST(Colors, StoredFormIsBlueFirst) {
  // The stored value keeps red in its low byte and blue in its high byte, so 0x0000FF is pure red
  // and 0x800000 is dark blue.
  EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColorToQColor(0x800000), QColor(0, 0, 128));
  EXPECT_EQ(QColorToColor(QColor(0xB7, 0xC9, 0xF9)), 0xF9C9B7u);
  // The setting text is '$00' followed by six upper-case hex digits; text without the '$' or with
  // non-hex digits is refused.
  EXPECT_EQ(ColorToSettingText(0x408000), Q("$00408000"));
  TColor c = 0;
  EXPECT_TRUE(SettingTextToColor(Q("$00F9C9B7"), c));
  EXPECT_EQ(c, 0xF9C9B7u);
  EXPECT_FALSE(SettingTextToColor(Q("F9C9B7"), c));
  EXPECT_FALSE(SettingTextToColor(Q("$zz"), c));
}

}  // namespace
