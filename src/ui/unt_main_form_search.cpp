// The best-solution search of the components tab: the command, the results
// grid NextGridTempStuffs and choosing a result.
#include <QCoreApplication>
#include <QLabel>

#include "document/document.h"
#include "ui/grid_view.h"
#include "ui/inspector_view.h"
#include "ui/search_results_grid.h"
#include "ui/unt_calcsettings_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_main_form.h"
#include "ui/unt_search_progress.h"

namespace {
// The incomplete text doubles as a marker: the handler in MakeSearchResultsGrid clears the status
// only while it shows exactly this text.
const char* const kSearchRunningText = "Выполняется расчет растворов ...";
const char* const kSearchIncompleteText = "Расчет не завершен: не хватило памяти";
const char* const kSearchIncompleteHint =
    "Растворов оказалось больше, чем помещается в памяти: показаны найденные до остановки.";
}  // namespace

TSearchResultsGrid* TNutrivex::MakeSearchResultsGrid() {
  // The grid is parented to the window, which then deletes it; it reads the document's
  // SearchResults and NextGridTempStuffs.
  auto* grid = new TSearchResultsGrid(this);
  grid->setObjectName(QStringLiteral("NextGridTempStuffs"));
  grid->setResults(&m_doc.SearchResults, &m_doc.NextGridTempStuffs);
  connect(grid, &TSearchResultsGrid::cellSelected, this, &TNutrivex::NextGridTempStuffsSelectCell);
  // The note on an incomplete search goes with its results.
  connect(&m_doc, &TDocument::tablesReplaced, this, [this] {
    // Any other status text stays when the tables are replaced.
    if (StatusPanel0 && StatusPanel0->text() == QString::fromUtf8(kSearchIncompleteText)) {
      StatusPanel0->clear();
      StatusPanel0->setToolTip(QString());
    }
  });
  return grid;
}

void TNutrivex::ToolButton2Click() {
  Guard([this] {
    // processEvents and the progress run let a second click arrive mid-search; this flag ignores
    // it.
    if (m_searchRunning) return;
    if (const QString error = m_doc.SearchStartError(); !error.isEmpty()) {
      m_prompter->Error(error);
      return;
    }
    TfrmCalcSettingsDlg* dlg = Forms().frmCalcSettingsDlg;
    if (dlg && dlg->exec() == QDialog::Accepted) {
      m_searchRunning = true;
      // TEnd's destructor runs on every exit from this block, an exception included. It resets the
      // flag and clears the status only if it still shows the running text, so the incomplete note
      // set below survives.
      struct TEnd {
        TNutrivex* w;
        ~TEnd() {
          w->m_searchRunning = false;
          if (w->StatusPanel0->text() == QString::fromUtf8(kSearchRunningText)) w->StatusPanel0->clear();
        }
      } end{this};
      StatusPanel0->setToolTip(QString());
      StatusPanel0->setText(QString::fromUtf8(kSearchRunningText));
      QCoreApplication::processEvents();  // paints the status text

      const int minPrecision = int(RoundHalfEven(dlg->JvSpinMinprecision->value()));
      // The search runs on a const snapshot taken from the document.
      auto snapshot = std::make_shared<const TSearchSnapshot>(m_doc.TakeSearchSnapshot());
      const std::shared_ptr<const TSearchResult> result =
          RunSearchWithProgress(this, std::move(snapshot), m_doc.SearchOptions);
      m_doc.ShowSearchResults(result, minPrecision);
      // A null result is treated like a complete run, and the status is cleared.
      if (result && result->End() == TSearchEnd::MemoryLimit) {
        StatusPanel0->setText(QString::fromUtf8(kSearchIncompleteText));
        StatusPanel0->setToolTip(QString::fromUtf8(kSearchIncompleteHint));
      } else {
        StatusPanel0->clear();
      }
    }
    // Whether the settings were accepted or not, the best results come first.
    m_doc.SortSearchResults();
  });
}

void TNutrivex::NextGridTempStuffsSelectCell(int, int row) {
  Guard([this, row] {
    // A negative row is ignored.
    if (row < 0) return;
    m_doc.ChooseSearchResultRow(row);
    // The components grid is repainted so it shows the document's state after the choice.
    nxtgrdComponents->viewport()->update();
    SetButtonsState();
  });
}
