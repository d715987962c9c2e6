/*
 * Turns an exception from a command into a message for the user. RunGuarded shows an
 * ECommandNotice as information and anything else as an error, with text from ExceptionText, and
 * returns false in both cases.
 */
#include "model/prompter.h"

#include "model/UnitFloatDecimals.h"

QString ExceptionText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const ECommandError& ex) {
    return ex.text();
  } catch (const ENumberConvertError& ex) {
    return ex.message();
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Недостаточно памяти");
  } catch (const std::exception& ex) {
    return QString::fromUtf8(ex.what());
  } catch (...) {
    return QStringLiteral("Неизвестная ошибка");
  }
}

bool RunGuarded(IPrompter& prompter, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const ECommandNotice& notice) {
    // A failing dialog is swallowed so the guard still returns false instead of throwing.
    try {
      prompter.Information(notice.text());
    } catch (...) {
    }
    return false;
  } catch (...) {
    const QString text = ExceptionText(std::current_exception());
    try {
      prompter.Error(text);
    } catch (...) {
      // the error dialog itself failed: nothing more can be shown
    }
    return false;
  }
}
