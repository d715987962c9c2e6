/*
 * Implements a check-list combo box that mirrors a TCheckedComboModel, which holds the only real
 * check states. refill copies all captions and states into an internal QStandardItemModel, and
 * updateItem copies one state; the model's signals drive both. User input arrives through an event
 * filter on the list and through the context menu. Every such action passes through runUser, so
 * the optional Guard wraps it before the model's user paths run, and the model's resulting signal
 * updates the list.
 */
#include "ui/checked_combo.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <utility>

// The internal item model is parented to the combo and only displays the checked model's data.
TCheckedComboBox::TCheckedComboBox(QWidget* parent) : QComboBox(parent), m_items(new QStandardItemModel(this)) {
  setModel(m_items);
  setMaxVisibleItems(13);
  // A plain list: the check boxes come from the check-state data.
  auto* list = new QListView(this);
  setView(list);
  view()->setItemDelegate(new QStyledItemDelegate(view()));
  // Mouse events arrive at the viewport and key events at the view itself, so both need the
  // filter.
  view()->viewport()->installEventFilter(this);
  view()->installEventFilter(this);
  view()->setContextMenuPolicy(Qt::CustomContextMenu);

  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("CheckedComboMenu"));
  m_selectAll = m_menu->addAction(QStringLiteral("&Select all"));
  m_deselectAll = m_menu->addAction(QStringLiteral("&Deselect all"));
  m_invertAll = m_menu->addAction(QStringLiteral("&Invert all"));
  // Each menu action reaches the model only when one is attached, and always through runUser.
  connect(m_selectAll, &QAction::triggered, this, [this] {
    runUser([this] {
      if (m_model) m_model->checkAllFromUser();
    });
  });
  connect(m_deselectAll, &QAction::triggered, this, [this] {
    runUser([this] {
      if (m_model) m_model->uncheckAllFromUser();
    });
  });
  connect(m_invertAll, &QAction::triggered, this, [this] {
    runUser([this] {
      if (m_model) m_model->invertAllFromUser();
    });
  });
  connect(view(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { m_menu->popup(view()->viewport()->mapToGlobal(pos)); });
}

TCheckedComboBox::~TCheckedComboBox() = default;

void TCheckedComboBox::SetCheckedModel(TCheckedComboModel* model) {
  // Old connections are cut first, so a previously attached model's signals no longer reach this
  // combo.
  for (const auto& c : m_connections) disconnect(c);
  m_connections.clear();
  m_model = model;
  if (m_model) {
    m_connections << connect(m_model, &TCheckedComboModel::ItemsReset, this, &TCheckedComboBox::refill);
    m_connections << connect(m_model, &TCheckedComboModel::ItemChanged, this, &TCheckedComboBox::updateItem);
    // m_model is a QPointer, so after the model is destroyed it reads as null and this refill
    // empties the list.
    m_connections << connect(m_model, &QObject::destroyed, this, &TCheckedComboBox::refill);
  }
  refill();
}

QString TCheckedComboBox::SummaryText() const { return m_model ? m_model->SummaryText() : QString(); }

void TCheckedComboBox::runUser(const std::function<void()>& action) {
  // With a Guard set, the guard decides whether and how the action runs.
  if (Guard)
    Guard(action);
  else
    action();
}

void TCheckedComboBox::UserToggle(int index) {
  runUser([this, index] {
    if (m_model) m_model->toggleFromUser(index);
  });
}

void TCheckedComboBox::refill() {
  // Blocking the combo's signals keeps clearing and appending from emitting index-change signals.
  const QSignalBlocker block(this);
  m_items->clear();
  if (m_model) {
    for (int i = 0; i < m_model->Count(); ++i) {
      auto* item = new QStandardItem(m_model->Caption(i));
      // Items are not user-checkable, so the view never toggles a box itself. A tick happens only
      // through the model and comes back through ItemChanged.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      item->setData(m_model->Checked(i) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
      m_items->appendRow(item);
    }
  }
  setToolTip(SummaryText());
  update();
}

void TCheckedComboBox::updateItem(int index) {
  // No model, or an index the list does not have, falls back to a full refill.
  if (!m_model || index < 0 || index >= m_items->rowCount()) {
    refill();
    return;
  }
  const QSignalBlocker block(this);
  m_items->item(index)->setData(m_model->Checked(index) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  setToolTip(SummaryText());
  update();
}

void TCheckedComboBox::showPopup() {
  // A press left from an earlier popup must not turn the next release into a tick.
  m_pressInList = false;
  QComboBox::showPopup();
}

void TCheckedComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // The summary replaces the current item's text and is cut with an ellipsis to the edit field's
  // width.
  opt.currentText = fontMetrics().elidedText(SummaryText(), Qt::ElideRight, field.width());
  opt.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, opt);
  painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void TCheckedComboBox::contextMenuEvent(QContextMenuEvent* event) {
  m_menu->popup(event->globalPos());
  event->accept();
}

bool TCheckedComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view()->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) m_pressInList = true;
        break;
      case QEvent::MouseButtonRelease: {
        // Ticking keeps the list open: the release never reaches the list.
        // The release of the click that opened the list began on the combo,
        // not here, and ticks nothing.
        auto* me = static_cast<QMouseEvent*>(event);
        // std::exchange reads and clears the flag together, so one press gives at most one toggle.
        if (me->button() == Qt::LeftButton && std::exchange(m_pressInList, false)) {
          const QModelIndex index = view()->indexAt(me->position().toPoint());
          if (index.isValid()) UserToggle(index.row());
        }
        // Consuming every release in the list keeps QComboBox from choosing an entry and closing
        // the popup.
        return true;
      }
      case QEvent::MouseButtonDblClick:
        // The second press of a double click: its release ticks again.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) m_pressInList = true;
        return true;
      default:
        break;
    }
  } else if (watched == view() && event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    // Space toggles the current entry and is consumed; other keys go on to QComboBox.
    if (ke->key() == Qt::Key_Space) {
      const QModelIndex index = view()->currentIndex();
      if (index.isValid()) UserToggle(index.row());
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}
