// Typing a decimal number into every number editor of the program: the
// comma, the full stop and the keypad's decimal key (which gives either,
// depending on the keyboard layout) all type the decimal comma.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "support/start_without_database.h"
#include "support/stuff_dialog_fixture.h"
#include "grid/table_columns.h"
#include "ui/grid_delegates.h"
#include "ui/grid_view.h"
#include "ui/inspector_view.h"
#include "ui/unt_calcsettings_dialog.h"
#include "ui/unt_element_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_stuff_dialog.h"

namespace {



// A decimal key as the test presses it: the key code and the modifiers sent together, with a name
// for the trace.
struct TDecimalKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// The comma and the full stop, each with and without KeypadModifier. Each test loops over all four
// entries, so every editor gets both keys and both keypad variants.
const TDecimalKey kDecimalKeys[] = {
    {"comma", Qt::Key_Comma, Qt::NoModifier},
    {"full stop", Qt::Key_Period, Qt::NoModifier},
    {"keypad decimal key giving a full stop", Qt::Key_Period, Qt::KeypadModifier},
    {"keypad decimal key giving a comma", Qt::Key_Comma, Qt::KeypadModifier},
};

// Types <whole><decimal key><fraction> into `w`, key by key.
void TypeDecimal(QWidget* w, const char* whole, const TDecimalKey& key, const char* fraction) {
  QTest::keyClicks(w, QString::fromLatin1(whole));
  QTest::keyClick(w, key.key, key.modifiers);
  QTest::keyClicks(w, QString::fromLatin1(fraction));
}

// Opens the editor of a grid cell as the user does (click the cell of a row
// not selected yet, F2), types, and presses Enter.
void TypeIntoCell(TNextGrid* grid, int col, int row, const TDecimalKey& key) {
  // Scrolling first keeps the cell in the viewport, so visualRect gives a point on screen for the
  // click.
  auto click = [grid](int c, int r) {
    const QModelIndex cell = grid->indexFor(c, r);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
  };
  // Clicking another row first (row 1 when the target is row 0, else row 0) means the second click
  // lands on a row that is not selected yet. This needs at least two rows.
  click(col, row == 0 ? 1 : 0);
  click(col, row);
  ASSERT_EQ(grid->currentIndex(), grid->indexFor(col, row));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = grid->findChild<TNumberEditor*>();
  ASSERT_NE(editor, nullptr) << "F2 opens the number editor";
  // Ctrl+A selects the old text so the typing replaces it. For example, a dose of 0 followed by
  // "1", the decimal key and "5" gives 1,5.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  TypeDecimal(editor, "1", key, "5");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits queued
  // The closed editor is destroyed only when its DeferredDelete event is sent. This call sends it,
  // so the findChild check below can see the editor gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(grid->findChild<TNumberEditor*>(), nullptr) << "Enter closes the editor";
}

TEST(DecimalKeys, DoseCellsOfTheComponentTablesTakeEveryDecimalKey) {
  stuffdlg::TStuffDlgDatabase db;
  QTemporaryDir dir;
  StartWithoutDatabase(db.d, dir);
  TNutrivex w(db.d);
  TfrmStuffDlg dlg(&w);
  Forms().frmStuffDlg = &dlg;
  db.FillDialogGrid(dlg.Components2);
  w.show();
  w.PageControl->setCurrentIndex(1);  // "Компоненты"
  dlg.show();

  struct TGridCase {
    const char* name;
    TNextGrid* grid;
    TGridModel& model;
  };
  const TGridCase grids[] = {{"nxtgrdComponents", w.nxtgrdComponents, db.d.nxtgrdComponents},
                             {"nxtgrdComponents2", dlg.nxtgrdComponents2, dlg.Components2}};
  for (const TGridCase& g : grids) {
    ASSERT_GT(g.model.RowCount(), 1) << g.name;
    for (const TDecimalKey& key : kDecimalKeys) {
      SCOPED_TRACE(std::string(g.name) + ", " + key.name);
      // Resetting row 1's dose to 0 before each key stops the previous key's 1.5 from letting this
      // key pass.
      g.model.SetCellFloat(ComponentsCol::Dose, 1, 0);
      TypeIntoCell(g.grid, ComponentsCol::Dose, 1, key);
      // Both the value and the text are checked: 1.5 is stored, and "1,5" is shown with the
      // decimal comma whichever key was pressed.
      EXPECT_EQ(g.model.CellFloat(ComponentsCol::Dose, 1), 1.5);
      EXPECT_EQ(g.model.CellText(ComponentsCol::Dose, 1), Q("1,5"));
    }
  }
  // Clears the global forms entry so later code does not reach the dialog destroyed at the end of
  // this test.
  Forms() = TForms();
}

TEST(DecimalKeys, SpinEditsTakeEveryDecimalKey) {
  TDocument doc;
  TNutrivex w(doc);
  TfrmCalcSettingsDlg calc(&w);
  TfrmElementDlg element(&w);
  struct TSpinCase {
    const char* name;
    TNumberSpinBox* spin;
    const char* shown;
  };
  const TSpinCase spins[] = {
      {"JvSpinCalcLiters", w.JvSpinCalcLiters, "2,5"},
      {"JvSpinMinprecision", calc.JvSpinMinprecision, "2,5"},
      {"edt4", element.edt4, "2,5"},  // the factor as stored, trimmed
  };
  for (const TSpinCase& s : spins) {
    for (const TDecimalKey& key : kDecimalKeys) {
      SCOPED_TRACE(std::string(s.name) + ", " + key.name);
      // Starting from 7 makes a key that types nothing leave a value other than 2.5, so that key
      // fails.
      s.spin->setValue(7);
      QTest::keyClick(s.spin, Qt::Key_A, Qt::ControlModifier);
      TypeDecimal(s.spin, "2", key, "5");
      QTest::keyClick(s.spin, Qt::Key_Return);
      EXPECT_DOUBLE_EQ(s.spin->value(), 2.5);
      EXPECT_EQ(s.spin->text(), Q(s.shown));
    }
  }
}

}  // namespace
