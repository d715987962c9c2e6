// The element and the water / nutrition-system dialogs: their checks, the
// editors the commands run them through, and the main window's handlers of
// the element, water and system tabs with the real dialogs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <QToolButton>

#include "storage/unt_database.h"
#include "support/modal_boxes.h"
#include "support/scripted_prompter.h"
#include "grid/table_columns.h"
#include <QComboBox>
#include "ui/grid_view.h"
#include "support/test_support.h"
#include "support/user_actions.h"
#include "ui/inspector_view.h"
#include "ui/unt_element_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_overdose_dialog.h"
#include "ui/unt_stuff_dialog.h"
#include "ui/unt_system_dialog.h"

namespace {

TEST(ElementDialog, OkChecksSymbolAndGroup) {
  struct Case {
    const char* symbol;
    const char* group;
    const char* error;  // nullptr: accepted
    const char* focus;  // the field that gets the focus on an error
  };
  // Blank text counts as missing, and the symbol is checked before the group, so with both empty
  // only the symbol error appears; surrounding spaces do not block acceptance.
  const Case cases[] = {
      {"", "N", "Отсутствует элемент!", "edt1"},
      {"   ", "N", "Отсутствует элемент!", "edt1"},
      {"", "", "Отсутствует элемент!", "edt1"},
      {"NO3", "", "Отсутствует группа!", "edt3"},
      {"NO3", " \t", "Отсутствует группа!", "edt3"},
      {" NO3 ", "N", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.symbol << "' '" << c.group << "'");
    TfrmElementDlg dlg;
    // Collects the error messages the dialog reports in its errors list, so the checks run without
    // a visible box.
    TScriptedPrompter p;
    dlg.SetPrompter(&p);
    // Shown so that focus moves are real and focusWidget reflects them.
    dlg.show();
    dlg.edt1->setText(Q(c.symbol));
    dlg.edt3->setText(Q(c.group));
    // Focus starts on the name field, so a correct focusWidget proves the check moved it to the
    // faulty field.
    dlg.edt2->setFocus();
    int accepted = 0;
    QObject::connect(&dlg, &QDialog::accepted, [&accepted] { ++accepted; });
    dlg.btnOk->click();
    if (c.error) {
      EXPECT_EQ(p.errors, QStringList{Q(c.error)});
      EXPECT_EQ(accepted, 0);
      EXPECT_TRUE(dlg.isVisible());
      ASSERT_TRUE(dlg.focusWidget());
      EXPECT_EQ(dlg.focusWidget()->objectName(), Q(c.focus));
    } else {
      EXPECT_TRUE(p.errors.isEmpty());
      EXPECT_EQ(accepted, 1);
    }
  }
}

TEST(ElementDialog, EditorFillsRunsAndReadsBack) {
  TfrmElementDlg dlg;
  TElementDialogEditor editor(&dlg);
  QStringList seen;
  // Execute calls Exec instead of running the dialog modally; this one records what the dialog
  // shows, edits the name and presses OK through btnOkClick.
  editor.Exec = [&seen](QDialog& d) {
    auto& e = static_cast<TfrmElementDlg&>(d);
    seen << e.windowTitle() << e.btnOk->text() << e.edt1->text() << e.edt2->text() << e.edt3->text()
         << e.edt4->text();
    // Rejected first, so the returned result is Accepted only when btnOkClick accepted the dialog.
    e.setResult(QDialog::Rejected);
    e.edt2->setText(Q("Нитратный азот "));
    e.btnOkClick();
    return e.result();
  };
  const Extended stored = 0.43642L;
  // The fields in the order symbol, name, group, factor, matching edt1 to edt4 in the recorded
  // texts.
  TElementFields f{Q("NO3"), Q("Нитрат"), Q("N"), stored};
  ASSERT_TRUE(editor.Execute(Q("Изменить элемент"), Q("Применить"), f));
  EXPECT_EQ(seen, (QStringList{Q("Изменить элемент"), Q("Применить"), Q("NO3"), Q("Нитрат"), Q("N"), Q("0,43642")}));
  // Execute copies the name back without trimming it.
  EXPECT_EQ(f.Name, Q("Нитратный азот "));  // as typed
  // The factor field is left untouched, and the long double must come back equal, with no rounding
  // through the display.
  EXPECT_EQ(f.Factor, stored) << "a factor left as shown comes back exactly";

  // A check that fails keeps the dialog open; the user then cancels.
  TScriptedPrompter p;
  // Attached only now, so the first run above reported no errors to any prompter.
  dlg.SetPrompter(&p);
  editor.Exec = [](QDialog& d) {
    auto& e = static_cast<TfrmElementDlg&>(d);
    e.setResult(QDialog::Rejected);
    e.btnOkClick();  // empty symbol
    return e.result();
  };
  TElementFields empty;
  // Execute returns false when the result is not Accepted; the symbol error is still reported
  // once.
  EXPECT_FALSE(editor.Execute(Q("Новый элемент"), Q("Создать"), empty));
  EXPECT_EQ(p.errors, QStringList{Q("Отсутствует элемент!")});
  // Without a dialog, Execute returns false without running anything.
  EXPECT_FALSE(TElementDialogEditor(nullptr).Execute(Q("x"), Q("y"), f));
}

// The element tab over a real document whose database is the template in a
// temporary folder: the element commands save it as they do for the user.
struct ArchiveWindow {
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  // Built after doc and dir, which it depends on; elementDlg is parented to it and, being declared
  // later, is destroyed first.
  TNutrivex w{doc};
  TfrmElementDlg elementDlg{&w};
  ArchiveWindow() {
    // The settings file lives in the temporary folder, so the real user settings are never
    // touched.
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    const QString file = dir.filePath(Q("database.zip"));
    CreateEmptyDatabaseArchive(file);
    // The most-recent-database entry points at the new archive, which is why the test below
    // expects that archive as DatabaseFile.
    WriteBytes(doc.SettingsFileName, QStringLiteral("[database]\r\nmru0=%1\r\n").arg(file).toUtf8());
    w.SetPrompter(&prompter);
    elementDlg.SetPrompter(&prompter);
    // The shared form registry points at this dialog; the destructor resets it to a default
    // TForms, so no later test sees a dangling pointer.
    Forms().frmElementDlg = &elementDlg;
    w.show();
  }
  ~ArchiveWindow() {
    w.hide();
    Forms() = TForms();
  }
  // Read from the archive on disk, so comparisons see exactly what was saved.
  QByteArray ElementsMember() const { return ReadArchiveMember(doc.DatabaseFile, Q("elements.xml")); }
  // Finds the row by its Name text, selects it, refreshes the buttons and returns the element
  // object stored in that row's Group cell; nullptr when no row matches.
  TZVElementPtr Select(const char* symbol) {
    for (int row = 0; row < doc.nxtgrdElements.RowCount(); ++row) {
      if (doc.nxtgrdElements.CellText(ElementsCol::Name, row) != Q(symbol)) continue;
      doc.nxtgrdElements.SetSelectedRow(row);
      w.SetButtonsState();
      return doc.nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
    }
    return nullptr;
  }
  // Clicks "Изменить" on the element tab; `inDialog` runs in the open
  // dialog and closes it with its own button.
  void EditSelected(const std::function<void()>& inDialog) {
    // The callback runs while the modal dialog is open and must close it itself; AnsweredOneBox
    // then checks that one box, the element dialog, was answered.
    TModalBoxes boxes([&inDialog](QWidget*) { inDialog(); });
    EXPECT_TRUE(w.btnEditElement->isEnabled());
    w.btnEditElement->click();
    EXPECT_TRUE(AnsweredOneBox(boxes, Q("frmElementDlg")));
  }
};

TEST(ElementDialog, FactorIsShownAndKeptAsStored) {
  ArchiveWindow x;
  ASSERT_EQ(x.doc.DatabaseFile, x.dir.filePath(Q("database.zip")));
  // The archive as this program writes it, before anything is edited.
  x.doc.SaveDatabaseArchive(x.doc.DatabaseFile);
  const QByteArray before = x.ElementsMember();
  ASSERT_TRUE(before.contains("Factor=\"0,4364\""));

  // P2O5 opened and applied without a change: nothing moves, not a byte.
  const TZVElementPtr p2o5 = x.Select("P2O5");
  ASSERT_TRUE(p2o5);
  const Extended factor = p2o5->EFactor;
  QString shown;
  x.EditSelected([&x, &shown] {
    shown = x.elementDlg.edt4->text();
    x.elementDlg.btnOk->click();
  });
  EXPECT_EQ(shown, Q("0,4364"));
  EXPECT_EQ(x.elementDlg.edt4->singleStep(), 0.01);
  // The factor object is compared exactly, and the archive byte for byte, so an unchanged edit
  // must not reformat anything.
  EXPECT_EQ(p2o5->EFactor, factor);
  EXPECT_EQ(x.ElementsMember(), before);
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();

  // A factor the user types is stored as typed, four decimals and all.
  x.Select("K2O");
  x.EditSelected([&x] {
    x.elementDlg.edt4->selectAll();
    // Typed with a decimal point; the grid and the archive both show it with a comma.
    QTest::keyClicks(x.elementDlg.edt4, Q("0.8301"));
    x.elementDlg.btnOk->click();
  });
  const TZVElementPtr k2o = x.Select("K2O");
  ASSERT_TRUE(k2o);
  EXPECT_EQ(x.doc.nxtgrdElements.CellText(ElementsCol::Factor, x.doc.nxtgrdElements.SelectedRow()), Q("0,8301"));
  EXPECT_TRUE(x.ElementsMember().contains("Name=\"K2O\" Desc=\"Оксид калия (K2O)\" Factor=\"0,8301\""))
      << x.ElementsMember().toStdString();
  // P2O5's factor survives the save of K2O's edit.
  EXPECT_TRUE(x.ElementsMember().contains("Factor=\"0,4364\""));
}

TEST(SystemsDialog, OkChecksNameAndAmounts) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<double> amounts;  // the spin items under the heading
    const char* error;            // nullptr: accepted
    bool nameFocused;
  };
  // Blank names fail like empty ones; an amount as small as 1e-12 counts as no amount, just as
  // zeros or no items at all do.
  const Case cases[] = {
      {"empty name", "", {5}, "Не указано название!", true},
      {"blank name", "   ", {5}, "Не указано название!", true},
      {"all amounts 0", " Вода ", {0, 0}, "Не установлено ни одного элемента!", false},
      {"no items at all", "Вода", {}, "Не установлено ни одного элемента!", false},
      {"amount that reads 0", "Вода", {1e-12}, "Не установлено ни одного элемента!", false},
      {"one amount", "Вода", {0, 0.5}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmSystemsDlg dlg;
    TScriptedPrompter p;
    dlg.SetPrompter(&p);
    TInspectorModel items;
    const int head = items.AddHeading(Q("Элементы"));
    for (double a : c.amounts) items.AddSpin(Q("N - Азот"), a, 0, 100000000, 0.1, head);
    // An outside model is attached; the iteration ends by putting back the dialog's own model,
    // because items is destroyed before the dialog.
    dlg.nxtnspctrComponentElements2->SetInspector(&items);
    dlg.show();
    dlg.edt2->setText(Q(c.name));
    // Focus starts on OK, so a name error must be what moves it to edt2.
    dlg.btnOk->setFocus();
    int accepted = 0;
    QObject::connect(&dlg, &QDialog::accepted, [&accepted] { ++accepted; });
    dlg.btnOk->click();
    EXPECT_EQ(p.errors, c.error ? QStringList{Q(c.error)} : QStringList());
    EXPECT_EQ(accepted, c.error ? 0 : 1);
    if (c.error) {
      ASSERT_TRUE(dlg.focusWidget());
      // An amount error must leave the focus off the name field.
      EXPECT_EQ(dlg.focusWidget() == dlg.edt2, c.nameFocused);
    }
    dlg.nxtnspctrComponentElements2->SetInspector(&dlg.ElementItems);
  }
}

TEST(SystemsDialog, EditorShowsTheCommandsItemsForOneUse) {
  TfrmSystemsDlg dlg;
  TSystemsDialogEditor editor(&dlg);
  TInspectorModel items;
  const int head = items.AddHeading(Q("Элементы"));
  const int k = items.AddSpin(Q("K - Калий"), 0, 0, 100000000, 0.1, head);
  QStringList seen;
  // Checks that Execute attached the caller's items, then edits the name and item k and presses
  // OK.
  editor.Exec = [&](QDialog& d) {
    auto& s = static_cast<TfrmSystemsDlg&>(d);
    seen << s.windowTitle() << s.btnOk->text() << s.edt2->text();
    EXPECT_EQ(s.nxtnspctrComponentElements2->Inspector(), &items);
    s.edt2->setText(Q(" Скважина "));
    s.nxtnspctrComponentElements2->Inspector()->setValueFromUser(k, 3);
    s.setResult(QDialog::Rejected);
    s.btnOkClick();
    return s.result();
  };
  QString name = Q("Водопровод");
  ASSERT_TRUE(editor.Execute(Q("Изменить воду"), Q("Применить"), name, items));
  EXPECT_EQ(seen, (QStringList{Q("Изменить воду"), Q("Применить"), Q("Водопровод")}));
  // The name comes back as typed, with its spaces.
  EXPECT_EQ(name, Q(" Скважина "));
  EXPECT_EQ(items.ValueText(k), Q("3"));
  // After Execute the view is back on the dialog's own items, so the caller's model is used for
  // one run only.
  EXPECT_EQ(dlg.nxtnspctrComponentElements2->Inspector(), &dlg.ElementItems);

  editor.Exec = [](QDialog& d) {
    d.reject();
    return int(QDialog::Rejected);
  };
  // On a rejected run Execute returns false and leaves the name as it was.
  EXPECT_FALSE(editor.Execute(Q("Вода"), Q("Создать"), name, items));
  EXPECT_EQ(name, Q(" Скважина "));
}

// ---------------------------------------------------------------- main window

class TestDocument : public TDocument {
 public:
  int saves = 0;
  // No-op overrides, so the window's commands do no settings I/O, and archive saves are only
  // counted.
  void LoadSettings(bool) override {}
  void SaveSettings() override {}
  void SaveDatabaseArchive(const QString&) override { ++saves; }
};

struct Window {
  TestDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  TfrmElementDlg elementDlg{&w};
  TfrmSystemsDlg systemsDlg{&w};
  TFormOverdoseDialog overdoseDlg{&w};
  TfrmStuffDlg stuffDlg{&w};
  Window() {
    w.SetPrompter(&prompter);
    elementDlg.SetPrompter(&prompter);
    systemsDlg.SetPrompter(&prompter);
    // Each command looks up its dialog in the shared registry; the destructor resets it.
    Forms().frmElementDlg = &elementDlg;
    Forms().frmSystemsDlg = &systemsDlg;
    Forms().FormOverdoseDialog = &overdoseDlg;
    Forms().frmStuffDlg = &stuffDlg;
    // Two elements, so the inspectors built from the element table start with heading, N and K.
    AddElementRow(doc.nxtgrdElements, "N", "N");
    AddElementRow(doc.nxtgrdElements, "K", "K");
    doc.DatabaseFile = Q("database.zip");  // saves are only counted
  }
  ~Window() { Forms() = TForms(); }
};

TEST(TablesTabs, ShowingTheWindowAttachesTheDialogs) {
  Window x;
  x.w.show();
  // Showing the window attaches the overdose dialog to the document's live model and the
  // document's combos to the stuff dialog's models.
  EXPECT_EQ(x.overdoseDlg.Inspector(), &x.doc.nxtnspctrOverdoseElements);
  EXPECT_EQ(x.doc.cbWater3.data(), &x.stuffDlg.cbWater3Items);
  EXPECT_EQ(x.doc.cbb3.data(), &x.stuffDlg.cbb3Items);

  // a later refill (as after a database load) reaches the dialog's combos
  auto sys = std::make_shared<TZVSoilComponent>();
  sys->SName = Q("Hoagland");
  const int r = x.doc.nxtgrdSystems.AddRow();
  x.doc.nxtgrdSystems.SetCellObject(SystemsCol::Name, r, sys);
  // A refill after the window is shown must reach the stuff dialog's combos through the same
  // models.
  x.doc.ReloadSystemsAndWaters();
  EXPECT_EQ(x.stuffDlg.cbb3Items.Count(), 1);
  EXPECT_EQ(x.stuffDlg.cbb3->count(), 1);
  EXPECT_EQ(x.stuffDlg.cbWater3Items.Count(), 1);  // "(N\\A)"
}

TEST(TablesTabs, OverdoseDialogEditsTheLiveStoreWhicheverButtonCloses) {
  Window x;
  x.w.show();
  x.doc.FillOverdoseInspector();
  TInspectorModel& limits = x.doc.nxtnspctrOverdoseElements;
  // A heading plus one item per element row.
  ASSERT_EQ(limits.Count(), 3);  // heading, N, K
  TModalBoxes boxes([&x, &limits](QWidget*) {
    // Item 1 is N; the value is set inside the modal run, and then Cancel closes the dialog.
    limits.setValueFromUser(1, 15);
    x.overdoseDlg.btnCancel->click();
  });
  EXPECT_EQ(x.overdoseDlg.exec(), QDialog::Rejected);
  EXPECT_TRUE(AnsweredOneBox(boxes, Q("FormOverdoseDialog")));
  // The dialog edits the live store directly, so the change stays even though the dialog was
  // cancelled.
  EXPECT_EQ(limits.Number(1), 15);
}

TEST(TablesTabs, ElementAndWaterCommandsThroughTheRealDialogs) {
  Window x;
  x.w.show();
  // "Новый элемент": the user types a symbol and a group and presses OK.
  {
    TModalBoxes boxes([&x](QWidget*) {
      QTest::keyClicks(x.elementDlg.edt1, Q("Se"));
      QTest::keyClicks(x.elementDlg.edt3, Q("Se"));
      x.elementDlg.btnOk->click();
    });
    x.w.btnAddElementClick();
    EXPECT_TRUE(AnsweredOneBox(boxes, Q("frmElementDlg")));
  }
  // The new element is appended as the third row, index 2.
  ASSERT_EQ(x.doc.nxtgrdElements.RowCount(), 3);
  EXPECT_EQ(x.doc.nxtgrdElements.CellText(ElementsCol::Name, 2), Q("Se"));
  EXPECT_EQ(x.elementDlg.windowTitle(), Q("Новый элемент"));
  EXPECT_EQ(x.doc.saves, 1);
  // Adding an element also adds it to the overdose inspector.
  EXPECT_EQ(x.doc.nxtnspctrOverdoseElements.Count(), 4);  // heading, N, K, Se

  // "Добавить воду": a name and one amount.
  {
    TModalBoxes boxes([&x](QWidget*) {
      TypeText(x.systemsDlg.edt2, Q("Осмос"));
      TInspectorModel* items = x.systemsDlg.nxtnspctrComponentElements2->Inspector();
      // Index 3 is Se: heading 0, N 1, K 2, Se 3 in the dialog's item list.
      items->setValueFromUser(3, 2.5);  // Se
      x.systemsDlg.btnOk->click();
    });
    x.w.btnAddWaterClick();
    EXPECT_TRUE(AnsweredOneBox(boxes, Q("frmSystemsDlg")));
  }
  ASSERT_EQ(x.doc.NextGridWater.RowCount(), 1);
  EXPECT_EQ(x.doc.NextGridWater.CellText(WaterCol::Name, 0), Q("Осмос"));
  // The third group column belongs to Se and shows 2.5 with a decimal comma.
  EXPECT_EQ(x.doc.NextGridWater.CellText(WaterCol::FirstGroup + 2, 0), Q("2,5"));
  // Two entries: the new water plus the one entry the list holds with no waters at all.
  EXPECT_EQ(x.doc.cbWater2.Count(), 2);
  EXPECT_EQ(x.stuffDlg.cbWater3Items.Count(), 2);

  // Stripes by column outside the selected row.
  EXPECT_EQ(x.w.NextGridWater->cellBackground(1, 0), ColorToQColor(0xEAEAEA));
  EXPECT_EQ(x.w.NextGridWater->cellBackground(2, 0), ColorToQColor(0xF4F4F4));

  // Delete with the confirmation: the buttons follow the lost selection.
  x.doc.NextGridWater.SetSelectedRow(0);
  // Refreshed after the selection so the delete button reflects it.
  x.w.SetButtonsState();
  EXPECT_TRUE(x.w.btnDeleteWater->isEnabled());
  x.w.btnDeleteWaterClick();
  // The confirmation text is recorded by the prompter; the deletion below shows the answer was
  // yes.
  EXPECT_EQ(x.prompter.confirmations, QStringList{Q("Удалить выбранную воду ?")});
  EXPECT_EQ(x.doc.NextGridWater.RowCount(), 0);
  // No row is left selected after the deletion, so the delete button is disabled again.
  EXPECT_FALSE(x.w.btnDeleteWater->isEnabled());
}

TEST(TablesTabs, WaterDialogShowsEveryEntryOfTheWater) {
  Window x;
  AddElementRow(x.doc.nxtgrdElements, "NO3", "N");
  // A water with one entry, NO3 in group N at 40; NO3 is first added to the element table with
  // that group.
  const int row = AddRecordRow(x.doc.NextGridWater, MakeRecord(Q("Колодец"), {}, {MakeEntry(Q("NO3"), Q("N"), Q("40"))}));
  x.doc.NextGridWater.SetCellText(WaterCol::Name, row, Q("Колодец"));
  x.w.show();
  x.doc.NextGridWater.SetSelectedRow(row);
  x.w.SetButtonsState();
  ASSERT_TRUE(x.w.btnEditWater->isEnabled());

  QStringList shown;  // caption|value of every row of the view, children indented
  TModalBoxes boxes([&x, &shown](QWidget*) {
    const QAbstractItemModel* m = x.systemsDlg.nxtnspctrComponentElements2->model();
    // Recursive walk over the view's model, recording caption|value for each row and indenting
    // children by two spaces per level.
    std::function<void(const QModelIndex&, const QString&)> walk = [&](const QModelIndex& parent, const QString& indent) {
      for (int r = 0; r < m->rowCount(parent); ++r) {
        shown << indent + m->index(r, 0, parent).data().toString() + u'|' + m->index(r, 1, parent).data().toString();
        walk(m->index(r, 0, parent), indent + Q("  "));
      }
    };
    walk(QModelIndex(), QString());
    x.systemsDlg.btnOk->click();
  });
  x.w.btnEditWater->click();
  EXPECT_TRUE(AnsweredOneBox(boxes, Q("frmSystemsDlg")));
  // The entry shows as a child of its group's row, and groups without entries show 0; K's group
  // row has no children.
  EXPECT_EQ(shown, (QStringList{Q("Элементы|"), Q("  N - |0"), Q("    NO3|40"), Q("  K - |0")}));
  const auto water = x.doc.NextGridWater.CellObjectAs<TZVSoilComponent>(WaterCol::Name, row);
  ASSERT_EQ(water->SElements.size(), 1u);
  // Pressing OK without changes keeps the single entry with its value.
  EXPECT_EQ(water->SElements[0]->EName + u'=' + water->SElements[0]->EValue, Q("NO3=40"));
}

}  // namespace
