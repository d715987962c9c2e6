// The best-solution search in the main window: the command with its checks,
// the settings dialog and the progress dialog, the results grid and choosing
// a result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <set>

#include "model/UnitFloatDecimals.h"
#include "support/modal_boxes.h"
#include "support/mouse_click.h"
#include "support/scripted_prompter.h"
#include "support/search_document.h"
#include "support/signal_log.h"
#include "grid/table_columns.h"
#include "support/test_support.h"
#include "ui/grid_paint.h"
#include "ui/inspector_view.h"
#include "ui/search_results_grid.h"
#include "ui/unt_calcsettings_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_overdose_dialog.h"
#include "ui/unt_search_progress.h"

namespace {

const char* const kTooMany =
    "Вы используете слишком много компонентов.\r\n"
    "Максимальное допустимое колличество компонентов для расчёта равно 20";
const char* const kNone = "Нет используемых компонентов, для расчета";
const char* const kNoSystem = "Не выбрана система питания";
const char* const kRunning = "Выполняется расчет растворов ...";
const char* const kIncomplete = "Расчет не завершен: не хватило памяти";

// A document that touches no files.
class SearchDocument : public TDocument {
 public:
  void LoadSettings(bool) override {}
  void SaveSettings() override {}
  void LoadDatabaseArchive(const QString&) override {}
  void SaveDatabaseArchive(const QString&) override {}
};

struct SearchWindow {
  SearchDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
  TfrmCalcSettingsDlg settings{&w};
  TFormOverdoseDialog overdose{&w};
  int settingsShown = 0;

  SearchWindow() {
    w.SetPrompter(&prompter);
    Forms().frmCalcSettingsDlg = &settings;
    Forms().FormOverdoseDialog = &overdose;
    doc.SearchOptions.Threads = 2;
  }
  ~SearchWindow() { Forms() = TForms(); }

  // Runs the search command ("Подбор"). The settings dialog, when it shows,
  // gets the minimum, then OK or Cancel, which must close it; what follows
  // (the progress dialog) is left to the command.
  void RunSearch(bool ok, double minimum = 0) {
    TModalBoxes boxes([this, ok, minimum](QWidget*) {
      settings.JvSpinMinprecision->setValue(minimum);
      (ok ? settings.btnOk : settings.btnCancel)->click();
    });
    w.ToolButton2Click();
    settingsShown += int(boxes.Seen().size());
    if (!boxes.Seen().isEmpty()) {
      EXPECT_TRUE(AnsweredOneBox(boxes, Q("frmCalcSettingsDlg")));
    }
  }

  std::shared_ptr<const TSearchResult> Search(int n) {
    TSearchOptions o;
    o.Threads = 2;
    return std::make_shared<const TSearchResult>(CalculateBestStuffs(nvdata::RealisticSnapshot(n), o));
  }

  std::vector<std::uint32_t> BestFirst(int minimum) const {
    const auto& r = doc.SearchResults.Result();
    std::vector<std::uint32_t> rows = r->Listed(minimum);
    r->SortByScoreDescending(rows);
    return rows;
  }
};

// ---------------------------------------------------------------- the command

TEST(SearchWindowCommand, ChecksStopBeforeTheSettingsAndOnlyTheSettingsResort) {
  struct Case {
    const char* what;
    int checked;
    bool system;
    const char* error;  // nullptr: the settings dialog shows (and is cancelled)
  };
  const Case cases[] = {
      {"21 checked", 21, true, kTooMany},
      {"20 checked, settings cancelled", 20, true, nullptr},
      {"none checked", 0, true, kNone},
      {"no system", 3, false, kNoSystem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchWindow x;
    nvdata::FillSearchDocument(x.doc, c.checked, 1);
    if (!c.system) x.doc.cbb2.SetSelectedIndex(-1);
    // Results of an earlier search, sorted by the user by their components.
    x.doc.ShowSearchResults(x.Search(5), 0);
    x.w.NextGridTempStuffs->userSortByColumn(TempStuffsCol::Components);
    const auto userOrder = x.doc.SearchResults.Rows();
    const auto earlier = x.doc.SearchResults.Result();

    x.RunSearch(false);
    QApplication::processEvents();

    if (c.error) {
      EXPECT_EQ(x.prompter.errors, QStringList{Q(c.error)});
      EXPECT_EQ(x.settingsShown, 0);
      EXPECT_EQ(x.doc.SearchResults.Rows(), userOrder) << "no sort after a failed check";
    } else {
      EXPECT_TRUE(x.prompter.errors.isEmpty());
      EXPECT_EQ(x.settingsShown, 1);
      EXPECT_EQ(x.doc.SearchResults.Rows(), x.BestFirst(0)) << "cancelling the settings still sorts";
      EXPECT_NE(x.doc.SearchResults.Rows(), userOrder);
    }
    EXPECT_EQ(x.doc.SearchResults.Result(), earlier) << "no search ran";
    for (int r = 0; r < x.doc.nxtgrdComponents.RowCount(); ++r)
      ASSERT_EQ(x.doc.nxtgrdComponents.CellInt(ComponentsCol::SearchNo, r), 0) << "no row was numbered";
    EXPECT_TRUE(x.w.StatusPanel0->text().isEmpty());
  }
}

TEST(SearchWindowCommand, AcceptedSettingsListTheBestFirstAboveTheRoundedMinimum) {
  SearchWindow x;
  nvdata::FillSearchDocument(x.doc, 5, 1);
  x.RunSearch(true, 60.5);  // a whole number, halves to even: 60

  EXPECT_TRUE(x.prompter.errors.isEmpty());
  EXPECT_EQ(x.settingsShown, 1);
  const TSearchResultsTable& t = x.doc.SearchResults;
  ASSERT_TRUE(t.Result());
  EXPECT_EQ(t.Result()->End(), TSearchEnd::Complete);
  EXPECT_EQ(t.Rows(), x.BestFirst(60));
  ASSERT_GT(t.RowCount(), 0);
  EXPECT_LT(t.RowCount(), int(t.Result()->Listed(0).size()));
  EXPECT_EQ(x.w.NextGridTempStuffs->model()->rowCount(), t.RowCount());
  EXPECT_TRUE(x.w.StatusPanel0->text().isEmpty());
  EXPECT_EQ(x.w.findChild<TSearchProgressDialog*>(), nullptr) << "the progress dialog is gone";

  // Column "UID" numbers the checked rows for choosing a result later.
  const TGridModel& g = x.doc.nxtgrdComponents;
  int n = 0;
  for (int r = 0; r < g.RowCount(); ++r)
    EXPECT_EQ(g.CellInt(ComponentsCol::SearchNo, r), g.CellBool(ComponentsCol::Use, r) ? ++n : -1) << r;
  EXPECT_EQ(n, 5);
}

TEST(SearchWindowCommand, CancelStopsARunningSearchPromptlyAndTheWindowKeepsWorking) {
  SearchWindow x;
  nvdata::FillSearchDocument(x.doc, 20);  // runs for minutes unless cancelled
  // A search that ignored the cancel reaches this ceiling within seconds and
  // ends as incomplete, instead of keeping the test waiting for minutes.
  constexpr std::uint64_t kCeiling = std::uint64_t(8) << 20;
  x.doc.SearchOptions.MemoryLimit = kCeiling * TSearchResult::kCandidateBytes;
  x.w.show();

  // The number of solutions the progress dialog shows ("Найдено растворов: N").
  const auto shownFound = [](const TSearchProgressDialog* progress) {
    return progress->labelText().section(QLatin1Char(' '), -1).toULongLong();
  };
  // The window's timers keep running during the search: the cancel comes
  // from a tick of a timer seen while the progress dialog shows, once the
  // dialog counts a million solutions (the search is then inside passes
  // that take many of its reports). Each later tick notes the count shown.
  constexpr std::uint64_t kCancelAt = 1000000;
  int ticksWhileSearching = 0;
  bool cancelled = false;
  std::uint64_t foundAtCancel = 0;
  QList<std::uint64_t> shownAfterCancel;
  QString statusDuringSearch, caption;
  Qt::WindowModality modality = Qt::NonModal;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    auto* progress = x.w.findChild<TSearchProgressDialog*>();
    if (!progress || !progress->isVisible()) return;
    ++ticksWhileSearching;
    const std::uint64_t found = shownFound(progress);
    if (cancelled) {
      if (found != (shownAfterCancel.isEmpty() ? foundAtCancel : shownAfterCancel.last())) shownAfterCancel << found;
      return;
    }
    if (ticksWhileSearching < 10 || found < kCancelAt) return;
    statusDuringSearch = x.w.StatusPanel0->text();
    caption = progress->windowTitle();
    modality = progress->windowModality();
    foundAtCancel = found;
    cancelled = true;
    progress->btnCancel->click();
  });
  ticker.start();
  x.RunSearch(true, 0);
  ticker.stop();

  ASSERT_TRUE(cancelled) << "the progress dialog was never seen counting, or the window's timers stood still";
  EXPECT_EQ(statusDuringSearch, Q(kRunning));
  EXPECT_EQ(caption, Q("Выполняется расчет растворов"));
  EXPECT_EQ(modality, Qt::ApplicationModal);

  const TSearchResultsTable& t = x.doc.SearchResults;
  ASSERT_TRUE(t.Result());
  EXPECT_EQ(t.Result()->End(), TSearchEnd::Cancelled);
  // Promptly: the search reports its count between blocks of candidates,
  // and once the cancel is set it finishes at most the block in hand and
  // reports at most once more. So the dialog shows at most two new counts
  // after the click: the search's count at that moment, which the dialog
  // had not shown yet, and the one after that block. A search that went on
  // would count on and on.
  EXPECT_LE(shownAfterCancel.size(), 2) << "counts shown after the cancel at " << foundAtCancel << ": "
                                        << testing::PrintToString(std::vector(shownAfterCancel.begin(),
                                                                              shownAfterCancel.end()));
  EXPECT_GE(std::uint64_t(t.Result()->Count()), foundAtCancel) << "what was found until the cancel is kept";
  EXPECT_GE(t.RowCount(), 20) << "the components alone at least";
  EXPECT_EQ(t.Rows(), x.BestFirst(0));
  EXPECT_TRUE(x.w.StatusPanel0->text().isEmpty()) << "a cancelled search is no incomplete one";
  EXPECT_TRUE(x.prompter.errors.isEmpty());
}

TEST(SearchWindowCommand, MemoryCeilingListsWhatFitAndSaysTheSearchIsIncomplete) {
  SearchWindow x;
  nvdata::FillSearchDocument(x.doc, 5);
  x.doc.SearchOptions.MemoryLimit = 40 * TSearchResult::kCandidateBytes;
  x.RunSearch(true, 0);

  const TSearchResultsTable& t = x.doc.SearchResults;
  ASSERT_TRUE(t.Result());
  EXPECT_EQ(t.Result()->End(), TSearchEnd::MemoryLimit);
  EXPECT_EQ(t.Result()->Count(), 40);
  EXPECT_EQ(t.Rows(), x.BestFirst(0));
  EXPECT_EQ(x.w.StatusPanel0->text(), Q(kIncomplete));
  EXPECT_FALSE(x.w.StatusPanel0->toolTip().isEmpty());

  // The next complete search clears the note.
  x.doc.SearchOptions.MemoryLimit = std::size_t(2) << 30;
  x.RunSearch(true, 0);
  EXPECT_EQ(x.doc.SearchResults.Result()->End(), TSearchEnd::Complete);
  EXPECT_GT(x.doc.SearchResults.RowCount(), 40);
  EXPECT_TRUE(x.w.StatusPanel0->text().isEmpty());
  EXPECT_TRUE(x.w.StatusPanel0->toolTip().isEmpty());
}

TEST(SearchWindowCommand, ProgressDialogOnlyAsksForTheCancel) {
  QWidget parent;
  TSearchProgressDialog dlg(&parent);
  SignalLog cancels(static_cast<QProgressDialog*>(&dlg), &QProgressDialog::canceled);
  dlg.show();
  EXPECT_EQ(dlg.btnCancel->text(), Q("Отмена"));
  EXPECT_EQ(dlg.minimum(), 0);
  EXPECT_EQ(dlg.maximum(), 100);
  EXPECT_TRUE(dlg.labelText().isEmpty());
  // Escape and closing the window ask as the button does; the dialog stays
  // until the search has stopped.
  dlg.reject();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_FALSE(dlg.close());
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(cancels.count(), 2);
  EXPECT_TRUE(dlg.CancelRequested());
  EXPECT_FALSE(dlg.btnCancel->isEnabled());
}

TEST(CalcSettingsDialog, OverdoseButtonShowsTheOverdoseDialog) {
  SearchWindow x;
  TModalBoxes boxes([&x](QWidget*) { x.overdose.btnCancel->click(); });
  x.settings.Button1->click();
  EXPECT_TRUE(AnsweredOneBox(boxes, Q("FormOverdoseDialog")));
  EXPECT_FALSE(x.overdose.isVisible());
}

// ---------------------------------------------------------------- the results grid

TEST(SearchResultsGridView, LooksLikeTheOtherGridsAndSortsOnHeaderClicks) {
  SearchWindow x;
  x.w.show();
  TSearchResultsGrid* grid = x.w.NextGridTempStuffs;
  x.doc.ShowSearchResults(x.Search(6), 0);
  x.doc.SortSearchResults();
  QApplication::processEvents();
  QAbstractItemModel* m = grid->model();
  ASSERT_EQ(m->rowCount(), x.doc.SearchResults.RowCount());

  EXPECT_EQ(m->headerData(TempStuffsCol::No, Qt::Horizontal).toString(), Q("№"));
  EXPECT_EQ(m->headerData(TempStuffsCol::Score, Qt::Horizontal).toString(), Q("Раствор"));
  EXPECT_EQ(m->headerData(TempStuffsCol::Components, Qt::Horizontal).toString(), Q("Компоненты"));
  EXPECT_TRUE(grid->isColumnHidden(TempStuffsCol::ScoreKey));
  EXPECT_FALSE(grid->isColumnHidden(TempStuffsCol::Score));
  // The score bar takes the width the others leave: at the window's size
  // every column lies inside the pane, and no caption is cut.
  {
    QHeaderView* hh = grid->horizontalHeader();
    int right = 0;
    for (const int col : {TempStuffsCol::No, TempStuffsCol::Score, TempStuffsCol::Components}) {
      right = std::max(right, hh->sectionViewportPosition(col) + hh->sectionSize(col));
      EXPECT_GE(hh->sectionSize(col), hh->fontMetrics().horizontalAdvance(m->headerData(col, Qt::Horizontal).toString()))
          << col;
    }
    EXPECT_EQ(right, grid->viewport()->width());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
  }
  EXPECT_EQ(grid->rowHeight(0), 18);
  EXPECT_EQ(m->data(m->index(0, TempStuffsCol::Components), Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter,
            int(Qt::AlignHCenter));
  const TSearchResultsTable& t = x.doc.SearchResults;
  EXPECT_EQ(m->data(m->index(4, TempStuffsCol::No)).toString(), Q("5"));
  EXPECT_EQ(m->data(m->index(4, TempStuffsCol::Score)).toString(), QString::number(t.RoundedScore(4)));
  EXPECT_EQ(m->data(m->index(4, TempStuffsCol::Components)).toString(), QString::number(t.ComponentCount(4)));

  // Zebra rows; the selected row in the selection colour.
  EXPECT_EQ(grid->cellBackground(0), QColor(0xF4, 0xF4, 0xF4));
  EXPECT_EQ(grid->cellBackground(1), QColor(0xEA, 0xEA, 0xEA));
  x.doc.SearchResults.SetSelectedRow(1);
  EXPECT_EQ(grid->cellBackground(1), grid->selectionColor());
  EXPECT_EQ(grid->currentIndex().row(), 1);
  const int selected = t.CandidateAt(1);

  // Header clicks: ascending, the second click descending; "№" does nothing.
  SignalLog sorts(grid, &TSearchResultsGrid::afterSort);
  QHeaderView* h = grid->horizontalHeader();
  auto clickHeader = [&](int col) { SendClick(h->viewport(), QPoint(h->sectionViewportPosition(col) + 5, 5)); };
  auto counts = [&] {
    std::vector<int> v;
    for (int r = 0; r < t.RowCount(); ++r) v.push_back(t.ComponentCount(r));
    return v;
  };
  clickHeader(TempStuffsCol::Components);
  auto c = counts();
  EXPECT_TRUE(std::is_sorted(c.begin(), c.end()));
  EXPECT_EQ(grid->sortColumn(), TempStuffsCol::Components);
  EXPECT_TRUE(h->isSortIndicatorShown());
  clickHeader(TempStuffsCol::Components);
  c = counts();
  EXPECT_TRUE(std::is_sorted(c.rbegin(), c.rend()));
  EXPECT_FALSE(grid->sortAscending());
  const auto before = t.Rows();
  clickHeader(TempStuffsCol::No);
  EXPECT_EQ(t.Rows(), before);
  EXPECT_EQ(sorts.ints(), (std::vector<int>{TempStuffsCol::Components, TempStuffsCol::Components}));
  // The selection stays with its result, and is shown there.
  EXPECT_EQ(t.CandidateAt(t.SelectedRow()), selected);
  EXPECT_EQ(grid->currentIndex().row(), t.SelectedRow());

  // The command's sort shows no header sort any more.
  x.doc.SortSearchResults();
  EXPECT_EQ(grid->sortColumn(), -1);
  EXPECT_FALSE(h->isSortIndicatorShown());
  EXPECT_EQ(grid->currentIndex().row(), t.SelectedRow());
}

TEST(SearchResultsGridView, ClickingAResultChecksExactlyItsComponents) {
  SearchWindow x;
  nvdata::FillSearchDocument(x.doc, 4, 1);
  x.w.show();
  x.RunSearch(true, 0);
  const TSearchResultsTable& t = x.doc.SearchResults;
  ASSERT_GT(t.RowCount(), 3);
  TGridModel& g = x.doc.nxtgrdComponents;
  // An unchecked row with a dose, and a checked row added after the search.
  g.SetCellFloat(ComponentsCol::Dose, 0, 2);
  const int added = nvdata::AddFertiliserRow(x.doc, 7, true);
  g.SetCellFloat(ComponentsCol::Dose, added, 1.5);

  // Selecting from code chooses nothing.
  x.doc.SearchResults.SetSelectedRow(0);
  EXPECT_TRUE(g.CellBool(ComponentsCol::Use, added));

  int row = 1;
  for (int i = 1; i < 4; ++i)
    if (t.ComponentCount(i) > t.ComponentCount(row)) row = i;
  const TAiComponents chosen = t.Components(row);
  TSearchResultsGrid* grid = x.w.NextGridTempStuffs;
  SignalLog selections(grid, &TSearchResultsGrid::cellSelected);
  grid->scrollToTop();
  SendClick(grid->viewport(), grid->visualRect(grid->model()->index(row, TempStuffsCol::Components)).center());
  ASSERT_EQ(selections.count(), 1);
  EXPECT_EQ(selections.at(0).value(1).toInt(), row);
  EXPECT_EQ(t.SelectedRow(), row);

  std::set<int> uids;
  for (const TiComponent& c : chosen) uids.insert(int(c.UID));
  int checked = 0;
  for (int r = 0; r < g.RowCount(); ++r) {
    const int uid = g.CellInt(ComponentsCol::SearchNo, r);
    const bool in = uids.count(uid) > 0;
    EXPECT_EQ(g.CellBool(ComponentsCol::Use, r), in) << r;
    checked += in;
    if (!in) {
      EXPECT_EQ(g.CellFloat(ComponentsCol::Dose, r), 0.0) << r;
      continue;
    }
    for (const TiComponent& c : chosen) {
      if (int(c.UID) == uid) {
        EXPECT_EQ(g.CellFloat(ComponentsCol::Dose, r), double(TextToFloatDef(FormatDose3(c.Weight), 0))) << r;
      }
    }
  }
  EXPECT_EQ(checked, int(chosen.size()));
  EXPECT_NE(x.w.cxLabelStuffPrc2->text(), Q("0%")) << "the match label follows the chosen mix";
  EXPECT_TRUE(x.w.btnCreateStuff->isEnabled());
  EXPECT_TRUE(x.prompter.errors.isEmpty());
}

// Paints as the grid's own delegate does and counts the cells painted.
class TCountingResultsDelegate : public TSearchResultsDelegate {
 public:
  using TSearchResultsDelegate::TSearchResultsDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++Cells;
    Rows.insert(index.row());
    TSearchResultsDelegate::paint(p, option, index);
  }
  void Reset() {
    Cells = 0;
    Rows.clear();
  }
  mutable int Cells = 0;
  mutable std::set<int> Rows;
};

// Millions of rows list, sort and scroll without delay because no row
// object is made per candidate and every step paints only the rows in
// sight (the timings are in bench/bench_results_table.cpp).
TEST(SearchResultsGridView, MillionsOfRowsListSortAndScrollWithoutDelay) {
  SearchWindow x;
  x.w.show();
  x.w.PageControl->setCurrentIndex(1);  // "Компоненты"
  TSearchResultsGrid* grid = x.w.NextGridTempStuffs;
  ASSERT_TRUE(grid->isVisible());
  auto* counting = new TCountingResultsDelegate(grid);
  grid->setItemDelegate(counting);
  const auto r = x.Search(8);
  ASSERT_GT(r->Count(), 1000);
  // Three million rows over the candidates of a small search.
  constexpr int kRows = 3'000'000;
  std::vector<std::uint32_t> rows(kRows);
  for (int i = 0; i < kRows; ++i) rows[size_t(i)] = std::uint32_t((i * 7919LL) % r->Count());

  const int inSight = grid->viewport()->height() / TSearchResultsGrid::kRowHeight + 2;
  ASSERT_GT(inSight, 2);
  auto step = [&](const char* what, const std::function<void()>& action) {
    SCOPED_TRACE(what);
    action();
    counting->Reset();
    grid->viewport()->grab();
    EXPECT_GT(counting->Cells, 0) << "the rows in sight are painted";
    EXPECT_LE(int(counting->Rows.size()), inSight) << "only the rows in sight are painted";
    EXPECT_LE(counting->Cells, inSight * grid->model()->columnCount());
    const int top = grid->rowAt(0);
    for (int row : counting->Rows) EXPECT_TRUE(row >= top && row < top + inSight) << row;
  };
  step("listing", [&] { x.doc.SearchResults.SetRows(r, rows); });
  EXPECT_EQ(grid->model()->rowCount(), kRows);
  step("sorting by the components", [&] { grid->userSortByColumn(TempStuffsCol::Components); });
  EXPECT_LE(x.doc.SearchResults.ComponentCount(0), x.doc.SearchResults.ComponentCount(kRows - 1));
  step("sorting by the score column", [&] { grid->userSortByColumn(TempStuffsCol::Score); });
  step("the command's sort", [&] { x.doc.SortSearchResults(); });
  EXPECT_GE(x.doc.SearchResults.Score(0), x.doc.SearchResults.Score(kRows - 1));
  step("scrolling to the end", [&] { grid->scrollToBottom(); });
  EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
  EXPECT_GE(grid->rowAt(grid->viewport()->height() - 2), kRows - 100);
  EXPECT_TRUE(counting->Rows.count(kRows - 1)) << "the last row is in sight";
  step("selecting a row", [&] { x.doc.SearchResults.SetSelectedRow(kRows - 1); });
  EXPECT_EQ(grid->currentIndex().row(), kRows - 1);
}

}  // namespace
