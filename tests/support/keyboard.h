#pragma once
// Keys as the user presses them: each goes where the keyboard is, that is
// to the open menu or list (its focus widget, where it has one), else to the
// widget with the focus of the active window, and the events it queues are
// handled before the next key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

// Where the next key goes.
inline QWidget* KeyboardTarget() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

// The key of a typed character: its upper-case code (Latin and Cyrillic
// letters alike), as the keyboard reports it; "\r" is Enter.
inline Qt::Key KeyOf(QChar c) { return c == u'\r' ? Qt::Key_Return : Qt::Key(c.toUpper().unicode()); }

// Presses and releases `key`; `text` is what the key types (empty for
// function keys).
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QWidget* target = KeyboardTarget();
  ASSERT_NE(target, nullptr) << "no window has the keyboard";
  QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
  QApplication::processEvents();
}

// Alt with a letter: the letter's key with Alt held (nothing is typed).
inline void PressAlt(QChar letter) { PressKey(KeyOf(letter), Qt::AltModifier); }

// Types `text` key by key; "." is the full-stop key, "\r" Enter.
inline void TypeKeys(const QString& text) {
  for (QChar c : text) PressKey(KeyOf(c), Qt::NoModifier, QString(c));
}

// Alt pressed and let go on its own.
inline void PressAltAlone() {
  QWidget* target = KeyboardTarget();
  ASSERT_NE(target, nullptr) << "no window has the keyboard";
  QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(KeyboardTarget(), Qt::Key_Alt, Qt::NoModifier);
  QApplication::processEvents();
}

// Shows `window` and waits until it has the keyboard.
inline void ShowActive(QWidget* window) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}
