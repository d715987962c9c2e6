/*
 * Implements the score class of a group name and the element container's lookups and merges: group
 * heads are found by case-insensitive symbol, created when missing, and their weights grow through
 * AddWeightI.
 */
#include "calc/unt_search_types.h"

#include "model/unt_strings.h"

int ScoreClassI(const QString& name) {
  static const QString n = QStringLiteral("N"), p = QStringLiteral("P"), k = QStringLiteral("K");
  static const QString ca = QStringLiteral("Ca"), mg = QStringLiteral("Mg"), s = QStringLiteral("S");
  if (SameKey(name, n) || SameKey(name, p) || SameKey(name, k)) return 0;
  if (SameKey(name, ca) || SameKey(name, mg) || SameKey(name, s)) return 1;
  return 2;
}

int TiElementContainer::GetElementByName(const QString& name) const {
  for (size_t i = 0; i < Elements.size(); ++i)
    if (SameKey(Elements[i].Name, name)) return int(i);
  return -1;
}

int TiElementContainer::GetElementByGroup(const QString& group) const {
  for (size_t i = 0; i < Elements.size(); ++i) {
    const TiElement& e = Elements[i];
    // Only a group head (Name equals Group) matches, so entries listed under a group never answer
    // for it.
    if (SameKey(e.Name, e.Group) && SameKey(e.Group, group)) return int(i);
  }
  return -1;
}

bool TiElementContainer::ComponentIdExists(std::uint32_t uid) const {
  for (const TiComponent& c : Components)
    if (c.UID == uid) return true;
  return false;
}

int TiElementContainer::NewElement(const QString& n, const QString& g, float v, float f, float w) {
  TiElement e;
  e.Name = n;
  e.Group = g;
  e.Value = v;
  e.Factor = f;
  e.Weight = w;
  Elements.push_back(std::move(e));
  // The new entry's index, which callers pass straight to AddWeightToElement.
  return int(Elements.size()) - 1;
}

void TiElementContainer::AddWeightToElement(int index, float w) {
  TiElement& e = Elements[size_t(index)];
  e.Weight = AddWeightI(e.Weight, w);
}

void TiElementContainer::AddComponentWithElementsWeight(const TiElementContainer& ec, float w) {
  Components.push_back(TiComponent{ec.Uid, w});
  // A dose in g per litre becomes mg per litre: 0.5 gives 500, and an element of Value 10 with no
  // factor then weighs 500 * 10 / 100 = 50.
  const float mg = DoseToMg(w);
  for (const TiElement& e : ec.Elements) {
    int i = GetElementByGroup(e.Group);
    // A head created with weight 0 takes the first added weight as it is, since AddWeightI
    // replaces a weight that is not positive.
    if (i < 0) i = NewElement(e.Group, e.Group, e.Value, e.Factor, 0);
    AddWeightToElement(i, e.CalcElementWeight(mg));
  }
}

void TiElementContainer::AddElementsWeight(const TiElementContainer& ec) {
  for (const TiElement& e : ec.Elements) {
    int i = GetElementByGroup(e.Group);
    if (i < 0) i = NewElement(e.Name, e.Group, e.Value, e.Factor, 0);
    AddWeightToElement(i, e.Weight);
  }
}

void TiElementContainer::AddComponentsWeight(const TiElementContainer& ec) {
  for (const TiComponent& c : ec.Components)
    if (!ComponentIdExists(c.UID)) Components.push_back(c);
}
