/*
 * Builds the settings dialog around an inspector view. The window owns a default model, whose item
 * indexes it keeps in its TSettingsItemsIndex base; SetItems may show another model instead. Each
 * programmatic show stores the shown model's values, and done puts them back unless the dialog was
 * accepted.
 */
#include "ui/unt_settings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/inspector_view.h"

TFormSettings::TFormSettings(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSettings"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(QStringLiteral("Настройки"));

  // Copies the indexes returned by setup into the base, so NxTextItem3 and the others address rows
  // of m_ownItems and of any model set up the same way.
  static_cast<TSettingsItemsIndex&>(*this) = SetupSettingsInspector(m_ownItems);

  auto* panel = new QWidget(this);
  NextInspector1 = new TInspectorView(panel);
  NextInspector1->setObjectName(QStringLiteral("NextInspector1"));
  NextInspector1->SetInspector(m_items);
  NextInspector1->SetCaptionWidth(150);

  Button2 = new QPushButton(QStringLiteral("Принять"), panel);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button1 = new QPushButton(QStringLiteral("Отменить"), panel);
  Button1->setObjectName(QStringLiteral("Button1"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);

  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(NextInspector1, 1);
  panelLayout->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel);

  connect(Button2, &QPushButton::clicked, this, &TFormSettings::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

  resize(416, 469);
}

TFormSettings::~TFormSettings() {
  // The items go before the view does.
  NextInspector1->SetInspector(nullptr);
}

void TFormSettings::SetItems(TInspectorModel* items) {
  // nullptr falls back to the window's own items.
  TInspectorModel* next = items ? items : &m_ownItems;
  // Same model: view and visibility stay as they are.
  if (next == m_items) return;
  m_items = next;
  NextInspector1->SetInspector(m_items);
  // "Общие" stays hidden whichever model is shown.
  m_items->SetVisible(NxTextItem3, false);
}

void TFormSettings::Button2Click() {
  // Moving the selection ends the open edit, so its value is in the model before accept() closes.
  NextInspector1->SelectItem(1);
  accept();
}

void TFormSettings::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Opened, not brought back from the task bar.
  if (!event->spontaneous()) m_shownValues = TakeSettingsValues(*m_items);
}

void TFormSettings::done(int result) {
  if (result != QDialog::Accepted) {
    // An edit still open would otherwise land after the values are back.
    NextInspector1->CommitEdit();
    // Any result but Accepted (Button1, Escape, the title bar) restores the values captured at the
    // last programmatic show.
    RestoreSettingsValues(*m_items, m_shownValues);
  }
  // The base hides the dialog and records the result after the values are restored.
  QDialog::done(result);
}
