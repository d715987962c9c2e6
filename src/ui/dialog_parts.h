#pragma once
// Pieces the program's small dialogs are built of.
#include <QString>

class QDialog;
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
