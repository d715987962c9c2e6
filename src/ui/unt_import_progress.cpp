#include "ui/unt_import_progress.h"

#include <QPushButton>

#include <algorithm>

#include "ui/unt_search_progress.h"

TWebImportProgress::TWebImportProgress(QWidget* parent) : m_dialog(new TSearchProgressDialog(parent)) {
  m_dialog->btnCancel->setEnabled(false);
  // A progress dialog shows itself by a timer of its own; this one is shown
  // by Show() only, not over the merge-mode question asked before it.
  m_dialog->reset();
  QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] {
    if (m_cancel) m_cancel();
  });
}

TWebImportProgress::~TWebImportProgress() { delete m_dialog.data(); }

void TWebImportProgress::Show(const QString& caption, const QString& text) {
  m_dialog->setWindowTitle(caption);
  m_dialog->setLabelText(text);
  m_dialog->setValue(0);
  m_dialog->show();
}

void TWebImportProgress::SetCancel(std::function<void()> cancel) {
  m_cancel = std::move(cancel);
  m_dialog->btnCancel->setEnabled(bool(m_cancel));
}

void TWebImportProgress::SetText(const QString& text) { m_dialog->setLabelText(text); }

void TWebImportProgress::SetPosition(int position) {
  position = std::clamp(position, 0, 100);
  if (m_dialog->value() != position) m_dialog->setValue(position);
}

void TWebImportProgress::Hide() {
  m_dialog->hide();
  m_dialog->reset();  // its timer does not bring it back over the messages that follow
}
