#pragma once
// Pieces the program's small dialogs are built of.
#include <QSize>
#include <QString>

class QDialog;
class QWidget;
class QHBoxLayout;
class QPushButton;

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
