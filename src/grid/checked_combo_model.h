#pragma once
// Drop-down list with a check mark on every entry, without widgets.
//
// Code fills the entries and sets the marks without running the change
// handler; the setters only notify the view (ItemsReset, ItemChanged). What
// the user ticks arrives through the *FromUser methods, which alone run
// OnChange, once per user action.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TCheckedComboItem {
  QString Caption;
  bool Checked = false;
};

class TCheckedComboModel : public QObject {
  Q_OBJECT

 public:
  explicit TCheckedComboModel(QObject* parent = nullptr);

  int Count() const { return int(m_items.size()); }
  bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
  // An empty caption and false when out of range.
  QString Caption(int index) const;
  bool Checked(int index) const;
  QStringList Captions() const;

  // ---- from code (no handler runs) ----
  void Clear();
  void SetItems(std::vector<TCheckedComboItem> items);  // replaces every entry in one step
  int AddItem(const QString& caption, bool checked = false);  // returns its index
  void SetChecked(int index, bool checked);                  // out of range: ignored

  // The text the closed combo shows: the checked captions joined by ", ".
  QString SummaryText() const;

  // The change handler; empty for none. It runs for the user's actions
  // below, and only when a caller runs it explicitly otherwise.
  std::function<void()> OnChange;
  void RunOnChange() {
    if (OnChange) OnChange();
  }

  // ---- the view's paths for what the user does ----
  void setCheckedFromUser(int index, bool checked);
  void toggleFromUser(int index);
  void checkAllFromUser();    // "&Select all"
  void uncheckAllFromUser();  // "&Deselect all"
  void invertAllFromUser();   // "&Invert all"

 signals:
  void ItemsReset();
  void ItemChanged(int index);

 private:
  std::vector<TCheckedComboItem> m_items;
};
