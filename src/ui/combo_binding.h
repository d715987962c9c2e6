#pragma once
// Binds a QComboBox to a TComboModel. The combo mirrors the model's items
// (caption, icon from the image list) and selection; filling and selecting
// from code happen with the combo's signals blocked, so no handler runs.
// A choice the user makes in the combo (QComboBox::activated) goes to the
// model's selectFromUser, which emits UserSelected.
#include <QComboBox>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

#include "grid/combo_model.h"



class TComboBinding : public QObject {
  Q_OBJECT

 public:
  // The binding is a child of the combo and lives as long as it.
  TComboBinding(QComboBox* combo, TComboModel* model, const QList<QIcon>& images = {});

  QComboBox* Combo() const { return m_combo; }
  TComboModel* Model() const { return m_model; }

  // The image list the items' image indexes refer to; the combo is refilled.
  void SetImages(const QList<QIcon>& images);

  // Fills the combo anew from the model.
  void Refill();

 private:
  QIcon iconFor(int imageIndex) const;
  void updateItem(int index);
  void showSelection();

  QPointer<QComboBox> m_combo;
  QPointer<TComboModel> m_model;
  QList<QIcon> m_images;
};
