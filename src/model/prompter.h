#pragma once
// How commands talk to the user. The windows supply message boxes; tests
// supply scripted answers.
#include <QString>
#include <exception>
#include <functional>

// The answers to a failed save of the database on closing.
enum class TSaveFailedChoice {
  Retry,               // try the same file again
  SaveElsewhere,       // choose another file and save there
  CloseWithoutSaving,  // the changes are lost
  BackToProgram,       // the program stays open
};

// The answers when the database file changed on disk since the program
// read or wrote it (another window or program saved it).
enum class TFileChangedChoice {
  Overwrite,      // write over what is there now
  SaveElsewhere,  // choose another file and save there
  BackToProgram,  // nothing written now
};

class IPrompter {
 public:
  virtual ~IPrompter() = default;
  virtual void Error(const QString& text) = 0;
  virtual void Information(const QString& text) = 0;
  // OK / Cancel; true for OK.
  virtual bool Confirm(const QString& text) = 0;
  // A failed save on closing: retry, save to another file, close without
  // saving, back to the program (also for a dialog closed without a choice).
  virtual TSaveFailedChoice AskSaveFailed(const QString& text) = 0;
  // A save would write over a file that changed on disk: overwrite, save to
  // another file, back to the program (also for a dialog closed without a
  // choice).
  virtual TFileChangedChoice AskFileChanged(const QString& text) = 0;
  // The merge-mode question of the imports: buttons "1", "2", "3" and
  // Cancel. 1, 2 or 3 for the button pressed; 0 for Cancel or a closed
  // dialog.
  virtual int ChooseMergeMode(const QString& text) = 0;
};

// An error a command raises on purpose; its text is shown as it stands.
class ECommandError : public std::exception {
 public:
  explicit ECommandError(QString text) : m_text(std::move(text)), m_what(m_text.toUtf8()) {}
  const char* what() const noexcept override { return m_what.constData(); }
  const QString& text() const { return m_text; }

 private:
  QString m_text;
  QByteArray m_what;
};

// A command that stops for a reason the user should know of but that is no
// error (a file that is not a database); the guard shows it as information.
class ECommandNotice : public ECommandError {
 public:
  using ECommandError::ECommandError;
};

// Runs one command; any exception ends the command and is shown through the
// prompter's error dialog. Returns false when the command ended that way.
bool RunGuarded(IPrompter& prompter, const std::function<void()>& command);

// The text shown for an exception that reached the guard.
QString ExceptionText(std::exception_ptr e);
