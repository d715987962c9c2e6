#pragma once
// A left click (press and release) sent straight to a widget.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void SendClick(QWidget* w, const QPoint& pos) {
  QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}
