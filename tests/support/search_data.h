#pragma once
// Realistic inputs for the best-solution search: twenty common fertiliser
// salts and micronutrient fertilisers with their usual contents (oxide forms
// with their conversion factors, as the component table keeps them),
// Hoagland's solution No. 2 as the nutrition system, a moderately hard tap
// water and usual allowed overdoses. Used by the search tests and the
// benchmark.
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

#include "calc/unt_search.h"
#include "grid/inspector_model.h"

namespace nvdata {

struct ElementText {
  const char* Name;
  const char* Group;
  const char* Percent;  // number text as the tables keep it
  double Factor;
};

inline constexpr double kP2O5 = 0.4364, kK2O = 0.8301, kCaO = 0.7147, kMgO = 0.6030, kSO3 = 0.4005;

struct FertiliserText {
  const char* Name;
  std::initializer_list<ElementText> Elements;
};

// In the order the benchmark checks them: the first n are the n checked.
inline const FertiliserText kFertilisers[20] = {
    {"Кальциевая селитра", {{"NO3", "N", "14,4", 0}, {"NH4", "N", "1,1", 0}, {"CaO", "Ca", "26,3", kCaO}}},
    {"Калиевая селитра", {{"NO3", "N", "13,7", 0}, {"K2O", "K", "46,3", kK2O}}},
    {"Монокалийфосфат", {{"P2O5", "P", "52", kP2O5}, {"K2O", "K", "34", kK2O}}},
    {"Сульфат магния", {{"MgO", "Mg", "16,2", kMgO}, {"SO3", "S", "32,4", kSO3}}},
    {"Сульфат калия", {{"K2O", "K", "50", kK2O}, {"SO3", "S", "45", kSO3}}},
    {"Хелат железа Fe-EDTA 13%", {{"Fe", "Fe", "13", 0}}},
    {"Аммиачная селитра", {{"NO3", "N", "17,2", 0}, {"NH4", "N", "17,2", 0}}},
    {"Моноаммонийфосфат", {{"NH4", "N", "12", 0}, {"P2O5", "P", "61", kP2O5}}},
    {"Нитрат магния", {{"NO3", "N", "10,9", 0}, {"MgO", "Mg", "15,7", kMgO}}},
    {"Сульфат аммония", {{"NH4", "N", "21,2", 0}, {"SO3", "S", "60", kSO3}}},
    {"Хлорид кальция", {{"CaO", "Ca", "38,1", kCaO}, {"Cl", "Cl", "48,2", 0}}},
    {"Хлорид калия", {{"K2O", "K", "60", kK2O}, {"Cl", "Cl", "47", 0}}},
    {"Мочевина", {{"NH2", "N", "46", 0}}},
    {"Калимагнезия", {{"K2O", "K", "30", kK2O}, {"MgO", "Mg", "10", kMgO}, {"SO3", "S", "42", kSO3}}},
    {"Хелат железа Fe-DTPA 11%", {{"Fe", "Fe", "11", 0}}},
    {"Сульфат марганца", {{"Mn", "Mn", "32,5", 0}, {"SO3", "S", "47,4", kSO3}}},
    {"Борная кислота", {{"B", "B", "17,5", 0}}},
    {"Сульфат цинка", {{"Zn", "Zn", "22,7", 0}, {"SO3", "S", "27,8", kSO3}}},
    {"Сульфат меди", {{"Cu", "Cu", "25,4", 0}, {"SO3", "S", "32", kSO3}}},
    {"Молибдат натрия", {{"Mo", "Mo", "39,6", 0}, {"Na", "Na", "19", 0}}},
};

// Hoagland's solution No. 2, mg per litre per element group.
inline const std::pair<const char*, const char*> kHoagland[] = {
    {"N", "210"}, {"P", "31"},   {"K", "235"},   {"Ca", "160"},  {"Mg", "48"},   {"S", "64"},
    {"Fe", "2,5"}, {"Mn", "0,5"}, {"Zn", "0,05"}, {"Cu", "0,02"}, {"B", "0,5"}, {"Mo", "0,01"},
};

// Moderately hard tap water, mg per litre.
inline const std::pair<const char*, const char*> kTapWater[] = {
    {"Ca", "40"}, {"Mg", "10"}, {"Na", "15"}, {"Cl", "20"}, {"S", "12"}, {"K", "2"},
};

// Allowed overdoses in percent.
inline const std::pair<const char*, int> kOverdose[] = {
    {"N", 20}, {"P", 20}, {"K", 20},  {"Ca", 30},  {"Mg", 30}, {"S", 50}, {"Fe", 100},
    {"Mn", 100}, {"Zn", 100}, {"Cu", 100}, {"B", 50}, {"Mo", 100}, {"Cl", 0}, {"Na", 0},
};

inline TZVElementPtr MakeElement(const char* name, const char* group, const char* value, double factor) {
  auto e = std::make_shared<TZVElement>();
  e->EName = QString::fromUtf8(name);
  e->EGroup = QString::fromUtf8(group);
  e->EValue = QString::fromUtf8(value);
  e->EFactor = factor;
  return e;
}

inline TZVSoilComponentPtr Fertiliser(int i) {
  auto c = std::make_shared<TZVSoilComponent>();
  c->SName = QString::fromUtf8(kFertilisers[i].Name);
  for (const ElementText& e : kFertilisers[i].Elements)
    c->SElements.push_back(MakeElement(e.Name, e.Group, e.Percent, e.Factor));
  return c;
}

template <size_t N>
TZVSoilComponentPtr GroupRecord(const char* name, const std::pair<const char*, const char*> (&items)[N]) {
  auto c = std::make_shared<TZVSoilComponent>();
  c->SName = QString::fromUtf8(name);
  for (const auto& it : items) c->SElements.push_back(MakeElement(it.first, it.first, it.second, 0));
  return c;
}

// The overdose inspector as the overdose dialog builds it: a header item,
// then one spin item per group head with its element as the object.
inline void FillOverdose(TInspectorModel& m) {
  m.Clear();
  const int header = m.AddText(QString::fromUtf8("Превышение дозы E на n-%"), QString());
  for (const auto& it : kOverdose) {
    const int i = m.AddSpin(QString::fromUtf8(it.first), it.second, 0, 100, 1, header);
    m.SetObject(i, MakeElement(it.first, it.first, "", 0));
  }
}

// The snapshot the search gets with the first n fertilisers checked.
inline std::shared_ptr<TSearchSnapshot> RealisticSnapshot(int n, bool withWater = true) {
  auto s = std::make_shared<TSearchSnapshot>();
  LoadSystemToContainer(*GroupRecord("Hoagland No. 2", kHoagland), s->Targets);
  if (withWater) LoadSystemToContainer(*GroupRecord("Tap water", kTapWater), s->Water);
  TInspectorModel overdose;
  FillOverdose(overdose);
  LoadOverdoseLimitsI(overdose, s->Overdose);
  for (int i = 0; i < n; ++i) {
    TiElementContainer c;
    c.Uid = std::uint32_t(i + 1);
    LoadComponentToContainer(*Fertiliser(i), c);
    s->Components.push_back(std::move(c));
  }
  return s;
}

}  // namespace nvdata
