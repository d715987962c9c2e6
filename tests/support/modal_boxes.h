#pragma once
// The modal boxes a test meets, handled the way that cannot hang: while a
// TModalBoxes lives, each of the next modal boxes that come up (QApplication::
// activeModalWidget; one unless told) is recorded, handed to the test's
// action (the clicks and keys of the user), and closed if it is still up
// afterwards. Boxes after those (a progress window the answer opens) are
// left alone. A box or
// a button that is missing then makes the test fail on what was recorded,
// instead of leaving the box waiting until the time-out. The action only
// acts and notes; the test asserts after the call that showed the box has
// returned.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

// What a modal box showed when it came up.
struct TSeenBox {
  QString ClassName;     // "QMessageBox", "QFileDialog", "TFormNutritionDay", ...
  QString ObjectName;
  QString Title;
  QString Text;          // a message box's text
  QStringList Buttons;   // a message box's button captions, left to right
  QString ProposedFile;  // a file dialog's selected file, with its folder
  bool ClosedByWatch = false;  // still up after the action: closed unanswered
};

class TModalBoxes {
 public:
  using TAction = std::function<void(QWidget* box)>;

  // `action` runs once on each of the next `boxes` modal boxes as it comes
  // up; without one every such box is only recorded and closed.
  explicit TModalBoxes(TAction action = {}, int boxes = 1) : m_action(std::move(action)), m_left(boxes) {
    m_timer->setInterval(5);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Look(); });
    m_timer->start();
  }
  TModalBoxes(const TModalBoxes&) = delete;
  TModalBoxes& operator=(const TModalBoxes&) = delete;

  const QList<TSeenBox>& Seen() const { return m_seen; }
  // The one box seen; an empty record when none or more than one came up.
  TSeenBox Only() const { return m_seen.size() == 1 ? m_seen.first() : TSeenBox(); }
  // Exactly one box came up, and the action closed it.
  bool AnsweredOne() const { return m_seen.size() == 1 && !m_seen.first().ClosedByWatch; }

 private:
  void Look() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible() || m_left <= 0) return;
    if (--m_left == 0) m_timer->stop();
    m_seen << Describe(box);
    const qsizetype index = m_seen.size() - 1;
    QPointer<QWidget> watched(box);
    if (m_action) m_action(box);
    if (!watched || !watched->isVisible() || QApplication::activeModalWidget() != watched) return;
    m_seen[index].ClosedByWatch = true;
    if (auto* dialog = qobject_cast<QDialog*>(watched.data())) dialog->done(QDialog::Rejected);
    else watched->close();
    // A box that refuses to close is hidden: that ends its wait as well.
    if (watched && watched->isVisible()) watched->hide();
  }

  static TSeenBox Describe(QWidget* box) {
    TSeenBox seen;
    seen.ClassName = QString::fromLatin1(box->metaObject()->className());
    seen.ObjectName = box->objectName();
    seen.Title = box->windowTitle();
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
      seen.Text = message->text();
      QList<QAbstractButton*> buttons = message->buttons();
      std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
      for (QAbstractButton* b : buttons) seen.Buttons << b->text();
    }
    if (auto* files = qobject_cast<QFileDialog*>(box)) seen.ProposedFile = files->selectedFiles().value(0);
    return seen;
  }

  TAction m_action;
  int m_left;
  QList<TSeenBox> m_seen;
  std::unique_ptr<QTimer> m_timer = std::make_unique<QTimer>();
};

// For EXPECT_TRUE: exactly one box came up, it was the one named
// `objectName`, and the action closed it (its own button or key). On a
// failure, says what came up.
inline testing::AssertionResult AnsweredOneBox(const TModalBoxes& boxes, const QString& objectName) {
  if (boxes.AnsweredOne() && boxes.Only().ObjectName == objectName) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "expected \"" << objectName.toStdString() << "\" closed by the user; seen:";
  if (boxes.Seen().isEmpty()) failure << " no box";
  for (const TSeenBox& seen : boxes.Seen())
    failure << " " << seen.ClassName.toStdString() << " \"" << seen.ObjectName.toStdString() << "\""
            << (seen.ClosedByWatch ? " (left up, closed unanswered)" : "");
  return failure;
}
