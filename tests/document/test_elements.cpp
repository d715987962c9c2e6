// Element table: add, edit and delete with their effect on every record, the
// base-element refusals, the handlers' follow-up steps, the look-up by symbol
// and the symbol resolver of a load's readers.
#include <gtest/gtest.h>

#include "elements_fixture.h"
#include "document/unt_elements.h"
#include "storage/unt_limits.h"
#include "storage/unt_xml_readers.h"
#include "support/document_state.h"

namespace {

TElementFields Fields(const char* symbol, const char* name, const char* group, double factor) {
  return TElementFields{Q(symbol), Q(name), Q(group), factor};
}

QStringList RowCells(const TGridModel& g, int row) {
  return {g.CellText(ElementsCol::Group, row), g.CellText(ElementsCol::Name, row), g.CellText(ElementsCol::Desc, row),
          g.CellText(ElementsCol::Factor, row)};
}

// Each case runs on a fresh fixture whose element table holds 4 rows. The duplicate check folds
// Latin case, so "no3" matches the existing NO3 and the table stays at 4 rows. Leading blanks are
// not trimmed, so " K2O" is a new symbol and gives 5 rows.
TEST(ElementAdd, DialogModeDuplicatesAndNewRow) {
  struct Case {
    const char* what;
    std::optional<TElementFields> answer;
    int rowsAfter;
    QString information;  // empty: none
  };
  // rowsAfter counts from the fixture's 4 rows: an accepted add gives 5, and a refusal or a cancel
  // leaves 4.
  const Case cases[] = {
      {"new symbol is appended", Fields("SO4", "Сульфат", "S", 0.33), 5, QString()},
      {"Latin case does not make a new symbol", Fields("no3", "", "N", 0), 4, Q("Элемент \"no3\" уже существует")},
      {"blanks make another symbol", Fields(" K2O", "", "K", 0), 5, QString()},
      {"cancel", std::nullopt, 4, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TElementsFixture f;
    // The editor hands out one queued answer per dialog call; std::nullopt stands for the user
    // cancelling.
    f.elementEditor.answers = {c.answer};
    f.d.AddNewElement(f.elementEditor, f.prompter);
    ASSERT_EQ(f.elementEditor.titles, QStringList{Q("Новый элемент")});
    EXPECT_EQ(f.elementEditor.okCaptions, QStringList{Q("Создать")});
    const TElementFields& shown = f.elementEditor.shown.at(0);
    // The new-element dialog always opens with empty text fields and a zero factor, whatever the
    // table holds.
    EXPECT_TRUE(shown.Symbol.isEmpty() && shown.Name.isEmpty() && shown.Group.isEmpty() && shown.Factor == 0);
    EXPECT_EQ(f.d.nxtgrdElements.RowCount(), c.rowsAfter);
    // An empty information string in the case means no message box may be shown at all.
    EXPECT_EQ(f.prompter.informations, c.information.isEmpty() ? QStringList() : QStringList{c.information});
  }

  // A separate fixture checks what an accepted add writes into the new last row and into the
  // element object behind it.
  TElementsFixture f;
  f.elementEditor.answers = {Fields("SO4", "Сульфат", "S", 0.33)};
  f.d.AddNewElement(f.elementEditor, f.prompter);
  const int row = f.d.nxtgrdElements.RowCount() - 1;
  // RowCells reads in the order Group, Name, Desc, Factor. The Name column shows the symbol and
  // Desc shows the name. The factor 0.33 is shown as "0,33", with a comma as the decimal
  // separator.
  EXPECT_EQ(RowCells(f.d.nxtgrdElements, row), (QStringList{Q("S"), Q("SO4"), Q("Сульфат"), Q("0,33")}));
  // The row's element object is held in the Group cell, which is where the document and the index
  // look it up.
  auto e = f.d.nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->EName, Q("SO4"));
  EXPECT_EQ(e->EGroup, Q("S"));
  EXPECT_DOUBLE_EQ(double(e->EFactor), 0.33);
}

// Latin-case folding does not reach Cyrillic letters. The fixture's 4 rows plus the added "Аб"
// give 5, and "аб" is accepted as a new symbol, giving 6. Then "Аб" exactly repeats an existing
// symbol and is refused, so the table stays at 6.
TEST(ElementAdd, CyrillicLettersCompareExactly) {
  TElementsFixture f;
  AddElementRow(f.d.nxtgrdElements, Q("Аб"), Q("Аб"));
  f.elementEditor.answers = {Fields("аб", "", "аб", 0), Fields("Аб", "", "Аб", 0)};
  f.d.AddNewElement(f.elementEditor, f.prompter);
  EXPECT_TRUE(f.prompter.informations.isEmpty());
  f.d.AddNewElement(f.elementEditor, f.prompter);
  EXPECT_EQ(f.prompter.informations, QStringList{Q("Элемент \"Аб\" уже существует")});
  EXPECT_EQ(f.d.nxtgrdElements.RowCount(), 6);
}

// The edit dialog is filled from the selected NO3 row. Changing only the Latin case of its own
// symbol is allowed. "k2o" collides with row 3's K2O under case folding: that rename is refused,
// the symbol stays NO3, and the selection moves to the row that holds the clash.
TEST(ElementEdit, CasesOnNO3) {
  struct Case {
    const char* what;
    std::optional<TElementFields> answer;
    QString information;
    QString symbolAfter;  // of the edited element
    int selectedAfter;    // row
  };
  // Rows: 0 N, 1 NO3, 2 K, 3 K2O.
  const Case cases[] = {
      {"new symbol", Fields("NO3-N", "Нитратный азот", "N", 0.5), QString(), Q("NO3-N"), 1},
      {"same symbol, new name", Fields("NO3", "Нитраты", "N", 0.23), QString(), Q("NO3"), 1},
      {"case of Latin letters only", Fields("no3", "", "N", 0.23), QString(), Q("no3"), 1},
      {"symbol of another row", Fields("k2o", "", "K", 0), Q("Элемент \"k2o\" уже существует"), Q("NO3"), 3},
      {"cancel", std::nullopt, QString(), Q("NO3"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TElementsFixture f;
    // The cases table describes the fixture's rows: 0 N, 1 NO3, 2 K, 3 K2O. NO3 is therefore row
    // 1.
    f.SelectElement(Q("NO3"));
    f.elementEditor.answers = {c.answer};
    f.d.EditSelectedElement(f.elementEditor, f.prompter);
    ASSERT_EQ(f.elementEditor.titles, QStringList{Q("Изменить элемент")});
    EXPECT_EQ(f.elementEditor.okCaptions, QStringList{Q("Применить")});
    const TElementFields& shown = f.elementEditor.shown.at(0);
    EXPECT_EQ(shown.Symbol, Q("NO3"));
    EXPECT_EQ(shown.Name, Q("Нитрат"));
    EXPECT_EQ(shown.Group, Q("N"));
    EXPECT_DOUBLE_EQ(shown.Factor, 0.23);
    EXPECT_EQ(f.prompter.informations, c.information.isEmpty() ? QStringList() : QStringList{c.information});
    // f.NO3 is the element object held by the table, so an edit changes it in place rather than
    // replacing it.
    EXPECT_EQ(f.NO3->EName, c.symbolAfter);
    EXPECT_EQ(f.d.nxtgrdElements.CellText(ElementsCol::Name, 1), c.symbolAfter);
    EXPECT_EQ(f.d.nxtgrdElements.SelectedRow(), c.selectedAfter);
    // The edit must carry into every record that holds the element, found under the new symbol.
    for (const auto& [what, rec] : f.Holders()) {
      SCOPED_TRACE(what);
      // The water record holds 4 entries and every other holder holds 2. An edit must neither add
      // nor remove entries.
      EXPECT_EQ(rec->SElements.size(), what == std::string("water") ? 4u : 2u);
      EXPECT_TRUE(rec->GetElementByName(c.symbolAfter)->EName == c.symbolAfter);
    }
  }
}

// The new symbol, group and factor go into every record's entry for NO3. Each record keeps its own
// amount, and its entry stays an object separate from the table's element.
TEST(ElementEdit, RenameCarriesIntoEveryCopyAndKeepsAmounts) {
  TElementsFixture f;
  // A second entry with the old symbol: only the first one changes.
  f.system->SElements.push_back(MakeEntry(Q("no3"), Q("N"), Q("5")));
  f.SelectElement(Q("NO3"));
  f.elementEditor.answers = {Fields("NO3-N", "Нитратный азот", "NN", 0.5)};
  f.d.EditSelectedElement(f.elementEditor, f.prompter);

  EXPECT_EQ(RowCells(f.d.nxtgrdElements, 1), (QStringList{Q("NN"), Q("NO3-N"), Q("Нитратный азот"), Q("0,5")}));
  EXPECT_EQ(f.NO3->EDesc, Q("Нитратный азот"));
  // The expected amounts follow the order in which Holders() yields the records.
  const QString amount[] = {Q("13"), Q("40"), Q("100"), Q("13")};
  int k = 0;
  for (const auto& [what, rec] : f.Holders()) {
    SCOPED_TRACE(what);
    const TZVElementPtr e = rec->GetElementByName(Q("NO3-N"));
    ASSERT_EQ(e->EName, Q("NO3-N"));
    EXPECT_EQ(e->EGroup, Q("NN"));
    EXPECT_DOUBLE_EQ(double(e->EFactor), 0.5);
    EXPECT_EQ(e->EValue, amount[k++]);  // amounts stay
    // The dialog's name goes to the table's element only; the records' entries keep their own
    // EDesc.
    EXPECT_NE(e->EDesc, Q("Нитратный азот"));  // the copies keep their own name
    EXPECT_NE(e.get(), f.NO3.get());
  }
  // The system keeps its entry order, and its second entry "no3" is left untouched by the rename.
  EXPECT_EQ(Entries(*f.system), (QStringList{Q("NO3-N=100"), Q("K2O=20"), Q("no3=5")}));
}

// N and K are base elements: an edit or delete of one shows an information box, and no dialog or
// confirmation comes before it. With no selected row, the command does nothing and shows no
// message.
TEST(ElementEditDelete, BaseElementsAndNoSelectionAreRefused) {
  struct Case {
    const char* what;
    const char* select;  // nullptr: no selected row
    bool edit;
    QString information;
  };
  const Case cases[] = {
      {"edit N", "N", true, Q("Данный элемент является базовым, его нельзя редактировать!")},
      {"edit K", "K", true, Q("Данный элемент является базовым, его нельзя редактировать!")},
      {"delete K", "K", false, Q("Данный элемент является базовым, его нельзя удалять!")},
      {"edit without selection", nullptr, true, QString()},
      {"delete without selection", nullptr, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TElementsFixture f;
    if (c.select) f.SelectElement(Q(c.select));
    // An answer is queued anyway, so that a dialog shown by mistake would visibly change the
    // table.
    f.elementEditor.answers = {Fields("X", "", "X", 0)};
    if (c.edit)
      f.d.EditSelectedElement(f.elementEditor, f.prompter);
    else
      f.d.DeleteSelectedElement(f.prompter);
    EXPECT_TRUE(f.elementEditor.titles.isEmpty()) << "the dialog is not shown";
    EXPECT_TRUE(f.prompter.confirmations.isEmpty()) << "nothing is asked";
    EXPECT_EQ(f.prompter.informations, c.information.isEmpty() ? QStringList() : QStringList{c.information});
    EXPECT_EQ(f.d.nxtgrdElements.RowCount(), 4);
    EXPECT_EQ(f.K->EName, Q("K"));
    EXPECT_EQ(f.N->EName, Q("N"));
  }

  // A lower-case base symbol is a base element too.
  TElementsFixture f;
  // A lower-case "fe" row is added here so the base check can be seen to fold case on delete as
  // well.
  AddElementRow(f.d.nxtgrdElements, Q("fe"), Q("fe"));
  f.SelectElement(Q("fe"));
  f.d.DeleteSelectedElement(f.prompter);
  EXPECT_EQ(f.prompter.informations, QStringList{Q("Данный элемент является базовым, его нельзя удалять!")});
}

// Runs once with the deletion confirmed and once with it cancelled. A confirmed delete removes the
// row, and on every record the look-up of K2O then returns the null element. A cancelled delete
// leaves the rows and the entries as they were.
TEST(ElementDelete, RemovesEveryEntryFromEveryRecord) {
  for (const bool confirmed : {true, false}) {
    SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
    TElementsFixture f;
    // The water record gains a lower-case "k2o" entry; when the deletion is confirmed its look-up
    // must still return the null element.
    f.water->SElements.push_back(MakeEntry(Q("k2o"), Q("K"), Q("1")));  // matched without Latin case
    f.SelectElement(Q("K2O"));
    f.prompter.confirmAnswers = {confirmed};
    f.d.DeleteSelectedElement(f.prompter);
    EXPECT_EQ(f.prompter.confirmations, QStringList{Q("Удалить выбранный элемент ?")});
    EXPECT_EQ(f.d.nxtgrdElements.RowCount(), confirmed ? 3 : 4);
    EXPECT_EQ(f.ElementRow(Q("K2O")) < 0, confirmed);
    for (const auto& [what, rec] : f.Holders()) {
      SCOPED_TRACE(what);
      EXPECT_EQ(rec->GetElementByName(Q("K2O"))->EName == kNullElementName, confirmed);
      // Other elements' entries must survive the delete in every case.
      EXPECT_EQ(rec->GetElementByName(Q("NO3"))->EName, Q("NO3"));
    }
  }
}

// The command wrappers log save, rebuild and the two list refreshes after the inner step. They do
// so whether that step added, was cancelled, was refused or changed nothing.
TEST(ElementCommands, FollowUpStepsRunWhateverTheOutcome) {
  struct Case {
    const char* what;
    std::function<void(TElementsFixture&)> run;
    QStringList calls;
  };
  const QStringList addOrder = {Q("save"), Q("rebuild"), Q("stuff:1"), Q("components:1")};
  const QStringList editOrder = addOrder;  // the overdose rebuild sits between save and rebuild
  const Case cases[] = {
      {"add", [](TElementsFixture& f) {
         f.elementEditor.answers = {Fields("Se", "Селен", "Se", 0)};
         f.d.AddElementCommand(f.elementEditor, f.prompter);
       }, addOrder},
      {"add cancelled", [](TElementsFixture& f) { f.d.AddElementCommand(f.elementEditor, f.prompter); }, addOrder},
      {"edit refused (base)", [](TElementsFixture& f) {
         f.SelectElement(Q("N"));
         f.d.EditElementCommand(f.elementEditor, f.prompter);
       }, editOrder},
      {"edit without selection", [](TElementsFixture& f) { f.d.EditElementCommand(f.elementEditor, f.prompter); },
       editOrder},
      {"delete not confirmed", [](TElementsFixture& f) {
         f.SelectElement(Q("K2O"));
         f.prompter.confirmAnswers = {false};
         f.d.DeleteElementCommand(f.prompter);
       }, editOrder},
      {"save fails: the steps still run, then the failure is reported", [](TElementsFixture& f) {
         f.d.saveFailures = 1;
         f.SelectElement(Q("K2O"));
         EXPECT_FALSE(RunGuarded(f.prompter, [&f] { f.d.DeleteElementCommand(f.prompter); }));
         EXPECT_EQ(f.prompter.errors.size(), 1);
         EXPECT_EQ(f.ElementRow(Q("K2O")), -1);
       }, editOrder},
      {"no database file, none chosen: no save", [](TElementsFixture& f) {
         // With DatabaseFile empty and no file chosen, the save entry is left out of the log and
         // the other three steps still run.
         f.d.DatabaseFile.clear();
         f.d.DeleteElementCommand(f.prompter);
       }, QStringList{Q("rebuild"), Q("stuff:1"), Q("components:1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TElementsFixture f;
    c.run(f);
    EXPECT_EQ(f.d.calls, c.calls);
  }
}

// Each check is made against ReadLimits, which the test sets to the fixture's 4 symbols. A
// cancelled add changes nothing, passes, and runs the usual steps. Adding Se would make 5 symbols,
// so the command throws ECommandError, logs no step, and leaves the document state byte-for-byte
// as it was.
TEST(ElementCommands, AChangePastTheLimitsIsRefusedAndNothingElseIs) {
  // The fixture holds 4 element symbols; the limit leaves no room for one
  // more. A command that changes nothing is not held to the limits.
  TElementsFixture f;
  f.d.ReadLimits.Elements = 4;
  f.d.AddElementCommand(f.elementEditor, f.prompter);  // cancelled
  EXPECT_EQ(f.d.calls, (QStringList{Q("save"), Q("rebuild"), Q("stuff:1"), Q("components:1")}));
  f.d.calls.clear();
  // A snapshot taken before the refused command, to show that the refusal leaves nothing behind.
  const std::string before = DumpDocumentState(f.d);
  f.elementEditor.answers = {Fields("Se", "Селен", "Se", 0)};
  try {
    f.d.AddElementCommand(f.elementEditor, f.prompter);
    ADD_FAILURE() << "added past the limit";
  } catch (const ECommandError& e) {
    EXPECT_EQ(e.text(), Q("Изменение элементов не выполнено: программа не смогла бы открыть базу данных с ним.\n"
                          "Таблица \"Элементы\" (elements.xml): Превышен предел программы: символов элементов больше "
                          "4.\n\nЭлементы и база данных остались как были."));
  }
  EXPECT_TRUE(f.d.calls.isEmpty());  // no save, no rebuild
  EXPECT_EQ(DumpDocumentState(f.d), before);
  // With the limit at 5, the same add succeeds and Se lands as row 4, the fifth row.
  f.d.ReadLimits.Elements = 5;
  f.elementEditor.answers = {Fields("Se", "Селен", "Se", 0)};
  f.d.AddElementCommand(f.elementEditor, f.prompter);
  EXPECT_EQ(f.ElementRow(Q("Se")), 4);
}

// The solutions tab lists the selected solution's components and the
// elements of the one selected: a kept delete takes the symbol out of them, a
// refused one leaves them as they were.
TEST(ElementCommands, TheSolutionsListsFollowAKeptDeleteOnly) {
  // The solutions tab first shows stuff 0, then its first component and that component's 2 element
  // rows. In the refused run the limit is 2: a delete would leave 3 symbols, still past it, so the
  // command throws and the state snapshot must match.
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "kept");
    TElementsFixture f;
    f.d.nxtgrdStuffs.SetSelectedRow(0);
    f.d.ShowSelectedStuffComponents(0);
    f.d.nxtgrdViewComponents.SetSelectedRow(0);
    f.d.ShowComponentElements(f.d.nxtgrdViewComponents, f.d.nxtgrdViewElements, ViewComponentsCol::Brand, 0, false);
    ASSERT_EQ(f.d.nxtgrdViewElements.RowCount(), 2);
    const std::string before = DumpDocumentState(f.d);
    // Four symbols now: three after the delete are still past a limit of two.
    if (refused) f.d.ReadLimits.Elements = 2;
    f.SelectElement(Q("K2O"));
    bool threw = false;
    try {
      f.d.DeleteElementCommand(f.prompter);
    } catch (const ECommandError&) {
      threw = true;
    }
    EXPECT_EQ(threw, refused);
    if (refused) {
      EXPECT_EQ(DumpDocumentState(f.d), before);
    } else {
      // After a kept delete, the element count shown for the stuff and for its component drops to
      // "1".
      EXPECT_EQ(f.d.nxtgrdStuffs.CellText(StuffsCol::Elements, 0), Q("1"));
      EXPECT_EQ(f.d.nxtgrdViewComponents.CellText(ViewComponentsCol::Elements, 0), Q("1"));
      for (int r = 0; r < f.d.nxtgrdViewElements.RowCount(); ++r)
        EXPECT_NE(f.d.nxtgrdViewElements.CellText(ElementListCol::Element, r), Q("K2O"));
    }
  }
}

// An element whose group is new adds a group column, Se after N and K, to the water grid and to
// the systems grid. Both combos still point to the same record objects afterwards. The overdose
// inspector gains item 3, captioned "symbol - name", with its number at 0.
TEST(ElementCommands, NewGroupHeadReachesWatersSystemsAndOverdose) {
  TElementsFixture f;
  f.d.cbWater1.SetSelectedIndex(1);
  f.d.cbb1.SetSelectedIndex(0);
  f.elementEditor.answers = {Fields("Se", "Селен", "Se", 0)};
  f.d.AddElementCommand(f.elementEditor, f.prompter);
  EXPECT_EQ(ColumnCaptions(f.d.NextGridWater, WaterCol::FirstGroup), (QStringList{Q("N"), Q("K"), Q("Se")}));
  EXPECT_EQ(ColumnCaptions(f.d.nxtgrdSystems2, Systems2Col::FirstGroup), (QStringList{Q("N"), Q("K"), Q("Se")}));
  EXPECT_EQ(f.d.NextGridWater.RowCount(), 1);
  EXPECT_EQ(f.d.nxtgrdSystems2.RowCount(), 1);
  EXPECT_EQ(f.d.cbWater1.SelectedData().get(), f.water.get());
  EXPECT_EQ(f.d.cbb1.SelectedData().get(), f.system.get());
  const TInspectorModel& o = f.d.nxtnspctrOverdoseElements;
  ASSERT_EQ(o.Count(), 4);
  EXPECT_EQ(o.Item(3).Caption, Q("Se - Селен"));
  EXPECT_EQ(o.Number(3), 0);
}

// The document look-up compares symbols exactly. An unknown symbol is appended as the last row
// with an empty name, factor 0 and a group derived from the symbol. The cases show "no3" giving
// "no", "SO4" giving "S" and "Se" giving "Se". Adding logs a single rebuild, and a look-up never
// saves.
TEST(ElementLookUp, UnknownSymbolIsAddedLastWithDerivedGroup) {
  struct Case {
    const char* symbol;
    bool added;
    const char* group;
  };
  const Case cases[] = {
      {"NO3", false, "N"},   // exact match
      {"no3", true, "no"},   // the look-up is case-sensitive, unlike the add check
      {"SO4", true, "S"},
      {"Se", true, "Se"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    TElementsFixture f;
    const TZVElementPtr e = f.d.GetElementByName(Q(c.symbol));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->EName, Q(c.symbol));
    EXPECT_EQ(e->EGroup, Q(c.group));
    EXPECT_EQ(f.d.nxtgrdElements.RowCount(), c.added ? 5 : 4);
    const int last = f.d.nxtgrdElements.RowCount() - 1;
    if (c.added) {
      // The appended row's Group cell holds the very object the look-up returned.
      EXPECT_EQ(f.d.nxtgrdElements.CellObject(ElementsCol::Group, last).get(), e.get());
      EXPECT_EQ(RowCells(f.d.nxtgrdElements, last), (QStringList{Q(c.group), Q(c.symbol), QString(), Q("0")}));
      EXPECT_EQ(double(e->EFactor), 0);
      EXPECT_TRUE(e->EDesc.isEmpty());
      EXPECT_EQ(f.d.calls, QStringList{Q("rebuild")});
    } else {
      EXPECT_EQ(e.get(), f.NO3.get());
      EXPECT_TRUE(f.d.calls.isEmpty());
    }
    EXPECT_FALSE(f.d.calls.contains(Q("save"))) << "the look-up does not save";
  }
}

// TElementIndex reads the grid as it stands at each Find. Editing the Name cell changes the symbol
// it matches. Among duplicate symbols, the first row in the current row order wins. Rows without
// an element object are skipped, and deleted rows are no longer found.
TEST(ElementLookUp, TheIndexFollowsEveryChangeOfTheTable) {
  TGridModel elements;
  SetupElementsGrid(elements);
  const TZVElementPtr N = AddElementRow(elements, Q("N"), Q("N"));
  const TZVElementPtr K = AddElementRow(elements, Q("K"), Q("K"));
  TElementIndex index(elements);
  EXPECT_EQ(index.Find(Q("K")), K);
  EXPECT_EQ(index.Find(Q("k")), nullptr);  // exact symbols

  elements.SetCellText(ElementsCol::Name, 1, Q("K2"));  // the symbol cell is what counts
  EXPECT_EQ(index.Find(Q("K")), nullptr);
  EXPECT_EQ(index.Find(Q("K2")), K);
  // Of two rows with one symbol the first counts, after a sort as well; a
  // row without an element is passed over.
  const TZVElementPtr K2 = AddElementRow(elements, Q("K2"), Q("K"), Q("Ж"));
  EXPECT_EQ(index.Find(Q("K2")), K);
  elements.SortByColumn(ElementsCol::Desc, false);
  EXPECT_EQ(index.Find(Q("K2")), K2);
  // Clearing row 0's element object makes the index pass over that row and fall back to K.
  elements.SetCellObject(ElementsCol::Group, 0, nullptr);
  EXPECT_EQ(index.Find(Q("K2")), K);
  elements.DeleteRow(elements.FindRowByObject(ElementsCol::Group, N.get()));
  EXPECT_EQ(index.Find(Q("N")), nullptr);

  // What it adds it finds, and so does the document's own look-up.
  bool added = false;
  // FindOrAdd sets *added to true only when it appends a row. A second call for the same symbol
  // returns the same object and sets it to false.
  const TZVElementPtr Se = index.FindOrAdd(Q("Se"), &added);
  EXPECT_TRUE(added);
  EXPECT_EQ(index.FindOrAdd(Q("Se"), &added), Se);
  EXPECT_FALSE(added);
  EXPECT_EQ(elements.CellText(ElementsCol::Name, elements.RowCount() - 1), Q("Se"));
}

// GetElementByName never refuses, so it can push the table one symbol past kMaxElements. That
// limit is enforced by CheckSavable, which throws ELimitExceeded naming the elements table.
TEST(ElementLookUp, TheLimitOfSymbolsIsHeldByTheReaderOfWhatASaveWrites) {
  // The readers count the symbols a file adds before the look-ups run; the
  // look-up adds what it is asked for, and a database past the limit is
  // one that its reader, and so the save, refuses.
  TElementsFixture f;
  // Fills the table from its current row count up to kMaxElements rows, adding symbols E4, E5 and
  // so on.
  for (int i = f.d.nxtgrdElements.RowCount(); i < kMaxElements; ++i) f.d.GetElementByName(Q("E%1").arg(i));
  EXPECT_EQ(f.d.nxtgrdElements.RowCount(), kMaxElements);
  EXPECT_NO_THROW(f.d.CheckSavable());
  // The look-up still adds a symbol past the limit and returns a non-null element.
  EXPECT_TRUE(f.d.GetElementByName(Q("one more")));
  EXPECT_EQ(f.d.nxtgrdElements.RowCount(), kMaxElements + 1);
  EXPECT_EQ(f.d.GetElementByName(Q("NO3")), f.NO3);  // known symbols are still found
  try {
    f.d.CheckSavable();
    ADD_FAILURE() << "past the limit";
  } catch (const ELimitExceeded& e) {
    EXPECT_EQ(e.text(), Q("Таблица \"Элементы\" (elements.xml): ") + LimitText(Q("символов элементов"), kMaxElements));
  }
}

TEST(ElementLookUp, UnsavedWaterEditSurvivesAndTheNewColumnAppears) {
  TElementsFixture f;
  f.d.NextGridWater.SetSelectedRow(0);
  // The scripted editor sets K to 7. The water row then holds an edited copy, a different object
  // from f.water, and that copy is not yet saved.
  f.recordEditor.steps = {TScriptedRecordEditor::Enter(Q("Водопровод"), {{Q("K"), Q("7")}})};
  f.d.EditSelectedWater(f.recordEditor);
  const auto edited = f.d.NextGridWater.CellObjectAs<TZVSoilComponent>(WaterCol::Name, 0);
  ASSERT_NE(edited.get(), f.water.get());
  // The edit logs its own calls, so the log is cleared to leave only what the look-ups cause.
  f.d.calls.clear();  // the edit's own comparisons

  {
    // As inside a reader or an import: two new symbols, one rebuild at the end.
    TDocument::TDeferRebuild defer(f.d);
    f.d.GetElementByName(Q("Se"));
    f.d.GetElementByName(Q("Zn"));
    EXPECT_TRUE(f.d.calls.isEmpty());
    EXPECT_EQ(ColumnCaptions(f.d.NextGridWater, WaterCol::FirstGroup), (QStringList{Q("N"), Q("K")}));
  }
  EXPECT_EQ(f.d.calls, QStringList{Q("rebuild")});
  ASSERT_EQ(f.d.NextGridWater.RowCount(), 1);
  // The rebuild keeps the unsaved edited copy in the water row instead of reloading f.water.
  EXPECT_EQ(f.d.NextGridWater.CellObject(WaterCol::Name, 0).get(), edited.get());
  EXPECT_EQ(ColumnCaptions(f.d.NextGridWater, WaterCol::FirstGroup),
            (QStringList{Q("N"), Q("K"), Q("Se"), Q("Zn")}));
  // K keeps the edited 7, and the new Se column starts at 0.
  EXPECT_EQ(f.d.NextGridWater.CellFloat(WaterCol::FirstGroup + 1, 0), 7);  // K as edited
  EXPECT_EQ(f.d.NextGridWater.CellFloat(WaterCol::FirstGroup + 2, 0), 0);  // Se
  EXPECT_EQ(ColumnCaptions(f.d.nxtgrdSystems2, Systems2Col::FirstGroup),
            (QStringList{Q("N"), Q("K"), Q("Se"), Q("Zn")}));
  EXPECT_EQ(f.d.nxtgrdSystems2.RowCount(), 1);
}

// IsElementsInspectorGroupExists skips item 0, the heading, even when that item carries an entry.
// It matches the entry's group exactly and ignores its symbol: K is found, while "k" and "K2O" are
// not.
TEST(ElementInspectorGroup, FirstItemIsNeverLookedAt) {
  TInspectorModel items;
  const int head = items.AddHeading(Q("Элементы"));
  items.SetObject(head, MakeEntry(Q("N"), Q("N")));
  EXPECT_FALSE(IsElementsInspectorGroupExists(items, Q("N")));
  const int k = items.AddSpin(Q("K"), 0, 0, 10, 1, head);
  items.SetObject(k, MakeEntry(Q("K2O"), Q("K")));
  EXPECT_TRUE(IsElementsInspectorGroupExists(items, Q("K")));
  EXPECT_FALSE(IsElementsInspectorGroupExists(items, Q("k")));  // exact
  EXPECT_FALSE(IsElementsInspectorGroupExists(items, Q("K2O")));
}

// ---------------------------------------------------------------- the readers' symbol resolver

// A load's tables, read with the resolver a load gives its readers.
struct ReaderTables {
  // Sets up the four empty grids that a load fills, each with its own columns.
  ReaderTables() {
    SetupElementsGrid(elements);
    SetupComponentsGrid(components);
    SetupWaterGrid(waters);
    SetupStuffsGrid(stuffs);
  }
  TGridModel elements, components, waters, stuffs;
  // Each call builds a fresh CachedElementLookup over the same elements grid. A symbol added by
  // one reader is therefore found by the next: Zz9 is read three times below yet added only once.
  TElementLookup Lookup() { return CachedElementLookup(elements); }
};

QByteArray B(const char* s) { return QByteArray(s); }

TEST(XmlReaders, EntriesTakeGroupAndFactorFromTheElementTable) {
  ReaderTables t;
  // P2O5 is given group P and factor 0.4364. The derived group of the unknown symbol Zz9 is "Zz".
  AddElementRow(t.elements, "P2O5", "P", "", 0.4364L);
  const QByteArray entries = B("<Element Name=\"P2O5\" Value=\"20\"/><Element Name=\"Zz9\" Value=\"1\"/>");
  LoadComponentsFromXml(B("<C><Component Name=\"a\">") + entries + B("</Component></C>"), t.components, t.Lookup());
  LoadWatersFromXml(B("<W><Water Name=\"w\">") + entries + B("</Water></W>"), t.waters, t.Lookup());
  LoadStuffsFromXml(B("<S><Stuff Name=\"s\"><Component Name=\"a\" Value=\"2\">") + entries +
                        B("</Component></Stuff></S>"),
                    t.stuffs, t.Lookup());

  // The unknown symbol was added once, with its derived group and factor 0.
  ASSERT_EQ(t.elements.RowCount(), 2);
  const auto added = t.elements.CellObjectAs<TZVElement>(ElementsCol::Group, 1);
  EXPECT_EQ(added->EName, Q("Zz9"));
  EXPECT_EQ(added->EGroup, Q("Zz"));
  EXPECT_EQ(added->EFactor, 0);

  const auto comp = t.components.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, 0);
  const auto water = t.waters.CellObjectAs<TZVSoilComponent>(WaterCol::Name, 0);
  // A stuff holds copies of components, and this is the copy read inside the first stuff.
  const auto copy = t.stuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, 0)->SComponents.at(0);
  for (const auto& rec : {comp, water, copy}) {
    ASSERT_EQ(rec->SElements.size(), 2u);
    EXPECT_EQ(rec->SElements[0]->EGroup, Q("P"));
    EXPECT_EQ(rec->SElements[0]->EValue, Q("20"));
    EXPECT_EQ(rec->SElements[1]->EGroup, Q("Zz"));
    // Entries are objects of their own, not the element table's.
    EXPECT_NE(rec->SElements[0].get(), t.elements.CellObjectAs<TZVElement>(ElementsCol::Group, 0).get());
  }
  // Component entries and the stuff's copy take the factor from the element table.
  EXPECT_EQ(comp->SElements[0]->EFactor, 0.4364L);
  EXPECT_EQ(copy->SElements[0]->EFactor, 0.4364L);
  // Water entries get factor 0 even for a known symbol.
  EXPECT_EQ(water->SElements[0]->EFactor, 0);  // waters keep no factor
  EXPECT_EQ(copy->SValue, Q("2"));
}

}  // namespace
