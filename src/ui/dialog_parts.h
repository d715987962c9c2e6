#pragma once
// Pieces the program's small dialogs are built of.
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QString>

class QDialog;
class QWidget;
class QHBoxLayout;

// The closing buttons of a dialog, right-aligned in one row: the default
// button and the cancel button, which rejects the dialog. What the default
// button does is left to the caller.
struct TDialogButtons {
  QPushButton* Ok;
  QPushButton* Cancel;
  QHBoxLayout* Row;
};

TDialogButtons MakeDialogButtons(QDialog* dialog, const QString& okCaption, const QString& okName,
                                 const QString& cancelCaption, const QString& cancelName);

// The width a window needs to show its whole caption in the title bar,
// with the bar's icon and buttons.
int TitleBarWidth(const QWidget* window);

// A small dialog with a fixed frame: no minimise or maximise button and no
// resizing. `client` is its size as laid out for the 8-point Tahoma: the
// width grows with the font, and the whole grows where the contents or the
// caption need more room. Call it once the dialog's layout is built.
void SetFixedDialogFrame(QDialog* dialog, QSize client);

// A push button whose width the code sets: exactly `width`, or at least
// `width` (wider where its caption needs it). The program's style sheet
// gives every push button a min-width, which the style applies as the
// button's minimum width at each polish and so replaces a width set before;
// this button sets its own again after every polish and style change.
class TSizedButton : public QPushButton {
 public:
  enum TWidth { Exactly, AtLeast };
  TSizedButton(const QString& text, QWidget* parent, int width, TWidth kind);

 protected:
  bool event(QEvent* event) override;

 private:
  void ApplyWidth();
  int m_width;
  TWidth m_kind;
};

// `text` cut to `count` characters at most, its middle replaced by `mark`
// (a character written as a surrogate pair stays whole).
QString CutMiddle(const QString& text, qsizetype count, const QString& mark);

// `text` (a path) within `width` pixels of `metrics`' font: what does not
// fit is cut from the middle and replaced by "…", so that both ends stay.
// Linear in the text's length, whatever its length.
QString ElideMiddle(const QString& text, const QFontMetrics& metrics, int width);

// A one-line label for text of any length (a server's message): what does
// not fit is cut at the end with "…", the start stays, and the label never
// asks for more width than it has. text() is the whole text; set it with
// SetFullText, which also makes it the tool tip.
class TElidedLabel : public QLabel {
 public:
  explicit TElidedLabel(QWidget* parent = nullptr);
  void SetFullText(const QString& text);
  // The text as drawn at the label's present width.
  QString ShownText() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
