/*
 * Builds the settings inspector and saves and restores its values. SetupSettingsInspector clears
 * the model and adds three headings with their child items between BeginUpdate and EndUpdate,
 * returning each item's index in a TSettingsItemsIndex. TakeSettingsValues copies every item in
 * order; RestoreSettingsValues writes those copies back by position, so it expects the same item
 * layout that the setup built.
 */
#include "document/settings_inspector.h"

#include <algorithm>

TSettingsItemsIndex SetupSettingsInspector(TInspectorModel& items) {
  TSettingsItemsIndex x;
  // Gives the item an object name equal to its index field's name and passes the index through, so
  // each call can be assigned directly.
  auto named = [&items](int item, const char* name) {
    items.SetName(item, QString::fromLatin1(name));
    return item;
  };
  items.BeginUpdate();
  // Clearing first means a repeated setup replaces the items instead of adding a second set.
  items.Clear();
  x.NxTextItem2 = named(items.AddHeading(QStringLiteral("Таблица сравнения")), "NxTextItem2");
  x.NxComboBoxItemDiffView =
      named(items.AddChoice(QStringLiteral("Выводить разницу (+/-)"),
                            {QStringLiteral("в граммах"), QStringLiteral("в процентах")}, kDefaultDiffPercent,
                            x.NxTextItem2),
            "NxComboBoxItemDiffView");
  x.NxColorItemSystem =
      named(items.AddColor(QStringLiteral("Системы"), kDefaultSysHighlight, x.NxTextItem2), "NxColorItemSystem");
  x.NxColorItemComponents =
      named(items.AddColor(QStringLiteral("Раствор"), kDefaultStufHighlight, x.NxTextItem2), "NxColorItemComponents");
  x.NxTextItem3 = named(items.AddHeading(QStringLiteral("Общие")), "NxTextItem3");
  // The General heading is hidden, while its increment spin item is still added under it.
  items.SetVisible(x.NxTextItem3, false);
  x.NxSpinItemIncrement = named(
      items.AddSpin(QStringLiteral("Инкремент"), kDefaultIncrement, 1e-07, 1, 0.1, x.NxTextItem3), "NxSpinItemIncrement");
  x.NxTextItem1 = named(items.AddHeading(QStringLiteral("Интернет")), "NxTextItem1");
  x.NxCheckBoxUseProxy =
      named(items.AddCheckBox(QStringLiteral("Использовать прокси"), false, x.NxTextItem1), "NxCheckBoxUseProxy");
  x.NxTextServer = named(items.AddTextChoice(QStringLiteral("Сервер"), QStringLiteral("127.0.0.1"),
                                             {QStringLiteral("HTTP"), QStringLiteral("SOCKS4")}, 0, x.NxTextItem1),
                         "NxTextServer");
  x.NxSpinProxyPort =
      named(items.AddSpin(QStringLiteral("Порт"), kDefaultProxyPort, 0, 0, 1, x.NxTextItem1), "NxSpinProxyPort");
  // Zero decimals make the port show as a whole number.
  items.SetDecimals(x.NxSpinProxyPort, 0);
  // Headings only group items, so none of them can be edited.
  for (int heading : {x.NxTextItem2, x.NxTextItem3, x.NxTextItem1}) items.SetReadOnly(heading, true);
  items.EndUpdate();
  return x;
}

TSettingsValues TakeSettingsValues(const TInspectorModel& items) {
  TSettingsValues v;
  v.Items.reserve(size_t(items.Count()));
  for (int i = 0; i < items.Count(); ++i) v.Items.push_back(items.Item(i));
  return v;
}

void RestoreSettingsValues(TInspectorModel& items, const TSettingsValues& values) {
  // With differing counts, only the shared leading items are restored; for example 9 items and 7
  // saved values restore items 0 to 6 and leave 7 and 8 untouched.
  const int count = std::min(items.Count(), int(values.Items.size()));
  for (int i = 0; i < count; ++i) {
    const TInspectorItem& was = values.Items[size_t(i)];
    const TInspectorItem& now = items.Item(i);
    // An item of another kind at the same position does not match its saved value, so it is
    // skipped.
    if (now.Kind != was.Kind) continue;
    // Only fields that differ are set, so an item that already holds its saved values gets no
    // setter call.
    if (now.Number != was.Number) items.SetNumber(i, was.Number);
    if (now.Checked != was.Checked) items.SetChecked(i, was.Checked);
    if (now.Color != was.Color) items.SetColor(i, was.Color);
    if (now.ChoiceIndex != was.ChoiceIndex) items.SetChoiceIndex(i, was.ChoiceIndex);
    if (now.Text != was.Text) items.SetText(i, was.Text);
  }
}
