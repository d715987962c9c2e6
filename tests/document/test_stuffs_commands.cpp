// The solutions table's commands: new and edit through the solution dialog,
// delete, the element counts, the recopy from the component table, and the
// quick solution from the used components.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "model/UnitFloatDecimals.h"
#include "support/scripted_prompter.h"
#include "support/scripted_stuff_editors.h"
#include "support/test_support.h"
#include "document/document.h"
#include "grid/table_columns.h"
#include "document/unt_components.h"
#include "document/unt_stuffs.h"

namespace {

// Accepts only the braced, upper-case 8-4-4-4-12 hex form; AddStuffRow's "{ID-n}" ids fail it, so
// a pass proves the command made a new id.
bool IsGuid(const QString& s) {
  static const QRegularExpression re(
      QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  return re.match(s).hasMatch();
}

// A component table of four rows:
//   0 Селитра / Yara   N (N), NO3 (N)       favourite
//   1 Мочевина / Agro  NH4 (N)
//   2 Калий / Yara     K (K)                hidden by the brand filter
//   3 Селитра / Yara   the same name and brand as row 0, P (P)
struct StuffsFixture : ::testing::Test {
  TDocument d;
  // The scripted editors answer each dialog from queued steps or answers and record every request
  // shown; with nothing queued they cancel, as the tests that get -1 show.
  TScriptedStuffEditor editor;
  TScriptedFastStuffEditor fast;
  // The prompter records confirmation questions and error texts, and answers confirmations from
  // confirmAnswers in order.
  TScriptedPrompter prompter;

  void SetUp() override {
    AddComponent(MakeRecord("Селитра", "Yara", {MakeEntry("N", "N", "15,5", 0, "Азот"), MakeEntry("NO3", "N", "14")}));
    AddComponent(MakeRecord("Мочевина", "Agro", {MakeEntry("NH4", "N", "46", 0.7778)}));
    AddComponent(MakeRecord("Калий", "Yara", {MakeEntry("K", "K", "50")}));
    AddComponent(MakeRecord("Селитра", "Yara", {MakeEntry("P", "P", "5")}));
    // Row 0 is marked favourite and row 2 hidden; the tests below check that the hidden row still
    // reaches the solution dialog and the quick solution.
    d.nxtgrdComponents.SetCellInt(ComponentsCol::Favourite, 0, kFavouriteImage);
    d.nxtgrdComponents.SetRowHidden(2, true);
  }
  void AddComponent(const TZVSoilComponentPtr& c) {
    const int r = AddRecordRow(d.nxtgrdComponents, c, ComponentsCol::Favourite);
    WriteComponentRow(d.nxtgrdComponents, r, c);
  }
  TZVSoilComponentPtr TableRecord(int row) {
    // Each component row keeps its record on the Use column; tests compare these pointers with the
    // dialog's and the solution's.
    return d.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
  }
  // A solution row keeps its record on the Name column.
  TZVStuffPtr Stuff(int row) { return d.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row); }
  QString Cell(int col, int row) { return d.nxtgrdStuffs.CellText(col, row); }
  // A solution row as the loader writes it.
  int AddStuffRow(const char* name, const char* type, AZVSoilComponent copies) {
    const TZVStuffPtr s = MakeStuff(Q(name), Q(type), std::move(copies));
    const int r = AddRecordRow(d.nxtgrdStuffs, s);
    d.nxtgrdStuffs.SetCellText(StuffsCol::Name, r, s->SName);
    d.nxtgrdStuffs.SetCellText(StuffsCol::Type, r, s->SType);
    d.nxtgrdStuffs.SetCellText(StuffsCol::Components, r, QString::number(s->SComponents.size()));
    // Counts symbols, whereas the new and edit commands write group counts into this cell.
    d.nxtgrdStuffs.SetCellText(StuffsCol::Elements, r, QString::number(CountStuffElements(*s)));
    // Ids "{ID-0}", "{ID-1}" and so on by row let the tests see an id kept by edit and delete.
    d.nxtgrdStuffs.SetCellText(StuffsCol::Id, r, Q("{ID-") + QString::number(r) + Q("}"));
    return r;
  }
  // Sets the dose text on the same record and returns it, so a copy can be built and dosed inside
  // an initializer list.
  static TZVSoilComponentPtr Dosed(TZVSoilComponentPtr c, const char* dose) {
    c->SValue = Q(dose);
    return c;
  }
};

// ---------------------------------------------------------------- counts and dose text

TEST(StuffCounts, GroupsAndSymbols) {
  // Each case lists entries as (symbol, group) with the expected group and symbol counts; in the
  // second case N, NO3 and NH4 share group N, so 4 symbols give 2 groups.
  const struct {
    std::vector<std::pair<const char*, const char*>> elements;  // symbol, group
    int groups, symbols;
  } cases[] = {
      {{}, 0, 0},
      {{{"N", "N"}, {"NO3", "N"}, {"NH4", "N"}, {"K", "K"}}, 2, 4},
      {{{"N", "N"}, {"n", "n"}}, 1, 1},          // Latin letters without case
      {{{"X", ""}, {"Y", ""}, {"K", "K"}}, 2, 3},  // the empty group is one value
      {{{"Ж", "Ж"}, {"ж", "ж"}}, 2, 2},          // other letters are compared exactly
  };
  // Each case gets a fresh solution with two empty components.
  for (const auto& c : cases) {
    TZVStuff s;
    // Spread over two components: the counts run over all of them.
    s.SComponents = {std::make_shared<TZVSoilComponent>(), std::make_shared<TZVSoilComponent>()};
    // Entries alternate between the two components by index, so a pair like N and n lands in
    // different components and still counts once.
    for (size_t i = 0; i < c.elements.size(); ++i)
      s.SComponents[i % 2]->SElements.push_back(MakeEntry(c.elements[i].first, c.elements[i].second, "1"));
    EXPECT_EQ(CountStuffElementGroups(s), c.groups) << c.elements.size();
    EXPECT_EQ(CountStuffElements(s), c.symbols) << c.elements.size();
  }
}

TEST(StuffDose, FifteenDigitTextWithTheComma) {
  const struct {
    double dose;
    const char* text;
  } cases[] = {{1.5, "1,5"}, {0, "0"}, {2, "2"}, {0.1, "0,1"}, {1.0 / 3, "0,333333333333333"}, {1234.25, "1234,25"}};
  for (const auto& c : cases) EXPECT_EQ(StuffDoseText(c.dose), Q(c.text)) << c.dose;
}

// ---------------------------------------------------------------- new solution

TEST_F(StuffsFixture, NewSolutionDialogOpensWithEveryComponentUnticked) {
  // Rows and a search mark left in the dialog's grids from an earlier opening must be replaced,
  // not added to.
  editor.grid.AddRow();  // left from a previous opening
  editor.grid.SetCellBool(ComponentsCol::SearchHit, 0, true);
  editor.elements.AddRow();
  // No step is queued, so the dialog is cancelled after being shown once.
  EXPECT_EQ(d.AddNewStuff(editor), -1);  // cancelled
  ASSERT_EQ(editor.shown.size(), 1u);
  // The request records how the dialog was opened: create mode, its captions, and an empty name
  // and type.
  const TStuffDlgRequest& r = editor.shown[0];
  EXPECT_FALSE(r.EditMode);
  EXPECT_EQ(r.Caption, Q("Новый раствор"));
  EXPECT_EQ(r.OkCaption, Q("Создать"));
  EXPECT_TRUE(r.Name.isEmpty());
  EXPECT_TRUE(r.Type.isEmpty());
  EXPECT_EQ(editor.elements.RowCount(), 0);
  ASSERT_EQ(editor.grid.RowCount(), 4);  // the hidden row too, in table order
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    // the very record of the table row, not a copy
    EXPECT_EQ(editor.grid.CellObject(ComponentsCol::Use, row), TableRecord(row));
    // Whatever the previous opening left, each row starts unticked at dose 0 with its search mark
    // cleared.
    EXPECT_FALSE(editor.grid.CellBool(ComponentsCol::Use, row));
    EXPECT_EQ(editor.grid.CellFloat(ComponentsCol::Dose, row), 0);
    EXPECT_FALSE(editor.grid.CellBool(ComponentsCol::SearchHit, row));
    EXPECT_EQ(editor.grid.CellText(ComponentsCol::Name, row), d.nxtgrdComponents.CellText(ComponentsCol::Name, row));
    EXPECT_EQ(editor.grid.CellText(ComponentsCol::Brand, row), d.nxtgrdComponents.CellText(ComponentsCol::Brand, row));
  }
  // Row 0's Elements cell reads 2 for its N and NO3 entries; the Favourite image is carried over
  // per row.
  EXPECT_EQ(editor.grid.CellText(ComponentsCol::Elements, 0), Q("2"));
  EXPECT_EQ(editor.grid.CellInt(ComponentsCol::Favourite, 0), kFavouriteImage);
  EXPECT_EQ(editor.grid.CellInt(ComponentsCol::Favourite, 1), kNormalImage);
  // the dialog's brand combo lists the table's brands
  EXPECT_GT(editor.brands.Count(), 0);
  EXPECT_EQ(d.nxtgrdStuffs.RowCount(), 0);
}

TEST_F(StuffsFixture, NewSolutionAppendsARowWithCopiesGroupsAndANewId) {
  d.nxtgrdStuffs.SetSelectedRow(-1);
  AddStuffRow("Старый", "", {});
  // rows 0 (N, NO3), 1 (NH4) and the hidden row 2 (K): groups N and K
  editor.steps.push_back(TScriptedStuffEditor::Enter(Q("  Вега "), Q(""), {{0, 1.5}, {1, 0}, {2, 0.25}}));
  const int row = d.AddNewStuff(editor);
  // The new row is appended after the existing solution and its index returned.
  ASSERT_EQ(row, 1);
  EXPECT_EQ(d.nxtgrdStuffs.RowCount(), 2);
  EXPECT_EQ(d.nxtgrdStuffs.SelectedRow(), -1);  // not selected
  EXPECT_EQ(Cell(StuffsCol::Name, row), Q("  Вега "));  // as typed
  EXPECT_EQ(Cell(StuffsCol::Type, row), Q(""));
  // Components counts every ticked row, including the hidden one and the one dosed 0.
  EXPECT_EQ(Cell(StuffsCol::Components, row), Q("3"));
  EXPECT_EQ(Cell(StuffsCol::Elements, row), Q("2"));  // groups, not symbols (4)
  EXPECT_TRUE(IsGuid(Cell(StuffsCol::Id, row))) << Cell(StuffsCol::Id, row).toStdString();

  const TZVStuffPtr s = Stuff(row);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->SName, Q("  Вега "));
  // Three ticked rows give three copies in table row order.
  ASSERT_EQ(s->SComponents.size(), 3u);
  const char* doses[] = {"1,5", "0", "0,25"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TZVSoilComponentPtr& copy = s->SComponents[size_t(i)];
    const TZVSoilComponentPtr table = TableRecord(i);
    // Both the components and their entries are fresh objects, so the solution shares no object
    // with the table.
    EXPECT_NE(copy, table);  // the solution owns its copies
    EXPECT_EQ(copy->SName, table->SName);
    EXPECT_EQ(copy->SBreeder, table->SBreeder);
    // Doses come back as comma text: 1.5 reads 1,5 and 0 reads 0.
    EXPECT_EQ(copy->SValue, Q(doses[i]));
    ASSERT_EQ(copy->SElements.size(), table->SElements.size());
    for (size_t k = 0; k < copy->SElements.size(); ++k) {
      EXPECT_NE(copy->SElements[k], table->SElements[k]);
      EXPECT_EQ(copy->SElements[k]->EName, table->SElements[k]->EName);
      EXPECT_EQ(copy->SElements[k]->EDesc, table->SElements[k]->EDesc);
      EXPECT_EQ(copy->SElements[k]->EValue, table->SElements[k]->EValue);
      EXPECT_EQ(copy->SElements[k]->EFactor, table->SElements[k]->EFactor);
      EXPECT_EQ(copy->SElements[k]->EGroup, table->SElements[k]->EGroup);
    }
  }
  // The copy keeps the table entry's description.
  EXPECT_EQ(s->SComponents[0]->SElements[0]->EDesc, Q("Азот"));
}

TEST_F(StuffsFixture, NewSolutionMayRepeatANameAndGetsItsOwnId) {
  // The same step is queued twice, once for each call.
  for (int k = 0; k < 2; ++k) editor.steps.push_back(TScriptedStuffEditor::Enter(Q("Вега"), Q("Тип"), {{1, 2}}));
  ASSERT_EQ(d.AddNewStuff(editor), 0);
  ASSERT_EQ(d.AddNewStuff(editor), 1);
  EXPECT_EQ(Cell(StuffsCol::Name, 1), Cell(StuffsCol::Name, 0));
  EXPECT_NE(Cell(StuffsCol::Id, 1), Cell(StuffsCol::Id, 0));
  EXPECT_NE(Stuff(0), Stuff(1));
  // Each solution gets its own copy of the component as well.
  EXPECT_NE(Stuff(0)->SComponents[0], Stuff(1)->SComponents[0]);
}

// ---------------------------------------------------------------- edit

TEST_F(StuffsFixture, EditWithoutSelectionDoesNothing) {
  AddStuffRow("Вега", "", {});
  d.nxtgrdStuffs.SetSelectedRow(-1);
  EXPECT_EQ(d.EditSelectedStuff(editor), -1);
  EXPECT_TRUE(editor.shown.empty());
}

// A solution's components as text: "name/brand=dose[entries]", in order.
QStringList ComponentsText(const TZVStuff& s) {
  QStringList out;
  for (const auto& c : s.SComponents) out << c->SName + u'/' + c->SBreeder + u'=' + c->SValue + u'[' + EntriesText(c->SElements) + u']';
  return out;
}

TEST_F(StuffsFixture, EditMatchesEachComponentToOneRowAndKeepsTheId) {
  // Matching takes each component in order and pairs it with the first table row not yet taken
  // that has the same name and brand, comparing Latin letters without case and other letters
  // exactly; the first Селитра takes row 0, so the P one takes row 3 and the S one finds none.
  const int row = AddStuffRow(
      "Вега", "Цветение",
      {Dosed(MakeRecord("Селитра", "Yara", {MakeEntry("N", "N", "15,5")}), "1,5"),  // row 0
       Dosed(MakeRecord("Калий", "YARA", {MakeEntry("K", "K", "50")}), "0,25"),     // the hidden row 2, by the key rule
       Dosed(MakeRecord("МОЧЕВИНА", "Agro", {MakeEntry("NH4", "N", "46")}), "2"),   // Cyrillic case: no row
       Dosed(MakeRecord("Селитра", "Yara", {MakeEntry("P", "P", "5")}), "3"),       // the second row of that name
       Dosed(MakeRecord("Селитра", "Yara", {MakeEntry("S", "S", "1")}), "4")});     // no row left
  d.nxtgrdStuffs.SetSelectedRow(row);
  const TZVStuffPtr old = Stuff(row);
  // OK without changing anything
  editor.steps.push_back([](TStuffDlgRequest&, TGridModel&) { return true; });
  ASSERT_EQ(d.EditSelectedStuff(editor), row);

  ASSERT_EQ(editor.shown.size(), 1u);
  EXPECT_TRUE(editor.shown[0].EditMode);
  EXPECT_EQ(editor.shown[0].Caption, Q("Изменить раствор"));
  EXPECT_EQ(editor.shown[0].OkCaption, Q("Применить"));
  // Edit mode opens with the solution's stored name and type.
  EXPECT_EQ(editor.shown[0].Name, Q("Вега"));
  EXPECT_EQ(editor.shown[0].Type, Q("Цветение"));
  // Each component ticks one row; the two without a row get ticked rows of their own.
  const std::vector<std::pair<bool, double>> expected = {{true, 1.5}, {false, 0}, {true, 0.25},
                                                         {true, 3},   {true, 2},  {true, 4}};
  EXPECT_EQ(editor.shownRows[0], expected);
  EXPECT_EQ(editor.grid.CellText(ComponentsCol::Name, 4), Q("МОЧЕВИНА"));
  EXPECT_EQ(editor.grid.CellText(ComponentsCol::Elements, 4), Q("1"));
  // An extra row gets the normal image, and its Elements cell counts the component's own entries.
  EXPECT_EQ(editor.grid.CellInt(ComponentsCol::Favourite, 4), kNormalImage);
  EXPECT_EQ(d.nxtgrdComponents.RowCount(), 4);  // the table gains nothing

  const TZVStuffPtr s = Stuff(row);
  ASSERT_TRUE(s);
  // Applying builds a new solution record and puts it on the row.
  EXPECT_NE(s, old);  // replaced by a new record
  // The same components in the same order with the same doses; a matched
  // row gives the table's spelling and elements, a component without a row
  // keeps its own.
  EXPECT_EQ(ComponentsText(*s), (QStringList{Q("Селитра/Yara=1,5[N=15,5@N@0;NO3=14@N@0]"), Q("Калий/Yara=0,25[K=50@K@0]"),
                                             Q("МОЧЕВИНА/Agro=2[NH4=46@N@0]"), Q("Селитра/Yara=3[P=5@P@0]"),
                                             Q("Селитра/Yara=4[S=1@S@0]")}));
  // Five copies: every component ticked on opening, matched or not.
  EXPECT_EQ(Cell(StuffsCol::Components, row), Q("5"));
  EXPECT_EQ(Cell(StuffsCol::Elements, row), Q("4"));  // groups N, K, P, S
  // The row's id survives the edit.
  EXPECT_EQ(Cell(StuffsCol::Id, row), Q("{ID-0}"));

  // Opening and applying again changes nothing at all.
  const QStringList first = ComponentsText(*s);
  editor.steps.push_back([](TStuffDlgRequest&, TGridModel&) { return true; });
  // The second pass starts from the rewritten components and yields the same text, so an edit
  // applied twice settles.
  ASSERT_EQ(d.EditSelectedStuff(editor), row);
  EXPECT_EQ(ComponentsText(*Stuff(row)), first);
}

TEST_F(StuffsFixture, EditKeepsTheSolutionsOrderAndDropsOnlyWhatIsUnticked) {
  // The solution lists the table's rows 1 and 0 in that order, then a
  // component the table does not have.
  const int row = AddStuffRow("Вега", "",
                              {Dosed(MakeRecord("Мочевина", "Agro", {MakeEntry("NH4", "N", "46", 0.7778)}), "2"),
                               Dosed(MakeRecord("Селитра", "Yara", {MakeEntry("N", "N", "15,5", 0, "Азот"),
                                                                    MakeEntry("NO3", "N", "14")}),
                                     "1,5"),
                               Dosed(MakeRecord("Бор", "Agro", {MakeEntry("B", "B", "17")}), "0,1")});
  d.nxtgrdStuffs.SetSelectedRow(row);
  const QStringList before = ComponentsText(*Stuff(row));
  // Left untouched, the edit keeps the solution's order, Мочевина before Селитра, though the table
  // lists Селитра first, and keeps Бор, which has no table row.
  editor.steps.push_back([](TStuffDlgRequest&, TGridModel&) { return true; });
  ASSERT_EQ(d.EditSelectedStuff(editor), row);
  EXPECT_EQ(ComponentsText(*Stuff(row)), before);

  // Unticking the component without a row drops it; a newly ticked row follows the kept ones.
  editor.steps.push_back([](TStuffDlgRequest&, TGridModel& g) {
    // Dialog row 4 is Бор, the first extra row after the table's four.
    g.SetCellBool(ComponentsCol::Use, 4, false);  // Бор
    g.SetCellBool(ComponentsCol::Use, 2, true);   // Калий
    g.SetCellFloat(ComponentsCol::Dose, 2, 0.5);
    // A new dose on the matched row 0 changes Селитра where it stands in the order.
    g.SetCellFloat(ComponentsCol::Dose, 0, 1.25);
    return true;
  });
  ASSERT_EQ(d.EditSelectedStuff(editor), row);
  QStringList names;
  for (const auto& c : Stuff(row)->SComponents) names << c->SName + u'=' + c->SValue;
  EXPECT_EQ(names, (QStringList{Q("Мочевина=2"), Q("Селитра=1,25"), Q("Калий=0,5")}));
}

TEST_F(StuffsFixture, EditRewritesNameTypeAndRefreshesTheShownComponents) {
  AddStuffRow("Другой", "", {});
  const int row = AddStuffRow("Вега", "", {Dosed(MakeRecord("Калий", "Yara"), "1")});
  d.nxtgrdStuffs.SetSelectedRow(row);
  // Selecting fills the component view, so the edit below can be seen to refresh it.
  d.StuffsSelectCell(row);
  ASSERT_EQ(d.nxtgrdViewComponents.RowCount(), 1);
  editor.steps.push_back([](TStuffDlgRequest& r, TGridModel& g) {
    r.Name = Q("Вега 2");
    r.Type = Q("Рост");
    // Dialog row 2 is Калий, the solution's only component; unticking it and ticking row 1 swaps
    // it for Мочевина at dose 3.
    g.SetCellBool(ComponentsCol::Use, 2, false);
    g.SetCellBool(ComponentsCol::Use, 1, true);
    g.SetCellFloat(ComponentsCol::Dose, 1, 3);
    return true;
  });
  ASSERT_EQ(d.EditSelectedStuff(editor), row);
  EXPECT_EQ(Cell(StuffsCol::Name, row), Q("Вега 2"));
  EXPECT_EQ(Cell(StuffsCol::Type, row), Q("Рост"));
  EXPECT_EQ(Cell(StuffsCol::Name, 0), Q("Другой"));
  ASSERT_EQ(d.nxtgrdViewComponents.RowCount(), 1);
  EXPECT_EQ(d.nxtgrdViewComponents.CellText(ViewComponentsCol::Name, 0), Q("Мочевина"));
  // The view row holds the new record's component object, not the table's.
  EXPECT_EQ(d.nxtgrdViewComponents.CellObject(ViewComponentsCol::Brand, 0), Stuff(row)->SComponents[0]);
}

TEST_F(StuffsFixture, CancelledOrFailedEditChangesNothing) {
  const int row = AddStuffRow("Вега", "", {Dosed(MakeRecord("Калий", "Yara"), "1,5")});
  const int bad = AddStuffRow("Старый", "", {Dosed(MakeRecord("Калий", "Yara"), "1.5")});
  const TZVStuffPtr old = Stuff(row), oldBad = Stuff(bad);

  d.nxtgrdStuffs.SetSelectedRow(row);
  // With no step queued the dialog is cancelled.
  EXPECT_EQ(d.EditSelectedStuff(editor), -1);  // cancelled
  EXPECT_EQ(editor.shown.size(), 1u);

  // a stored dose written with another separator stops the filling: no dialog
  d.nxtgrdStuffs.SetSelectedRow(bad);
  editor.steps.push_back([](TStuffDlgRequest&, TGridModel&) { return true; });
  // The conversion error escapes before the dialog is shown, so the queued step stays unused.
  EXPECT_THROW(d.EditSelectedStuff(editor), ENumberConvertError);
  EXPECT_EQ(editor.shown.size(), 1u);

  EXPECT_EQ(Stuff(row), old);
  EXPECT_EQ(Stuff(bad), oldBad);
  // The failed edit leaves the stored dose text as it was.
  EXPECT_EQ(oldBad->SComponents[0]->SValue, Q("1.5"));
  EXPECT_EQ(Cell(StuffsCol::Id, row), Q("{ID-0}"));
  EXPECT_EQ(Cell(StuffsCol::Id, bad), Q("{ID-1}"));
}

// ---------------------------------------------------------------- delete

TEST_F(StuffsFixture, DeleteAsksThenRemovesTheRowAndEmptiesTheLists) {
  AddStuffRow("Первый", "", {Dosed(MakeRecord("Калий", "Yara", {MakeEntry("K", "K", "50")}), "1")});
  AddStuffRow("Второй", "", {});

  d.nxtgrdStuffs.SetSelectedRow(-1);
  // Without a selection nothing is asked and false comes back.
  EXPECT_FALSE(d.DeleteSelectedStuff(prompter));
  EXPECT_TRUE(prompter.confirmations.isEmpty());

  d.nxtgrdStuffs.SetSelectedRow(0);
  d.StuffsSelectCell(0);
  d.nxtgrdViewComponents.SetSelectedRow(0);
  // Filling the element view here lets the test see that a delete empties it.
  d.ShowComponentElements(d.nxtgrdViewComponents, d.nxtgrdViewElements, 1, 0, false);
  ASSERT_EQ(d.nxtgrdViewElements.RowCount(), 1);

  // The first question is declined, the second accepted.
  prompter.confirmAnswers = {false, true};
  EXPECT_FALSE(d.DeleteSelectedStuff(prompter));
  EXPECT_EQ(d.nxtgrdStuffs.RowCount(), 2);
  // A declined delete leaves the rows and the component view.
  EXPECT_EQ(d.nxtgrdViewComponents.RowCount(), 1);

  EXPECT_TRUE(d.DeleteSelectedStuff(prompter));
  // Both calls asked the same question, so the decline reached the prompter.
  EXPECT_EQ(prompter.confirmations, QStringList({Q("Удалить выбранный раствор ?"), Q("Удалить выбранный раствор ?")}));
  ASSERT_EQ(d.nxtgrdStuffs.RowCount(), 1);
  EXPECT_EQ(Cell(StuffsCol::Name, 0), Q("Второй"));
  // The remaining row keeps its id.
  EXPECT_EQ(Cell(StuffsCol::Id, 0), Q("{ID-1}"));
  EXPECT_EQ(d.nxtgrdViewComponents.RowCount(), 0);
  EXPECT_EQ(d.nxtgrdViewElements.RowCount(), 0);
}

// ---------------------------------------------------------------- recopy

TEST_F(StuffsFixture, SyncRecopiesElementsByNameAndBrandWithoutCase) {
  // Recopy pairs each component with a table row by name and brand, Latin letters without case:
  // AGRO finds row 1, МОЧЕВИНА finds none, and yara finds row 0 before row 3.
  const int row = AddStuffRow(
      "Вега", "", {Dosed(MakeRecord("Мочевина", "AGRO", {MakeEntry("old", "old", "1", 0, "x")}), "2,5"),
                   // only Latin letters are compared without case
                   Dosed(MakeRecord("МОЧЕВИНА", "Agro", {MakeEntry("Zn", "Zn", "1")}), "1"),
                   Dosed(MakeRecord("Селитра", "yara"), "1")});  // first of the two table rows
  const QString countBefore = Cell(StuffsCol::Elements, row);
  const TZVStuffPtr s = Stuff(row);
  const TZVSoilComponentPtr untouched = s->SComponents[1];
  const TZVElementPtr untouchedElement = untouched->SElements[0];

  // Only the element lists of matched components are replaced; names, brands, doses and the
  // solution record stay.
  d.SyncStuffComponentsWithDatabase();

  EXPECT_EQ(Stuff(row), s);
  const TZVSoilComponentPtr& urea = s->SComponents[0];
  EXPECT_EQ(urea->SName, Q("Мочевина"));  // name, brand and dose stay
  EXPECT_EQ(urea->SBreeder, Q("AGRO"));
  EXPECT_EQ(urea->SValue, Q("2,5"));
  ASSERT_EQ(urea->SElements.size(), 1u);
  const TZVElementPtr& nh4 = urea->SElements[0];
  // These are fresh entry objects with the table's values; the old entry and its description "x"
  // are gone.
  EXPECT_NE(nh4, TableRecord(1)->SElements[0]);
  EXPECT_EQ(nh4->EName, Q("NH4"));
  EXPECT_EQ(nh4->EValue, Q("46"));
  EXPECT_EQ(nh4->EGroup, Q("N"));
  EXPECT_EQ(nh4->EFactor, Extended(0.7778));
  EXPECT_TRUE(nh4->EDesc.isEmpty());

  EXPECT_EQ(untouched->SElements.size(), 1u);
  // The unmatched component keeps its very entry object.
  EXPECT_EQ(untouched->SElements[0], untouchedElement);

  ASSERT_EQ(s->SComponents[2]->SElements.size(), 2u);  // row 0, not row 3
  EXPECT_EQ(s->SComponents[2]->SElements[1]->EName, Q("NO3"));
  EXPECT_TRUE(s->SComponents[2]->SElements[0]->EDesc.isEmpty());  // the table has "Азот"
  EXPECT_EQ(Cell(StuffsCol::Elements, row), countBefore);  // the cells are not rewritten
}

// ---------------------------------------------------------------- quick solution

TEST(FastStuffName, OnlyTheEmptyNameIsRefused) {
  const struct {
    const char* name;
    bool accepted;
  } cases[] = {{"", false}, {" ", true}, {"Вега", true}};
  for (const auto& c : cases) {
    TScriptedPrompter p;
    // A refusal reports exactly one error; a single blank passes.
    EXPECT_EQ(FastStuffNameAccepted(Q(c.name), p), c.accepted) << c.name;
    EXPECT_EQ(p.errors, c.accepted ? QStringList() : QStringList({Q("Не указано название раствора!")}));
  }
}

TEST_F(StuffsFixture, QuickSolutionWithoutTickedComponentsIsRefused) {
  // With no ticked rows an error is reported before any dialog opens.
  EXPECT_EQ(d.CreateStuffFromCheckedComponents(fast, prompter), -1);
  EXPECT_EQ(prompter.errors, QStringList({Q("Нет используемых компонентов!")}));
  EXPECT_TRUE(fast.shown.empty());
  EXPECT_EQ(d.nxtgrdStuffs.RowCount(), 0);
}

TEST_F(StuffsFixture, QuickSolutionSavesTheTickedRowsWithTheirDoses) {
  TGridModel& t = d.nxtgrdComponents;
  // rows 0 (N, NO3), 2 (hidden: K) and 1 (NH4) ticked, with doses 0, 1.5 and 2
  t.SetCellBool(ComponentsCol::Use, 0, true);
  t.SetCellBool(ComponentsCol::Use, 1, true);
  t.SetCellFloat(ComponentsCol::Dose, 1, 2);
  t.SetCellBool(ComponentsCol::Use, 2, true);
  t.SetCellFloat(ComponentsCol::Dose, 2, 1.5);
  t.SetCellFloat(ComponentsCol::Dose, 3, 9);  // not ticked

  // cancelled: nothing changes
  EXPECT_EQ(d.CreateStuffFromCheckedComponents(fast, prompter), -1);
  ASSERT_EQ(fast.shown.size(), 1u);
  EXPECT_EQ(fast.shown[0].Caption, Q("Новый раствор"));
  // The dialog gets the counts as text: three ticked rows and their four distinct symbols.
  EXPECT_EQ(fast.shown[0].ComponentsCount, Q("3"));
  EXPECT_EQ(fast.shown[0].ElementsCount, Q("4"));  // N, NO3, NH4, K
  EXPECT_TRUE(fast.shown[0].Name.isEmpty());
  EXPECT_TRUE(fast.shown[0].Type.isEmpty());
  EXPECT_EQ(d.nxtgrdStuffs.RowCount(), 0);

  // Each call takes the next answer: a blank name, then a name with a type.
  fast.answers = {{Q(" "), Q("")}, {Q("Вега"), Q("Рост")}};
  ASSERT_EQ(d.CreateStuffFromCheckedComponents(fast, prompter), 0);
  // The second solution is appended after the first.
  ASSERT_EQ(d.CreateStuffFromCheckedComponents(fast, prompter), 1);
  EXPECT_TRUE(prompter.errors.isEmpty());
  EXPECT_EQ(d.nxtgrdStuffs.SelectedRow(), -1);
  EXPECT_EQ(Cell(StuffsCol::Name, 0), Q(" "));  // a blank is a name here
  EXPECT_EQ(Cell(StuffsCol::Name, 1), Q("Вега"));
  EXPECT_EQ(Cell(StuffsCol::Type, 1), Q("Рост"));
  EXPECT_EQ(Cell(StuffsCol::Components, 0), Q("3"));
  EXPECT_EQ(Cell(StuffsCol::Elements, 0), Q("4"));  // symbols, not groups (2)
  EXPECT_TRUE(IsGuid(Cell(StuffsCol::Id, 0)));
  EXPECT_TRUE(IsGuid(Cell(StuffsCol::Id, 1)));
  EXPECT_NE(Cell(StuffsCol::Id, 0), Cell(StuffsCol::Id, 1));

  const TZVStuffPtr s = Stuff(0);
  EXPECT_EQ(s->SName, Q(" "));
  ASSERT_EQ(s->SComponents.size(), 3u);
  const char* names[] = {"Селитра", "Мочевина", "Калий"};
  // Row 0 had no dose set, so its copy's dose reads 0.
  const char* doses[] = {"0", "2", "1,5"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->SComponents[size_t(i)]->SName, Q(names[i]));
    EXPECT_EQ(s->SComponents[size_t(i)]->SValue, Q(doses[i]));
    EXPECT_NE(s->SComponents[size_t(i)], TableRecord(i));
  }
  // Entries are copied too, with their descriptions.
  EXPECT_NE(s->SComponents[0]->SElements[0], TableRecord(0)->SElements[0]);
  EXPECT_EQ(s->SComponents[0]->SElements[0]->EDesc, Q("Азот"));
  // the table's marks and doses stay
  EXPECT_TRUE(t.CellBool(ComponentsCol::Use, 2));
  EXPECT_EQ(t.CellFloat(ComponentsCol::Dose, 2), 1.5);
}

TEST_F(StuffsFixture, QuickSolutionCountsSymbolsOnce) {
  // N and NO3 (row 0) with K (row 2, hidden): three symbols
  d.nxtgrdComponents.SetCellBool(ComponentsCol::Use, 0, true);
  d.nxtgrdComponents.SetCellBool(ComponentsCol::Use, 2, true);
  fast.answers = {{Q("Вега"), Q("")}};
  ASSERT_EQ(d.CreateStuffFromCheckedComponents(fast, prompter), 0);
  EXPECT_EQ(fast.shown[0].ElementsCount, Q("3"));
  EXPECT_EQ(Cell(StuffsCol::Elements, 0), Q("3"));
  EXPECT_EQ(Cell(StuffsCol::Components, 0), Q("2"));
}

}  // namespace
