#pragma once
// The allowed-overdose dialog. Its inspector holds one spin item per element
// group under a heading; the match score and the search read the values from
// there at every evaluation.
#include <QDialog>

#include "grid/inspector_model.h"

class QPushButton;
class TCollapsiblePanel;
class TInspectorView;

class TFormOverdoseDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFormOverdoseDialog(QWidget* parent = nullptr);
  ~TFormOverdoseDialog() override;

  // Shows the document's overdose inspector, the live store of the limits
  // (nullptr: nothing). The dialog keeps no copy: what the user types is in
  // that inspector at once, whichever button closes the dialog.
  void SetInspector(TInspectorModel* items);
  TInspectorModel* Inspector() const;

  TCollapsiblePanel* OverdosePanel;                 // "Допустимое превышение дозы"
  TInspectorView* nxtnspctrOverdoseElements;
  QPushButton* btnOk;      // "Применить", the default button
  QPushButton* btnCancel;  // "Отмена"

 public slots:
  void btnOkClick();

 public:
  // Whichever way the dialog closes, a value still being typed is kept.
  void done(int result) override;
};
