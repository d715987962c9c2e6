// The component table: the dialog's checks, add, edit and delete with their
// effect on the solutions, the element lists, the name search, the star, the
// colours and the reset.
#include <gtest/gtest.h>

#include <functional>

#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "document/document.h"
#include "grid/table_columns.h"
#include "document/unt_brandfilter_table.h"
#include "document/unt_components.h"

namespace {

// The component dialog, scripted: `answer` plays the user; by default it
// keeps the texts it was given and presses OK. The dialog's own check runs
// as it would on OK; a failed check counts as the user giving up.
class TScriptedEditor : public IComponentEditor {
 public:
  // The spin items the document fills before Execute and reads back afterwards.
  TInspectorModel items;
  // Collects the errors of the dialog's own check, apart from the prompter the document is given,
  // so tests can tell which side reported what.
  TScriptedPrompter dialogMessages;
  // Plays the user: it may change the name, the brand and the items, and returning false cancels
  // before the check runs.
  std::function<bool(TScriptedEditor&, QString& name, QString& brand)> answer;
  // Each request the document passed in, in call order, so tests can check captions, names and
  // brand lists.
  std::vector<TComponentDlgRequest> requests;

  TInspectorModel& Items() override { return items; }
  // The request's name and brand are copied out first, so an answer that changes nothing keeps
  // them as an edit would. Any check result other than Ok returns false, which the document treats
  // as a cancel.
  bool Execute(const TComponentDlgRequest& request, QString& name, QString& brand) override {
    requests.push_back(request);
    name = request.Name;
    brand = request.Brand;
    if (answer && !answer(*this, name, brand)) return false;
    return CheckComponentDialog(name, items, dialogMessages) == TComponentDlgCheck::Ok;
  }

  // The spin item of an element symbol.
  int ItemOf(const char* symbol) const {
    for (int i = 0; i < items.Count(); ++i) {
      // Items whose Object is not an element, such as the header item, are skipped; an unknown
      // symbol gives -1.
      const auto e = std::dynamic_pointer_cast<TZVElement>(items.Item(i).Object);
      if (e && e->EName == Q(symbol)) return i;
    }
    return -1;
  }
  void Set(const char* symbol, const char* text) { items.SetValueText(ItemOf(symbol), Q(text)); }

  // The user types this name, brand and these values, then presses OK.
  void Type(const char* name, const char* brand, std::vector<std::pair<const char*, const char*>> values) {
    // Captures by value because the lambda is called later, from Execute; the symbols are string
    // literals, so the pointers stay valid.
    answer = [name, brand, values](TScriptedEditor& ed, QString& n, QString& b) {
      n = Q(name);
      b = Q(brand);
      for (const auto& [symbol, text] : values) ed.Set(symbol, text);
      return true;
    };
  }
};

// A component row with the cells the program writes.
int AddRow(TGridModel& g, const TZVSoilComponentPtr& c) {
  // AddRecordRow puts the record and the favourite cell, and WriteComponentRow adds the brand, the
  // name and the element count the program shows.
  const int r = AddRecordRow(g, c, ComponentsCol::Favourite);
  WriteComponentRow(g, r, c);
  return r;
}

// Writes the name and the component count the way the document shows them, the count being the
// size of SComponents.
int AddStuff(TDocument& d, const char* name, AZVSoilComponent copies) {
  const TZVStuffPtr s = MakeStuff(Q(name), {}, std::move(copies));
  const int r = AddRecordRow(d.nxtgrdStuffs, s);
  d.nxtgrdStuffs.SetCellText(StuffsCol::Name, r, s->SName);
  d.nxtgrdStuffs.SetCellText(StuffsCol::Components, r, QString::number(s->SComponents.size()));
  return r;
}

// A solution's copy of a component holding K.
TZVSoilComponentPtr Copy(const char* name, const char* brand, const char* dose) {
  // The dose goes into SValue, which a rename must keep.
  return MakeRecord(name, brand, {MakeEntry("K", "K", "10")}, dose);
}

// The element table has six rows: N, NO3 and NH4 under group N, P, and K and K2O under group K.
// Some carry a factor, so the inspector built from it has a header and six spin items.
struct Fixture {
  TDocument d;
  TScriptedEditor editor;
  TScriptedPrompter prompter;
  Fixture() {
    AddElementRow(d.nxtgrdElements, "N", "N", "Азот", 0);
    AddElementRow(d.nxtgrdElements, "NO3", "N", "Нитрат", 0.2259);
    AddElementRow(d.nxtgrdElements, "NH4", "N", "Аммоний", 0.7778);
    AddElementRow(d.nxtgrdElements, "P", "P", "Фосфор", 0);
    AddElementRow(d.nxtgrdElements, "K", "K", "Калий", 0);
    AddElementRow(d.nxtgrdElements, "K2O", "K", "Оксид калия", 0.8301);
  }
  TGridModel& grid() { return d.nxtgrdComponents; }
  TZVSoilComponentPtr Record(int row) { return grid().CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row); }
};

// ---------------------------------------------------------------- the dialog

TEST(ComponentDialog, Checks) {
  // N's spin is item 1, after the header. The name is checked before the elements, so a blank name
  // with no values reports only the name. A name with leading spaces still passes.
  TDocument d;
  AddElementRow(d.nxtgrdElements, "N", "N", "Азот", 0);
  AddElementRow(d.nxtgrdElements, "K", "K", "Калий", 0);
  const struct {
    const char* name;
    const char* nValue;
    TComponentDlgCheck result;
    const char* message;
  } cases[] = {
      {"", "5", TComponentDlgCheck::NoName, "Не указано название компонента!"},
      {"   \t", "5", TComponentDlgCheck::NoName, "Не указано название компонента!"},
      {"Нитрат", "0", TComponentDlgCheck::NoElements, "Не установлено ни одного элемента!"},
      {"", "0", TComponentDlgCheck::NoName, "Не указано название компонента!"},
      {"Нитрат", "0,1", TComponentDlgCheck::Ok, nullptr},
      {" Нитрат", "12,5", TComponentDlgCheck::Ok, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInspectorModel items;
    // The third argument chooses captions with the description ("NO3 - Нитрат") or the symbol
    // alone, as the next test shows.
    BuildComponentInspector(items, d.nxtgrdElements, true);
    items.SetValueText(1, Q(c.nValue));
    TScriptedPrompter p;
    EXPECT_EQ(CheckComponentDialog(Q(c.name), items, p), c.result);
    if (c.message) {
      EXPECT_EQ(p.errors, QStringList{Q(c.message)});
    } else {
      EXPECT_TRUE(p.errors.isEmpty());
    }
  }
}

TEST(ComponentDialog, InspectorItemsPerMode) {
  Fixture f;
  TInspectorModel items;
  // Seven items: the read-only, expand-locked header at 0, then one spin per element-table row in
  // table order. Each spin is a child of item 0, runs from 0 to 100 % in steps of 0.1, and starts
  // at "0".
  BuildComponentInspector(items, f.d.nxtgrdElements, true);
  ASSERT_EQ(items.Count(), 7);
  EXPECT_EQ(items.Item(0).Caption, Q("Элементы"));
  EXPECT_TRUE(items.Item(0).ReadOnly);
  EXPECT_TRUE(items.Item(0).ExpandLocked);
  const TInspectorItem& no3 = items.Item(2);
  EXPECT_EQ(no3.Caption, Q("NO3 - Нитрат"));
  EXPECT_EQ(no3.Parent, 0);
  EXPECT_EQ(no3.Suffix, Q("%"));
  EXPECT_EQ(no3.Min, 0);
  EXPECT_EQ(no3.Max, 100);
  EXPECT_DOUBLE_EQ(no3.Step, 0.1);
  EXPECT_EQ(items.ValueText(2), Q("0"));
  // The item's Object is the object held in the element table's group column, which is how ItemOf
  // and the document map items back to elements.
  EXPECT_EQ(no3.Object, f.d.nxtgrdElements.CellObject(ElementsCol::Group, 1));
  BuildComponentInspector(items, f.d.nxtgrdElements, false);
  EXPECT_EQ(items.Count(), 7);
  EXPECT_EQ(items.Item(2).Caption, Q("NO3"));

  // Edit mode takes the component's values by symbol (Latin letters without case).
  LoadComponentValuesToInspector(items,
                                 *MakeRecord("X", "", {MakeEntry("no3", "N", "12,50"), MakeEntry("Zn", "Zn", "1")}));
  // "no3" finds the NO3 item regardless of Latin case, and "12,50" comes back as "12,5". Zn has no
  // item and is dropped, and N keeps 0 because the record has no N entry.
  EXPECT_EQ(items.ValueText(2), Q("12,5"));
  EXPECT_EQ(items.ValueText(1), Q("0"));
}

// ---------------------------------------------------------------- add

TEST(Components, AddBuildsTheRecordFromTheDialog) {
  // Only elements with a nonzero value become entries, in inspector order. Each takes its
  // description, group and factor from the element table, for example NO3 with factor 0.2259. The
  // new row is unused, has dose 0 and the normal star, and the record's SValue stays empty.
  Fixture f;
  f.editor.Type("Калийная селитра", "Буйские", {{"NO3", "12,5"}, {"K2O", "46"}});
  const int row = f.d.AddNewComponent(f.grid(), f.editor, f.prompter);
  ASSERT_EQ(row, 0);
  ASSERT_EQ(f.editor.requests.size(), 1u);
  EXPECT_EQ(f.editor.requests[0].Caption, Q("Новый компонент"));
  EXPECT_EQ(f.editor.requests[0].OkCaption, Q("Создать"));
  EXPECT_TRUE(f.editor.requests[0].Name.isEmpty());
  const auto c = f.Record(row);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->SName, Q("Калийная селитра"));
  EXPECT_EQ(c->SBreeder, Q("Буйские"));
  EXPECT_TRUE(c->SValue.isEmpty());
  ASSERT_EQ(c->SElements.size(), 2u);
  EXPECT_EQ(c->SElements[0]->EName, Q("NO3"));
  EXPECT_EQ(c->SElements[0]->EValue, Q("12,5"));
  EXPECT_EQ(c->SElements[0]->EDesc, Q("Нитрат"));
  EXPECT_EQ(c->SElements[0]->EGroup, Q("N"));
  EXPECT_EQ(c->SElements[0]->EFactor, Extended(0.2259));
  EXPECT_EQ(c->SElements[1]->EName, Q("K2O"));
  EXPECT_EQ(f.grid().CellText(ComponentsCol::Brand, row), Q("Буйские"));
  EXPECT_EQ(f.grid().CellText(ComponentsCol::Name, row), Q("Калийная селитра"));
  EXPECT_EQ(f.grid().CellText(ComponentsCol::Elements, row), Q("2"));
  EXPECT_EQ(f.grid().CellInt(ComponentsCol::Favourite, row), kNormalImage);
  EXPECT_FALSE(f.grid().CellBool(ComponentsCol::Use, row));
  EXPECT_EQ(f.grid().CellFloat(ComponentsCol::Dose, row), 0);
}

TEST(Components, AddWithOnlyNitrogenHasOneElement) {
  Fixture f;
  // N is the group row itself; setting only it still yields one entry named N.
  f.editor.Type("Азот", "", {{"N", "12,5"}});
  ASSERT_EQ(f.d.AddNewComponent(f.grid(), f.editor, f.prompter), 0);
  ASSERT_EQ(f.Record(0)->SElements.size(), 1u);
  EXPECT_EQ(f.Record(0)->SElements[0]->EName, Q("N"));
  EXPECT_EQ(f.Record(0)->SElements[0]->EValue, Q("12,5"));
}

TEST(Components, AddRefusesAKeyAnotherRowHas) {
  // The key is name plus brand, with Latin letters compared regardless of case. A leading space, a
  // trailing space on the brand, or a Cyrillic letter where a Latin one stood makes a different
  // key. "Калий" against the stored "калий" is accepted, so Cyrillic case is not folded. A refusal
  // adds nothing, selects the clashing row 1 and reports once.
  const struct {
    const char* name;
    const char* brand;
    bool accepted;
  } cases[] = {
      {"MONO", "Yara", false},   {"mono", "Yara", false},  {"Mono", "YARA", false},
      {"Калий", "Yara", true},   {"MONO", "", true},       {" MONO", "Yara", true},
      {"MONO", "Yara ", true},   {"МОNO", "Yara", true},  // Cyrillic М
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.brand);
    Fixture f;
    AddRow(f.grid(), MakeRecord("калий", "Yara"));
    AddRow(f.grid(), MakeRecord("MONO", "Yara"));
    f.editor.Type(c.name, c.brand, {{"K", "10"}});
    const int row = f.d.AddNewComponent(f.grid(), f.editor, f.prompter);
    if (c.accepted) {
      EXPECT_EQ(row, 2);
      EXPECT_EQ(f.grid().RowCount(), 3);
      EXPECT_TRUE(f.prompter.informations.isEmpty());
    } else {
      EXPECT_EQ(row, -1);
      EXPECT_EQ(f.grid().RowCount(), 2);
      EXPECT_EQ(f.grid().SelectedRow(), 1);
      EXPECT_EQ(f.prompter.informations, QStringList{Q("Компонент с таким названием и брендом уже существует!")});
    }
  }
}

TEST(Components, CancelAndFailedChecksAddNothing) {
  Fixture f;
  // Three refusals: a cancel, which the dialog check never sees; a blank name; and no element
  // values. Only the last two leave an error in the dialog's own list, in that order.
  f.editor.answer = [](TScriptedEditor&, QString&, QString&) { return false; };
  EXPECT_EQ(f.d.AddNewComponent(f.grid(), f.editor, f.prompter), -1);
  f.editor.Type("   ", "", {{"K", "10"}});
  EXPECT_EQ(f.d.AddNewComponent(f.grid(), f.editor, f.prompter), -1);
  f.editor.Type("Калий", "", {});
  EXPECT_EQ(f.d.AddNewComponent(f.grid(), f.editor, f.prompter), -1);
  EXPECT_EQ(f.grid().RowCount(), 0);
  EXPECT_EQ(f.editor.dialogMessages.errors,
            QStringList({Q("Не указано название компонента!"), Q("Не установлено ни одного элемента!")}));
}

TEST(Components, AddCommandRefreshesTheBrandListsAndSelects) {
  Fixture f;
  AddRow(f.grid(), MakeRecord("A", "Yara"));
  // The brand combo starts with the favourites and no-brand items, so Yara is item 2.
  f.d.FillBrandCombo(f.grid(), f.d.JvCheckedComboBoxBreeders, true);
  f.d.JvCheckedComboBoxBreeders.SetChecked(2, false);  // Yara unticked
  int handlerRuns = 0;
  f.d.JvCheckedComboBoxBreeders.OnChange = [&] { ++handlerRuns; };
  f.editor.Type("B", "Агро", {{"K", "1"}});
  // The new row is appended and selected. The brand list is rebuilt with the new brand ticked,
  // while the user's earlier untick of Yara is kept. The rebuild does not run the combo's
  // OnChange, and cbbBreeders holds just the two brands.
  EXPECT_EQ(f.d.AddComponentCommand(f.editor, f.prompter), 1);
  EXPECT_EQ(f.d.JvCheckedComboBoxBreeders.Captions(),
            QStringList({kBrandFavourites, kBrandNone, Q("Yara"), Q("Агро")}));
  EXPECT_FALSE(f.d.JvCheckedComboBoxBreeders.Checked(2));
  EXPECT_TRUE(f.d.JvCheckedComboBoxBreeders.Checked(3));
  EXPECT_EQ(f.d.cbbBreeders.Count(), 2);
  EXPECT_EQ(f.grid().SelectedRow(), 1);
  EXPECT_EQ(handlerRuns, 0);
  // The dialog's brand list at the next use.
  f.editor.Type("C", "", {{"K", "1"}});
  f.d.AddComponentCommand(f.editor, f.prompter);
  // The next dialog is offered the brands now in the table, without the two fixed items.
  EXPECT_EQ(f.editor.requests.back().Brands, QStringList({Q("Yara"), Q("Агро")}));
}

// ---------------------------------------------------------------- edit

TEST(Components, EditKeepsItsOwnKeyAndRefusesAnothers) {
  Fixture f;
  AddRow(f.grid(), MakeRecord("A", "Yara", {MakeEntry("K", "K", "10")}));
  AddRow(f.grid(), MakeRecord("B", "Yara", {MakeEntry("NO3", "N", "12,50")}));
  f.grid().SetSelectedRow(1);

  // Unchanged name and brand: accepted; the values come from the record.
  f.editor.answer = [](TScriptedEditor& ed, QString&, QString&) {
    EXPECT_EQ(ed.items.ValueText(ed.ItemOf("NO3")), Q("12,5"));
    ed.Set("NH4", "3");
    return true;
  };
  EXPECT_EQ(f.d.EditSelectedComponent(f.grid(), f.editor, f.prompter), 1);
  const auto& req = f.editor.requests.back();
  EXPECT_EQ(req.Caption, Q("Изменить компонент"));
  EXPECT_EQ(req.OkCaption, Q("Применить"));
  EXPECT_EQ(req.Name, Q("B"));
  EXPECT_EQ(req.Brand, Q("Yara"));
  const auto b = f.Record(1);
  ASSERT_EQ(b->SElements.size(), 2u);
  EXPECT_EQ(b->SElements[0]->EValue, Q("12,5"));
  // An edit rebuilds the entries without descriptions, unlike an add.
  EXPECT_TRUE(b->SElements[0]->EDesc.isEmpty());  // an edit leaves the description empty
  EXPECT_EQ(f.grid().CellText(ComponentsCol::Elements, 1), Q("2"));

  // The key of the other row (Latin case folded): refused, that row selected.
  f.editor.Type("a", "YARA", {});
  EXPECT_EQ(f.d.EditSelectedComponent(f.grid(), f.editor, f.prompter), -1);
  EXPECT_EQ(f.grid().SelectedRow(), 0);
  EXPECT_EQ(b->SName, Q("B"));
  EXPECT_EQ(f.prompter.informations.size(), 1);

  // No selected row: nothing.
  f.grid().SetSelectedRow(-1);
  // With no selected row, the dialog is never opened.
  const size_t uses = f.editor.requests.size();
  EXPECT_EQ(f.d.EditSelectedComponent(f.grid(), f.editor, f.prompter), -1);
  EXPECT_EQ(f.editor.requests.size(), uses);
}

// A rename reaches only solution copies whose name and brand match the old ones exactly, so copies
// differing in Latin or Cyrillic case are left alone. This is stricter than the key rule used to
// refuse clashes.
TEST(Components, RenameReachesExactCopiesInSolutions) {
  Fixture f;
  AddRow(f.grid(), MakeRecord("Нитрат", "Yara", {MakeEntry("NO3", "N", "12")}));
  const auto exact = Copy("Нитрат", "Yara", "1,5");
  const auto latinCase = Copy("Нитрат", "YARA", "2");
  const auto cyrCase = Copy("нитрат", "Yara", "3");
  const auto other = Copy("Другой", "Yara", "4");
  AddStuff(f.d, "S1", {exact, other});
  AddStuff(f.d, "S2", {latinCase, cyrCase});
  f.d.nxtgrdStuffs.SetSelectedRow(0);
  f.grid().SetSelectedRow(0);

  // NO3 set to 0 drops out, so the renamed copy holds NH4 and K; each copy gets its own entry
  // objects and keeps its dose.
  f.editor.Type("Нитрат кальция", "Yara", {{"NO3", "0"}, {"NH4", "1,1"}, {"K", "2"}});
  ASSERT_EQ(f.d.EditSelectedComponent(f.grid(), f.editor, f.prompter), 0);

  EXPECT_EQ(exact->SName, Q("Нитрат кальция"));
  EXPECT_EQ(exact->SValue, Q("1,5"));  // the dose stays
  ASSERT_EQ(exact->SElements.size(), 2u);
  EXPECT_EQ(exact->SElements[0]->EName, Q("NH4"));
  EXPECT_EQ(exact->SElements[0]->EValue, Q("1,1"));
  EXPECT_NE(exact->SElements[0], f.Record(0)->SElements[0]);  // the solution's own copy
  for (const auto& untouched : {latinCase, cyrCase, other}) {
    EXPECT_NE(untouched->SName, Q("Нитрат кальция"));
    ASSERT_EQ(untouched->SElements.size(), 1u);
    EXPECT_EQ(untouched->SElements[0]->EName, Q("K"));
  }
  // The changed solution's counts and the selected solution's lists.
  EXPECT_EQ(f.d.nxtgrdStuffs.CellText(StuffsCol::Components, 0), Q("2"));
  EXPECT_EQ(f.d.nxtgrdStuffs.CellText(StuffsCol::Elements, 0), Q("2"));
  EXPECT_TRUE(f.d.nxtgrdStuffs.CellText(StuffsCol::Elements, 1).isEmpty());
  ASSERT_EQ(f.d.nxtgrdViewComponents.RowCount(), 2);
  EXPECT_EQ(f.d.nxtgrdViewComponents.CellText(ViewComponentsCol::Name, 0), Q("Нитрат кальция"));
  EXPECT_EQ(f.d.nxtgrdViewComponents.CellText(ViewComponentsCol::Dose, 0), Q("1,5"));
  EXPECT_EQ(f.d.nxtgrdViewComponents.CellText(ViewComponentsCol::DoseTotal, 0), Q("3"));  // 2 litres
}

// ---------------------------------------------------------------- delete

TEST(Components, DeleteRemovesKeyRuleCopiesFromSolutions) {
  // The key rule here does fold Latin case: "MONO"/"yara" goes with the exact copy, while the
  // Cyrillic "Моно" stays. S2 is left with no components, and since it is the selected solution
  // its view grid empties.
  Fixture f;
  AddRow(f.grid(), MakeRecord("A", "x"));
  AddRow(f.grid(), MakeRecord("Mono", "Yara"));
  const auto latinCase = Copy("MONO", "yara", "1");
  const auto cyrillic = Copy("Моно", "Yara", "1");
  const auto exact = Copy("Mono", "Yara", "1");
  AddStuff(f.d, "S1", {latinCase, cyrillic});
  AddStuff(f.d, "S2", {exact});
  f.d.nxtgrdStuffs.SetSelectedRow(1);
  f.grid().SetSelectedRow(1);

  // The first confirmation is refused and nothing changes; the second delete is confirmed.
  f.prompter.confirmAnswers = {false};
  f.d.DeleteSelectedComponent(f.grid(), f.prompter);
  EXPECT_EQ(f.grid().RowCount(), 2);
  EXPECT_EQ(f.prompter.confirmations, QStringList{Q("Удалить выбранный компонент ?")});

  f.d.DeleteSelectedComponent(f.grid(), f.prompter);
  ASSERT_EQ(f.grid().RowCount(), 1);
  EXPECT_EQ(f.Record(0)->SName, Q("A"));
  const auto s1 = f.d.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, 0);
  ASSERT_EQ(s1->SComponents.size(), 1u);
  EXPECT_EQ(s1->SComponents[0], cyrillic);
  EXPECT_EQ(f.d.nxtgrdStuffs.CellText(StuffsCol::Components, 0), Q("1"));
  EXPECT_EQ(f.d.nxtgrdStuffs.CellText(StuffsCol::Components, 1), Q("0"));
  EXPECT_EQ(f.d.nxtgrdViewComponents.RowCount(), 0);
}

// The command moves the selection to the row above before asking, so even a refused confirmation
// moves it, from 2 to 1. With row 0 selected there is no row above and the selection ends at -1.
// All rows have an empty brand, so the brand combo keeps only its two fixed items.
TEST(Components, DeleteCommandSelectsTheRowAboveEvenWhenCancelled) {
  Fixture f;
  for (const char* n : {"A", "B", "C"}) AddRow(f.grid(), MakeRecord(n, ""));
  f.grid().SetSelectedRow(2);
  f.prompter.confirmAnswers = {false};
  f.d.DeleteComponentCommand(f.prompter);
  EXPECT_EQ(f.grid().RowCount(), 3);
  EXPECT_EQ(f.grid().SelectedRow(), 1);
  f.d.DeleteComponentCommand(f.prompter);
  EXPECT_EQ(f.grid().RowCount(), 2);
  EXPECT_EQ(f.grid().SelectedRow(), 0);
  f.d.DeleteComponentCommand(f.prompter);  // the first row: no row above
  EXPECT_EQ(f.grid().RowCount(), 1);
  EXPECT_EQ(f.grid().SelectedRow(), -1);
  EXPECT_EQ(f.d.JvCheckedComboBoxBreeders.Count(), 2);
}

// The dialog grid shares record objects with the main grid. The document finds the main row by the
// record it holds, not by row index: dialog row 1 holds a, which is main row 0.
TEST(Components, SolutionDialogGridReachesTheMainRowByIdentity) {
  Fixture f;
  TGridModel dialog;
  SetupComponents2Grid(dialog);
  const auto a = MakeRecord("A", "Yara", {MakeEntry("K", "K", "1")});
  const auto b = MakeRecord("B", "Yara", {MakeEntry("K", "K", "1")});
  AddRow(f.grid(), a);
  AddRow(f.grid(), b);
  // The dialog's rows hold the same records, here in another order.
  AddRow(dialog, b);
  AddRow(dialog, a);

  // A new component goes into both grids as one record.
  f.editor.Type("C", "Агро", {{"K", "5"}});
  // Adding through the dialog grid also appends the same record to the main grid.
  EXPECT_EQ(f.d.AddNewComponent(dialog, f.editor, f.prompter), 2);
  ASSERT_EQ(dialog.RowCount(), 3);
  ASSERT_EQ(f.grid().RowCount(), 3);
  EXPECT_EQ(dialog.CellObject(ComponentsCol::Use, 2), f.grid().CellObject(ComponentsCol::Use, 2));

  // A rename in the dialog rewrites the main row that holds the record.
  dialog.SetSelectedRow(1);  // record a
  f.editor.Type("A2", "Другой", {{"K", "7"}});
  EXPECT_EQ(f.d.EditSelectedComponent(dialog, f.editor, f.prompter), 0);
  EXPECT_EQ(f.grid().CellText(ComponentsCol::Name, 0), Q("A2"));
  EXPECT_EQ(f.grid().CellText(ComponentsCol::Brand, 0), Q("Другой"));
  EXPECT_EQ(dialog.CellText(ComponentsCol::Name, 1), Q("A2"));

  // The new component renamed in the dialog, then deleted there: the main
  // row goes too.
  dialog.SetSelectedRow(2);
  f.editor.Type("C2", "", {{"K", "5"}});
  EXPECT_EQ(f.d.EditSelectedComponent(dialog, f.editor, f.prompter), 2);
  EXPECT_EQ(f.grid().CellText(ComponentsCol::Name, 2), Q("C2"));
  dialog.SetSelectedRow(2);
  f.d.DeleteSelectedComponent(dialog, f.prompter);
  EXPECT_EQ(dialog.RowCount(), 2);
  ASSERT_EQ(f.grid().RowCount(), 2);
  EXPECT_EQ(f.Record(0), a);
  EXPECT_EQ(f.Record(1), b);
}

// ---------------------------------------------------------------- element lists

TEST(Components, ElementListsFlatAndGrouped) {
  Fixture f;
  AddRow(f.grid(), MakeRecord("X", "", {MakeEntry("K", "K", "12,50"), MakeEntry("NO3", "N", "12"),
                                          MakeEntry("Zn", "Zn", "1"), MakeEntry("NH4", "N", "3")}));
  TGridModel list;
  SetupElementListGrid(list, TElementListGrid::ComponentElements);

  // No selected row: the list keeps what it shows.
  list.AddRow();
  // With no selected row, the list is left as it was, keeping its one placeholder row.
  f.d.ShowComponentElements(f.grid(), list, 0, 0, true);
  EXPECT_EQ(list.RowCount(), 1);

  f.grid().SetSelectedRow(0);
  // Grouped mode (last argument true) gives one row per group, with the values of its entries
  // summed: N is 12 + 3 = 15, shown as "15%". SortNo is the group's row in the element table (K is
  // row 4), and Zn's -1 puts it first.
  f.d.ShowComponentElements(f.grid(), list, 0, 0, true);
  ASSERT_EQ(list.RowCount(), 3);
  // Zn's group is not in the element table (-1) and comes first; then the
  // groups in element-table order.
  EXPECT_EQ(list.CellText(ElementListCol::Element, 0), Q("Zn"));
  EXPECT_EQ(list.CellInt(ElementListCol::SortNo, 0), -1);
  EXPECT_EQ(list.CellText(ElementListCol::Element, 1), Q("N"));
  EXPECT_EQ(list.CellText(ElementListCol::Percent, 1), Q("15%"));
  EXPECT_EQ(list.CellFloat(ElementListCol::Value, 1), 15);
  EXPECT_EQ(list.CellText(ElementListCol::Element, 2), Q("K"));
  EXPECT_EQ(list.CellText(ElementListCol::Percent, 2), Q("12,50%"));  // a single element: the stored text
  EXPECT_EQ(list.CellInt(ElementListCol::SortNo, 2), 4);

  // Flat mode lists each entry with its stored text, ordered by group like the grouped list; here
  // the Value cell stays 0.
  f.d.ShowComponentElements(f.grid(), list, 0, 0, false);
  ASSERT_EQ(list.RowCount(), 4);
  QStringList shown;
  for (int r = 0; r < list.RowCount(); ++r)
    shown << list.CellText(ElementListCol::Element, r) + QLatin1Char('=') + list.CellText(ElementListCol::Percent, r);
  EXPECT_EQ(shown, QStringList({Q("Zn=1%"), Q("NO3=12%"), Q("NH4=3%"), Q("K=12,50%")}));
  EXPECT_EQ(list.CellFloat(ElementListCol::Value, 1), 0);
}

// Each entry's factor is replaced by the factor of the element-table row with the same symbol: K2O
// goes from 0.5 to 0.8301.
TEST(Components, ElementFactorsFollowTheElementTable) {
  Fixture f;
  const auto c = MakeRecord("X", "", {MakeEntry("K2O", "K", "46"), MakeEntry("B", "B", "1")});
  c->SElements[0]->EFactor = 0.5;
  AddRow(f.grid(), c);
  f.d.RefreshComponentElementFactors();
  EXPECT_EQ(c->SElements[0]->EFactor, Extended(0.8301));
  // An unknown symbol is added to the element table, with factor 0.
  EXPECT_EQ(c->SElements[1]->EFactor, 0);
  EXPECT_EQ(f.d.nxtgrdElements.RowCount(), 7);
  EXPECT_EQ(f.d.nxtgrdElements.CellText(ElementsCol::Name, 6), Q("B"));
}

// ---------------------------------------------------------------- search, star, colours, dose, reset

TEST(Components, SearchMarksAndFindNext) {
  // The search matches part of a name regardless of Cyrillic case, so "калий" hits rows 0 and 4
  // but not "Сульфат калия". Row 3 is true only because hidden rows keep the mark they had.
  TGridModel g;
  SetupComponentsGrid(g);
  for (const char* n : {"Калий сернокислый", "Кальций", "Хелат", "Сульфат калия", "Монокалийфосфат"})
    AddRow(g, MakeRecord(n, ""));
  g.SetRowHidden(3, true);
  g.SetCellBool(ComponentsCol::SearchHit, 3, true);  // a mark from an earlier search

  MarkComponentSearchMatches(g, Q("калий"));
  std::vector<bool> marks;
  for (int r = 0; r < g.RowCount(); ++r) marks.push_back(g.CellBool(ComponentsCol::SearchHit, r));
  EXPECT_EQ(marks, std::vector<bool>({true, false, false, true, true}));
  MarkComponentSearchMatches(g, Q("сульфат"));  // only in the hidden row
  EXPECT_FALSE(g.CellBool(ComponentsCol::SearchHit, 0));
  EXPECT_TRUE(g.CellBool(ComponentsCol::SearchHit, 3));  // hidden rows keep their mark
  // An empty text clears the marks of visible rows.
  MarkComponentSearchMatches(g, QString());
  EXPECT_FALSE(g.CellBool(ComponentsCol::SearchHit, 4));

  // FindNextComponent starts at the row after the selected one and wraps to the top, skipping
  // hidden rows. It gives -1 for an empty text or when no visible row matches.
  const struct {
    const char* text;
    int selected;
    int found;
  } cases[] = {
      {"калий", -1, 0}, {"калий", 0, 4}, {"калий", 4, 0},   // the last row selected: from the top
      {"КАЛЬЦ", 2, 1},                                     // only above: the second pass finds it
      {"сульфат", -1, -1},                                 // only a hidden row has it
      {"", 0, -1},      {"азот", 1, -1},
  };
  for (const auto& c : cases) {
    g.SetSelectedRow(c.selected);
    EXPECT_EQ(FindNextComponent(g, Q(c.text)), c.found) << c.text << " from " << c.selected;
  }
}

TEST(Components, StarColoursAndDose) {
  TGridModel g;
  SetupComponentsGrid(g);
  for (int i = 0; i < 3; ++i) AddRow(g, MakeRecord("X", ""));

  // Clicking the star column toggles between the favourite and normal images and returns true; a
  // click on any other column returns false and changes nothing.
  EXPECT_TRUE(ComponentsCellClick(g, ComponentsCol::Favourite, 0));
  EXPECT_EQ(g.CellInt(ComponentsCol::Favourite, 0), kFavouriteImage);
  ComponentsCellClick(g, ComponentsCol::Favourite, 0);
  EXPECT_EQ(g.CellInt(ComponentsCol::Favourite, 0), kNormalImage);
  EXPECT_FALSE(ComponentsCellClick(g, ComponentsCol::Name, 1));
  EXPECT_EQ(g.CellInt(ComponentsCol::Favourite, 1), kNormalImage);

  g.SetCellBool(ComponentsCol::Use, 1, true);
  g.SetCellBool(ComponentsCol::SearchHit, 1, true);
  g.SetCellBool(ComponentsCol::SearchHit, 2, true);
  // An unused row is F4F4F4 and a used one F0E1D3. A search hit turns only the Name cell to
  // 92F1DA, whether or not the row is used. An unused Name cell without a hit is EAEAEA rather
  // than F4F4F4.
  EXPECT_EQ(ComponentCellColor(g, ComponentsCol::Brand, 0), TColor(0xF4F4F4));
  EXPECT_EQ(ComponentCellColor(g, ComponentsCol::Brand, 1), TColor(0xF0E1D3));
  EXPECT_EQ(ComponentCellColor(g, ComponentsCol::Name, 1), TColor(0x92F1DA));
  EXPECT_EQ(ComponentCellColor(g, ComponentsCol::Dose, 2), TColor(0xF4F4F4));
  EXPECT_EQ(ComponentCellColor(g, ComponentsCol::Name, 2), TColor(0x92F1DA));
  g.SetCellBool(ComponentsCol::SearchHit, 1, false);
  EXPECT_EQ(ComponentCellColor(g, ComponentsCol::Name, 1), TColor(0xF0E1D3));
  g.SetCellBool(ComponentsCol::Use, 1, false);
  EXPECT_EQ(ComponentCellColor(g, ComponentsCol::Name, 1), TColor(0xEAEAEA));

  // Any edit of the Dose column in range returns true; text that does not parse keeps the old
  // dose. Another column or a row out of range returns false.
  EXPECT_TRUE(ComponentsDoseEdited(g, ComponentsCol::Dose, 0, Q("2,5")));
  EXPECT_EQ(g.CellFloat(ComponentsCol::Dose, 0), 2.5);
  EXPECT_TRUE(ComponentsDoseEdited(g, ComponentsCol::Dose, 0, Q("abc")));
  EXPECT_EQ(g.CellFloat(ComponentsCol::Dose, 0), 2.5);
  EXPECT_FALSE(ComponentsDoseEdited(g, ComponentsCol::Name, 0, Q("1")));
  EXPECT_FALSE(ComponentsDoseEdited(g, ComponentsCol::Dose, 7, Q("1")));
}

// Every row, hidden ones too, is unticked and its dose set to 0. The system combo keeps its
// choice, while the water combo is cleared to -1 rather than to item 0.
TEST(Components, ResetUnchecksKeepsTheSystemAndClearsTheWater) {
  Fixture f;
  for (int i = 0; i < 3; ++i) {
    const int r = AddRow(f.grid(), MakeRecord("X", ""));
    f.grid().SetCellBool(ComponentsCol::Use, r, true);
    f.grid().SetCellFloat(ComponentsCol::Dose, r, 1.5 + r);
  }
  f.grid().SetRowHidden(2, true);
  for (const char* s : {"S1", "S2"}) f.d.cbb2.AddItem(Q(s), -1, MakeRecord(s, ""));
  for (const char* w : {"(N\\A)", "W1", "W2"}) f.d.cbWater2.AddItem(Q(w), -1, MakeRecord(w, ""));
  f.d.cbb2.SetSelectedIndex(1);
  f.d.cbWater2.SetSelectedIndex(2);
  f.d.ResetComponentsSelection();
  for (int r = 0; r < 3; ++r) {
    EXPECT_FALSE(f.grid().CellBool(ComponentsCol::Use, r));
    EXPECT_EQ(f.grid().CellFloat(ComponentsCol::Dose, r), 0);
  }
  EXPECT_EQ(f.d.cbb2.SelectedIndex(), 1);
  EXPECT_EQ(f.d.cbWater2.SelectedIndex(), -1);
}

}  // namespace
