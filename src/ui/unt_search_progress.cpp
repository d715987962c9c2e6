/*
 * Runs the solution search on a thread-pool thread behind a progress dialog that turns every
 * cancel gesture into a request flag instead of closing. RunSearchWithProgress gives the search
 * atomic cancel and progress slots in a shared block, then runs a local event loop until the
 * future finishes, while a timer copies the progress into the dialog. Afterwards it rethrows the
 * worker's exception or returns its result. A scope guard cancels and waits for the worker if this
 * thread unwinds first.
 */
#include "ui/unt_search_progress.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <thread>

// ---------------------------------------------------------------- dialog

TSearchProgressDialog::TSearchProgressDialog(QWidget* parent) : QProgressDialog(parent) {
  setObjectName(QStringLiteral("JvProgressDialog1"));
  setWindowTitle(QStringLiteral("Выполняется расчет растворов"));
  setWindowModality(Qt::ApplicationModal);
  setLabelText(QString());
  setRange(0, 100);
  // Zero: the dialog appears at once rather than after QProgressDialog's usual delay, so even a
  // short search shows it.
  setMinimumDuration(0);
  // Reaching 100 neither resets nor hides the dialog; only dlg.hide() does, after the worker has
  // finished.
  setAutoReset(false);
  setAutoClose(false);
  btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  setCancelButton(btnCancel);  // its click emits canceled()
  // The dialog stays until the search has stopped; a cancel only asks.
  disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
  connect(this, &QProgressDialog::canceled, this, &TSearchProgressDialog::requestCancel);
  setMinimumWidth(320);
  setValue(0);
}

void TSearchProgressDialog::requestCancel() {
  m_cancelRequested = true;
  // Once disabled, the button cannot be pressed again, and nothing clears the flag.
  btnCancel->setEnabled(false);
}

// Escape reaches reject(); raising canceled() instead makes it a cancel request, and the dialog
// stays open.
void TSearchProgressDialog::reject() { emit canceled(); }

void TSearchProgressDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  emit canceled();
}

// ---------------------------------------------------------------- running the search

namespace {

// Interval of the timer that copies progress into the dialog, so the bar and label lag the search
// by at most about this much.
constexpr int kPollMs = 50;

// What the searching thread reports; read by the window's timer.
struct TSharedProgress {
  // Handed to the search by pointer through options.Cancel; set by the dialog's cancel or by the
  // exit guard.
  std::atomic<bool> Cancel{false};
  // The bar's value; only reports that are not Intermediate move it, so it holds at the last full
  // step.
  std::atomic<int> Position{0};
  // The number of solutions found, updated by every report.
  std::atomic<std::uint64_t> Candidates{0};
};

}  // namespace

std::shared_ptr<const TSearchResult> RunSearchWithProgress(QWidget* parent,
                                                           std::shared_ptr<const TSearchSnapshot> snapshot,
                                                           TSearchOptions options) {
  // Owned jointly by the progress lambda, the dialog's cancel lambda and the exit guard, so
  // whichever outlives the others still reaches valid atomics.
  auto shared = std::make_shared<TSharedProgress>();
  options.Cancel = &shared->Cancel;
  options.Progress = [shared](const TSearchProgress& p) {
    if (!p.Intermediate) shared->Position.store(p.Position, std::memory_order_relaxed);
    shared->Candidates.store(p.Candidates, std::memory_order_relaxed);
  };
  // Example: 8 hardware threads give 7 search threads; 1, or 0 when the count is unknown, gives
  // max(1, 0) or max(1, -1), that is 1.
  if (options.Threads <= 0) options.Threads = std::max(1, int(std::thread::hardware_concurrency()) - 1);

  TSearchProgressDialog dlg(parent);
  // A second receiver of canceled(), next to requestCancel; the search sees it through
  // options.Cancel.
  QObject::connect(&dlg, &QProgressDialog::canceled, &dlg, [shared] { shared->Cancel = true; });

  // The search owns copies of everything it reads; the result and an
  // exception come back through these.
  struct TOutcome {
    std::shared_ptr<const TSearchResult> Result;
    std::exception_ptr Error;
  };
  auto outcome = std::make_shared<TOutcome>();
  // The snapshot is moved into the task and options copied, so the task reads nothing on this
  // function's stack.
  QFuture<void> future = QtConcurrent::run([outcome, snapshot = std::move(snapshot), options] {
    try {
      outcome->Result = std::make_shared<const TSearchResult>(CalculateBestStuffs(snapshot, options));
    } catch (...) {
      // An exception cannot leave the pool thread; it is kept here and rethrown below on the
      // calling thread.
      outcome->Error = std::current_exception();
    }
  });
  // Whatever happens on this thread, the search is stopped and waited for
  // before this function returns.
  struct TStopOnExit {
    std::shared_ptr<TSharedProgress> Shared;
    QFuture<void>& Future;
    // Declared after future and before the loop, watcher and timer, so it runs after those are
    // destroyed but while future and the dialog still exist.
    ~TStopOnExit() {
      if (!Future.isFinished()) {
        Shared->Cancel = true;
        Future.waitForFinished();
      }
    }
  } stopOnExit{shared, future};

  QEventLoop loop;
  QFutureWatcher<void> watcher;
  QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);

  QTimer poll;
  poll.setInterval(kPollMs);
  QObject::connect(&poll, &QTimer::timeout, &dlg, [&dlg, shared] {
    const std::uint64_t found = shared->Candidates.load(std::memory_order_relaxed);
    // Example: 0 found leaves the label empty; 12 found shows the caption with 12.
    const QString text = found > 0 ? QStringLiteral("Найдено растворов: %1").arg(found) : QString();
    if (dlg.labelText() != text) dlg.setLabelText(text);
    const int position = shared->Position.load(std::memory_order_relaxed);
    // A modal QProgressDialog processes events inside setValue, so unchanged values are not set
    // again.
    if (dlg.value() != position) dlg.setValue(position);
  });
  dlg.show();
  poll.start();
  // Skipped when the worker has already finished; otherwise the loop runs, processing window and
  // dialog events, until the watcher's finished quits it.
  if (!future.isFinished()) loop.exec();
  poll.stop();
  // Ensures the worker has ended and its writes to outcome are complete before they are read.
  future.waitForFinished();
  dlg.hide();

  if (outcome->Error) std::rethrow_exception(outcome->Error);
  // Non-null here: the task either stored a result or an exception, and an exception has just been
  // rethrown.
  return outcome->Result;
}
