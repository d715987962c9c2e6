/*
 * Mirrors a TComboModel in a QComboBox and passes the user's choices back. Model signals rebuild
 * or patch the combo under a signal blocker, and only the combo's activated signal reaches the
 * model's selectFromUser. The binding is a child of the combo, so it is destroyed with it.
 */
#include "ui/combo_binding.h"

#include <QComboBox>
#include <QSignalBlocker>

TComboBinding::TComboBinding(QComboBox* combo, TComboModel* model, const QList<QIcon>& images)
    : QObject(combo), m_combo(combo), m_model(model), m_images(images) {
  // With either pointer null, nothing is connected and the combo is left as it is.
  if (!combo || !model) return;
  connect(model, &TComboModel::ItemsReset, this, &TComboBinding::Refill);
  connect(model, &TComboModel::ItemAdded, this, [this](int index) {
    if (!m_combo || !m_model) return;
    // Only an append at the end is added in place. With 3 items, ItemAdded(3) adds one item; any
    // other index rebuilds the whole list.
    if (index != m_combo->count()) {
      Refill();
      return;
    }
    const QSignalBlocker block(m_combo);
    m_combo->addItem(iconFor(m_model->ImageIndex(index)), m_model->Caption(index));
    showSelection();
  });
  connect(model, &TComboModel::ItemChanged, this, &TComboBinding::updateItem);
  connect(model, &TComboModel::SelectedIndexChanged, this, &TComboBinding::showSelection);
  // activated is emitted for the user's choices only, never for code.
  connect(combo, &QComboBox::activated, this, [this](int index) {
    if (m_model) m_model->selectFromUser(index);
  });
  Refill();
}

void TComboBinding::SetImages(const QList<QIcon>& images) {
  m_images = images;
  Refill();
}

QIcon TComboBinding::iconFor(int imageIndex) const {
  // An image index outside the list, such as -1, gives an empty icon.
  return (imageIndex >= 0 && imageIndex < m_images.size()) ? m_images[imageIndex] : QIcon();
}

void TComboBinding::Refill() {
  if (!m_combo) return;
  const QSignalBlocker block(m_combo);
  m_combo->clear();
  // Without a model the combo stays empty.
  if (!m_model) return;
  for (int k = 0; k < m_model->Count(); ++k) {
    m_combo->addItem(iconFor(m_model->ImageIndex(k)), m_model->Caption(k));
  }
  showSelection();
}

void TComboBinding::updateItem(int index) {
  if (!m_combo || !m_model) return;
  if (index < 0 || index >= m_combo->count()) {
    Refill();
    return;
  }
  const QSignalBlocker block(m_combo);
  m_combo->setItemText(index, m_model->Caption(index));
  m_combo->setItemIcon(index, iconFor(m_model->ImageIndex(index)));
}

void TComboBinding::showSelection() {
  if (!m_combo || !m_model) return;
  const QSignalBlocker block(m_combo);
  // The blocker keeps the selection shown from the model from being reported back as a change.
  m_combo->setCurrentIndex(m_model->SelectedIndex());
}
