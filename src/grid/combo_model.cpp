/*
 * Implements the combo's item list and its single selected index. Each selection change goes
 * through applySelected or SetItems, and SelectedIndexChanged is emitted only when the index
 * actually changes. selectFromUser also emits UserSelected, even when the same item is chosen
 * again.
 */
#include "grid/combo_model.h"

TComboModel::TComboModel(QObject* parent) : QObject(parent) {}

const TComboItem& TComboModel::Item(int index) const {
  // Out-of-range reads return a reference to this static empty item, so the reference stays valid
  // after the call.
  static const TComboItem empty;
  return IsValidIndex(index) ? m_items[size_t(index)] : empty;
}

void TComboModel::SetItems(std::vector<TComboItem> items, TComboKeep keep) {
  // The old index and record are captured before the items are replaced, because SelectedData
  // reads the current list.
  const int oldIndex = m_selected;
  const TObjectRef oldData = SelectedData();
  m_items = std::move(items);
  int target = -1;
  switch (keep) {
    case TComboKeep::Nothing: break;
    case TComboKeep::Index: target = IsValidIndex(oldIndex) ? oldIndex : -1; break;
    // A record R at index 2 that moves to index 0 gives a selection of 0. If R is absent, the
    // selection becomes -1.
    case TComboKeep::Data: target = oldData ? IndexOfData(oldData) : -1; break;
  }
  m_selected = target;
  emit ItemsReset();  // a view refills and shows SelectedIndex()
  // Only the index is compared. If the index stays the same but now points at a different item, no
  // SelectedIndexChanged is emitted.
  if (target != oldIndex) emit SelectedIndexChanged(target);
}

int TComboModel::AddItem(TComboItem item) {
  m_items.push_back(std::move(item));
  const int index = Count() - 1;
  emit ItemAdded(index);
  return index;
}

int TComboModel::AddItem(const QString& caption, int imageIndex, const TObjectRef& data) {
  return AddItem(TComboItem{caption, imageIndex, data});
}

void TComboModel::SetItem(int index, TComboItem item) {
  if (!IsValidIndex(index)) return;
  m_items[size_t(index)] = std::move(item);
  emit ItemChanged(index);
}

void TComboModel::SetImageIndex(int index, int imageIndex) {
  if (!IsValidIndex(index) || m_items[size_t(index)].ImageIndex == imageIndex) return;
  m_items[size_t(index)].ImageIndex = imageIndex;
  emit ItemChanged(index);
}

void TComboModel::Clear() {
  // SelectedIndexChanged(-1) follows the reset only if something was selected before.
  const bool hadSelection = m_selected != -1;
  m_items.clear();
  m_selected = -1;
  emit ItemsReset();
  if (hadSelection) emit SelectedIndexChanged(-1);
}

void TComboModel::applySelected(int index) {
  if (!IsValidIndex(index)) index = -1;
  if (index == m_selected) return;
  m_selected = index;
  emit SelectedIndexChanged(index);
}

void TComboModel::SetSelectedIndex(int index) { applySelected(index); }

// Compares raw pointers and returns the first match, so two items holding the same record resolve
// to the earlier one.
int TComboModel::IndexOfData(const TPersistent* data) const {
  if (!data) return -1;
  for (int k = 0; k < Count(); ++k) {
    if (m_items[size_t(k)].Data.get() == data) return k;
  }
  return -1;
}

int TComboModel::IndexOfCaption(const QString& caption) const {
  for (int k = 0; k < Count(); ++k) {
    if (m_items[size_t(k)].Caption == caption) return k;
  }
  return -1;
}

bool TComboModel::ReselectData(const TObjectRef& data) {
  const int index = IndexOfData(data);
  applySelected(index);
  return index >= 0;
}

void TComboModel::selectFromUser(int index) {
  if (!IsValidIndex(index)) return;
  applySelected(index);
  // Emitted after applySelected, so handlers already read the new index.
  emit UserSelected(index);
}
