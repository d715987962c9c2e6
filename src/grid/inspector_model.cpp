/*
 * Keeps the items of a property inspector in one flat vector in display order, where each item's
 * subtree sits right after it and Parent holds the vector index of the parent. The Add helpers
 * build one item of a kind and pass it to AddItem, which inserts it after its parent's subtree and
 * shifts Parent indexes; RemoveItem drops a whole subtree and shifts them back. Values enter
 * through typed setters, SetValue or the user path, and all of them are converted according to the
 * item's kind by assignValue; ValueChanged goes out only when the stored value really changed.
 * Between BeginUpdate and EndUpdate, per-item signals are held back and views get one reset pair
 * instead.
 */
#include "grid/inspector_model.h"

#include <QColor>
#include <QMetaType>

#include <cmath>

#include "model/UnitFloatDecimals.h"

namespace {

// Stands in for any invalid index, so getters such as Number or Text return default values instead
// of reading out of range; being static, the returned reference stays valid.
const TInspectorItem& emptyItem() {
  static const TInspectorItem item;
  return item;
}

// These variant types are parsed as text by assignValue rather than converted directly.
bool isTextVariant(const QVariant& v) {
  const int t = v.typeId();
  return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}

// Floating values written to a text item are formatted with TrimFloatDecimals instead of
// QVariant's own conversion.
bool isFloatVariant(const QVariant& v) {
  const int t = v.typeId();
  return t == QMetaType::Double || t == QMetaType::Float;
}

}  // namespace

TInspectorModel::TInspectorModel(QObject* parent) : QObject(parent) {}

const TInspectorItem& TInspectorModel::Item(int index) const {
  return IsValidIndex(index) ? m_items[size_t(index)] : emptyItem();
}

// Unchecked access; every caller tests IsValidIndex first.
TInspectorItem& TInspectorModel::at(int index) { return m_items[size_t(index)]; }

// ---------------------------------------------------------------- structure

int TInspectorModel::AddItem(TInspectorItem item) {
  // A parent index that does not exist makes the item top-level, and a Spin value is rounded and
  // clamped with the item's own decimals and limits. A ChoiceIndex below -1 becomes -1 (no
  // choice), a locked item starts expanded, and only the low 24 bits of the colour are kept.
  if (!IsValidIndex(item.Parent)) item.Parent = -1;
  if (item.Kind == TInspectorItemKind::Spin) item.Number = NormalizeNumber(item, item.Number);
  if (item.ChoiceIndex < -1) item.ChoiceIndex = -1;
  if (item.ExpandLocked) item.Expanded = true;
  item.Color &= 0xFFFFFF;

  // A child becomes the last child of its parent. Example: parent 2 with children 3 and 4, then a
  // top-level item 5; the new child goes to 5 and the old item 5 moves to 6.
  const int pos = item.Parent < 0 ? Count() : LastDescendant(item.Parent) + 1;
  const int parent = item.Parent;
  // While an update bracket is open, no per-item signal is sent, since EndUpdate's reset covers
  // the change.
  if (!IsUpdating()) emit ItemAboutToBeAdded(pos, parent);
  m_items.insert(m_items.begin() + pos, std::move(item));
  // Only items after pos can refer to an index at or past pos. Their Parent is raised by one: in
  // the example above, a child of the old item 5 gets Parent 6.
  for (int k = pos + 1; k < Count(); ++k) {
    if (m_items[size_t(k)].Parent >= pos) ++m_items[size_t(k)].Parent;
  }
  if (!IsUpdating()) emit ItemAdded(pos);
  return pos;
}

namespace {

// All fields other than kind, caption and parent keep TInspectorItem's defaults.
TInspectorItem NewItem(TInspectorItemKind kind, const QString& caption, int parent) {
  TInspectorItem it;
  it.Kind = kind;
  it.Caption = caption;
  it.Parent = parent;
  return it;
}

}  // namespace

int TInspectorModel::AddHeading(const QString& caption, int parent) {
  TInspectorItem it = NewItem(TInspectorItemKind::Heading, caption, parent);
  // IsEditable refuses headings in any case; ReadOnly also marks them as such for views.
  it.ReadOnly = true;
  return AddItem(std::move(it));
}

int TInspectorModel::AddSpin(const QString& caption, double value, double min, double max,
                             double step, int parent) {
  TInspectorItem it = NewItem(TInspectorItemKind::Spin, caption, parent);
  it.Min = min;
  it.Max = max;
  it.Step = step;
  // The value is stored raw here; AddItem rounds and clamps it once Min, Max and Step are in
  // place.
  it.Number = value;
  return AddItem(std::move(it));
}

int TInspectorModel::AddCheckBox(const QString& caption, bool checked, int parent) {
  TInspectorItem it = NewItem(TInspectorItemKind::CheckBox, caption, parent);
  it.Checked = checked;
  return AddItem(std::move(it));
}

int TInspectorModel::AddColor(const QString& caption, TColor color, int parent) {
  TInspectorItem it = NewItem(TInspectorItemKind::Color, caption, parent);
  it.Color = color;
  return AddItem(std::move(it));
}

int TInspectorModel::AddChoice(const QString& caption, const QStringList& choices, int index,
                               int parent) {
  TInspectorItem it = NewItem(TInspectorItemKind::Choice, caption, parent);
  it.Choices = choices;
  // Only a value below -1 is corrected (by AddItem); an index past the end of choices is kept, and
  // ChoiceText then gives an empty string.
  it.ChoiceIndex = index;
  return AddItem(std::move(it));
}

int TInspectorModel::AddTextChoice(const QString& caption, const QString& text,
                                   const QStringList& choices, int index, int parent) {
  TInspectorItem it = NewItem(TInspectorItemKind::TextChoice, caption, parent);
  it.Text = text;
  it.Choices = choices;
  it.ChoiceIndex = index;
  return AddItem(std::move(it));
}

int TInspectorModel::AddText(const QString& caption, const QString& text, int parent) {
  TInspectorItem it = NewItem(TInspectorItemKind::Text, caption, parent);
  it.Text = text;
  return AddItem(std::move(it));
}

void TInspectorModel::RemoveItem(int index) {
  if (!IsValidIndex(index)) return;
  // The subtree is the contiguous range index..last. Example: removing item 2 with children 3 and
  // 4 gives count 3, and an item whose Parent was 6 gets Parent 3; items that pointed into the
  // range were themselves in it.
  const int last = LastDescendant(index);
  const int count = last - index + 1;
  if (!IsUpdating()) emit ItemsAboutToBeRemoved(index, count);
  m_items.erase(m_items.begin() + index, m_items.begin() + last + 1);
  for (auto& it : m_items) {
    if (it.Parent > last) it.Parent -= count;
  }
  if (!IsUpdating()) emit ItemsRemoved(index, count);
}

void TInspectorModel::Clear() {
  if (!IsUpdating()) emit ModelAboutToBeReset();
  m_items.clear();
  if (!IsUpdating()) emit ModelReset();
}

// Each model sends its own reset pair unless that model is inside an update bracket; swapping with
// itself changes nothing.
void TInspectorModel::SwapItems(TInspectorModel& other) {
  if (&other == this) return;
  if (!IsUpdating()) emit ModelAboutToBeReset();
  if (!other.IsUpdating()) emit other.ModelAboutToBeReset();
  m_items.swap(other.m_items);
  if (!other.IsUpdating()) emit other.ModelReset();
  if (!IsUpdating()) emit ModelReset();
}

void TInspectorModel::BeginUpdate() {
  // Only the outermost call signals; nested calls just count.
  if (m_updateDepth == 0) emit ModelAboutToBeReset();
  ++m_updateDepth;
}

void TInspectorModel::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the depth never goes negative.
  if (m_updateDepth == 0) return;
  if (--m_updateDepth == 0) emit ModelReset();
}

int TInspectorModel::ParentOf(int index) const { return Item(index).Parent; }

int TInspectorModel::ChildCount(int index) const {
  // -1 counts the top-level items. The whole vector is scanned.
  if (index != -1 && !IsValidIndex(index)) return 0;
  int n = 0;
  for (const auto& it : m_items) {
    if (it.Parent == index) ++n;
  }
  return n;
}

int TInspectorModel::ChildAt(int index, int row) const {
  if ((index != -1 && !IsValidIndex(index)) || row < 0) return -1;
  // Children come after their parent, so the scan starts at index + 1; the post-decrement counts
  // matching children down to the wanted one, so row 1 gives the second child.
  for (int k = index + 1; k < Count(); ++k) {
    if (m_items[size_t(k)].Parent == index && row-- == 0) return k;
  }
  return -1;
}

// The position among siblings is found by counting the siblings between the parent and the item;
// for a top-level item the count starts at 0.
int TInspectorModel::RowOf(int index) const {
  if (!IsValidIndex(index)) return -1;
  const int parent = m_items[size_t(index)].Parent;
  int row = 0;
  for (int k = parent + 1; k < index; ++k) {
    if (m_items[size_t(k)].Parent == parent) ++row;
  }
  return row;
}

int TInspectorModel::LastDescendant(int index) const {
  // An invalid index, -1 included, comes back unchanged.
  if (!IsValidIndex(index)) return index;
  // A subtree is contiguous: when the last item belongs to it, the subtree
  // ends there (items appended under one heading take this path).
  int p = Count() - 1;
  while (p > index) p = m_items[size_t(p)].Parent;
  if (p == index) return Count() - 1;
  // Otherwise walk on while the item's parent chain meets index.
  int k = index + 1;
  for (; k < Count(); ++k) {
    int p = m_items[size_t(k)].Parent;
    while (p > index) p = m_items[size_t(p)].Parent;
    if (p != index) break;
  }
  // Example: item 2 with children 3 and 4, then a top-level item 5; k stops at 5 and 4 is
  // returned. A leaf followed by an unrelated item returns its own index.
  return k - 1;
}

// ---------------------------------------------------------------- look-ups

int TInspectorModel::IndexOfObject(const TPersistent* object, int from) const {
  // Matches by the raw pointer held in the item's Object. To find further matches, call again with
  // from set to the last result plus one; a negative from starts at 0.
  if (!object) return -1;
  for (int k = std::max(from, 0); k < Count(); ++k) {
    if (m_items[size_t(k)].Object.get() == object) return k;
  }
  return -1;
}

int TInspectorModel::IndexOfCaption(const QString& caption, int from) const {
  for (int k = std::max(from, 0); k < Count(); ++k) {
    if (m_items[size_t(k)].Caption == caption) return k;
  }
  return -1;
}

// Only the first item with the name is found, even when several share it.
int TInspectorModel::IndexOfName(const QString& name) const {
  for (int k = 0; k < Count(); ++k) {
    if (m_items[size_t(k)].Name == name) return k;
  }
  return -1;
}

// ---------------------------------------------------------------- numbers

double TInspectorModel::NormalizeNumber(const TInspectorItem& item, double value) {
  // Non-finite input becomes 0. Rounding comes before clamping, so a limit is kept exactly as
  // given even when it has more decimals.
  if (!std::isfinite(value)) value = 0;
  if (item.Decimals == 0) {
    // A whole number: an exact half goes to the even neighbour.
    value = double(RoundHalfEven(value));
  } else if (item.Decimals > 0) {
    Extended rounded = 0;
    // The number is passed through FloatToFixedText with Decimals places and parsed back; if
    // parsing fails, the unrounded value stays. A negative Decimals skips rounding.
    if (TryTextToFloat(FloatToFixedText(value, 15, item.Decimals), rounded)) value = double(rounded);
  }
  if (item.HasLimits()) {
    if (value < item.Min) value = item.Min;
    if (value > item.Max) value = item.Max;
  }
  return value == 0 ? 0.0 : value;  // no "-0"
}

QString TInspectorModel::FormatNumber(const TInspectorItem& item, double value) {
  // A negative Decimals shows the value with TrimFloatDecimals; with 0 decimals, a trailing
  // separator is cut.
  if (item.Decimals < 0) return TrimFloatDecimals(value);
  QString s = FloatToFixedText(value, 15, item.Decimals);
  if (item.Decimals == 0 && s.endsWith(kDecimalSeparator)) s.chop(1);
  return s;
}

// ---------------------------------------------------------------- values

double TInspectorModel::Number(int index) const { return Item(index).Number; }
bool TInspectorModel::Checked(int index) const { return Item(index).Checked; }
TColor TInspectorModel::Color(int index) const { return Item(index).Color; }
int TInspectorModel::ChoiceIndex(int index) const { return Item(index).ChoiceIndex; }
QString TInspectorModel::Text(int index) const { return Item(index).Text; }

QString TInspectorModel::ChoiceText(int index) const {
  const TInspectorItem& it = Item(index);
  // Gives an empty text both for -1 and for an index past the list, which SetChoiceIndex and
  // SetChoices can leave behind.
  if (it.ChoiceIndex < 0 || it.ChoiceIndex >= it.Choices.size()) return QString();
  return it.Choices[it.ChoiceIndex];
}

// The conversion depends on the item's kind, not on the setter: SetNumber(i, 2.0) on a Text item
// stores TrimFloatDecimals(2.0). Invalid indexes are ignored, and no signal goes out when nothing
// changed.
void TInspectorModel::SetNumber(int index, double value) {
  if (IsValidIndex(index) && assignValue(index, value)) notifyValue(index);
}
void TInspectorModel::SetChecked(int index, bool checked) {
  if (IsValidIndex(index) && assignValue(index, checked)) notifyValue(index);
}
void TInspectorModel::SetColor(int index, TColor color) {
  // The colour goes in as a uint so that assignValue takes its numeric branch.
  if (IsValidIndex(index) && assignValue(index, QVariant::fromValue(uint(color)))) notifyValue(index);
}
void TInspectorModel::SetChoiceIndex(int index, int choice) {
  if (IsValidIndex(index) && assignChoice(index, choice)) notifyValue(index);
}
void TInspectorModel::SetText(int index, const QString& text) {
  if (IsValidIndex(index) && assignValue(index, text)) notifyValue(index);
}
void TInspectorModel::SetValue(int index, const QVariant& value) {
  if (IsValidIndex(index) && assignValue(index, value)) notifyValue(index);
}

// The variant type depends on the kind: double, bool, uint for a colour, int for Choice, and text
// for the text kinds and headings.
QVariant TInspectorModel::Value(int index) const {
  if (!IsValidIndex(index)) return QVariant();
  const TInspectorItem& it = m_items[size_t(index)];
  switch (it.Kind) {
    case TInspectorItemKind::Spin: return it.Number;
    case TInspectorItemKind::CheckBox: return it.Checked;
    case TInspectorItemKind::Color: return QVariant::fromValue(uint(it.Color));
    case TInspectorItemKind::Choice: return it.ChoiceIndex;
    case TInspectorItemKind::TextChoice:
    case TInspectorItemKind::Text:
    case TInspectorItemKind::Heading: return it.Text;
  }
  return QVariant();
}

QString TInspectorModel::ValueText(int index) const {
  if (!IsValidIndex(index)) return QString();
  const TInspectorItem& it = m_items[size_t(index)];
  switch (it.Kind) {
    case TInspectorItemKind::Spin: return FormatNumber(it, it.Number);
    // assignValue reads these words back, ignoring case.
    case TInspectorItemKind::CheckBox: return it.Checked ? QStringLiteral("True") : QStringLiteral("False");
    case TInspectorItemKind::Color: return ColorToSettingText(it.Color);
    case TInspectorItemKind::Choice: return ChoiceText(index);
    case TInspectorItemKind::TextChoice:
    case TInspectorItemKind::Text:
    case TInspectorItemKind::Heading: return it.Text;
  }
  return QString();
}

// Returns true only when the stored value changed; callers send signals on that result.
bool TInspectorModel::assignValue(int index, const QVariant& value) {
  TInspectorItem& it = at(index);
  switch (it.Kind) {
    case TInspectorItemKind::Spin: {
      double v = 0;
      if (isTextVariant(value)) {
        Extended e = 0;
        // Text that cannot be parsed counts as 0 and is then clamped like any other number.
        v = TryTextToFloat(value.toString(), e) ? double(e) : 0.0;
      } else {
        v = value.toDouble();
      }
      v = NormalizeNumber(it, v);
      // The comparison comes after normalising, so a value that rounds to the current number is no
      // change.
      if (v == it.Number) return false;
      it.Number = v;
      return true;
    }
    case TInspectorItemKind::CheckBox: {
      bool b = false;
      if (isTextVariant(value)) {
        const QString s = value.toString().trimmed();
        // Only "true" in any case or "1" mean checked; any other text means unchecked.
        b = s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
      } else {
        b = value.toBool();
      }
      if (b == it.Checked) return false;
      it.Checked = b;
      return true;
    }
    case TInspectorItemKind::Color: {
      TColor c = it.Color;
      if (value.typeId() == QMetaType::QColor) {
        c = QColorToColor(value.value<QColor>());
      } else if (isTextVariant(value)) {
        // Unparseable text, or a value that cannot be read as a number, keeps the colour and
        // reports no change.
        if (!SettingTextToColor(value.toString(), c)) return false;  // not a colour: kept
      } else {
        bool ok = false;
        const qulonglong n = value.toULongLong(&ok);
        if (!ok) return false;
        c = TColor(n);
      }
      c &= 0xFFFFFF;
      if (c == it.Color) return false;
      it.Color = c;
      return true;
    }
    case TInspectorItemKind::Choice:
      // Unknown text gives indexOf's -1, which clears the choice.
      if (isTextVariant(value)) return assignChoice(index, int(it.Choices.indexOf(value.toString())));
      return assignChoice(index, value.toInt());
    case TInspectorItemKind::TextChoice:
    case TInspectorItemKind::Text:
    case TInspectorItemKind::Heading: {
      const QString s = isFloatVariant(value) ? TrimFloatDecimals(value.toDouble()) : value.toString();
      if (s == it.Text) return false;
      it.Text = s;
      return true;
    }
  }
  return false;
}

bool TInspectorModel::assignChoice(int index, int choice) {
  TInspectorItem& it = at(index);
  // Only the lower bound is enforced; the list of choices is not checked.
  if (choice < -1) choice = -1;
  if (choice == it.ChoiceIndex) return false;
  it.ChoiceIndex = choice;
  return true;
}

void TInspectorModel::notifyValue(int index) {
  // Suppressed inside an update bracket, like notifyItem below.
  if (!IsUpdating()) emit ValueChanged(index);
}

void TInspectorModel::notifyItem(int index) {
  if (!IsUpdating()) emit ItemChanged(index);
}

// ---------------------------------------------------------------- properties

void TInspectorModel::SetCaption(int index, const QString& caption) {
  if (!IsValidIndex(index) || at(index).Caption == caption) return;
  at(index).Caption = caption;
  notifyItem(index);
}

void TInspectorModel::SetLimits(int index, double min, double max, double step) {
  if (!IsValidIndex(index)) return;
  TInspectorItem& it = at(index);
  it.Min = min;
  it.Max = max;
  it.Step = step;
  notifyItem(index);
  // Assigning the current number again clamps it into the new limits; ValueChanged goes out only
  // if clamping moved it.
  if (it.Kind == TInspectorItemKind::Spin) SetNumber(index, it.Number);
}

void TInspectorModel::SetDecimals(int index, int decimals) {
  if (!IsValidIndex(index)) return;
  TInspectorItem& it = at(index);
  it.Decimals = decimals;
  notifyItem(index);
  // As in SetLimits, the current number is rounded to the new decimals.
  if (it.Kind == TInspectorItemKind::Spin) SetNumber(index, it.Number);
}

void TInspectorModel::SetSuffix(int index, const QString& suffix) {
  if (!IsValidIndex(index) || at(index).Suffix == suffix) return;
  at(index).Suffix = suffix;
  notifyItem(index);
}

void TInspectorModel::SetChoices(int index, const QStringList& choices) {
  if (!IsValidIndex(index)) return;
  // ChoiceIndex is left as it is, even if it is now beyond the new list.
  at(index).Choices = choices;
  notifyItem(index);
}

void TInspectorModel::SetEnabled(int index, bool enabled) {
  if (!IsValidIndex(index) || at(index).Enabled == enabled) return;
  at(index).Enabled = enabled;
  notifyItem(index);
}

void TInspectorModel::SetVisible(int index, bool visible) {
  if (!IsValidIndex(index) || at(index).Visible == visible) return;
  at(index).Visible = visible;
  notifyItem(index);
}

void TInspectorModel::SetReadOnly(int index, bool readOnly) {
  if (!IsValidIndex(index) || at(index).ReadOnly == readOnly) return;
  at(index).ReadOnly = readOnly;
  notifyItem(index);
}

void TInspectorModel::SetExpanded(int index, bool expanded) {
  if (!IsValidIndex(index)) return;
  TInspectorItem& it = at(index);
  // A locked item refuses to collapse.
  if (!expanded && it.ExpandLocked) expanded = true;
  if (it.Expanded == expanded) return;
  it.Expanded = expanded;
  notifyItem(index);
}

void TInspectorModel::SetExpandLocked(int index, bool locked) {
  if (!IsValidIndex(index)) return;
  TInspectorItem& it = at(index);
  it.ExpandLocked = locked;
  // Notifies even when nothing changed.
  if (locked) it.Expanded = true;
  notifyItem(index);
}

void TInspectorModel::SetObject(int index, const TObjectRef& object) {
  if (!IsValidIndex(index)) return;
  // Neither the object nor the name (below) sends a signal.
  at(index).Object = object;
}

void TInspectorModel::SetName(int index, const QString& name) {
  if (!IsValidIndex(index)) return;
  at(index).Name = name;
}

// ---------------------------------------------------------------- user path

bool TInspectorModel::IsEditable(int index) const {
  if (!IsValidIndex(index)) return false;
  const TInspectorItem& it = m_items[size_t(index)];
  // Headings are never editable, whatever their flags say.
  return it.Kind != TInspectorItemKind::Heading && it.Enabled && !it.ReadOnly;
}

void TInspectorModel::setValueFromUser(int index, const QVariant& value) {
  // Uses the same conversion as SetValue, but only for editable items. It also emits
  // ItemValueEdited, even inside an update bracket, so that listeners can tell user edits from
  // values set by code.
  if (!IsEditable(index) || !assignValue(index, value)) return;
  notifyValue(index);
  emit ItemValueEdited(index);
}

void TInspectorModel::setChoiceFromUser(int index, int choice) {
  if (!IsEditable(index)) return;
  const TInspectorItemKind k = at(index).Kind;
  // Only choice kinds accept a choice from the user; for other kinds the call does nothing.
  if (k != TInspectorItemKind::Choice && k != TInspectorItemKind::TextChoice) return;
  if (!assignChoice(index, choice)) return;
  notifyValue(index);
  emit ItemValueEdited(index);
}
