// The document's side of the best-solution search: the command's checks and
// snapshot over the components tab, the results grid's rows and choosing a
// result.
#include "calc/unt_search.h"
#include "document/document.h"

QString TDocument::SearchStartError() const { return ::SearchStartError(nxtgrdComponents, cbb2); }

TSearchSnapshot TDocument::TakeSearchSnapshot() {
  return ::TakeSearchSnapshot(nxtgrdComponents, cbb2, cbWater2, nxtnspctrOverdoseElements);
}

void TDocument::ShowSearchResults(std::shared_ptr<const TSearchResult> result, int minPrecision) {
  SearchResults.Fill(std::move(result), minPrecision);
}

void TDocument::SortSearchResults() { SearchResults.SortByScoreDescending(); }

void TDocument::ChooseSearchResultRow(int row) {
  if (row < 0 || row >= SearchResults.RowCount()) return;
  ChooseSearchResult(nxtgrdComponents, SearchResults.Components(row));
  RefreshComponentsCompare(true, true);
}
