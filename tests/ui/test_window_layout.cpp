// The main window at its default size over a realistic database, in the
// program's own style and font: the columns a user reads first are in
// sight, and names and numbers are shown whole.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
// Mouse events go through the window, as the platform delivers them.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "support/modal_boxes.h"
#include "support/program_look.h"
#include "support/realistic_database.h"
#include "support/scripted_prompter.h"
#include "support/user_actions.h"
#include "grid/table_columns.h"
#include "ui/grid_paint.h"
#include "ui/grid_view.h"
#include "ui/inspector_view.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_nutritionday_dialog.h"
#include "ui/unt_settings.h"
#include "ui/unt_stuff_dialog.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

// The main window as a user sees it: the realistic database (its names at
// `nameLength` characters, 0 as they are) opened from the settings and, once
// `chosen`, a system and a water chosen on both tabs, the first solution
// selected and three components in use.
struct RealisticWindow {
  TProgramLook look;
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  std::unique_ptr<TNutrivex> w;

  explicit RealisticWindow(bool chosen = true, int nameLength = 0) {
    const QString database = dir.filePath(Q("database.zip"));
    nvdata::WriteRealisticDatabase(database, nameLength);
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    QFile settings(doc.SettingsFileName);
    if (settings.open(QIODevice::WriteOnly)) {
      settings.write("[database]\nmru0=" + database.toUtf8() + "\n");
      if (chosen) settings.write("[application]\nstuffsystem=0\nstuffwater=1\ncompssystem=0\ncompswater=1\n");
    }
    settings.close();
    w = std::make_unique<TNutrivex>(doc);
    w->SetPrompter(&prompter);
    w->show();
    QApplication::processEvents();
    if (!chosen) return;
    doc.nxtgrdStuffs.SetSelectedRow(0);
    doc.StuffsSelectCell(0);
    for (int row : {0, 1, 3}) {
      doc.nxtgrdComponents.SetCellBool(ComponentsCol::Use, row, true);
      doc.nxtgrdComponents.SetCellFloat(ComponentsCol::Dose, row, 0.3062144 * (row + 1));
    }
    doc.RefreshComponentsCompare(true, true);
    doc.RefreshStuffCompare(true, true);
    QApplication::processEvents();
  }

  // Saves a picture of each tab, and the database they show, where
  // NV_SCREENSHOT_DIR names a folder.
  void Screenshots(const QString& prefix) {
    const QByteArray folder = qgetenv("NV_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    const QString copy = QDir(QString::fromLocal8Bit(folder)).filePath(prefix + QStringLiteral(".zip"));
    QFile::remove(copy);
    QFile::copy(dir.filePath(Q("database.zip")), copy);
    for (int tab = 0; tab < 5; ++tab) {
      w->PageControl->setCurrentIndex(tab);
      QApplication::processEvents();
      w->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(prefix + QStringLiteral("-tab%1.png").arg(tab)));
    }
  }
};

// True when the whole column is in sight without scrolling sideways.
bool ColumnInSight(TNextGrid* grid, int col) {
  const QHeaderView* h = grid->header();
  if (h->isSectionHidden(col)) return false;
  const int left = h->sectionPosition(col);
  return left + h->sectionSize(col) <= grid->viewport()->width();
}

// Every visible column of `grid` lies inside its viewport, and the text its
// header shows fits its section.
void ExpectColumnsWhole(TNextGrid* grid, const std::string& what) {
  const QHeaderView* h = grid->header();
  const QFontMetrics fm(h->font());
  const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  int shown = 0;
  for (int col = 0; col < h->count(); ++col) {
    if (h->isSectionHidden(col)) continue;
    ++shown;
    const QString caption = h->model()->headerData(col, Qt::Horizontal).toString();
    const std::string name = what + ", column " + std::to_string(col) + " \"" + caption.toStdString() + "\"";
    EXPECT_TRUE(ColumnInSight(grid, col)) << name << ": ends at "
                                          << h->sectionPosition(col) + h->sectionSize(col) << " of "
                                          << grid->viewport()->width();
    EXPECT_LE(fm.horizontalAdvance(caption) + 2 * margin, h->sectionSize(col)) << name;
  }
  EXPECT_GT(shown, 0) << what;
}

TEST(WindowLayout, BeforeAnyChoiceEveryColumnAndCaptionIsWhole) {
  for (const int nameLength : {0, 60}) {
    SCOPED_TRACE(nameLength ? "names of 60 characters" : "the names as they are");
    RealisticWindow x(false, nameLength);
    ASSERT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
    x.w->PageControl->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_EQ(x.doc.nxtgrdViewComponents.RowCount(), 0);
    ExpectColumnsWhole(x.w->nxtgrdStuffs, "solutions");
    ExpectColumnsWhole(x.w->nxtgrdViewComponents, "the solution's components, none chosen");
    ExpectColumnsWhole(x.w->nxtgrdCompareElements2, "comparison of the solution, empty");
    x.w->PageControl->setCurrentIndex(1);
    QApplication::processEvents();
    ExpectColumnsWhole(x.w->nxtgrdComponents, "components");
    ExpectColumnsWhole(x.w->nxtgrdCompareElements1, "comparison of the components, empty");
  }
}

TEST(WindowLayout, AtTheDefaultSizeEveryColumnAndCaptionIsWholeAndLongNamesAreCut) {
  for (const int nameLength : {0, 60}) {
    SCOPED_TRACE(nameLength ? "names of 60 characters" : "the names as they are");
    RealisticWindow x(true, nameLength);
    ASSERT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
    ASSERT_EQ(x.w->size(), QSize(1111, 597));
    x.Screenshots(Q("names%1").arg(nameLength));

    x.w->PageControl->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_GT(x.doc.nxtgrdViewComponents.RowCount(), 0);
    ASSERT_GT(x.doc.nxtgrdCompareElements2.RowCount(), 0);
    ExpectColumnsWhole(x.w->nxtgrdStuffs, "solutions");
    ExpectColumnsWhole(x.w->nxtgrdViewComponents, "the solution's components");
    ExpectColumnsWhole(x.w->nxtgrdCompareElements2, "comparison of the solution");

    x.w->PageControl->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_GT(x.doc.nxtgrdCompareElements1.RowCount(), 0);
    ExpectColumnsWhole(x.w->nxtgrdComponents, "components");
    ExpectColumnsWhole(x.w->nxtgrdCompareElements1, "comparison of the components");

    // The check box column is as narrow as its short caption, not "Использовать".
    const QHeaderView* h = x.w->nxtgrdComponents->header();
    EXPECT_LT(h->sectionSize(ComponentsCol::Use), QFontMetrics(h->font()).horizontalAdvance(Q("Использовать")));
    EXPECT_EQ(h->model()->headerData(ComponentsCol::Use, Qt::Horizontal, Qt::ToolTipRole).toString(),
              Q("Использовать"));
    // Long names are cut in the width left to them.
    if (nameLength > 0) {
      const QFontMetrics fm(x.w->nxtgrdComponents->font());
      EXPECT_LT(h->sectionSize(ComponentsCol::Name),
                fm.horizontalAdvance(x.doc.nxtgrdComponents.CellText(ComponentsCol::Name, 0)));
    }
  }
}

TEST(WindowLayout, DefaultSizeShowsTheColumnsReadFirst) {
  RealisticWindow x;
  ASSERT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
  ASSERT_EQ(x.doc.nxtgrdComponents.RowCount(), 20);
  ASSERT_EQ(x.w->size(), QSize(1111, 597));
  x.Screenshots(Q("main"));

  x.w->PageControl->setCurrentIndex(0);
  QApplication::processEvents();
  ASSERT_GT(x.doc.nxtgrdCompareElements2.RowCount(), 0);
  EXPECT_TRUE(ColumnInSight(x.w->nxtgrdCompareElements2, CompareCol::Diff)) << "\"+\\-\" of the solutions tab";

  x.w->PageControl->setCurrentIndex(1);
  QApplication::processEvents();
  ASSERT_GT(x.doc.nxtgrdCompareElements1.RowCount(), 0);
  EXPECT_TRUE(ColumnInSight(x.w->nxtgrdCompareElements1, CompareCol::Diff)) << "\"+\\-\" of the components tab";
  EXPECT_TRUE(ColumnInSight(x.w->nxtgrdComponents, ComponentsCol::Dose)) << "the dose of the components table";
}

// Before anything is chosen the comparison trees are empty: the panes give
// the components table its width, not the trees' unfilled columns.
TEST(WindowLayout, BeforeAnyChoiceTheDoseColumnIsInSight) {
  RealisticWindow x(false);
  ASSERT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
  x.w->PageControl->setCurrentIndex(1);
  QApplication::processEvents();
  ASSERT_EQ(x.doc.nxtgrdCompareElements1.RowCount(), 0);
  EXPECT_TRUE(ColumnInSight(x.w->nxtgrdComponents, ComponentsCol::Dose));
}

// Records the texts a widget's style writes, to tell what a combo shows.
class TTextRecorder : public QProxyStyle {
 public:
  mutable QStringList texts;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole role) const override {
    texts << text;
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
  }
};

// Where the text of each row of the open list of `combo` ends, as drawn
// (the last column of a row that differs from the row's own background);
// `listWidth` > 0 opens the list that wide.
QList<int> TextEnds(QComboBox* combo, int listWidth = 0) {
  QAbstractItemView* list = combo->view();
  if (listWidth > 0) {
    // Past any widening of the list the combo does itself.
    list->setMinimumWidth(listWidth);
    combo->QComboBox::showPopup();
  } else {
    combo->showPopup();
  }
  QApplication::processEvents();
  const QImage image = list->viewport()->grab().toImage();
  QList<int> ends;
  for (int row = 0; row < combo->count(); ++row) {
    const QRect r = list->visualRect(list->model()->index(row, 0)) & list->viewport()->rect();
    if (r.height() < 5) continue;  // scrolled out of the list
    const int plain = r.right() - 2;  // inside a highlight's frame
    int end = -1;
    for (int x = plain - 1; x >= r.left() && end < 0; --x)
      for (int y = r.top() + 2; y <= r.bottom() - 2 && end < 0; ++y)
        if (image.pixel(x, y) != image.pixel(plain, y)) end = x;
    ends << end;
  }
  combo->hidePopup();
  list->setMinimumWidth(0);
  QApplication::processEvents();
  return ends;
}

// A long name chosen in `combo`: the closed combo shows its start cut with
// "…", the tool tip shows it whole, and the open list shows every item
// whole while it stays on the screen.
void ExpectLongNameShown(QComboBox* combo) {
  const QString name = combo->currentText();
  ASSERT_GT(combo->fontMetrics().horizontalAdvance(name), combo->width()) << "a name longer than the combo";

  TTextRecorder recorder;
  combo->setStyle(&recorder);
  combo->grab();
  combo->setStyle(nullptr);
  ASSERT_FALSE(recorder.texts.isEmpty());
  const QString shown = recorder.texts.last();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
  EXPECT_GT(shown.size(), 10) << "the start of the name is read";

  QToolTip::hideText();
  ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
  const QPoint at = combo->rect().center();
  QHelpEvent help(QEvent::ToolTip, at, combo->mapToGlobal(at));
  QApplication::sendEvent(combo, &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), name);
  QToolTip::hideText();

  // The open list stays on the screen, and every item ends in it where it
  // ends when the list is as wide as can be.
  combo->showPopup();
  QApplication::processEvents();
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(list->isVisible());
  EXPECT_TRUE(combo->screen()->availableGeometry().contains(list->window()->frameGeometry()));
  const int shownWidth = list->viewport()->width();
  combo->hidePopup();
  const QList<int> whole = TextEnds(combo, combo->screen()->availableGeometry().width() - 40);
  ASSERT_GE(whole.size(), std::min(combo->count(), combo->maxVisibleItems()));
  for (int row = 0; row < whole.size(); ++row) {
    EXPECT_GT(whole[row], 0);
    EXPECT_LT(whole[row], shownWidth - 2) << combo->itemText(row).toStdString();
  }
  EXPECT_EQ(TextEnds(combo), whole);
}

// The system and water combos of both tabs with names of 60 characters.
TEST(WindowLayout, CombosCutLongNamesAtTheEndAndListThemWhole) {
  RealisticWindow x(true, 60);
  ASSERT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
  ASSERT_EQ(x.w->size(), QSize(1111, 597));
  for (int tab : {0, 1}) {
    x.w->PageControl->setCurrentIndex(tab);
    QApplication::processEvents();
    for (QComboBox* combo : tab == 0 ? QList<QComboBox*>{x.w->cbb1, x.w->cbWater1}
                                     : QList<QComboBox*>{x.w->cbb2, x.w->cbWater2}) {
      SCOPED_TRACE(combo->objectName().toStdString());
      ExpectLongNameShown(combo);
    }
  }
}

// The name combos of the solution dialog and of the schedule's day dialog,
// filled with names of 60 characters, at the dialogs' own sizes.
TEST(WindowLayout, DialogCombosCutLongNamesAtTheEndAndListThemWhole) {
  TProgramLook look;
  TfrmStuffDlg stuff(nullptr);
  TFormNutritionDay day(nullptr);
  const std::pair<QComboBox*, TComboModel*> combos[] = {{stuff.cbb3, &stuff.cbb3Items},
                                                        {stuff.cbWater3, &stuff.cbWater3Items},
                                                        {day.cbStuff, &day.cbStuffItems},
                                                        {day.cbWater, &day.cbWaterItems}};
  for (const auto& [combo, items] : combos) {
    for (const char* name : {"Раствор Хогланда 2 (стоки 1 M, Hoagland No. 2, 1950)", "Водопровод (Москва, 2023)",
                             "Огурцы, вегетация (Sonneveld)"})
      items->AddItem(nvdata::Named(name, 60), kFavouriteImage);
    items->SetSelectedIndex(0);
  }
  for (QDialog* dialog : {static_cast<QDialog*>(&stuff), static_cast<QDialog*>(&day)}) {
    dialog->show();
    QApplication::processEvents();
  }
  for (const auto& [combo, items] : combos) {
    SCOPED_TRACE(combo->objectName().toStdString());
    ExpectLongNameShown(combo);
  }
}

// "Новый компонент ..." over the realistic database: at the dialog's own
// size every element's caption and its value with the "%" after it are in
// sight, with no scrolling sideways.
TEST(WindowLayout, TheComponentDialogShowsTheValuesAndTheirPercentSign) {
  RealisticWindow x(false);
  ASSERT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
  TfrmComponentDlg dialog(x.w.get());
  dialog.Prompter = &x.prompter;
  Forms().frmComponentDlg = &dialog;
  struct TRestore {
    ~TRestore() { Forms().frmComponentDlg = nullptr; }
  } restore;
  x.w->PageControl->setCurrentIndex(1);
  QApplication::processEvents();

  bool shown = false, scrollsSideways = true;
  int valueEnd = 0, viewportWidth = 0, captionEnd = 0, captionNeed = 0;
  // The watch closes the dialog once it has been looked at.
  TModalBoxes boxes([&](QWidget* box) {
    QApplication::processEvents();
    TInspectorView* items = dialog.nxtnspctrComponentElements;
    shown = box == &dialog && dialog.isVisible();
    scrollsSideways = items->horizontalScrollBar()->isVisible();
    const QHeaderView* h = items->header();
    valueEnd = h->sectionPosition(1) + h->sectionSize(1);
    captionEnd = h->sectionSize(0);
    viewportWidth = items->viewport()->width();
    const QFontMetrics fm(items->font());
    for (int k = 0; k < dialog.ElementItems.Count(); ++k) {
      const TInspectorItem& item = dialog.ElementItems.Item(k);
      if (item.Kind == TInspectorItemKind::Spin)
        captionNeed = std::max(captionNeed, fm.horizontalAdvance(item.Caption) + 2 * items->indentation());
    }
  });
  QToolButton* add = x.w->btnAddComponent;
  ASSERT_TRUE(add->isEnabled());
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(boxes.Seen().size(), 1);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(scrollsSideways);
  EXPECT_LE(valueEnd, viewportWidth) << "the \"%\" at the right end of the values";
  EXPECT_GE(viewportWidth - captionEnd, QFontMetrics(dialog.font()).horizontalAdvance(Q("000,000 %")))
      << "room for a value and its \"%\"";
  EXPECT_GT(captionEnd, captionNeed) << "the longest caption whole";
  EXPECT_GT(captionNeed, 0);
}

// The user's choices on both tabs, as a new user makes them after the start.
void ChooseSystemsAndWaters(TNutrivex& w) {
  w.PageControl->setCurrentIndex(0);
  Choose(w.cbb1, 0);
  Choose(w.cbWater1, 1);
  w.PageControl->setCurrentIndex(1);
  Choose(w.cbb2, 0);
  Choose(w.cbWater2, 1);
  QApplication::processEvents();
}

// Every row of the comparison trees shows its name whole at the default
// size, the forms of nitrogen under N (NO3, NH4, NH2) too, whether the
// system was chosen before the start or after it.
TEST(WindowLayout, TheComparisonTreesShowEveryNameWhole) {
  for (const bool chosenAtStart : {true, false}) {
    SCOPED_TRACE(chosenAtStart ? "chosen before the start" : "chosen after the start");
    RealisticWindow x(chosenAtStart);
    ASSERT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
    ASSERT_EQ(x.w->size(), QSize(1111, 597));
    if (!chosenAtStart) ChooseSystemsAndWaters(*x.w);
    const std::pair<int, TNextGrid*> trees[] = {{0, x.w->nxtgrdCompareElements2}, {1, x.w->nxtgrdCompareElements1}};
    for (const auto& [tab, tree] : trees) {
      SCOPED_TRACE(tree->objectName().toStdString());
      x.w->PageControl->setCurrentIndex(tab);
      tree->expandAll();  // the user opens every group
      QApplication::processEvents();
      const TGridModel& m = *tree->gridModel();
      int children = 0;
      for (int row = 0; row < m.RowCount(); ++row) {
        const QString text = m.CellText(CompareCol::Element, row);
        const QRect cell = tree->visualRect(tree->indexFor(CompareCol::Element, row));
        ASSERT_TRUE(cell.isValid()) << text.toStdString();
        QFont font = tree->font();
        font.setBold(m.CellBold(CompareCol::Element, row));
        EXPECT_FALSE(GridCellTextIsCut(cell, QFontMetrics(font), text)) << text.toStdString();
        EXPECT_LE(cell.right(), tree->viewport()->width()) << text.toStdString();
        if (m.RowLevel(row) > 0) ++children;
      }
      EXPECT_GE(children, 4) << "N, NO3, NH4 and NH2 under N";
    }
  }
}

// The splits beside the comparison column stay where they were laid out
// while the user chooses systems and waters, picks a solution, ticks
// components and accepts the settings; the comparison trees keep every
// column whole all the same.
TEST(WindowLayout, TheSplitsBesideTheComparisonStayWhereTheyAre) {
  RealisticWindow x(false);
  ASSERT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
  TFormSettings settings(x.w.get());
  Forms().FormSettings = &settings;
  struct TRestore {
    ~TRestore() { Forms().FormSettings = nullptr; }
  } restore;
  auto* solutions = qobject_cast<QSplitter*>(x.w->nxtgrdCompareElements2->parentWidget()->parentWidget());
  auto* components = qobject_cast<QSplitter*>(x.w->nxtgrdComponents->parentWidget()->parentWidget());
  ASSERT_NE(solutions, nullptr);
  ASSERT_NE(components, nullptr);
  for (int tab : {0, 1}) {  // each tab laid out once
    x.w->PageControl->setCurrentIndex(tab);
    QApplication::processEvents();
  }
  const QList<int> solutionsSizes = solutions->sizes(), componentsSizes = components->sizes();

  auto acceptSettings = [&x] {
    TModalBoxes boxes([](QWidget* box) {
      if (auto* form = qobject_cast<TFormSettings*>(box)) form->Button2->click();
    });
    auto* action = x.w->findChild<QAction*>(Q("dxBarButton2"));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_TRUE(AnsweredOneBox(boxes, Q("FormSettings")));
  };
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"systems and waters chosen", [&x] { ChooseSystemsAndWaters(*x.w); }},
      {"another system", [&x] { Choose(x.w->cbb2, 3); }},
      {"another water", [&x] { Choose(x.w->cbWater2, 2); }},
      {"components ticked",
       [&x] {
         for (int row : {0, 1, 3}) ClickCell(x.w->nxtgrdComponents, ComponentsCol::Use, row);
       }},
      {"a solution picked",
       [&x] {
         x.w->PageControl->setCurrentIndex(0);
         ClickCell(x.w->nxtgrdStuffs, StuffsCol::Name, 0);
         Choose(x.w->cbb1, 2);
       }},
      {"the settings accepted", acceptSettings},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    QApplication::processEvents();
    EXPECT_EQ(solutions->sizes(), solutionsSizes);
    EXPECT_EQ(components->sizes(), componentsSizes);
  }
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(u'\n').toStdString();
  ASSERT_GT(x.doc.nxtgrdCompareElements2.RowCount(), 0);
  ExpectColumnsWhole(x.w->nxtgrdCompareElements2, "comparison of the solution");
  x.w->PageControl->setCurrentIndex(1);
  QApplication::processEvents();
  ASSERT_GT(x.doc.nxtgrdCompareElements1.RowCount(), 0);
  ExpectColumnsWhole(x.w->nxtgrdCompareElements1, "comparison of the components");
}

TEST(WindowLayout, AColumnWidthTheUserDragsStaysThroughRefills) {
  TGridModel m;
  SetupStuffsGrid(m);
  TNextGrid v;
  v.setGridModel(&m);
  v.resize(900, 300);
  v.show();
  auto add = [&m](const char* name, const char* type) {
    const int r = m.AddRow();
    m.SetCellText(StuffsCol::Name, r, Q(name));
    m.SetCellText(StuffsCol::Type, r, Q(type));
  };
  add("Салат", "Зелень");
  QApplication::processEvents();
  QHeaderView* h = v.header();
  const int fitted = h->sectionSize(StuffsCol::Type);
  const int name = h->sectionSize(StuffsCol::Name);
  auto rightEdge = [h](int col) { return h->sectionPosition(col) + h->sectionSize(col); };
  ASSERT_EQ(rightEdge(StuffsCol::Elements), v.viewport()->width());

  // Drag the right edge of the type's caption 60 pixels to the right.
  const int edge = h->sectionViewportPosition(StuffsCol::Type) + fitted - 1;
  const int y = h->height() / 2;
  QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
  QTest::mouseMove(h->viewport(), QPoint(edge + 30, y));
  QTest::mouseMove(h->viewport(), QPoint(edge + 60, y));
  QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + 60, y));
  const int dragged = h->sectionSize(StuffsCol::Type);
  ASSERT_NEAR(dragged, fitted + 60, 2);
  EXPECT_NEAR(ScaledGridWidth(m.Column(StuffsCol::Type).Width, v.font()), dragged, 1) << "kept in the model";
  // The name, which fills the width left, gave the room.
  EXPECT_EQ(h->sectionSize(StuffsCol::Name), name - (dragged - fitted));
  EXPECT_EQ(rightEdge(StuffsCol::Elements), v.viewport()->width());

  m.ClearRows();
  add("Огурцы", "Огурцы, рост, плодоношение и вообще всё остальное");
  QApplication::processEvents();
  EXPECT_EQ(h->sectionSize(StuffsCol::Type), dragged);
  EXPECT_EQ(rightEdge(StuffsCol::Elements), v.viewport()->width());
}

}  // namespace
