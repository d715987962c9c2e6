#include "ui/unt_prompter_ui.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <vector>

#include "ui/dialog_parts.h"

namespace {

// Characters of a whole message shown: the beginning and the end (where the
// question is) are kept. Far above any message of the program's own.
constexpr qsizetype kMaxShownText = 2000;

// The text of a message as the box shows it. Texts keep the CR LF line ends
// the program writes them with; a label breaks lines at LF. A word wider
// than `width` (a long path) loses its middle, and a very long text too, so
// that the box stays within the screen with its buttons.
QString Shown(const QString& text, const QFontMetrics& metrics, int width) {
  const QString lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QString out;
  out.reserve(std::min(lines.size(), 4 * kMaxShownText));
  for (qsizetype i = 0; i < lines.size();) {
    qsizetype end = i;
    while (end < lines.size() && !lines[end].isSpace()) ++end;
    if (end > i) out += ElideMiddle(lines.mid(i, end - i), metrics, width);
    for (i = end; i < lines.size() && lines[i].isSpace(); ++i) out += lines[i];
  }
  return CutMiddle(out, kMaxShownText, QLatin1Char('\n') + QChar(0x2026) + QLatin1Char('\n'));
}

// Puts `text` into the box as plain text (user data is never read as
// markup), shortened to fit the screen the box is on.
void SetShownText(QMessageBox& box, const QString& text) {
  box.setTextFormat(Qt::PlainText);
  QWidget* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) label = &box;
  label->ensurePolished();
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 800;
  box.setText(Shown(text, label->fontMetrics(), std::min(screenWidth * 2 / 3, 700)));
}

int run(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, QString(), buttons, parent);
  SetShownText(box, text);
  // A path or an address in the message can be selected and copied.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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

namespace {

// One button of a question: object name, caption, role, answer.
template <class TChoice>
struct TChoiceButton {
  const char* name;
  QString caption;
  QMessageBox::ButtonRole role;
  TChoice choice;
};

// A question whose buttons are the answers: the first is the default, the
// last the answer of Escape and of the window's close button.
template <class TChoice>
TChoice AskChoice(QWidget* parent, const char* objectName, const QString& text,
                  const std::vector<TChoiceButton<TChoice>>& buttons) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибка"), QString(), QMessageBox::NoButton, parent);
  box.setObjectName(QString::fromLatin1(objectName));
  SetShownText(box, text);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QList<QPair<QPushButton*, TChoice>> made;
  for (const auto& b : buttons) {
    QPushButton* button = box.addButton(b.caption, b.role);
    button->setObjectName(QString::fromLatin1(b.name));
    made.append({button, b.choice});
  }
  // The style sheet's min-width is the buttons' minimum width once they are
  // polished, and the box would squeeze these long captions down to it.
  for (const auto& entry : made) {
    QPushButton* button = entry.first;
    button->ensurePolished();
    button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
  }
  box.setDefaultButton(made.front().first);
  box.setEscapeButton(made.back().first);
  box.exec();
  for (const auto& [button, choice] : made)
    if (box.clickedButton() == button) return choice;
  return made.back().second;
}

}  // namespace

TSaveFailedChoice TMessagePrompter::AskSaveFailed(const QString& text) {
  // Escape or the window's close button: back to the program, nothing lost.
  return AskChoice<TSaveFailedChoice>(
      m_parent, "SaveFailedQuestion", text,
      {{"btnRetry", QStringLiteral("Повторить"), QMessageBox::AcceptRole, TSaveFailedChoice::Retry},
       {"btnSaveElsewhere", QStringLiteral("Сохранить в другой файл ..."), QMessageBox::ActionRole,
        TSaveFailedChoice::SaveElsewhere},
       {"btnCloseWithoutSaving", QStringLiteral("Закрыть без сохранения"), QMessageBox::DestructiveRole,
        TSaveFailedChoice::CloseWithoutSaving},
       {"btnBackToProgram", QStringLiteral("Вернуться в программу"), QMessageBox::RejectRole,
        TSaveFailedChoice::BackToProgram}});
}

TFileChangedChoice TMessagePrompter::AskFileChanged(const QString& text) {
  // Nothing is written over unless asked for: saving elsewhere is the
  // default, back to the program the answer of Escape.
  return AskChoice<TFileChangedChoice>(
      m_parent, "FileChangedQuestion", text,
      {{"btnSaveElsewhere", QStringLiteral("Сохранить в другой файл ..."), QMessageBox::AcceptRole,
        TFileChangedChoice::SaveElsewhere},
       {"btnOverwrite", QStringLiteral("Перезаписать"), QMessageBox::DestructiveRole, TFileChangedChoice::Overwrite},
       {"btnBackToProgram", QStringLiteral("Вернуться в программу"), QMessageBox::RejectRole,
        TFileChangedChoice::BackToProgram}});
}

int TMessagePrompter::ChooseMergeMode(const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), QString(), QMessageBox::NoButton,
                  m_parent);
  box.setObjectName(QStringLiteral("MergeModeQuestion"));
  SetShownText(box, text);
  // The three modes keep their order: buttons of one role are laid out as added.
  QPushButton* modes[3];
  for (int i = 0; i < 3; ++i) {
    modes[i] = box.addButton(QString::number(i + 1), QMessageBox::ActionRole);
    modes[i]->setObjectName(QStringLiteral("btnMode%1").arg(i + 1));
  }
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setEscapeButton(cancel);
  box.setDefaultButton(modes[0]);
  box.adjustSize();
  const QScreen* screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen();
  if (screen) box.move(screen->availableGeometry().center() - box.rect().center());
  box.exec();
  for (int i = 0; i < 3; ++i)
    if (box.clickedButton() == modes[i]) return i + 1;
  return 0;
}
