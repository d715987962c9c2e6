/*
 * Builds the pieces shared by the program's small dialogs: a right-aligned OK and Cancel row, a
 * fixed-size frame, a push button that keeps a width set in code, and elision of long text at the
 * middle or the end. SetFixedDialogFrame sizes the frame from a font-scaled client size, the
 * layout's own hints and TitleBarWidth, in that order. ElideMiddle first shortens huge texts with
 * CutMiddle and only then measures them. TElidedLabel keeps the whole text in text() and shortens
 * it only when it paints.
 */
#include "ui/dialog_parts.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "ui/grid_paint.h"

#include <algorithm>

TDialogButtons MakeDialogButtons(QDialog* dialog, const QString& okCaption, const QString& okName,
                                 const QString& cancelCaption, const QString& cancelName) {
  // Both buttons are children of the dialog. The row is created without a parent, so it belongs to
  // whatever layout the caller adds it to.
  auto* ok = new QPushButton(okCaption, dialog);
  ok->setObjectName(okName);
  // As the default button, OK is pressed by Enter while the dialog has focus.
  ok->setDefault(true);
  auto* cancel = new QPushButton(cancelCaption, dialog);
  cancel->setObjectName(cancelName);
  auto* row = new QHBoxLayout;
  // The stretch before the buttons takes up the free room and pushes both buttons to the right
  // edge.
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return {ok, cancel, row};
}

// Measures the caption in the bold system title font and adds a fixed allowance for the bar's
// parts. For example, a caption 200 pixels wide gives 296.
int TitleBarWidth(const QWidget* window) {
  // Room for the window icon and the bar's buttons, which the window manager draws.
  constexpr int kTitleBarButtons = 96;
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleBarButtons;
}

void SetFixedDialogFrame(QDialog* dialog, QSize client) {
  dialog->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  dialog->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  // Only the width is scaled with the dialog's font; the height is used as given and can only grow
  // in the next step.
  QSize size(ScaledGridWidth(client.width(), dialog->font()), client.height());
  // expandedTo takes the larger value of each dimension. A scaled 330x200 with a size hint of
  // 310x240 gives 330x240.
  size = size.expandedTo(dialog->sizeHint()).expandedTo(dialog->minimumSizeHint());
  // The caption is checked last, so a long title can make the dialog wider than its contents need.
  size.setWidth(std::max(size.width(), TitleBarWidth(dialog)));
  dialog->setFixedSize(size);
}

TSizedButton::TSizedButton(const QString& text, QWidget* parent, int width, TWidth kind)
    : QPushButton(text, parent), m_width(width), m_kind(kind) {
  ApplyWidth();
}

bool TSizedButton::event(QEvent* event) {
  // The base class runs first because polishing applies the style sheet's min-width, and
  // ApplyWidth must come after it to win. The other way round, the style's width would replace
  // ours.
  const bool handled = QPushButton::event(event);
  // The style sheet's min-width is set while these events are handled.
  if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) ApplyWidth();
  return handled;
}

// Exactly fixes both the minimum and the maximum width; AtLeast sets only the minimum, so a layout
// can still widen the button for its caption.
void TSizedButton::ApplyWidth() {
  if (m_kind == Exactly) {
    setFixedWidth(m_width);
  } else {
    setMinimumWidth(m_width);
  }
}

QString CutMiddle(const QString& text, qsizetype count, const QString& mark) {
  if (text.size() <= count) return text;
  // With 10 characters and count 5, head is 2 and tail is 3, so the result is left(2), the mark,
  // then right(3).
  qsizetype head = count / 2;
  qsizetype tail = count - head;
  // A low surrogate at index head means its high half would end the left part. Moving head back
  // drops the whole pair instead of half of it.
  if (head > 0 && text[head].isLowSurrogate()) --head;
  // The right part begins at size minus tail; if that is a low surrogate, its high half would be
  // left out, so the tail gets one character shorter.
  if (tail > 0 && text[text.size() - tail].isLowSurrogate()) --tail;
  return text.left(head) + mark + text.right(tail);
}

QString ElideMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  // A text longer than any line can show keeps 1000 characters of each end
  // before it is measured.
  const QString kept = CutMiddle(text, 2000, QString(QChar(0x2026)));
  // elidedText runs only when the kept text is too wide. The kept text may already contain the "…"
  // from CutMiddle.
  return metrics.horizontalAdvance(kept) > width ? metrics.elidedText(kept, Qt::ElideMiddle, width) : kept;
}

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
  // Plain text, so a server's message is never read as rich text.
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void TElidedLabel::SetFullText(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString TElidedLabel::ShownText() const {
  // One line: a line break in the text would otherwise start a second one.
  QString line = text();
  line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  // The elision width is the contents width less the margin on each side, clamped at 0 for a label
  // narrower than its margins.
  return fontMetrics().elidedText(line, Qt::ElideRight, std::max(0, contentsRect().width() - 2 * margin()));
}

QSize TElidedLabel::sizeHint() const {
  const QSize hint = QLabel::sizeHint();
  // The hint is capped at 20 average characters, so a long message never makes the layout wider;
  // with a 7-pixel average, the cap is 140.
  return {std::min(hint.width(), fontMetrics().averageCharWidth() * 20), hint.height()};
}

QSize TElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

// Replaces QLabel's painting so that ShownText, not the full text, is drawn. visualAlignment
// mirrors the alignment in right-to-left layouts.
void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, r, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}
