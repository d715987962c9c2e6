// Waters and nutrition systems: the dialog's items, create / edit / delete,
// the element-group columns, the combos, the favourite marks, the wide
// table's UID link and the element tree.
#include <gtest/gtest.h>

#include "elements_fixture.h"
#include "document/unt_systems.h"
#include "document/unt_waters.h"

namespace {

using Enter = TScriptedRecordEditor;

// Captions in index order, the placeholder item included.
QStringList ComboCaptions(const TComboModel& c) {
  QStringList out;
  for (int k = 0; k < c.Count(); ++k) out << c.Caption(k);
  return out;
}

// Cell texts of one row from column `from` to the last, used for the group columns.
QStringList RowValues(const TGridModel& g, int row, int from) {
  QStringList out;
  for (int c = from; c < g.ColumnCount(); ++c) out << g.CellText(c, row);
  return out;
}

// ---------------------------------------------------------------- dialog items

TEST(RecordItems, OneSpinItemPerGroupHeadInTableOrder) {
  TElementsFixture f;
  AddElementRow(f.d.nxtgrdElements, Q("P"), Q("P"), Q("Фосфор"));
  AddElementRow(f.d.nxtgrdElements, Q("Fe"), Q("FE"), Q("Железо"));  // group differs in case: no head
  AddElementRow(f.d.nxtgrdElements, Q("K"), Q("K"), Q("Калий ещё раз"));  // a second head of K: skipped
  TInspectorModel items;
  BuildRecordItems(f.d.nxtgrdElements, items);
  // The heading item plus one spin item each for N, K and P gives four; Fe and the repeated K add
  // none.
  ASSERT_EQ(items.Count(), 4);
  // Item 0 is a read-only heading kept expanded; every spin item hangs under it as parent 0.
  EXPECT_EQ(items.Item(0).Caption, Q("Элементы"));
  EXPECT_TRUE(items.Item(0).ReadOnly);
  EXPECT_TRUE(items.Item(0).ExpandLocked);
  const QString captions[] = {Q("N - Азот"), Q("K - Калий"), Q("P - Фосфор")};
  // P was added by this test, so there is no fixture pointer to compare its item object with.
  const TZVElementPtr elements[] = {f.N, f.K, nullptr};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const TInspectorItem& it = items.Item(k);
    EXPECT_EQ(it.Kind, TInspectorItemKind::Spin);
    EXPECT_EQ(it.Caption, captions[k - 1]);
    EXPECT_EQ(it.Parent, 0);
    EXPECT_EQ(it.Min, 0);
    EXPECT_EQ(it.Max, 100000000);
    EXPECT_DOUBLE_EQ(it.Step, 0.1);
    EXPECT_EQ(it.Suffix, Q("мг/литр"));
    // Without a record every spin item starts at 0.
    EXPECT_EQ(items.ValueText(k), Q("0"));
    if (elements[k - 1]) {
      EXPECT_EQ(it.Object.get(), elements[k - 1].get());
    }
  }
}

// Items as "caption=value" with the caption of their parent item (the
// heading's items without one): "NO3=40 (N - Азот)".
QStringList ItemTree(const TInspectorModel& items) {
  QStringList out;
  for (int k = 1; k < items.Count(); ++k) {
    QString line = items.Item(k).Caption + u'=' + items.ValueText(k);
    // Only items below a head have a parent above 0; items under the heading get no suffix.
    if (const int p = items.ParentOf(k); p > 0) line += Q(" (") + items.Item(p).Caption + u')';
    out << line;
  }
  return out;
}

TEST(RecordItems, EveryEntryOfTheRecordIsShown) {
  struct Case {
    const char* what;
    AZVElement entries;
    QStringList items;
  };
  // In the second case n and k are found as the N and K heads without Latin case and fill the head
  // items with 5 and 2; the entry N=7, met after n, and K2O become child items under their heads.
  // A group with no head, like Se, becomes its own item under the heading, after the heads.
  const Case cases[] = {
      {"a form of a group without its head",
       {MakeEntry(Q("NO3"), Q("N"), Q("40"))},
       {Q("N - Азот=0"), Q("NO3=40 (N - Азот)"), Q("K - Калий=0")}},
      {"heads found without Latin case, other entries under their head, a second entry of a head's symbol",
       {MakeEntry(Q("K2O"), Q("K"), Q("1")), MakeEntry(Q("n"), Q("N"), Q("5")), MakeEntry(Q("N"), Q("N"), Q("7")),
        MakeEntry(Q("k"), Q("K"), Q("2"))},
       {Q("N - Азот=5"), Q("N=7 (N - Азот)"), Q("K - Калий=2"), Q("K2O=1 (K - Калий)")}},
      {"a group without a head goes under the heading",
       {MakeEntry(Q("Se"), Q("Se"), Q("0,02")), MakeEntry(Q("NO3"), Q("N"), Q("3"))},
       {Q("N - Азот=0"), Q("NO3=3 (N - Азот)"), Q("K - Калий=0"), Q("Se=0,02")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TElementsFixture f;
    const TZVSoilComponentPtr water = MakeRecord(Q("Вода"), {}, c.entries);
    TInspectorModel items;
    // The record's entries fill the item values; without a record every value reads 0.
    BuildRecordItems(f.d.nxtgrdElements, items, water.get());
    EXPECT_EQ(ItemTree(items), c.items);
    // An entry's item refers to the element table's element of its symbol.
    const int no3 = Enter::ItemOf(items, Q("NO3"));
    if (no3 > 0) {
      EXPECT_EQ(items.Item(no3).Object, f.NO3);
    }
  }
}

TEST(Waters, EditShowsStoresAndCountsTheSameEntries) {
  TElementsFixture f;
  // The water table is emptied and given one water whose only entry is NO3 under N.
  f.d.NextGridWater.ClearRows();
  AddWaterRow(f.d, MakeRecord(Q("Колодец"), {}, {MakeEntry(Q("NO3"), Q("N"), Q("40"))}));
  f.d.NextGridWater.SetSelectedRow(0);
  auto record = [&] { return f.d.NextGridWater.CellObjectAs<TZVSoilComponent>(WaterCol::Name, 0); };
  // Each edit queues one step that keeps the name and types the given amounts, then edits row 0.
  auto edit = [&](std::vector<std::pair<QString, QString>> amounts) {
    f.recordEditor.steps = {Enter::Enter(Q("Колодец"), std::move(amounts))};
    f.d.EditSelectedWater(f.recordEditor);
  };

  // Opening and OK without a change stores what was there.
  edit({});
  // The NO3 entry shows as its own item under the N head, though N itself has no entry.
  EXPECT_EQ(f.recordEditor.captions.back(), (QStringList{Q("Элементы"), Q("N - Азот"), Q("NO3"), Q("K - Калий")}));
  // The recorded values are those the dialog opened with, before the step typed anything.
  EXPECT_EQ(f.recordEditor.values.back(), (QStringList{QString(), Q("0"), Q("40"), Q("0")}));
  EXPECT_EQ(Entries(*record()), QStringList{Q("NO3=40")});

  // The user sees NO3 beside N and can change or remove it.
  edit({{Q("N"), Q("40")}});
  EXPECT_EQ(f.recordEditor.values.back(), (QStringList{QString(), Q("0"), Q("40"), Q("0")}));
  EXPECT_EQ(Entries(*record()), (QStringList{Q("N=40"), Q("NO3=40")}));
  // Zeroing NO3 removes its entry and leaves the N entry written by the previous edit.
  edit({{Q("NO3"), Q("0")}});
  EXPECT_EQ(f.recordEditor.values.back(), (QStringList{QString(), Q("40"), Q("40"), Q("0")}));
  EXPECT_EQ(Entries(*record()), QStringList{Q("N=40")});
}

// ---------------------------------------------------------------- waters

TEST(Waters, CreateEditAndCancel) {
  TElementsFixture f;
  // Create: the name as typed, entries for the non-zero items only, in item order.
  f.recordEditor.steps = {Enter::Enter(Q("  Осмос  "), {{Q("K"), Q("5")}, {Q("N"), Q("0,5")}})};
  f.d.AddNewWater(f.recordEditor);
  EXPECT_EQ(f.recordEditor.titles, QStringList{Q("Вода")});
  EXPECT_EQ(f.recordEditor.okCaptions, QStringList{Q("Создать")});
  // A new water's dialog opens with an empty name.
  EXPECT_EQ(f.recordEditor.names, QStringList{QString()});
  ASSERT_EQ(f.d.NextGridWater.RowCount(), 2);
  auto w = f.d.NextGridWater.CellObjectAs<TZVSoilComponent>(WaterCol::Name, 1);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->SName, Q("  Осмос  "));
  EXPECT_EQ(f.d.NextGridWater.CellText(WaterCol::Name, 1), Q("  Осмос  "));
  EXPECT_EQ(f.d.NextGridWater.CellInt(WaterCol::Favourite, 1), kNormalImage);
  EXPECT_EQ(Entries(*w), (QStringList{Q("N=0,5"), Q("K=5")}));
  // Entries take the element table's description and group.
  EXPECT_EQ(w->SElements[0]->EDesc, Q("Азот"));
  EXPECT_EQ(w->SElements[1]->EGroup, Q("K"));
  EXPECT_TRUE(w->SBreeder.isEmpty() && w->SValue.isEmpty());
  // The group columns N and K read the new entries' amounts.
  EXPECT_EQ(RowValues(f.d.NextGridWater, 1, WaterCol::FirstGroup), (QStringList{Q("0,5"), Q("5")}));
  // The water combo lists a placeholder item first, then every water in row order with its name as
  // typed.
  EXPECT_EQ(ComboCaptions(f.d.cbWater1), (QStringList{Q("(N\\A)"), Q("Водопровод"), Q("  Осмос  ")}));

  // A second water of the same name is another row.
  f.recordEditor.steps = {Enter::Enter(Q("  Осмос  "), {{Q("K"), Q("1")}})};
  f.d.AddNewWater(f.recordEditor);
  EXPECT_EQ(f.d.NextGridWater.RowCount(), 3);

  // Edit: the dialog opens with the record's name and every entry's amount
  // (NO3 under N, K2O under K); a zeroed item's entry goes.
  f.d.NextGridWater.SetCellInt(WaterCol::Favourite, 0, kFavouriteImage);
  f.d.NextGridWater.SetSelectedRow(0);
  f.recordEditor.steps = {[](QString& name, TInspectorModel& items) {
    name = Q("Скважина");
    items.SetValueText(Enter::ItemOf(items, Q("N")), Q("0"));
    items.SetValueText(Enter::ItemOf(items, Q("K")), Q("3"));
    return true;
  }};
  f.d.EditSelectedWater(f.recordEditor);
  EXPECT_EQ(f.recordEditor.titles.last(), Q("Изменить воду"));
  EXPECT_EQ(f.recordEditor.okCaptions.last(), Q("Применить"));
  EXPECT_EQ(f.recordEditor.names.last(), Q("Водопровод"));
  // The dialog opens with the fixture water: N 12,5, NO3 40 under N, K 0 and K2O 0,5 under K. The
  // step zeroes N and sets K to 3, so the N entry is dropped while NO3 and K2O are kept.
  EXPECT_EQ(f.recordEditor.values.back(), (QStringList{QString(), Q("12,5"), Q("40"), Q("0"), Q("0,5")}));  // K "abc" reads 0
  auto edited = f.d.NextGridWater.CellObjectAs<TZVSoilComponent>(WaterCol::Name, 0);
  // Applying puts a new record on the row.
  ASSERT_NE(edited.get(), f.water.get());
  EXPECT_EQ(edited->SName, Q("Скважина"));
  EXPECT_EQ(f.d.NextGridWater.CellText(WaterCol::Name, 0), Q("Скважина"));
  EXPECT_EQ(Entries(*edited), (QStringList{Q("NO3=40"), Q("K=3"), Q("K2O=0,5")}));
  EXPECT_EQ(f.d.NextGridWater.CellInt(WaterCol::Favourite, 0), kFavouriteImage);
  // The N column falls to 0, since the record no longer has an N entry.
  EXPECT_EQ(RowValues(f.d.NextGridWater, 0, WaterCol::FirstGroup), (QStringList{Q("0"), Q("3")}));
  EXPECT_EQ(f.d.cbWater1.Caption(1), Q("Скважина"));
  // Combo item 1, the first water after the placeholder, takes the new name and the favourite
  // image.
  EXPECT_EQ(f.d.cbWater1.ImageIndex(1), kFavouriteImage);

  // Cancel changes nothing.
  f.d.EditSelectedWater(f.recordEditor);
  EXPECT_EQ(f.d.NextGridWater.CellObject(WaterCol::Name, 0).get(), edited.get());
  f.d.AddNewWater(f.recordEditor);
  EXPECT_EQ(f.d.NextGridWater.RowCount(), 3);

  // Without a selected row edit does nothing.
  f.d.NextGridWater.SetSelectedRow(-1);
  const int shown = int(f.recordEditor.titles.size());
  // With no selected row the dialog is not shown at all.
  f.d.EditSelectedWater(f.recordEditor);
  EXPECT_EQ(int(f.recordEditor.titles.size()), shown);
}

TEST(Waters, GroupColumnsAndTheirValues) {
  TElementsFixture f;
  // N 12,5 | K "abc" is no number; NO3 and K2O are no heads: no column.
  EXPECT_EQ(ColumnCaptions(f.d.NextGridWater, WaterCol::FirstGroup), (QStringList{Q("N"), Q("K")}));
  // K's value "abc" is no number and reads 0.
  EXPECT_EQ(RowValues(f.d.NextGridWater, 0, WaterCol::FirstGroup), (QStringList{Q("12,5"), Q("0")}));
  const TGridColumn& col = f.d.NextGridWater.Column(WaterCol::FirstGroup);
  // Group columns are numeric, 40 wide and right-aligned, with centred headers.
  EXPECT_EQ(col.Kind, TColumnKind::Number);
  EXPECT_EQ(col.Width, 40);
  EXPECT_TRUE(col.Alignment & Qt::AlignRight);
  EXPECT_TRUE(col.HeaderAlignment & Qt::AlignHCenter);

  // Group heads in element-table order; a removed head takes its column along;
  // a head entry found without Latin case.
  AddElementRow(f.d.nxtgrdElements, Q("Ca"), Q("Ca"));
  f.water->SElements.push_back(MakeEntry(Q("ca"), Q("Ca"), Q("30")));
  f.d.nxtgrdElements.DeleteRow(0);  // N
  f.d.RebuildWaterGrid();
  EXPECT_EQ(ColumnCaptions(f.d.NextGridWater, WaterCol::FirstGroup), (QStringList{Q("K"), Q("Ca")}));
  // The ca entry fills the Ca column, found without Latin case.
  EXPECT_EQ(RowValues(f.d.NextGridWater, 0, WaterCol::FirstGroup), (QStringList{Q("0"), Q("30")}));
  // No column is left behind for the removed head.
  EXPECT_EQ(f.d.NextGridWater.ColumnCount(), WaterCol::FirstGroup + 2);
}

TEST(Waters, EachGroupColumnTakesTheFirstEntryOfItsSymbol) {
  // Columns as a table with two rows heading "N" has them, and odd entries:
  // symbols in another Latin case, a repeated symbol, a value that is no
  // number, an entry named like the miss of a look-up ("-1").
  TGridModel grid;
  SetupWaterGrid(grid);
  // Two N columns, a column captioned "-1" and a Ca and ca pair, built directly on a bare water
  // grid.
  for (const char* caption : {"N", "N", "K", "-1", "Ca", "ca"}) AddGroupNumberColumn(grid, Q(caption));
  const TZVSoilComponentPtr record =
      MakeRecord(Q("w"), {},
                 {MakeEntry(Q("n"), {}, Q("1,5")), MakeEntry(Q("N"), {}, Q("2")), MakeEntry(Q("K"), {}, Q("abc")),
                  MakeEntry(Q("-1"), {}, Q("9")), MakeEntry(Q("CA"), {}, Q("4"))});
  const int row = AddRecordRow(grid, record);
  // Column FirstGroup + 4 is the first Ca column; its preset 77 must give way to 4.
  grid.SetCellFloat(WaterCol::FirstGroup + 4, row, 77);  // an old value is overwritten
  // Each column reads the first entry whose symbol matches its caption without Latin case: both N
  // columns get 1,5 from n, not 2 from the later N; K reads 0 for "abc"; the "-1" column reads 0
  // although an entry "-1" holds 9; both Ca columns get 4 from CA.
  TGroupCells(grid, WaterCol::FirstGroup).Fill(grid, row, *record);
  EXPECT_EQ(RowValues(grid, row, WaterCol::FirstGroup),
            (QStringList{Q("1,5"), Q("1,5"), Q("0"), Q("0"), Q("4"), Q("4")}));
  // The same as looking up each column's caption on its own.
  for (int col = WaterCol::FirstGroup; col < grid.ColumnCount(); ++col) {
    const TZVElementPtr e = record->GetElementByName(grid.Column(col).Caption);
    // The reference counts a result named kNullElementName as no entry and reads other text that
    // is no number as 0.
    const double expected = e->EName == kNullElementName ? 0 : double(TextToFloatDef(e->EValue, 0));
    EXPECT_EQ(grid.CellFloat(col, row), expected) << grid.Column(col).Caption.toStdString();
  }
}

TEST(Waters, DeleteAsks) {
  // Each answer runs on a fresh fixture with its single water row selected.
  for (const bool ok : {true, false}) {
    TElementsFixture f;
    f.d.NextGridWater.SetSelectedRow(0);
    f.prompter.confirmAnswers = {ok};
    f.d.DeleteSelectedWater(f.prompter);
    EXPECT_EQ(f.prompter.confirmations, QStringList{Q("Удалить выбранную воду ?")});
    EXPECT_EQ(f.d.NextGridWater.RowCount(), ok ? 0 : 1);
    // The combo keeps its placeholder item, so one water means a count of 2.
    EXPECT_EQ(f.d.cbWater2.Count(), ok ? 1 : 2);
  }
  TElementsFixture f;  // nothing selected
  f.d.DeleteSelectedWater(f.prompter);
  EXPECT_TRUE(f.prompter.confirmations.isEmpty());
  EXPECT_EQ(f.d.NextGridWater.RowCount(), 1);
}

TEST(Waters, FavouriteClickTogglesAndRefillsTheCombos) {
  struct Case {
    int col, before, after;
  };
  // Each case sets the favourite cell to `before`, clicks column `col` of row 0 and expects
  // `after`: 6 and 0 become 7, 7 and 9 become 6, and a click on another column leaves the value.
  const Case cases[] = {{WaterCol::Favourite, 6, 7}, {WaterCol::Favourite, 7, 6}, {WaterCol::Favourite, 0, 7},
                        {WaterCol::Favourite, 9, 6}, {WaterCol::Name, 6, 6}, {WaterCol::FirstGroup, 6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << ":" << c.before);
    TElementsFixture f;
    f.d.NextGridWater.SetCellInt(WaterCol::Favourite, 0, c.before);
    f.d.WaterCellClick(c.col, 0);
    EXPECT_EQ(f.d.NextGridWater.CellInt(WaterCol::Favourite, 0), c.after);
    if (c.col == WaterCol::Favourite) {
      // A favourite click also refills the combos, so water combo item 1 shows the new image.
      EXPECT_EQ(f.d.cbWater1.ImageIndex(1), c.after);
    }
  }
}

TEST(Waters, ColumnStripes) {
  // Even column indices get the lighter shade, odd ones the darker.
  EXPECT_EQ(ColumnStripeColor(0), 0xF4F4F4u);
  EXPECT_EQ(ColumnStripeColor(1), 0xEAEAEAu);
  EXPECT_EQ(ColumnStripeColor(WaterCol::Favourite), 0xF4F4F4u);  // by index, not by place on screen
  EXPECT_EQ(ColumnStripeColor(3), 0xEAEAEAu);
}

// ---------------------------------------------------------------- combos

struct ComboFixture : TElementsFixture {
  // Dialog combos attached through the document's cbb3 and cbWater3 pointers, so a reload fills
  // them along with the main combos.
  TComboModel dialogSystems, dialogWaters;
  TZVSoilComponentPtr a, b, c, s1, s2, s3;
  ComboFixture() {
    // Both tables start empty, then get waters A, B, C and systems S1, S2, S3.
    d.NextGridWater.ClearRows();
    d.nxtgrdSystems.ClearRows();
    a = MakeRecord(Q("A"));
    b = MakeRecord(Q("B"));
    c = MakeRecord(Q("C"));
    for (const auto& w : {a, b, c}) AddWaterRow(d, w);
    s1 = MakeRecord(Q("S1"));
    s2 = MakeRecord(Q("S2"));
    s3 = MakeRecord(Q("S3"));
    for (const auto& s : {s1, s2, s3}) AddSystemRow(d, s);
    d.cbb3 = &dialogSystems;
    d.cbWater3 = &dialogWaters;
    d.ReloadSystemsAndWaters();
  }
  // Rows are found by the record pointer on the Name column, so the helpers follow a record across
  // deletes and moves.
  int WaterRowOf(const TZVSoilComponentPtr& w) const { return d.NextGridWater.FindRowByObject(WaterCol::Name, w.get()); }
  int SystemRowOf(const TZVSoilComponentPtr& s) const {
    return d.nxtgrdSystems.FindRowByObject(SystemsCol::Name, s.get());
  }
};

TEST(Combos, ItemsOfTheWaterAndSystemCombos) {
  ComboFixture f;
  f.d.NextGridWater.SetCellInt(WaterCol::Favourite, 1, kFavouriteImage);
  // Refilling after the mark reaches all three water combos, the dialog's one included.
  f.d.FillWaterCombos();
  for (TComboModel* w : {&f.d.cbWater1, &f.d.cbWater2, &f.dialogWaters}) {
    EXPECT_EQ(ComboCaptions(*w), (QStringList{Q("(N\\A)"), Q("A"), Q("B"), Q("C")}));
    // The placeholder item carries no record and no image; B sits at index 2 behind it.
    EXPECT_FALSE(w->Data(0));
    EXPECT_EQ(w->ImageIndex(0), -1);
    EXPECT_EQ(w->Data(2).get(), f.b.get());
    EXPECT_EQ(w->ImageIndex(2), kFavouriteImage);
    EXPECT_EQ(w->SelectedIndex(), -1);
  }
  for (TComboModel* s : {&f.d.cbb1, &f.d.cbb2, &f.dialogSystems}) {
    // System combos have no placeholder, so S1 is index 0.
    EXPECT_EQ(ComboCaptions(*s), (QStringList{Q("S1"), Q("S2"), Q("S3")}));
    EXPECT_EQ(s->Data(0).get(), f.s1.get());
    EXPECT_EQ(s->ImageIndex(0), kNormalImage);
  }
}

TEST(Combos, KeepTheSelectedRecordAcrossDeleteMoveAndEdit) {
  struct Case {
    const char* what;
    std::function<void(ComboFixture&)> change;
    // Expected selection afterwards: the record, or the index when no record.
    std::function<TZVSoilComponentPtr(ComboFixture&)> water, system;
    int waterIndexWhenNone, systemIndexWhenNone;
  };
  // The first letter picks the water or the system table, the second the record: wa or wb, s1 or
  // s2.
  auto del = [](const char* which) {
    return [which](ComboFixture& f) {
      if (which[0] == 'w') {
        f.d.NextGridWater.SetSelectedRow(f.WaterRowOf(which[1] == 'a' ? f.a : f.b));
        f.d.DeleteSelectedWater(f.prompter);
      } else {
        f.d.nxtgrdSystems.SetSelectedRow(f.SystemRowOf(which[1] == '1' ? f.s1 : f.s2));
        f.d.DeleteSelectedSystem(f.prompter);
      }
    };
  };
  // The first case deletes A and S1, which come before the chosen B and S2; the second deletes B
  // and S2 themselves, after which the water combos fall to the placeholder at 0 and the system
  // combos to no selection.
  const Case cases[] = {
      {"delete a row before the chosen one", [&](ComboFixture& f) { del("wa")(f); del("s1")(f); },
       [](ComboFixture& f) { return f.b; }, [](ComboFixture& f) { return f.s2; }, 0, 0},
      {"delete the chosen record", [&](ComboFixture& f) { del("wb")(f); del("s2")(f); },
       [](ComboFixture&) { return nullptr; }, [](ComboFixture&) { return nullptr; }, 0, -1},
      {"rows moved, combos refilled",
       [](ComboFixture& f) {
         // B moves to row 0 and the systems are sorted by name descending, so the refill finds
         // both records at new indices.
         f.d.NextGridWater.MoveRow(1, 0);
         f.d.nxtgrdSystems.SortByColumn(SystemsCol::Name, false);
         f.d.ReloadSystemsAndWaters();
       },
       [](ComboFixture& f) { return f.b; }, [](ComboFixture& f) { return f.s2; }, 0, 0},
      {"the chosen record edited",
       [](ComboFixture& f) {
         // Row 1 holds B and S2; editing swaps each for a new record, which the combos must then
         // select.
         f.d.NextGridWater.SetSelectedRow(1);
         f.recordEditor.steps = {Enter::Enter(Q("B2"), {{Q("K"), Q("1")}})};
         f.d.EditSelectedWater(f.recordEditor);
         f.d.nxtgrdSystems.SetSelectedRow(1);
         f.recordEditor.steps = {Enter::Enter(Q("S2-2"), {{Q("K"), Q("1")}})};
         f.d.EditSelectedSystem(f.recordEditor);
       },
       [](ComboFixture& f) { return f.d.NextGridWater.CellObjectAs<TZVSoilComponent>(WaterCol::Name, 1); },
       [](ComboFixture& f) { return f.d.nxtgrdSystems.CellObjectAs<TZVSoilComponent>(SystemsCol::Name, 1); }, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComboFixture f;
    // Index 2 is B because the placeholder holds index 0; S2 is index 1.
    for (TComboModel* w : {&f.d.cbWater1, &f.d.cbWater2, &f.dialogWaters}) w->SetSelectedIndex(2);  // B
    for (TComboModel* s : {&f.d.cbb1, &f.d.cbb2, &f.dialogSystems}) s->SetSelectedIndex(1);         // S2
    c.change(f);
    const TZVSoilComponentPtr water = c.water(f), system = c.system(f);
    for (TComboModel* w : {&f.d.cbWater1, &f.d.cbWater2, &f.dialogWaters}) {
      if (water) {
        EXPECT_EQ(w->SelectedData().get(), water.get());
        EXPECT_EQ(w->SelectedCaption(), water->SName);
      } else {
        EXPECT_EQ(w->SelectedIndex(), c.waterIndexWhenNone);
      }
    }
    for (TComboModel* s : {&f.d.cbb1, &f.d.cbb2, &f.dialogSystems}) {
      if (system)
        EXPECT_EQ(s->SelectedData().get(), system.get());
      else
        EXPECT_EQ(s->SelectedIndex(), c.systemIndexWhenNone);
    }
  }
}

TEST(Combos, NoWaterAndNoSelectionStayAsTheyWere) {
  ComboFixture f;
  // Selecting the placeholder in one combo and nothing in another, then deleting A, leaves both as
  // they were.
  f.d.cbWater1.SetSelectedIndex(0);  // "(N\A)"
  f.d.cbWater2.SetSelectedIndex(-1);
  f.d.NextGridWater.SetSelectedRow(0);
  f.d.DeleteSelectedWater(f.prompter);
  EXPECT_EQ(f.d.cbWater1.SelectedIndex(), 0);
  EXPECT_EQ(f.d.cbWater2.SelectedIndex(), -1);

  // The last water and the last system go.
  f.d.cbWater2.SetSelectedIndex(1);
  f.d.cbb1.SetSelectedIndex(0);
  while (f.d.NextGridWater.RowCount() > 0) {
    f.d.NextGridWater.SetSelectedRow(0);
    f.d.DeleteSelectedWater(f.prompter);
  }
  while (f.d.nxtgrdSystems.RowCount() > 0) {
    f.d.nxtgrdSystems.SetSelectedRow(0);
    f.d.DeleteSelectedSystem(f.prompter);
  }
  // The water combo keeps only its placeholder and falls back to it; the system combos are left
  // empty with no selection.
  EXPECT_EQ(ComboCaptions(f.d.cbWater2), QStringList{Q("(N\\A)")});
  EXPECT_EQ(f.d.cbWater2.SelectedIndex(), 0);
  for (TComboModel* s : {&f.d.cbb1, &f.d.cbb2, &f.dialogSystems}) {
    EXPECT_EQ(s->Count(), 0);
    EXPECT_EQ(s->SelectedIndex(), -1);
  }

  // A detached dialog combo is simply left out.
  ComboFixture g;
  // Detached dialog combos are skipped, and the main ones still fill.
  g.d.cbb3 = nullptr;
  g.d.cbWater3 = nullptr;
  g.d.ReloadSystemsAndWaters();
  EXPECT_EQ(g.d.cbb1.Count(), 3);
}

// ---------------------------------------------------------------- systems

TEST(Systems, CreateEditDeleteAndTheWideTable) {
  ComboFixture f;  // S1, S2, S3
  // A new system S4 with N 150 and K 200, after S1 to S3.
  f.recordEditor.steps = {Enter::Enter(Q("S4"), {{Q("N"), Q("150")}, {Q("K"), Q("200")}})};
  f.d.AddNewSystem(f.recordEditor);
  EXPECT_EQ(f.recordEditor.titles, QStringList{Q("Новая система питания")});
  EXPECT_EQ(f.recordEditor.okCaptions, QStringList{Q("Создать")});
  ASSERT_EQ(f.d.nxtgrdSystems.RowCount(), 4);
  EXPECT_EQ(f.d.nxtgrdSystems.CellInt(SystemsCol::Favourite, 3), kNormalImage);
  EXPECT_EQ(ComboCaptions(f.d.cbb2).last(), Q("S4"));
  // The wide table gets the new system too, its group cells reading 150 and 200.
  ASSERT_EQ(f.d.nxtgrdSystems2.RowCount(), 4);
  EXPECT_EQ(f.d.nxtgrdSystems2.CellText(Systems2Col::Name, 3), Q("S4"));
  EXPECT_EQ(RowValues(f.d.nxtgrdSystems2, 3, Systems2Col::FirstGroup), (QStringList{Q("150"), Q("200")}));

  // Edit shows and keeps the entries that are no group head (NO3 from a file).
  auto s4 = f.d.nxtgrdSystems.CellObjectAs<TZVSoilComponent>(SystemsCol::Name, 3);
  // An NO3 entry added straight to the record, with no dialog.
  s4->SElements.push_back(MakeEntry(Q("NO3"), Q("N"), Q("100")));
  f.d.nxtgrdSystems.SetSelectedRow(3);
  // Zeroing K drops its entry; the NO3 item opens at 100 and is kept.
  f.recordEditor.steps = {Enter::Enter(Q("S4*"), {{Q("K"), Q("0")}})};
  f.d.EditSelectedSystem(f.recordEditor);
  EXPECT_EQ(f.recordEditor.titles.last(), Q("Изменить систему питания"));
  EXPECT_EQ(f.recordEditor.okCaptions.last(), Q("Применить"));
  EXPECT_EQ(f.recordEditor.values.back(), (QStringList{QString(), Q("150"), Q("100"), Q("200")}));
  auto edited = f.d.nxtgrdSystems.CellObjectAs<TZVSoilComponent>(SystemsCol::Name, 3);
  EXPECT_EQ(Entries(*edited), (QStringList{Q("N=150"), Q("NO3=100")}));
  EXPECT_EQ(f.d.nxtgrdSystems2.CellText(Systems2Col::Name, 3), Q("S4*"));

  // Deleting the second of four renumbers the UIDs.
  f.d.nxtgrdSystems.SetSelectedRow(1);
  f.d.DeleteSelectedSystem(f.prompter);
  EXPECT_EQ(f.prompter.confirmations.last(), Q("Удалить выбранную систему питания ?"));
  ASSERT_EQ(f.d.nxtgrdSystems2.RowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(f.d.nxtgrdSystems.CellInt(SystemsCol::Uid, r), r);
    EXPECT_EQ(f.d.nxtgrdSystems2.CellInt(Systems2Col::Uid, r), r);
  }
  // Wide row 1 now holds S3, moved up by one.
  EXPECT_EQ(f.d.nxtgrdSystems2.CellText(Systems2Col::Name, 1), Q("S3"));
  EXPECT_EQ(f.d.nxtgrdSystemElements.RowCount(), 0);

  // A declined delete keeps all three rows.
  f.prompter.confirmAnswers = {false};
  f.d.nxtgrdSystems.SetSelectedRow(0);
  f.d.DeleteSelectedSystem(f.prompter);
  EXPECT_EQ(f.d.nxtgrdSystems.RowCount(), 3);
}

TEST(Systems, FavouriteMirroringByUid) {
  struct Case {
    const char* what;
    bool inList;  // click in the list (else in the wide table)
    int col;
    bool focus;
    int before, listAfter, wideAfter;
  };
  // A focused click toggles the mark in both tables through the Uid link; an unfocused one toggles
  // only the clicked table; a click on another column does nothing. Wide row 2 and sorted list row
  // 0 are both S3, and image 0 in the wide table turns to 7 in both.
  const Case cases[] = {
      {"list, focused", true, SystemsCol::Favourite, true, 6, 7, 7},
      {"list, not focused", true, SystemsCol::Favourite, false, 6, 7, 6},
      {"list, other column", true, SystemsCol::Name, true, 6, 6, 6},
      {"wide, focused", false, Systems2Col::Favourite, true, 7, 6, 6},
      {"wide, not focused", false, Systems2Col::Favourite, false, 7, 7, 6},
      {"wide, image 0", false, Systems2Col::Favourite, true, 0, 7, 7},
      {"wide, other column", false, Systems2Col::Name, true, 6, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComboFixture f;
    f.d.nxtgrdSystems.SetCellInt(SystemsCol::Favourite, 2, c.before);  // S3
    // Rebuilding the wide table and refilling the combos copies S3's starting mark into both.
    f.d.RebuildSystemGrid();
    f.d.FillSystemCombos();
    // The user sorts the list: UIDs stay with their rows, so the link holds.
    f.d.nxtgrdSystems.SortByColumn(SystemsCol::Name, false);  // S3, S2, S1
    ASSERT_EQ(f.d.nxtgrdSystems.CellText(SystemsCol::Name, 0), Q("S3"));
    if (c.inList)
      f.d.SystemsCellClick(c.col, 0, c.focus);
    else
      f.d.Systems2CellClick(c.col, 2, c.focus);
    EXPECT_EQ(f.d.nxtgrdSystems.CellInt(SystemsCol::Favourite, 0), c.listAfter);
    EXPECT_EQ(f.d.nxtgrdSystems2.CellInt(Systems2Col::Favourite, 2), c.wideAfter);
    EXPECT_EQ(f.d.nxtgrdSystems2.CellInt(Systems2Col::Favourite, 0), kNormalImage);  // other rows untouched
    EXPECT_EQ(f.d.cbb1.ImageIndex(2), c.before) << "the combos keep their image until the next refill";
  }
}

TEST(Systems, SelectionLinkBetweenListAndWideTable) {
  ComboFixture f;
  f.d.nxtgrdSystems.SortByColumn(SystemsCol::Name, false);  // S3, S2, S1; UIDs 2, 1, 0
  // Wide row 0 holds Uid 0, which after the descending sort is S1 at list row 2.
  EXPECT_TRUE(f.d.SelectSystemFromWideRow(0));               // wide row 0 is S1
  EXPECT_EQ(f.d.nxtgrdSystems.SelectedRow(), 2);
  // Row 7 lies past the three wide rows, so false comes back.
  EXPECT_FALSE(f.d.SelectSystemFromWideRow(7));

  f.d.nxtgrdSystems2.SetSelectedRow(-1);
  f.d.nxtgrdSystems.SetSelectedRow(0);  // S3
  // The flag decides whether the wide table's selection follows: false leaves it at -1, true
  // selects wide row 2, the one holding S3.
  f.d.ShowSelectedSystemElements(false);
  EXPECT_EQ(f.d.nxtgrdSystems2.SelectedRow(), -1);
  f.d.ShowSelectedSystemElements(true);
  EXPECT_EQ(f.d.nxtgrdSystems2.SelectedRow(), 2);
}

QStringList TreeRows(const TGridModel& t) {
  QStringList out;
  for (int r = 0; r < t.RowCount(); ++r) {
    // Two spaces per tree level, then element and amount joined by a bar.
    QString s = QString(t.RowLevel(r) * 2, u' ') + t.CellText(SystemElementsCol::Element, r) + Q("|") +
                t.CellText(SystemElementsCol::Amount, r);
    out << s;
  }
  return out;
}

TEST(Systems, ElementTreeEdgeCases) {
  struct Case {
    const char* what;
    std::vector<TZVElementPtr> entries;
    QStringList rows;
  };
  // The fixture's element table gains NH4 under N and SO4 under S, so the tree has one top row per
  // group, N, K and S, even when the system has no entry for it. A top row shows the sum of its
  // entries' amounts, counting text that is no number as 0; entries whose group is not in the
  // table or is empty are left out.
  const Case cases[] = {
      {"two forms of one group from a file",
       {MakeEntry(Q("NO3"), Q("N"), Q("100")), MakeEntry(Q("NH4"), Q("N"), Q("20"))},
       {Q("N|120"), Q("  NO3|100"), Q("  NH4|20"), Q("K|"), Q("S|")}},
      {"made in the dialog", {MakeEntry(Q("N"), Q("N"), Q("50"))}, {Q("N|50"), Q("  N|50"), Q("K|"), Q("S|")}},
      {"group not in the element table", {MakeEntry(Q("Se"), Q("Se"), Q("1"))}, {Q("N|"), Q("K|"), Q("S|")}},
      {"group found without Latin case, decimal total",
       {MakeEntry(Q("NO3"), Q("n"), Q("0,1")), MakeEntry(Q("NH4"), Q("N"), Q("0,2"))},
       {Q("N|0,3"), Q("  NO3|0,1"), Q("  NH4|0,2"), Q("K|"), Q("S|")}},
      {"amount that is no number", {MakeEntry(Q("K"), Q("K"), Q("abc")), MakeEntry(Q("K2O"), Q("K"), Q("5"))},
       {Q("N|"), Q("K|5"), Q("  K|abc"), Q("  K2O|5"), Q("S|")}},
      {"empty group", {MakeEntry(Q("X"), QString(), Q("1"))}, {Q("N|"), Q("K|"), Q("S|")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TElementsFixture f;
    AddElementRow(f.d.nxtgrdElements, Q("NH4"), Q("N"));
    AddElementRow(f.d.nxtgrdElements, Q("SO4"), Q("S"));  // group S without its head
    auto s = std::make_shared<TZVSoilComponent>();
    s->SName = Q("Test");
    s->SElements = c.entries;
    // The fixture's first system row gets this test record instead.
    f.d.nxtgrdSystems.SetCellObject(SystemsCol::Name, 0, s);
    f.d.nxtgrdSystems.SetSelectedRow(0);
    f.d.ShowSelectedSystemElements(false);
    const TGridModel& t = f.d.nxtgrdSystemElements;
    EXPECT_EQ(TreeRows(t), c.rows);
    for (int r = 0; r < t.RowCount(); ++r) {
      // Top rows are group rows: flagged in IsGroup and bold; no row starts expanded.
      const bool group = t.RowLevel(r) == 0;
      EXPECT_EQ(t.CellBool(SystemElementsCol::IsGroup, r), group);
      EXPECT_EQ(t.CellBold(SystemElementsCol::Element, r), group);
      EXPECT_FALSE(t.RowExpanded(r));
    }
  }
}

TEST(Systems, TreeKeepsOldAmountsAfterAnEditUntilReselected) {
  TElementsFixture f;
  f.d.nxtgrdSystems.SetSelectedRow(0);
  f.d.ShowSelectedSystemElements(false);
  const QStringList before = TreeRows(f.d.nxtgrdSystemElements);
  // The fixture's system holds NO3 100 under N and K2O 20 under K.
  EXPECT_EQ(before, (QStringList{Q("N|100"), Q("  NO3|100"), Q("K|20"), Q("  K2O|20")}));
  f.recordEditor.steps = {Enter::Enter(Q("Хогланд"), {{Q("N"), Q("7")}})};
  f.d.EditSelectedSystem(f.recordEditor);
  // Editing the system leaves the shown tree as it was.
  EXPECT_EQ(TreeRows(f.d.nxtgrdSystemElements), before);
  f.d.ShowSelectedSystemElements(false);
  // Shown again, the new N entry 7 joins NO3 100 under N, so N totals 107.
  EXPECT_EQ(TreeRows(f.d.nxtgrdSystemElements),
            (QStringList{Q("N|107"), Q("  N|7"), Q("  NO3|100"), Q("K|20"), Q("  K2O|20")}));
}

}  // namespace
