#pragma once
// The element dialog: symbol, long name, group and oxide factor of one
// element. The caller sets the window title and the caption of btnOk for the
// mode it opens it in (create or edit).
#include <QDialog>
#include <functional>

#include "document/unt_elements.h"
#include "ui/unt_prompter_ui.h"

class QLineEdit;
class QPushButton;
class TNumberSpinBox;

class TfrmElementDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmElementDlg(QWidget* parent = nullptr);

  QLineEdit* edt1;       // "Элемент:" the symbol
  QLineEdit* edt2;       // "Название:" the long name
  QLineEdit* edt3;       // "Группа:" the group symbol
  TNumberSpinBox* edt4;  // "Оксид фактор:" as stored (trimmed), step 0,01, no limits
  QPushButton* btnOk;    // default button; caption set by the caller
  QPushButton* btn2;     // "Отмена"

  // Where the check's messages go; message boxes unless replaced (tests).
  void SetPrompter(IPrompter* prompter) { m_prompter = prompter ? prompter : &m_messages; }

 public slots:
  // Closes with OK only when the symbol and the group (trimmed) are not empty.
  void btnOkClick();

 private:
  TMessagePrompter m_messages;
  IPrompter* m_prompter;
};

// The element dialog as the element commands see it: fills the fields, runs
// the dialog modally and reads the fields back after OK.
class TElementDialogEditor : public IElementEditor {
 public:
  explicit TElementDialogEditor(TfrmElementDlg* dialog) : m_dialog(dialog) {}
  bool Execute(const QString& title, const QString& okCaption, TElementFields& fields) override;
  // How the dialog is run; exec() unless replaced (tests).
  std::function<int(QDialog&)> Exec = [](QDialog& d) { return d.exec(); };

 private:
  TfrmElementDlg* m_dialog;
};
