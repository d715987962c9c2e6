#include "ui/dialog_parts.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

#include "ui/grid_paint.h"

#include <algorithm>

TDialogButtons MakeDialogButtons(QDialog* dialog, const QString& okCaption, const QString& okName,
                                 const QString& cancelCaption, const QString& cancelName) {
  auto* ok = new QPushButton(okCaption, dialog);
  ok->setObjectName(okName);
  ok->setDefault(true);
  auto* cancel = new QPushButton(cancelCaption, dialog);
  cancel->setObjectName(cancelName);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return {ok, cancel, row};
}

int TitleBarWidth(const QWidget* window) {
  // Room for the window icon and the bar's buttons, which the window manager draws.
  constexpr int kTitleBarButtons = 96;
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleBarButtons;
}

void SetFixedDialogFrame(QDialog* dialog, QSize client) {
  dialog->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  dialog->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  QSize size(ScaledGridWidth(client.width(), dialog->font()), client.height());
  size = size.expandedTo(dialog->sizeHint()).expandedTo(dialog->minimumSizeHint());
  size.setWidth(std::max(size.width(), TitleBarWidth(dialog)));
  dialog->setFixedSize(size);
}
