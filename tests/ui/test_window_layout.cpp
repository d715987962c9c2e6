// The main window at its default size over a realistic database, in the
// program's own style and font: the columns a user reads first are in
// sight, and names and numbers are shown whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
// Mouse events go through the window, as the platform delivers them.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include <memory>
#include <string>

#include "support/program_look.h"
#include "support/realistic_database.h"
#include "support/scripted_prompter.h"
#include "grid/table_columns.h"
#include "ui/grid_paint.h"
#include "ui/grid_view.h"
#include "ui/unt_main_form.h"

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
