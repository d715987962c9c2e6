// Allowed overdoses: the inspector built from the element table and the
// stored copy, and how edited limits live through the element commands.
#include <gtest/gtest.h>

#include "elements_fixture.h"
#include "document/unt_overdose.h"

namespace {

QStringList Items(const TInspectorModel& m) {
  QStringList out;
  for (int k = 1; k < m.Count(); ++k) out << m.Item(k).Caption + Q("=") + m.ValueText(k);
  return out;
}

void SetStored(TDocument& d, std::initializer_list<std::pair<const char*, const char*>> limits) {
  d.ElementsOverdose = std::make_shared<TZVSoilComponent>();
  for (const auto& [symbol, value] : limits) d.ElementsOverdose->SElements.push_back(MakeEntry(Q(symbol), QString(), Q(value)));
}

int ItemOf(const TInspectorModel& m, const char* symbol) {
  for (int k = 1; k < m.Count(); ++k)
    if (auto e = std::dynamic_pointer_cast<TZVElement>(m.Item(k).Object))
      if (e->EName == Q(symbol)) return k;
  return -1;
}

TEST(OverdoseInspector, ItemsFromTheElementTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> rows;  // symbol, group
    std::initializer_list<std::pair<const char*, const char*>> stored;
    QStringList items;
  };
  const Case cases[] = {
      {"heads only, in table order",
       {{"N", "N"}, {"NO3", "N"}, {"P", "P"}, {"K", "K"}},
       {{"N", "10"}, {"P", "12,5"}, {"NO3", "30"}, {"k", "40"}},
       {Q("N - =10"), Q("P - =0"), Q("K - =40")}},
      {"two heads of one group: the first", {{"N", "N"}, {"N", "N"}}, {{"N", "5"}}, {Q("N - =5")}},
      {"group differing in case is no head", {{"Fe", "FE"}, {"K", "K"}}, {}, {Q("K - =0")}},
      {"limits out of range and missing", {{"N", "N"}, {"K", "K"}, {"S", "S"}}, {{"N", "150"}, {"K", "-3"}},
       {Q("N - =100"), Q("K - =0"), Q("S - =0")}},
      {"no heads: the heading alone", {{"NO3", "N"}}, {{"NO3", "20"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDocument d;
    for (const auto& [symbol, group] : c.rows) AddElementRow(d.nxtgrdElements, Q(symbol), Q(group));
    SetStored(d, c.stored);
    d.FillOverdoseInspector();
    const TInspectorModel& m = d.nxtnspctrOverdoseElements;
    ASSERT_GE(m.Count(), 1);
    EXPECT_EQ(m.Item(0).Caption, Q("Превышение дозы E на n-%"));
    EXPECT_TRUE(m.Item(0).ReadOnly);
    EXPECT_TRUE(m.Item(0).ExpandLocked);
    EXPECT_EQ(Items(m), c.items);
    for (int k = 1; k < m.Count(); ++k) {
      const TInspectorItem& it = m.Item(k);
      EXPECT_EQ(it.Parent, 0);
      EXPECT_EQ(it.Kind, TInspectorItemKind::Spin);
      EXPECT_EQ(it.Min, 0);
      EXPECT_EQ(it.Max, 100);
      EXPECT_EQ(it.Step, 1);
      EXPECT_EQ(it.Suffix, Q("%"));
      // The item refers to the element-table element itself.
      EXPECT_EQ(d.nxtgrdElements.FindRowByObject(ElementsCol::Group, it.Object.get()) >= 0, true);
    }
  }

  TDocument d;  // before the window is shown there is no stored copy yet
  AddElementRow(d.nxtgrdElements, Q("N"), Q("N"), Q("Азот"));
  d.FillOverdoseInspector();
  EXPECT_EQ(Items(d.nxtnspctrOverdoseElements), QStringList{Q("N - Азот=0")});
}

TEST(OverdoseInspector, EditedLimitsLiveThroughElementCommands) {
  TElementsFixture f;
  AddElementRow(f.d.nxtgrdElements, Q("Se"), Q("Se"), Q("Селен"));
  SetStored(f.d, {{"N", "10"}, {"K", "20"}, {"Se", "30"}});
  f.d.FillOverdoseInspector();
  TInspectorModel& m = f.d.nxtnspctrOverdoseElements;
  // Typed in the dialog, not saved yet.
  m.setValueFromUser(ItemOf(m, "N"), 25);
  m.setValueFromUser(ItemOf(m, "Se"), 35);

  // An element edit (rename of a head): the limit follows the new symbol.
  f.SelectElement(Q("Se"));
  f.elementEditor.answers = {TElementFields{Q("Sel"), Q("Селен"), Q("Sel"), 0}};
  f.d.EditElementCommand(f.elementEditor, f.prompter);
  EXPECT_EQ(Items(m), (QStringList{Q("N - Азот=25"), Q("K - Калий=20"), Q("Sel - Селен=35")}));
  ASSERT_EQ(f.d.savedLimits.size(), 1u);
  EXPECT_EQ(f.d.savedLimits[0], (QStringList{Q("N=25"), Q("K=20"), Q("Sel=35")}));

  // An element add: the edited limit stays, and the archive holds it with
  // the new head's item, which the list shows from this command on.
  m.setValueFromUser(ItemOf(m, "K"), 45);
  f.elementEditor.answers = {TElementFields{Q("Mo2"), QString(), Q("Mo2"), 0}};
  f.d.AddElementCommand(f.elementEditor, f.prompter);
  EXPECT_EQ(f.d.savedLimits.back(), (QStringList{Q("N=25"), Q("K=45"), Q("Sel=35"), Q("Mo2=0")}));
  EXPECT_EQ(Items(m), (QStringList{Q("N - Азот=25"), Q("K - Калий=45"), Q("Sel - Селен=35"), Q("Mo2 - =0")}));

  // A deleted head's limit leaves the list and the archive with it; the
  // other limits stay.
  f.SelectElement(Q("Sel"));
  f.d.DeleteElementCommand(f.prompter);
  EXPECT_EQ(f.d.savedLimits.back(), (QStringList{Q("N=25"), Q("K=45"), Q("Mo2=0")}));
  EXPECT_EQ(Items(m), (QStringList{Q("N - Азот=25"), Q("K - Калий=45"), Q("Mo2 - =0")}));
}

TEST(OverdoseInspector, StoredCopyTakesWholeNumbers) {
  TElementsFixture f;
  TInspectorModel& m = f.d.nxtnspctrOverdoseElements;
  // Whole percent only; an exact half goes to the even neighbour, as the
  // score reads the limit.
  const std::pair<double, const char*> cases[] = {{12.6, "13"}, {12.5, "12"}, {13.5, "14"}, {0.5, "0"},
                                                  {99.5, "100"}, {12.4, "12"}};
  for (const auto& [typed, stored] : cases) {
    SCOPED_TRACE(typed);
    m.setValueFromUser(ItemOf(m, "N"), typed);
    f.d.StoreOverdoseLimits();
    EXPECT_EQ(Entries(*f.d.ElementsOverdose), (QStringList{Q("N=") + Q(stored), Q("K=0")}));
  }
  EXPECT_EQ(OverdoseLimitFromText(Q("12,5")), 0);
  EXPECT_EQ(OverdoseLimitFromText(Q("abc")), 0);
  EXPECT_EQ(OverdoseLimitFromText(Q("40")), 40);
}

}  // namespace
