#include "ui/unt_prompter_ui.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
int run(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);  // user data is never read as markup
  return box.exec();
}
}  // namespace

void TMessagePrompter::Error(const QString& text) {
  run(m_parent, QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok);
}

void TMessagePrompter::Information(const QString& text) {
  run(m_parent, QMessageBox::Information, QStringLiteral("Информация"), text, QMessageBox::Ok);
}

bool TMessagePrompter::Confirm(const QString& text) {
  return run(m_parent, QMessageBox::Question, QStringLiteral("Подтверждение"), text,
             QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TMessagePrompter::AskRetry(const QString& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибка"), text, QMessageBox::NoButton, m_parent);
  box.setTextFormat(Qt::PlainText);
  QPushButton* retry = box.addButton(QStringLiteral("Повторить"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Закрыть без сохранения"), QMessageBox::RejectRole);
  box.exec();
  return box.clickedButton() == retry;
}
