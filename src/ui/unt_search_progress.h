#pragma once
// Running the best-solution search without freezing the program: the search
// works on another thread while an application-modal progress dialog shows
// how far it got, and the window goes on processing its events.
#include <QProgressDialog>

#include <memory>

#include "calc/unt_search.h"

class QPushButton;

// The progress dialog JvProgressDialog1: caption "Выполняется расчет
// растворов", bar 0 to 100, the number of solutions found so far, and
// "Отмена". Closing it or pressing Escape asks for the cancel as the button
// does; it stays shown until the search has stopped.
class TSearchProgressDialog : public QProgressDialog {
  Q_OBJECT

 public:
  explicit TSearchProgressDialog(QWidget* parent = nullptr);

  QPushButton* btnCancel;  // "Отмена"
  bool CancelRequested() const { return m_cancelRequested; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void requestCancel();
  bool m_cancelRequested = false;
};

// Runs CalculateBestStuffs(snapshot, options) on a worker thread behind the
// progress dialog (a child of `parent`) and returns its result; meanwhile
// the calling thread processes events. The dialog's cancel stops the search
// within a fraction of a second, and the result holds what was found until
// then. `options.Cancel` and `options.Progress` are the dialog's own;
// `options.Threads` 0 leaves one hardware thread to the window. An
// exception of the search is thrown here, on the calling thread.
std::shared_ptr<const TSearchResult> RunSearchWithProgress(QWidget* parent,
                                                           std::shared_ptr<const TSearchSnapshot> snapshot,
                                                           TSearchOptions options);
