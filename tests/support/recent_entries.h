#pragma once
// The recent-files entries of the main window's "Файл" menu.
#include <QAction>
#include <QMenu>
#include <QStringList>

#include "ui/unt_main_form.h"

// The entries below "Выбрать файл ..." and the separator.
inline QStringList RecentFileEntries(const TNutrivex& w) {
  QStringList out;
  bool after = false;
  for (QAction* a : w.dxBarMRUListItem1->actions()) {
    if (after) out << a->text();
    if (a->isSeparator()) after = true;
  }
  return out;
}
