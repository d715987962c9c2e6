#pragma once
// The water and nutrition-system dialog: a name and the amounts of the
// element groups in mg per litre. The caller sets the window title and the
// caption of btnOk, and builds the inspector's items for each use.
#include <QDialog>
#include <functional>

#include "grid/inspector_model.h"
#include "document/unt_waters.h"
#include "ui/unt_prompter_ui.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TInspectorView;

class TfrmSystemsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSystemsDlg(QWidget* parent = nullptr);
  ~TfrmSystemsDlg() override;

  TInspectorModel ElementItems;  // the items of nxtnspctrComponentElements2 between uses

  QLabel* Label2;                               // "Название"
  QLineEdit* edt2;                              // the name
  TInspectorView* nxtnspctrComponentElements2;  // one spin item per element group
  QPushButton* btnOk;                           // default button; caption set by the caller
  QPushButton* btn2;                            // "Отмена"

  // Where the check's messages go; message boxes unless replaced (tests).
  void SetPrompter(IPrompter* prompter) { m_prompter = prompter ? prompter : &m_messages; }

 public slots:
  // Closes with OK only with a name (trimmed) and at least one amount that
  // is not "0".
  void btnOkClick();

 private:
  TMessagePrompter m_messages;
  IPrompter* m_prompter;
};

// The dialog as the water and system commands see it: shows the items the
// command built, runs the dialog modally and reads the name back after OK.
class TSystemsDialogEditor : public IRecordEditor {
 public:
  explicit TSystemsDialogEditor(TfrmSystemsDlg* dialog) : m_dialog(dialog) {}
  bool Execute(const QString& title, const QString& okCaption, QString& name, TInspectorModel& items) override;
  // How the dialog is run; exec() unless replaced (tests).
  std::function<int(QDialog&)> Exec = [](QDialog& d) { return d.exec(); };

 private:
  TfrmSystemsDlg* m_dialog;
};
