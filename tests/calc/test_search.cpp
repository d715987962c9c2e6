// Best-solution search: the fast search against the plain reference on
// random inputs, the edge cases of the dose steppers, the command's checks,
// the snapshot, cancelling and the memory ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <future>
#include <random>
#include <string_view>
#include <thread>

#include "calc/unt_search.h"
#include "support/search_data.h"
#include "support/search_reference.h"
#include "grid/combo_model.h"
#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "grid/table_columns.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// ---- building inputs ----

TiElement El(const QString& name, const QString& group, float value, float factor = 0, float weight = 0) {
  TiElement e;
  e.Name = name;
  e.Group = group;
  e.Value = value;
  e.Factor = factor;
  e.Weight = weight;
  return e;
}

// A nutrition system or water: one entry per group with its mg per litre.
TiElement El(const char* name, const char* group, float value, float factor = 0, float weight = 0) {
  return El(Q(name), Q(group), value, factor, weight);
}

TiElementContainer Groups(std::initializer_list<std::pair<const char*, float>> items) {
  TiElementContainer c;
  for (const auto& [name, mg] : items) c.Elements.push_back(El(name, name, 0, 0, mg));
  return c;
}

TiElementContainer Limits(std::initializer_list<std::pair<const char*, float>> items) {
  TiElementContainer c;
  for (const auto& [name, pct] : items) {
    TiElement e = El(name, "", 0);
    e.Precision = pct;
    c.Elements.push_back(e);
  }
  return c;
}

TiElementContainer Comp(std::initializer_list<TiElement> elements) {
  TiElementContainer c;
  c.Elements = elements;
  return c;
}

std::shared_ptr<TSearchSnapshot> Snapshot(TiElementContainer targets, TiElementContainer water,
                                          TiElementContainer overdose, std::vector<TiElementContainer> comps) {
  auto s = std::make_shared<TSearchSnapshot>();
  s->Targets = std::move(targets);
  s->Water = std::move(water);
  s->Overdose = std::move(overdose);
  for (size_t i = 0; i < comps.size(); ++i) {
    comps[i].Uid = std::uint32_t(i + 1);
    s->Components.push_back(std::move(comps[i]));
  }
  return s;
}

struct SearchRun {
  TSearchResult Result;
  std::vector<int> Positions;
};

SearchRun Search(std::shared_ptr<const TSearchSnapshot> s, int threads = 2, std::size_t limit = std::size_t(2) << 30,
           const std::atomic<bool>* cancel = nullptr,
           std::function<void(const TSearchProgress&)> also = {}) {
  SearchRun r;
  TSearchOptions o;
  o.Threads = threads;
  o.MemoryLimit = limit;
  o.Cancel = cancel;
  o.Progress = [&r, also](const TSearchProgress& p) {
    if (!p.Intermediate) r.Positions.push_back(p.Position);
    if (also) also(p);
  };
  r.Result = CalculateBestStuffs(std::move(s), o);
  return r;
}

// ---- comparing with the reference ----

void ExpectSameContainer(const TiElementContainer& a, const nvref::Container& b, const std::string& what) {
  ASSERT_EQ(a.Elements.size(), b.Elements.size()) << what;
  for (size_t k = 0; k < a.Elements.size(); ++k) {
    const TiElement& x = a.Elements[k];
    const nvref::Element& y = b.Elements[k];
    EXPECT_EQ(x.Name, y.Name) << what << " entry " << k;
    EXPECT_EQ(x.Group, y.Group) << what << " entry " << k;
    EXPECT_EQ(Bits(x.Value), Bits(y.Value)) << what << " entry " << k;
    EXPECT_EQ(Bits(x.Factor), Bits(y.Factor)) << what << " entry " << k;
    EXPECT_EQ(Bits(x.Weight), Bits(y.Weight)) << what << " entry " << k;
  }
  ASSERT_EQ(a.Components.size(), b.Components.size()) << what;
  for (size_t k = 0; k < a.Components.size(); ++k) {
    EXPECT_EQ(a.Components[k].UID, b.Components[k].UID) << what << " component " << k;
    EXPECT_EQ(Bits(a.Components[k].Weight), Bits(b.Components[k].Weight)) << what << " component " << k;
  }
  EXPECT_EQ(Bits(a.Precision), Bits(b.Precision)) << what;
}

// The fast candidates are the first `count` of the reference's (all of them
// when count is -1), with identical scores, doses, components and weights.
void ExpectMatchesReference(const SearchRun& fast, const nvref::Result& ref, const std::string& what, int count = -1) {
  const TSearchResult& r = fast.Result;
  if (count < 0) {
    ASSERT_EQ(r.Count(), int(ref.Candidates.size())) << what;
    EXPECT_EQ(r.Extensions(), ref.Count.Extensions) << what;
    EXPECT_EQ(r.ScoreSteps(), ref.Count.ScoreSteps) << what;
    EXPECT_EQ(fast.Positions, ref.Positions) << what;
  } else {
    ASSERT_EQ(r.Count(), count) << what;
    ASSERT_LE(count, int(ref.Candidates.size())) << what;
  }
  for (int i = 0; i < r.Count(); ++i) {
    const nvref::Container& c = ref.Candidates[size_t(i)];
    const std::string at = what + " candidate " + std::to_string(i);
    ASSERT_EQ(Bits(r.Score(i)), Bits(c.Precision)) << at;
    ASSERT_EQ(r.ComponentCount(i), int(c.Components.size())) << at;
    const TAiComponents comps = r.Components(i);
    for (size_t k = 0; k < comps.size(); ++k) {
      ASSERT_EQ(comps[k].UID, c.Components[k].UID) << at;
      ASSERT_EQ(Bits(comps[k].Weight), Bits(c.Components[k].Weight)) << at;
    }
    // The full records only for a sample: they are replayed one by one.
    if (i < 40 || i % 97 == 0) ExpectSameContainer(r.Candidate(i), c, at);
  }
}

// ---- random inputs ----

class RandomInputs {
 public:
  explicit RandomInputs(unsigned seed) : m_rng(seed) {}

  std::shared_ptr<TSearchSnapshot> Make(int n) {
    auto s = std::make_shared<TSearchSnapshot>();
    for (const char* g : {"N", "P", "K", "Ca", "Mg", "S", "Fe", "Mn", "B", "Cl"}) {
      if (Chance(0.15)) continue;
      const float mg = Chance(0.05) ? 0.0f : Chance(0.05) ? -5.0f : Amount(1, 80);
      s->Targets.Elements.push_back(El(Spell(g), Spell(g), 0, 0, mg));
      if (Chance(0.05)) s->Targets.Elements.push_back(El(Q(g), Q(g), 0, 0, Amount(1, 80)));  // a later duplicate
    }
    if (!Chance(0.3)) {
      for (const char* g : {"Ca", "Mg", "Na", "Cl", "S", "K", "HCO3"})
        if (Chance(0.5)) s->Water.Elements.push_back(El(Spell(g), Spell(g), 0, 0, Chance(0.1) ? 0.0f : Amount(0, 30)));
    }
    for (const char* g : {"N", "P", "K", "Ca", "Mg", "S", "Fe", "Mn", "B", "Cl", "Na", "ca"}) {
      if (Chance(0.25)) continue;
      TiElement e = El(g, "", 0);
      e.Precision = Chance(0.2) ? float(std::uniform_int_distribution<int>(0, 40)(m_rng)) + 0.5f
                                : float(std::uniform_int_distribution<int>(0, 100)(m_rng));
      s->Overdose.Elements.push_back(e);
    }
    for (int i = 0; i < n; ++i) {
      TiElementContainer c = Component();
      c.Uid = std::uint32_t(i + 1);
      s->Components.push_back(std::move(c));
    }
    return s;
  }

  // Inputs whose extensions often score within a hair of their candidate.
  // Besides ordinary components:
  // - empty ones (groups with a target at 0 %) and inert ones (groups without
  //   a target): their entries take over the water's or the candidate's of
  //   the same name, which leaves the weights as they were but reorders the
  //   class sums, with many micro-element terms to round differently;
  // - traces of molybdenum, which the water alone brings beyond its target,
  //   so that each trace lowers the score by a hair (a trace of a
  //   group below its target would raise it by a few units in the last
  //   place over millions of steps);
  // - copies.
  std::shared_ptr<TSearchSnapshot> MakeNearTies(int n) {
    auto s = std::make_shared<TSearchSnapshot>();
    // Targets; the water brings some of each group, at most 130 % of it.
    for (const char* g : {"N", "P", "K", "Ca", "Mg", "S", "Fe", "Mn", "B", "Zn", "Cu"}) {
      const bool macro = s->Targets.Elements.size() < 6;
      const float target = macro ? Amount(20, 200) : Amount(1, 50) / 10;
      s->Targets.Elements.push_back(El(g, g, 0, 0, target));
      if (Chance(0.6) && g != std::string_view("N") && g != std::string_view("P"))
        s->Water.Elements.push_back(El(g, g, 0, 0, target * float(std::uniform_real_distribution<double>(0.1, 1.3)(m_rng))));
    }
    s->Targets.Elements.push_back(El("Mo", "Mo", 0, 0, 0.5f));
    s->Water.Elements.push_back(El("Mo", "Mo", 0, 0, 0.75f));  // 150 %
    for (const char* g : {"Na", "Cl"})
      if (Chance(0.7)) s->Water.Elements.push_back(El(g, g, 0, 0, Amount(1, 20)));
    for (const char* g : {"N", "P", "K", "Ca", "Mg", "S", "Fe", "Mn", "B", "Zn", "Cu", "Mo"}) {
      TiElement e = El(g, "", 0);
      e.Precision = g == std::string_view("Mo") ? 100.0f : float(Pick(101));
      s->Overdose.Elements.push_back(e);
    }
    for (int i = 0; i < n; ++i) {
      TiElementContainer c;
      const int kind = i < 2 ? 0 : Pick(5);
      if (kind == 0) {
        c = Component();
      } else if (kind == 1 || kind == 2) {
        static const char* withTarget[] = {"N", "P", "K", "Ca", "Mg", "S", "Fe", "Mn", "B", "Zn", "Cu"};
        static const char* without[] = {"Na", "Cl", "HCO3", "Si"};
        for (int k = 0, m = 1 + Pick(3); k < m; ++k) {
          const char* g = kind == 1 ? withTarget[Pick(11)] : without[Pick(4)];
          c.Elements.push_back(El(g, g, kind == 1 ? 0.0f : Amount(5, 60)));
        }
      } else if (kind == 3) {
        c.Elements.push_back(El("Mo", "Mo", float(std::pow(10.0, -std::uniform_real_distribution<double>(3, 7)(m_rng)))));
      } else {
        c = s->Components[size_t(Pick(i))];
      }
      c.Uid = std::uint32_t(i + 1);
      s->Components.push_back(std::move(c));
    }
    return s;
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
  TiElementContainer Component() {
    TiElementContainer c;
    const int elements = std::uniform_int_distribution<int>(1, 4)(m_rng);
    for (int k = 0; k < elements; ++k) {
      static const char* groups[] = {"N", "N", "P", "K", "K", "Ca", "Mg", "S", "Fe", "B", "Cl", "Na", "Zn"};
      const char* g = groups[std::uniform_int_distribution<int>(0, 12)(m_rng)];
      static const float factors[] = {0, 0, 0, 0.4364f, 0.8301f, 0.7147f, 0.603f, 0.4005f, -1};
      const float factor = factors[std::uniform_int_distribution<int>(0, 8)(m_rng)];
      const float value = Chance(0.04) ? 0.0f : Chance(0.02) ? -3.5f : Amount(5, 60);
      c.Elements.push_back(El(Q(g), Spell(g), value, factor));
    }
    return c;
  }
  float Amount(float lo, float hi) {
    // One decimal, as typed into the tables.
    return float(std::round(std::uniform_real_distribution<double>(lo, hi)(m_rng) * 10) / 10);
  }
  // A group name, now and then in another case (the look-ups fold Latin case
  // in some places and not in others).
  QString Spell(const char* g) {
    QString s = Q(g);
    if (Chance(0.06)) s = s.toUpper();
    else if (Chance(0.04)) s = s.toLower();
    return s;
  }
  std::mt19937 m_rng;
};

// ---- the command's checks and the snapshot ----

TZVSoilComponentPtr Record(std::initializer_list<std::tuple<const char*, const char*, const char*, double>> els) {
  auto c = std::make_shared<TZVSoilComponent>();
  for (const auto& [name, group, value, factor] : els) c->SElements.push_back(nvdata::MakeElement(name, group, value, factor));
  return c;
}

// The components tab as the search command reads it.
struct SearchTab {
  SearchTab() { SetupComponentsGrid(nxtgrdComponents); }
  TGridModel nxtgrdComponents;
  TComboModel cbb2, cbWater2;
  TInspectorModel nxtnspctrOverdoseElements;
};

QString SearchStartError(const SearchTab& d) { return ::SearchStartError(d.nxtgrdComponents, d.cbb2); }

TSearchSnapshot TakeSearchSnapshot(SearchTab& d) {
  return ::TakeSearchSnapshot(d.nxtgrdComponents, d.cbb2, d.cbWater2, d.nxtnspctrOverdoseElements);
}

void AddComponentRow(SearchTab& d, bool checked, TZVSoilComponentPtr rec = Record({})) {
  const int r = d.nxtgrdComponents.AddRow();
  d.nxtgrdComponents.SetCellObject(ComponentsCol::Use, r, rec);
  d.nxtgrdComponents.SetCellBool(ComponentsCol::Use, r, checked);
}

TEST(SearchCommand, StartChecks) {
  const QString tooMany = Q("Вы используете слишком много компонентов.\r\n"
                            "Максимальное допустимое колличество компонентов для расчёта равно 20");
  const QString none = Q("Нет используемых компонентов, для расчета");
  const QString noSystem = Q("Не выбрана система питания");
  struct Case {
    const char* what;
    int checked, unchecked;
    bool system;
    QString expected;
  };
  const Case cases[] = {
      {"21 checked", 21, 3, true, tooMany},
      {"21 checked, no system: the count comes first", 21, 0, false, tooMany},
      {"20 checked", 20, 5, true, QString()},
      {"1 checked", 1, 0, true, QString()},
      {"none checked", 0, 4, true, none},
      {"no rows", 0, 0, true, none},
      {"no system", 3, 0, false, noSystem},
  };
  for (const Case& c : cases) {
    SearchTab d;
    // Unchecked and checked rows alternate while both remain.
    for (int ch = c.checked, un = c.unchecked; ch + un > 0;) {
      if (un > 0) AddComponentRow(d, false), --un;
      if (ch > 0) AddComponentRow(d, true), --ch;
    }
    d.cbb2.AddItem(Q("Система"), -1, std::make_shared<TZVSoilComponent>());
    d.cbb2.SetSelectedIndex(c.system ? 0 : -1);
    EXPECT_EQ(SearchStartError(d), c.expected) << c.what;
  }
}

TEST(SearchCommand, SnapshotNumbersCheckedRowsAndCopiesInputs) {
  SearchTab d;
  auto a = Record({{"NO3", "N", "15,5", 0}, {"CaO", "Ca", "26", 0.7147}});
  auto b = Record({{"P2O5", "P", "abc", 0.4364}});
  AddComponentRow(d, false);
  AddComponentRow(d, true, a);
  AddComponentRow(d, false);
  AddComponentRow(d, true, b);
  auto system = Record({{"N", "N", "200", 0}, {"Ca", "Ca", "1e39", 0}});
  auto water = Record({{"Cl", "Cl", "10", 0}});
  d.cbb2.AddItem(Q("Система"), -1, system);
  d.cbb2.SetSelectedIndex(0);
  d.cbWater2.AddItem(Q("(N\\A)"));
  d.cbWater2.AddItem(Q("Вода"), -1, water);
  d.cbWater2.SetSelectedIndex(1);
  const int header = d.nxtnspctrOverdoseElements.AddText(Q("Превышение дозы E на n-%"), QString());
  const int n = d.nxtnspctrOverdoseElements.AddSpin(Q("N"), 12.5, 0, 100, 0.5, header);
  d.nxtnspctrOverdoseElements.SetObject(n, nvdata::MakeElement("N", "N", "", 0));
  const int k = d.nxtnspctrOverdoseElements.AddSpin(Q("K"), 13.5, 0, 100, 0.5, header);
  d.nxtnspctrOverdoseElements.SetObject(k, nvdata::MakeElement("K", "K", "", 0));

  const TSearchSnapshot s = TakeSearchSnapshot(d);

  const int expectedNo[] = {-1, 1, -1, 2};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(d.nxtgrdComponents.CellInt(ComponentsCol::SearchNo, r), expectedNo[r]) << r;
  ASSERT_EQ(s.Components.size(), 2u);
  EXPECT_EQ(s.Components[0].Uid, 1u);
  EXPECT_EQ(s.Components[1].Uid, 2u);
  ASSERT_EQ(s.Components[0].Elements.size(), 2u);
  EXPECT_EQ(s.Components[0].Elements[0].Name, Q("NO3"));
  EXPECT_EQ(s.Components[0].Elements[0].Group, Q("N"));
  EXPECT_EQ(s.Components[0].Elements[0].Value, 15.5f);
  EXPECT_EQ(s.Components[0].Elements[1].Factor, 0.7147f);
  EXPECT_EQ(s.Components[1].Elements[0].Value, 0.0f) << "a text that is no number counts as 0";
  ASSERT_EQ(s.Targets.Elements.size(), 2u);
  EXPECT_EQ(s.Targets.Elements[0].Weight, 200.0f);
  EXPECT_TRUE(std::isinf(s.Targets.Elements[1].Weight)) << "beyond the single range";
  ASSERT_EQ(s.Water.Elements.size(), 1u);
  EXPECT_EQ(s.Water.Elements[0].Weight, 10.0f);
  ASSERT_EQ(s.Overdose.Elements.size(), 2u) << "the header item is skipped";
  EXPECT_EQ(s.Overdose.Elements[0].Name, Q("N"));
  EXPECT_EQ(s.Overdose.Elements[0].Precision, 12.0f) << "halves to even";
  EXPECT_EQ(s.Overdose.Elements[1].Precision, 14.0f);

  // Item 0 of the water combo is no water.
  d.cbWater2.SetSelectedIndex(0);
  EXPECT_TRUE(TakeSearchSnapshot(d).Water.Elements.empty());
}

TEST(SearchCommand, ChoosingAResultChecksExactlyItsComponents) {
  SearchTab d;
  TGridModel& g = d.nxtgrdComponents;
  auto rec = [](const char* name, const char* group, const char* pct) { return Record({{name, group, pct, 0}}); };
  AddComponentRow(d, false, rec("NO3", "N", "15"));
  AddComponentRow(d, true, rec("K2O", "K", "50"));
  AddComponentRow(d, true, rec("P2O5", "P", "52"));
  d.cbb2.AddItem(Q("Система"), -1, Record({{"N", "N", "100", 0}, {"K", "K", "100", 0}, {"P", "P", "30", 0}}));
  d.cbb2.SetSelectedIndex(0);
  const auto snap = std::make_shared<TSearchSnapshot>(TakeSearchSnapshot(d));
  // A row added after the search has no number and is never checked by a result.
  AddComponentRow(d, true, rec("NO3", "N", "15"));
  g.SetCellFloat(ComponentsCol::Dose, 3, 1.5);
  g.SetCellBool(ComponentsCol::Use, 0, true);
  g.SetCellFloat(ComponentsCol::Dose, 0, 2);

  ChooseSearchResult(g, {TiComponent{2, 0.12345f}, TiComponent{1, float(0.01L)}});
  const bool checked[] = {false, true, true, false};
  const double dose[] = {0, 0.009, 0.123, 0};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(g.CellBool(ComponentsCol::Use, r), checked[r]) << r;
    EXPECT_DOUBLE_EQ(g.CellFloat(ComponentsCol::Dose, r), dose[r]) << r;
  }

  // The best result of a real search checks its own components.
  const SearchRun run = Search(snap);
  std::vector<std::uint32_t> rows = run.Result.Listed(0);
  ASSERT_FALSE(rows.empty());
  run.Result.SortByScoreDescending(rows);
  const TAiComponents best = run.Result.Components(int(rows.front()));
  ChooseSearchResult(g, best);
  int count = 0;
  for (int r = 0; r < g.RowCount(); ++r) count += g.CellBool(ComponentsCol::Use, r);
  EXPECT_EQ(count, int(best.size()));
  for (const TiComponent& c : best) {
    const int r = c.UID == 1 ? 1 : 2;  // the numbered rows
    EXPECT_TRUE(g.CellBool(ComponentsCol::Use, r));
    EXPECT_EQ(FormatDose3(g.CellFloat(ComponentsCol::Dose, r)), FormatDose3(c.Weight));
  }
}

// ---- the score and the steppers on containers ----

TEST(SearchScore, WorkedExampleInSinglePrecision) {
  // The match score's worked example: 45.1421 in extended precision.
  const TiElementContainer targets =
      Groups({{"N", 200}, {"P", 50}, {"K", 200}, {"Ca", 160}, {"Mg", 50}, {"S", 70}, {"Fe", 2}});
  const TiElementContainer overdose =
      Limits({{"N", 20}, {"P", 10}, {"K", 10}, {"Ca", 30}, {"Mg", 30}, {"S", 30}, {"Fe", 100}});
  TiElementContainer mix = Groups({{"Ca", 200}, {"Cl", 10}, {"N", 150}, {"P", 45.3856f}, {"K", 256.4468f}, {"S", 80}});
  const float score = CalcContainerPrecisionI(targets, overdose, mix);
  EXPECT_NEAR(score, 45.1421, 1e-3);
  EXPECT_NEAR(mix.Elements[4].Precision, -18.2234, 1e-3);
  EXPECT_EQ(mix.Elements[1].Precision, 0.0f) << "no target";
}

TEST(SearchScore, ContainerOperationsMatchReference) {
  RandomInputs gen(7);
  for (int t = 0; t < 150; ++t) {
    const auto s = gen.Make(3);
    const nvref::Container targets = nvref::FromRecord(s->Targets), water = nvref::FromRecord(s->Water),
                           overdose = nvref::FromRecord(s->Overdose);
    const std::string what = "case " + std::to_string(t);
    // A candidate of the first two components.
    TiElementContainer cand;
    cand.AddComponentWithElementsWeight(s->Components[0], 0.123f);
    cand.AddComponentWithElementsWeight(s->Components[1], 0.05f);
    cand.Precision = 1.5f;
    nvref::Container refCand;
    refCand.AddComponentWithElementsWeight(nvref::FromRecord(s->Components[0]), 0.123f);
    refCand.AddComponentWithElementsWeight(nvref::FromRecord(s->Components[1]), 0.05f);
    refCand.Precision = 1.5f;
    ExpectSameContainer(cand, refCand, what + " candidate");

    TiElementContainer mix = s->Components[2];
    WeighContainer(mix, 123.4f);
    AddElementsByName(s->Water, mix);
    mix.AddElementsWeight(cand);
    nvref::Container refMix = nvref::FromRecord(s->Components[2]);
    nvref::WeighContainer(refMix, 123.4f);
    nvref::AddElementsByName(water, refMix);
    refMix.AddElementsWeight(refCand);
    ExpectSameContainer(mix, refMix, what + " mix");
    EXPECT_EQ(Bits(CalcContainerPrecisionI(s->Targets, s->Overdose, mix)),
              Bits(nvref::CalcContainerPrecisionI(targets, overdose, refMix)))
        << what;

    float d1, s1, d2, s2;
    EvaluateSingleComponent(s->Targets, s->Overdose, s->Water, s->Components[2], d1, s1);
    nvref::EvaluateSingleComponent(targets, overdose, water, nvref::FromRecord(s->Components[2]), d2, s2);
    EXPECT_EQ(Bits(d1), Bits(d2)) << what;
    EXPECT_EQ(Bits(s1), Bits(s2)) << what;
    EvaluateExtension(s->Targets, s->Overdose, s->Water, cand, s->Components[2], d1, s1);
    nvref::EvaluateExtension(targets, overdose, water, refCand, nvref::FromRecord(s->Components[2]), d2, s2);
    EXPECT_EQ(Bits(d1), Bits(d2)) << what;
    EXPECT_EQ(Bits(s1), Bits(s2)) << what;
  }
}

// ---- the search against the reference ----

TEST(SearchFast, RandomCasesMatchReference) {
  int withExtensions = 0, empty = 0, total = 0, deepest = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    RandomInputs gen(seed);
    const int n = 1 + int(seed % 8);
    const auto s = gen.Make(n);
    const nvref::Result ref = nvref::CalculateBestStuffs(*s);
    const SearchRun fast = Search(s, seed % 3 == 0 ? 1 : 3);
    ExpectMatchesReference(fast, ref, "seed " + std::to_string(seed));
    if (::testing::Test::HasFatalFailure()) return;
    int extended = 0;
    for (const auto& c : ref.Candidates) extended += c.Components.size() > 1;
    withExtensions += extended > 0;
    empty += ref.Candidates.empty();
    total += int(ref.Candidates.size());
    deepest = std::max(deepest, fast.Result.Count() ? fast.Result.ComponentCount(fast.Result.Count() - 1) : 0);
  }
  // The cases must exercise the passes, not only phase 1.
  EXPECT_GT(withExtensions, 150);
  EXPECT_GT(empty, 0);
  EXPECT_GT(total, 5000);
  EXPECT_GE(deepest, 6);
}

// Extensions whose score at a step lies within 1e-6 of the score they are
// compared with: the candidate's at the first step, the step before's
// later. The search decides most steps from bounds of their scores; these
// are the cases a bound too tight, or on the wrong side, gets wrong.
TEST(SearchFast, ScoresNextToTheirComparisonMatchReference) {
  int firstAbove = 0, firstBelow = 0, firstEqual = 0, laterClose = 0;
  const auto close = [](float a, float b) {
    return std::fabs(double(a) - double(b)) <= 1e-6 * std::max(1.0, std::fabs(double(b)));
  };
  for (unsigned seed = 1; seed <= 200; ++seed) {
    RandomInputs gen(5000 + seed);
    const auto s = gen.MakeNearTies(5 + int(seed % 4));
    const nvref::Result ref = nvref::CalculateBestStuffs(*s);
    ExpectMatchesReference(Search(s, seed % 2 ? 1 : 5), ref, "seed " + std::to_string(seed));
    if (::testing::Test::HasFatalFailure()) return;

    const nvref::Container targets = nvref::FromRecord(s->Targets), water = nvref::FromRecord(s->Water),
                           overdose = nvref::FromRecord(s->Overdose);
    const float first = float(0.01L), second = float(Extended(first) + 0.01L);
    for (const nvref::Container& cand : ref.Candidates) {
      for (const TiElementContainer& comp : s->Components) {
        if (cand.ComponentIdExists(comp.Uid)) continue;
        const nvref::Container c = nvref::FromRecord(comp);
        const float s1 = nvref::ExtensionScore(targets, overdose, water, cand, c, first);
        if (close(s1, cand.Precision)) {
          firstAbove += s1 > cand.Precision;
          firstBelow += s1 < cand.Precision;
          firstEqual += s1 == cand.Precision;
        }
        if (s1 >= cand.Precision && s1 > 0)
          laterClose += close(nvref::ExtensionScore(targets, overdose, water, cand, c, second), s1);
      }
    }
  }
  EXPECT_GT(firstAbove, 100);
  EXPECT_GT(firstBelow, 100);
  EXPECT_GT(firstEqual, 100);
  EXPECT_GT(laterClose, 100);
}

TEST(SearchFast, RealisticDataMatchesReference) {
  for (const bool water : {true, false}) {
    const auto s = nvdata::RealisticSnapshot(7, water);
    const SearchRun fast = Search(s, 4);
    ExpectMatchesReference(fast, nvref::CalculateBestStuffs(*s), water ? "with water" : "without water");
    EXPECT_GT(fast.Result.Count(), 500);
  }
}

TEST(SearchFast, BoundsDecideMostSteps) {
  // Computing a score exactly costs several times what bounding it does:
  // besides phase 1, only the result of an extension that goes on past its
  // first step, and the few steps whose bounds overlap, are computed.
  const SearchRun r = Search(nvdata::RealisticSnapshot(10), 3);
  const std::uint64_t steps = r.Result.ScoreSteps(), exact = r.Result.ExactScoreSteps();
  EXPECT_GT(steps, 1000000u);
  EXPECT_GT(exact, 0u);
  EXPECT_LT(exact * 8, steps) << exact << " of " << steps << " steps computed exactly";
}

// ---- edge cases ----

// One nitrogen fertiliser against a nitrogen target of `targetN` mg/l.
std::shared_ptr<TSearchSnapshot> NitrogenOnly(float targetN, float percentN) {
  return Snapshot(Groups({{"N", targetN}}), {}, {}, {Comp({El("NO3", "N", percentN)})});
}

TEST(SearchEdges, OneComponentEndsAtThirtyThree) {
  const SearchRun r = Search(NitrogenOnly(10, 15));
  EXPECT_EQ(r.Positions, (std::vector<int>{0, 33}));
  EXPECT_EQ(r.Result.Count(), 1);
  EXPECT_EQ(r.Result.Extensions(), 0u);
  EXPECT_EQ(r.Result.ComponentCount(0), 1);
}

TEST(SearchEdges, ProgressPositions) {
  EXPECT_EQ(SearchProgressAfterComponent(0, 4), 0);
  EXPECT_EQ(SearchProgressAfterComponent(1, 4), 11);
  EXPECT_EQ(SearchProgressAfterComponent(3, 4), 33);
  EXPECT_EQ(SearchProgressAfterPass(0, 4), 33);
  EXPECT_EQ(SearchProgressAfterPass(1, 4), 55);
  EXPECT_EQ(SearchProgressAfterPass(3, 4), 100);
  EXPECT_EQ(SearchProgressAfterComponent(0, 1), 0);
  EXPECT_EQ(SearchProgressAfterPass(0, 1), 33);
}

TEST(SearchEdges, DosesAreSingleSumsAndWrittenTruncated) {
  // N 20 % against 1 mg/l with 10 % allowed: the 5th step of 0.001 is a
  // hair above 100 % (the single sum of five steps is 0.0050000003539, one
  // unit above the single nearest 0.005) and scores best; the 6th, at 120 %,
  // is beyond the allowance.
  float fifth = 0;
  for (int i = 0; i < 5; ++i) fifth = float(Extended(fifth) + 0.001L);
  SearchRun r = Search(Snapshot(Groups({{"N", 1}}), {}, Limits({{"N", 10}}), {Comp({El("NO3", "N", 20)})}));
  ASSERT_EQ(r.Result.Count(), 1);
  EXPECT_EQ(Bits(r.Result.AddedDose(0)), Bits(fifth));
  EXPECT_EQ(FormatDose3(r.Result.AddedDose(0)), Q("0,005"));

  // N 10 % against 3.3 mg/l: the best dose is 33 steps of 0.001, held just
  // below 0.033, and is written 0,032.
  float thirtyThird = 0;
  for (int i = 0; i < 33; ++i) thirtyThird = float(Extended(thirtyThird) + 0.001L);
  r = Search(NitrogenOnly(3.3f, 10));
  ASSERT_EQ(r.Result.Count(), 1);
  EXPECT_EQ(Bits(r.Result.AddedDose(0)), Bits(thirtyThird));
  EXPECT_LT(Extended(r.Result.AddedDose(0)), 0.033L);
  EXPECT_EQ(FormatDose3(r.Result.AddedDose(0)), Q("0,032"));
  EXPECT_EQ(TextToFloat(FormatDose3(r.Result.AddedDose(0))), TextToFloat(Q("0,032")));

  // An extension kept after one step of 0.01: 0.0099999998, written 0,009.
  // Potassium 50 % against 5 mg/l of K: 0.01 g/l gives 100 %.
  const auto s = Snapshot(Groups({{"N", 1}, {"K", 5}}), {}, {}, {Comp({El("NO3", "N", 20)}), Comp({El("K", "K", 50)})});
  r = Search(s);
  int extension = -1;
  for (int i = 0; i < r.Result.Count(); ++i)
    if (r.Result.Parent(i) == 0 && r.Result.AddedComponent(i) == 1) extension = i;
  ASSERT_GE(extension, 0);
  EXPECT_EQ(Bits(r.Result.AddedDose(extension)), Bits(float(0.01L)));
  EXPECT_EQ(FormatDose3(r.Result.AddedDose(extension)), Q("0,009"));
  ExpectMatchesReference(r, nvref::CalculateBestStuffs(*s), "one step");
}

TEST(SearchEdges, ComponentWithoutTargetIsNoCandidate) {
  const auto s = Snapshot(Groups({{"N", 100}}), Groups({{"Cl", 5}}), {},
                          {Comp({El("Cl", "Cl", 40)}), Comp({El("NO3", "N", 15)})});
  const SearchRun r = Search(s);
  for (int i = 0; i < r.Result.Count(); ++i) EXPECT_NE(r.Result.Components(i).front().UID, 1u);
  ExpectMatchesReference(r, nvref::CalculateBestStuffs(*s), "no target");
}

TEST(SearchEdges, EqualScoresOneAfterAnotherAreKeptOnce) {
  // Components 2 and 3 are the same fertiliser: extending candidate 1 with
  // either gives the same score, and only the first is kept. Alone, both
  // are candidates (phase 1 has no such rule).
  const auto s = Snapshot(Groups({{"N", 100}, {"K", 100}}), {}, {},
                          {Comp({El("NO3", "N", 15)}), Comp({El("K2O", "K", 50, 0.8301f)}),
                           Comp({El("K2O", "K", 50, 0.8301f)})});
  const SearchRun r = Search(s);
  const TSearchResult& res = r.Result;
  int phase1 = 0, withTwo = 0, withThree = 0;
  for (int i = 0; i < res.Count(); ++i) {
    if (res.Parent(i) < 0) ++phase1;
    if (res.Parent(i) == 0) {
      withTwo += res.AddedComponent(i) == 1;
      withThree += res.AddedComponent(i) == 2;
    }
  }
  EXPECT_EQ(phase1, 3);
  EXPECT_EQ(withTwo, 1);
  EXPECT_EQ(withThree, 0);
  ExpectMatchesReference(r, nvref::CalculateBestStuffs(*s), "equal scores");
}

TEST(SearchEdges, ExtensionThatOnlyEqualsTheCandidateIsNotKept) {
  // Potassium has no target: adding it leaves the class sums as they are.
  const auto s = Snapshot(Groups({{"N", 100}}), {}, {}, {Comp({El("NO3", "N", 15)}), Comp({El("K2O", "K", 50)})});
  const SearchRun r = Search(s);
  ASSERT_EQ(r.Result.Count(), 1);
  EXPECT_EQ(r.Result.Extensions(), 1u);
  ExpectMatchesReference(r, nvref::CalculateBestStuffs(*s), "equal to candidate");
}

TEST(SearchEdges, ScoreThatIsNoNumberStopsTheStepper) {
  // Content and target beyond the single range: inf / inf is no number at
  // the first step. The stepper must stop, not run on.
  const float inf = std::numeric_limits<float>::infinity();
  const auto s = Snapshot(Groups({{"N", inf}, {"K", 100}}), {}, {},
                          {Comp({El("X", "N", inf)}), Comp({El("K", "K", 50)})});
  float dose = -1, score = -1;
  EvaluateSingleComponent(s->Targets, s->Overdose, s->Water, s->Components[0], dose, score);
  EXPECT_EQ(dose, 0.0f);
  EXPECT_EQ(score, 0.0f);
  const SearchRun r = Search(s);
  for (int i = 0; i < r.Result.Count(); ++i) EXPECT_TRUE(std::isfinite(r.Result.Score(i)));
  ExpectMatchesReference(r, nvref::CalculateBestStuffs(*s), "not a number");
}

TEST(SearchResults, ListedSortedAndRowObjects) {
  const auto s = nvdata::RealisticSnapshot(8);
  const SearchRun r = Search(s);
  const TSearchResult& res = r.Result;
  ASSERT_GT(res.Count(), 1000);

  std::vector<std::uint32_t> all = res.Listed(0);
  EXPECT_EQ(int(all.size()), res.Count()) << "no score below 0 is kept";
  const std::vector<std::uint32_t> best = res.Listed(60);
  for (std::uint32_t i : best) EXPECT_GE(res.Score(int(i)), 60.0f);
  int atLeast60 = 0;
  for (int i = 0; i < res.Count(); ++i) atLeast60 += res.Score(i) >= 60.0f;
  EXPECT_EQ(int(best.size()), atLeast60);
  EXPECT_TRUE(res.Listed(100).empty());

  std::vector<std::uint32_t> expected = all;
  std::stable_sort(expected.begin(), expected.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return res.Score(int(a)) > res.Score(int(b)); });
  res.SortByScoreDescending(all);
  EXPECT_EQ(all, expected) << "best first, equal scores in the search's order";
  std::vector<std::uint32_t> some = {5, 3, 9, 3};
  expected = some;
  std::stable_sort(expected.begin(), expected.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return res.Score(int(a)) > res.Score(int(b)); });
  res.SortByScoreDescending(some);
  EXPECT_EQ(some, expected);

  const int i = int(all.front());
  const TMiniStuffIncapsulatorPtr row = res.RowObject(i);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->AStuff.Components.size(), size_t(res.ComponentCount(i)));
  EXPECT_EQ(row->AStuff.Precision, res.Score(i));
  const TAiComponents comps = res.Components(i);
  for (size_t k = 0; k < comps.size(); ++k) {
    EXPECT_EQ(row->AStuff.Components[k].UID, comps[k].UID);
    EXPECT_EQ(row->AStuff.Components[k].Weight, comps[k].Weight);
  }
}

// ---- cancelling and the memory ceiling ----

TEST(SearchStop, CancelAfterAPassKeepsWhatWasFound) {
  const auto s = nvdata::RealisticSnapshot(8);
  const nvref::Result ref = nvref::CalculateBestStuffs(*s);
  std::atomic<bool> cancel{false};
  const SearchRun r = Search(s, 3, std::size_t(2) << 30, &cancel, [&](const TSearchProgress& p) {
    if (p.Phase == 2 && !p.Intermediate && p.Pass == 1) cancel = true;
  });
  EXPECT_EQ(r.Result.End(), TSearchEnd::Cancelled);
  EXPECT_TRUE(r.Result.Incomplete());
  EXPECT_EQ(r.Positions, (std::vector<int>{0, 5, 10, 14, 19, 24, 29, 33, 33, 43}));
  // Everything up to the end of pass 1: the candidates of one to three components.
  int upToThree = 0;
  for (const auto& c : ref.Candidates) upToThree += c.Components.size() <= 3;
  ExpectMatchesReference(r, ref, "cancelled", upToThree);
}

TEST(SearchStop, CancelBeforeStartFindsNothing) {
  std::atomic<bool> cancel{true};
  const SearchRun r = Search(nvdata::RealisticSnapshot(6), 2, std::size_t(2) << 30, &cancel);
  EXPECT_EQ(r.Result.End(), TSearchEnd::Cancelled);
  EXPECT_EQ(r.Result.Count(), 0);
}

TEST(SearchStop, CancelFromAnotherThreadIsHonouredPromptly) {
  const auto s = nvdata::RealisticSnapshot(20);
  std::atomic<bool> cancel{false};
  // Another thread sets the cancel at a moment of its own once the search is
  // inside pass 5, which takes many reports.
  std::promise<void> deep;
  std::atomic<bool> told{false};
  std::thread canceller([&cancel, going = deep.get_future()] {
    going.wait();
    cancel = true;
  });
  int reportsAfterCancel = 0;
  // A search that ignored the cancel stops at this ceiling within seconds.
  const std::size_t ceiling = (std::size_t(8) << 20) * TSearchResult::kCandidateBytes;
  const SearchRun r = Search(s, 2, ceiling, &cancel, [&](const TSearchProgress& p) {
    if (cancel) ++reportsAfterCancel;
    if (p.Phase == 2 && p.Pass >= 5 && !told.exchange(true)) deep.set_value();
  });
  if (!told.exchange(true)) deep.set_value();
  canceller.join();
  EXPECT_EQ(r.Result.End(), TSearchEnd::Cancelled);
  // Promptly: the search reports between blocks of candidates, and once the
  // cancel is set it finishes at most the block in hand and reports at most
  // once more. A search that went on would report on and on.
  EXPECT_LE(reportsAfterCancel, 1);
  // What was found is a prefix of the full search: check it against a search
  // stopped by the memory ceiling at the same count.
  const SearchRun same = Search(s, 3, r.Result.Count() * TSearchResult::kCandidateBytes);
  ASSERT_EQ(same.Result.Count(), r.Result.Count());
  for (int i = 0; i < r.Result.Count(); i += 1 + r.Result.Count() / 500) {
    EXPECT_EQ(Bits(same.Result.Score(i)), Bits(r.Result.Score(i)));
    EXPECT_EQ(same.Result.Parent(i), r.Result.Parent(i));
  }
}

TEST(SearchStop, MemoryCeilingStopsCleanly) {
  const auto s = nvdata::RealisticSnapshot(8);
  const nvref::Result ref = nvref::CalculateBestStuffs(*s);
  ASSERT_GT(ref.Candidates.size(), 100u);
  struct Case {
    const char* what;
    std::size_t limit;
    int expected;
  };
  const Case cases[] = {
      {"within phase 1", 3 * TSearchResult::kCandidateBytes + 5, 3},
      {"inside the passes", 100 * TSearchResult::kCandidateBytes, 100},
      {"nothing fits", 5, 0},
  };
  for (const Case& c : cases) {
    const SearchRun r = Search(s, 2, c.limit);
    EXPECT_EQ(r.Result.End(), TSearchEnd::MemoryLimit) << c.what;
    EXPECT_LE(r.Result.StorageBytes(), c.limit) << c.what;
    ExpectMatchesReference(r, ref, c.what, c.expected);
  }
  const SearchRun all = Search(s, 2, ref.Candidates.size() * TSearchResult::kCandidateBytes);
  EXPECT_EQ(all.Result.End(), TSearchEnd::Complete) << "exactly enough room";
}

}  // namespace
