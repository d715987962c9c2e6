#pragma once
// The items of the settings window: the comparison-table look, the
// increment and the proxy for the web import. The document keeps them; the
// window only shows them.
#include <vector>

#include "grid/inspector_model.h"

// Indexes of the settings items. Each item also carries its field name here
// as its Name, so that it can be found with IndexOfName.
struct TSettingsItemsIndex {
  int NxTextItem2 = -1;             // heading "Таблица сравнения"
  int NxComboBoxItemDiffView = -1;  // "Выводить разницу (+/-)": "в граммах", "в процентах"
  int NxColorItemSystem = -1;       // "Системы", $00D9ECDE
  int NxColorItemComponents = -1;   // "Раствор", $00F0E7E6
  int NxTextItem3 = -1;             // heading "Общие", never shown
  int NxSpinItemIncrement = -1;     // "Инкремент", 1e-07 to 1, step 0,1
  int NxTextItem1 = -1;             // heading "Интернет"
  int NxCheckBoxUseProxy = -1;      // "Использовать прокси"
  int NxTextServer = -1;            // "Сервер", with "HTTP", "SOCKS4" beside it
  int NxSpinProxyPort = -1;         // "Порт", whole numbers
};

// Default values of the settings items (and of the settings file's keys).
inline constexpr int kDefaultDiffPercent = 1;
inline constexpr TColor kDefaultSysHighlight = 0xD9ECDE;
inline constexpr TColor kDefaultStufHighlight = 0xF0E7E6;
inline constexpr double kDefaultIncrement = 0.1;
inline constexpr int kDefaultProxyPort = 4444;

// Clears `items` and fills it with the settings items at their defaults.
TSettingsItemsIndex SetupSettingsInspector(TInspectorModel& items);

// The values of the settings items at one moment: what the settings window
// shows when it opens, so that a cancel puts back what it changed and
// nothing else.
struct TSettingsValues {
  std::vector<TInspectorItem> Items;
};
TSettingsValues TakeSettingsValues(const TInspectorModel& items);
// Each item's value (number, check, colour, choice, text) back to the one in
// `values`, through the setters, only where it differs. Items past either
// list are left alone.
void RestoreSettingsValues(TInspectorModel& items, const TSettingsValues& values);
