#pragma once
// A combo box whose list has a check box on every entry, over a
// TCheckedComboModel. The closed combo shows the checked entries as one
// summary text; the open list stays open while the user ticks entries (a
// click or the space bar toggles one); opening the list changes nothing,
// also when the release of the opening click lands on an entry; the context
// menu of the combo and of its list offers "&Select all", "&Deselect all"
// and "&Invert all".
//
// What code does to the model is only shown; what the user does goes to the
// model's user paths, which run its change handler.
#include <QComboBox>
#include <QPointer>
#include <functional>

#include "grid/checked_combo_model.h"

class QAction;
class QMenu;
class QStandardItemModel;

class TCheckedComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TCheckedComboBox(QWidget* parent = nullptr);
  ~TCheckedComboBox() override;

  // nullptr detaches.
  void SetCheckedModel(TCheckedComboModel* model);
  TCheckedComboModel* CheckedModel() const { return m_model; }

  // The text the closed combo shows.
  QString SummaryText() const;

  // Runs every user action (the owner puts its command guard here); by
  // default the action runs as it is.
  std::function<void(const std::function<void()>&)> Guard;

  QMenu* CheckMenu() const { return m_menu; }
  QAction* SelectAllAction() const { return m_selectAll; }
  QAction* DeselectAllAction() const { return m_deselectAll; }
  QAction* InvertAllAction() const { return m_invertAll; }

  // What a click on entry `index` of the open list does.
  void UserToggle(int index);

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runUser(const std::function<void()>& action);
  void refill();
  void updateItem(int index);

  QPointer<TCheckedComboModel> m_model;
  QStandardItemModel* m_items;
  QMenu* m_menu;
  QAction *m_selectAll, *m_deselectAll, *m_invertAll;
  QList<QMetaObject::Connection> m_connections;
  // A press began on the open list: its release is a click on an entry.
  bool m_pressInList = false;
};
