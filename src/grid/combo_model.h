#pragma once
// Drop-down list without widgets: items with a caption, an image index and
// the record they stand for, and one selected index (-1 for none).
//
// Code fills the items and sets the index without running any handler: the
// setters only notify the view (ItemsReset, ItemAdded, ItemChanged,
// SelectedIndexChanged). What the user picks arrives through selectFromUser,
// the view's path, which alone emits UserSelected.
#include <QObject>
#include <QString>

#include <vector>

#include "model/unt_types_consts.h"

struct TComboItem {
  QString Caption;
  int ImageIndex = -1;  // into the view's image list, -1 for none
  TObjectRef Data;      // the record behind the item, empty for none
};

// What SetItems keeps of the selection.
enum class TComboKeep {
  Nothing,  // no selection afterwards
  Index,    // the same position when it still exists, else none
  Data,     // the item with the same record (identity), else none
};

class TComboModel : public QObject {
  Q_OBJECT

 public:
  explicit TComboModel(QObject* parent = nullptr);

  int Count() const { return int(m_items.size()); }
  bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
  const TComboItem& Item(int index) const;  // an empty item when out of range
  QString Caption(int index) const { return Item(index).Caption; }
  int ImageIndex(int index) const { return Item(index).ImageIndex; }
  TObjectRef Data(int index) const { return Item(index).Data; }

  // Replaces every item in one step.
  void SetItems(std::vector<TComboItem> items, TComboKeep keep = TComboKeep::Index);
  // Appends an item; the selection stays. Returns its index.
  int AddItem(TComboItem item);
  int AddItem(const QString& caption, int imageIndex = -1, const TObjectRef& data = {});
  void SetItem(int index, TComboItem item);
  void SetImageIndex(int index, int imageIndex);
  // No items and no selection.
  void Clear();

  int SelectedIndex() const { return m_selected; }
  // An index out of range selects nothing (-1).
  void SetSelectedIndex(int index);
  TObjectRef SelectedData() const { return Data(m_selected); }
  QString SelectedCaption() const { return Caption(m_selected); }

  // First item whose record is this very object (identity, not contents).
  int IndexOfData(const TPersistent* data) const;
  int IndexOfData(const TObjectRef& data) const { return IndexOfData(data.get()); }
  int IndexOfCaption(const QString& caption) const;  // exact text
  // Selects the item holding `data`; without one, nothing is selected.
  // Returns whether it was found. Runs no handler.
  bool ReselectData(const TObjectRef& data);

  // The view's path for a user's choice: sets the index and emits
  // UserSelected, also when the same item is chosen again. An index out of
  // range is ignored.
  void selectFromUser(int index);

 signals:
  void ItemsReset();  // items replaced or cleared; SelectedIndex() is already the new one
  void ItemAdded(int index);
  void ItemChanged(int index);
  void SelectedIndexChanged(int index);  // from code or user
  void UserSelected(int index);          // only the user's choice

 private:
  void applySelected(int index);

  std::vector<TComboItem> m_items;
  int m_selected = -1;
};
