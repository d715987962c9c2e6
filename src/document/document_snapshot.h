#pragma once
// A document as it stood before a change that may be refused (an import,
// an element command): taken before the change, put back when the change
// is refused, so that the document is then exactly as it was, in what it
// shows and in what a save writes. It holds the tables (their rows,
// columns and selections), the fields of the records they hold (some
// commands change records in place), the combos of waters, systems and
// brands with their selections, the overdose list and its inspector, the
// brand list and a rebuild of waters and systems that was due.
#include <memory>

class TDocument;

class TDocumentSnapshot {
 public:
  // `withEntries`: also the symbol, group and factor of every element entry
  // of the records, which the element commands and the factor refresh
  // change in place.
  TDocumentSnapshot(TDocument& d, bool withEntries);
  ~TDocumentSnapshot();
  TDocumentSnapshot(const TDocumentSnapshot&) = delete;
  TDocumentSnapshot& operator=(const TDocumentSnapshot&) = delete;

  // The document as it was taken: a table that changed gets its rows,
  // columns and selected row back, every record it held its fields.
  void Restore();

 private:
  struct TData;
  TDocument& m_d;
  std::unique_ptr<TData> m_data;
};
