#pragma once
// The settings window: a property inspector with the comparison-table look,
// the increment and the proxy for the web import. The values the settings
// file keeps for the main window live there, not here.
#include <QDialog>

#include "grid/inspector_model.h"
#include "document/settings_inspector.h"

class QPushButton;
class TInspectorView;

// The item indexes (NxTextItem2, NxComboBoxItemDiffView, ...) are those of
// TSettingsItemsIndex; they are the same in every model set up by
// SetupSettingsInspector.
class TFormSettings : public QDialog, public TSettingsItemsIndex {
  Q_OBJECT

 public:
  explicit TFormSettings(QWidget* parent = nullptr);
  ~TFormSettings() override;

  // The items of NextInspector1: the document's settings items once
  // SetItems has been called, else the window's own items at their defaults.
  TInspectorModel& Items() { return *m_items; }
  // Shows `items` (set up by SetupSettingsInspector); nullptr: the own items.
  void SetItems(TInspectorModel* items);

  TInspectorView* NextInspector1;
  QPushButton* Button2;  // "Принять"
  QPushButton* Button1;  // "Отменить"

 public slots:
  // Ends the editing in progress (keeping the value) and closes with OK.
  void Button2Click();
  // Closing any other way ("Отменить", Escape, the title bar) puts back the
  // values the items had when the window opened; nothing else changes.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TInspectorModel m_ownItems;
  TInspectorModel* m_items = &m_ownItems;
  TSettingsValues m_shownValues;
};
