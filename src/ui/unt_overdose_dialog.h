#pragma once
// The allowed-overdose dialog. Its inspector holds one spin item per element
// group under a heading; the match score and the search read the values from
// there at every evaluation.
#include <QDialog>

#include "tables/inspector_model.h"

class QPushButton;
class TCollapsiblePanel;
class TInspectorView;

class TFormOverdoseDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFormOverdoseDialog(QWidget* parent = nullptr);
  ~TFormOverdoseDialog() override;

  // The items of nxtnspctrOverdoseElements, rebuilt from the element table.
  TInspectorModel OverdoseItems;

  TCollapsiblePanel* OverdosePanel;                 // "Допустимое превышение дозы"
  TInspectorView* nxtnspctrOverdoseElements;
  QPushButton* btnOk;      // "Применить", the default button
  QPushButton* btnCancel;  // "Отмена"

 public slots:
  void btnOkClick();
};
