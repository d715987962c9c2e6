#pragma once
// The program's style, font and style sheet for the span of a test; the test
// program's own come back afterwards.
#include <QApplication>
#include <QFont>
#include <QStyle>

#include "ui/unt_style.h"

class TProgramLook {
 public:
  TProgramLook()
      : m_style(QApplication::style()->name()), m_font(QApplication::font()), m_sheet(qApp->styleSheet()) {
    ApplyTurquoiseGrayStyle(*qApp);
  }
  ~TProgramLook() {
    qApp->setStyleSheet(m_sheet);
    QApplication::setFont(m_font);
    QApplication::setStyle(m_style);
  }
  TProgramLook(const TProgramLook&) = delete;
  TProgramLook& operator=(const TProgramLook&) = delete;

 private:
  QString m_style;
  QFont m_font;
  QString m_sheet;
};
