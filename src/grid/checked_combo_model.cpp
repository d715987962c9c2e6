/*
 * Implements the check-list model's two paths. Code paths replace entries or set marks and only
 * emit ItemsReset or ItemChanged. User paths first compare with the current marks and call
 * RunOnChange only when something changed. Bulk user actions set each entry through SetChecked,
 * which emits ItemChanged only for marks that flip, and then run the handler at most once.
 */
#include "grid/checked_combo_model.h"

TCheckedComboModel::TCheckedComboModel(QObject* parent) : QObject(parent) {}

QString TCheckedComboModel::Caption(int index) const {
  return IsValidIndex(index) ? m_items[size_t(index)].Caption : QString();
}

bool TCheckedComboModel::Checked(int index) const {
  return IsValidIndex(index) && m_items[size_t(index)].Checked;
}

QStringList TCheckedComboModel::Captions() const {
  QStringList r;
  r.reserve(Count());
  for (const auto& it : m_items) r << it.Caption;
  return r;
}

void TCheckedComboModel::Clear() {
  m_items.clear();
  emit ItemsReset();
}

void TCheckedComboModel::SetItems(std::vector<TCheckedComboItem> items) {
  m_items = std::move(items);
  emit ItemsReset();
}

int TCheckedComboModel::AddItem(const QString& caption, bool checked) {
  m_items.push_back({caption, checked});
  emit ItemsReset();
  return Count() - 1;
}

void TCheckedComboModel::SetChecked(int index, bool checked) {
  // Setting the mark an entry already has emits nothing.
  if (!IsValidIndex(index) || m_items[size_t(index)].Checked == checked) return;
  m_items[size_t(index)].Checked = checked;
  emit ItemChanged(index);
}

QString TCheckedComboModel::SummaryText() const {
  QStringList parts;
  for (const auto& it : m_items)
    if (it.Checked) parts << it.Caption;
  return parts.join(QStringLiteral(", "));
}

void TCheckedComboModel::setCheckedFromUser(int index, bool checked) {
  // Checking an already checked entry neither emits nor runs the handler.
  if (!IsValidIndex(index) || m_items[size_t(index)].Checked == checked) return;
  SetChecked(index, checked);
  RunOnChange();
}

void TCheckedComboModel::toggleFromUser(int index) {
  if (IsValidIndex(index)) setCheckedFromUser(index, !m_items[size_t(index)].Checked);
}

void TCheckedComboModel::checkAllFromUser() {
  bool changed = false;
  for (int i = 0; i < Count(); ++i) {
    // `changed` records whether any entry was unchecked before. If all were checked, no handler
    // runs.
    changed |= !m_items[size_t(i)].Checked;
    SetChecked(i, true);
  }
  if (changed) RunOnChange();
}

void TCheckedComboModel::uncheckAllFromUser() {
  bool changed = false;
  for (int i = 0; i < Count(); ++i) {
    changed |= m_items[size_t(i)].Checked;
    SetChecked(i, false);
  }
  if (changed) RunOnChange();
}

void TCheckedComboModel::invertAllFromUser() {
  // Inverting flips every entry, so the handler runs whenever there is at least one entry.
  for (int i = 0; i < Count(); ++i) SetChecked(i, !m_items[size_t(i)].Checked);
  if (Count() > 0) RunOnChange();
}
