/*
 * Implements the record methods and helpers of the soil data model: element weights, look-ups and
 * deletions by name, deep copies, element-group derivation and a numeric-text check. Look-ups and
 * deletions compare with SameKey, and CountStuffElements folds names with LowerLatin, so all of
 * them follow the same case rule.
 */
#include "model/unt_types_consts.h"

#include <QSet>

#include "model/unt_strings.h"

Extended TZVElement::GetWeight(Extended mg) const {
  // Text that is not a number in the program's format counts as 0. For example, mg 200 with EValue
  // "2,5" gives 5, and an EFactor of 3 makes that 15; a factor of zero or below is ignored.
  const Extended amount = TextToFloatDef(EValue, 0);
  Extended result = mg * amount / 100;
  if (EFactor > 0) result = result * EFactor;
  return result;
}

TZVElementPtr TZVSoilComponent::GetElementByName(const QString& name) const {
  for (const auto& e : SElements)
    if (SameKey(e->EName, name)) return e;
  // On a miss, one placeholder named kNullElementName is created on first need and returned for
  // every later miss, so the result is never null. Edits to that placeholder are seen by later
  // misses.
  if (!FNullElement) {
    FNullElement = std::make_shared<TZVElement>();
    FNullElement->EName = kNullElementName;
  }
  return FNullElement;
}

void TZVSoilComponent::DeleteElementByName(const QString& name) {
  // Walks backwards so that erasing at i leaves the indices still to visit unchanged; every match
  // is removed, not only the first.
  for (int i = int(SElements.size()) - 1; i >= 0; --i)
    if (SameKey(SElements[size_t(i)]->EName, name)) DeleteElementAt(SElements, i);
}

void TZVStuff::DeleteComponentByNameBreeder(const QString& name, const QString& breeder) {
  for (int i = int(SComponents.size()) - 1; i >= 0; --i) {
    const auto& c = SComponents[size_t(i)];
    // Both name and breeder must match under the key rule.
    if (SameKey(c->SName, name) && SameKey(c->SBreeder, breeder)) DeleteSoilComponentAt(SComponents, i);
  }
}

void DeleteElementAt(AZVElement& arr, int index) {
  Q_ASSERT(index >= 0 && size_t(index) < arr.size());
  // After the debug assert, an out-of-range index leaves the array unchanged.
  if (index < 0 || size_t(index) >= arr.size()) return;
  arr.erase(arr.begin() + index);
}

void DeleteSoilComponentAt(AZVSoilComponent& arr, int index) {
  Q_ASSERT(index >= 0 && size_t(index) < arr.size());
  if (index < 0 || size_t(index) >= arr.size()) return;
  arr.erase(arr.begin() + index);
}

bool IsBaseElement(const QString& symbol) {
  for (const char16_t* b : BaseElements)
    if (SameKey(QString::fromUtf16(b), symbol)) return true;
  return false;
}

QString DeriveElementGroup(const QString& formula) {
  // Up to two characters are their own group. Otherwise a digit or capital second character gives
  // one letter ("H2O" gives "H"), a lower-case one gives two ("NaCl" gives "Na"), and anything
  // else gives an empty group.
  if (formula.size() <= 2) return formula;
  const QChar second = formula[1];
  if (IsNumeric(QString(second)) || second.isUpper()) return formula.left(1);
  if (second.isLower()) return formula.left(2);
  return QString();
}

// The shape is checked with a full stop, not the program's comma: "1.5e-3" passes and "1,5" fails.
// Leading blanks are skipped, but trailing blanks fail.
bool IsNumeric(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
  while (i < n && text[i] == u' ') ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  // Blanks and a sign with nothing after them are rejected.
  if (i >= n) return false;  // at least one further character
  while (isDigit(i)) ++i;
  if (i < n && text[i] == u'.') {
    ++i;
    while (isDigit(i)) ++i;
  }
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    // An exponent mark needs at least one digit, so "1e" and "1e+" fail.
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  return i == n;
}

int CountStuffElements(const TZVStuff& stuff) {
  // Counts distinct element names across all components, so "Ca" and "CA" count once.
  QSet<QString> names;
  for (const auto& c : stuff.SComponents)
    for (const auto& e : c->SElements) names.insert(LowerLatin(e->EName));
  return int(names.size());
}

TZVElementPtr CopyElement(const TZVElement& e) {
  auto r = std::make_shared<TZVElement>();
  r->EName = e.EName;
  r->EDesc = e.EDesc;
  r->EValue = e.EValue;
  r->EFactor = e.EFactor;
  r->EGroup = e.EGroup;
  return r;
}

// Each element is copied anew, so element edits on the copy do not reach the source; FNullElement
// is not carried over.
TZVSoilComponentPtr CopySoilComponent(const TZVSoilComponent& c) {
  auto r = std::make_shared<TZVSoilComponent>();
  r->SName = c.SName;
  r->SBreeder = c.SBreeder;
  r->SValue = c.SValue;
  r->SElements.reserve(c.SElements.size());
  for (const auto& e : c.SElements) r->SElements.push_back(CopyElement(*e));
  return r;
}
