#pragma once
// Property inspector without widgets: an ordered list of items (headings,
// spin numbers, check boxes, colours, pick lists, texts with a pick list
// beside them, plain texts), each with a caption, a value, limits, a suffix
// and a reference to the record it stands for. The overdose limits, the
// component, water and system dialogs and the settings window keep their
// values here; a view only shows them and reports what the user typed.
//
// Items are kept as a flat list in display order: an item nests under a
// parent item (a heading as a rule) and always comes after its parent and
// after the parent's earlier children and their descendants.
//
// Code writes values with the setters: they notify the view (ValueChanged)
// and never emit ItemValueEdited. Only setValueFromUser / setChoiceFromUser,
// the view's editing path, emit ItemValueEdited. An index out of range is
// ignored by every setter and reads as an empty item.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

#include "model/unt_colors.h"
#include "model/unt_types_consts.h"

enum class TInspectorItemKind {
  Heading,     // caption only (may carry a text), groups the items below it
  Spin,        // number with limits and step
  CheckBox,    // Boolean
  Color,       // TColor ($BBGGRR)
  Choice,      // index into Choices
  TextChoice,  // free text with a pick list beside it (its own index)
  Text,        // free text
};

struct TInspectorItem {
  TInspectorItemKind Kind = TInspectorItemKind::Text;
  QString Name;     // code name, optional
  QString Caption;  // shown in the first column

  // Values; which of them counts depends on Kind.
  double Number = 0;      // Spin
  bool Checked = false;   // CheckBox
  TColor Color = clBlack; // Color
  int ChoiceIndex = -1;   // Choice, TextChoice (the list beside the text)
  QString Text;           // Text, TextChoice, Heading
  QStringList Choices;    // Choice, TextChoice

  // Spin only. Limits apply when Max > Min. Decimals < 0 shows the number by
  // the trimmed rule (TrimFloatDecimals); 0 rounds the value to a whole
  // number (half to even); more rounds it to that many decimals (half away
  // from zero, as the number text does) and shows them all.
  double Min = 0;
  double Max = 0;
  double Step = 1;
  int Decimals = -1;

  QString Suffix;  // shown after the value, never edited

  bool Enabled = true;
  bool Visible = true;
  bool ReadOnly = false;
  bool Expanded = true;       // items with children
  bool ExpandLocked = false;  // the user cannot collapse it

  TObjectRef Object;  // the record the item stands for
  int Parent = -1;    // index of the parent item, -1 at top level

  bool HasLimits() const { return Max > Min; }
};

class TInspectorModel : public QObject {
  Q_OBJECT

 public:
  explicit TInspectorModel(QObject* parent = nullptr);

  // ---- structure ----
  int Count() const { return int(m_items.size()); }
  bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
  const TInspectorItem& Item(int index) const;  // an empty item when out of range

  // Adds an item under item.Parent (-1: top level) after the parent's last
  // descendant; returns its index. A parent index that does not exist puts
  // the item at the top level. The spin value is brought within the limits.
  // Adding under an earlier parent moves the items after the new one down
  // by one index.
  int AddItem(TInspectorItem item);
  int AddHeading(const QString& caption, int parent = -1);
  int AddSpin(const QString& caption, double value, double min, double max, double step,
              int parent = -1);
  int AddCheckBox(const QString& caption, bool checked, int parent = -1);
  int AddColor(const QString& caption, TColor color, int parent = -1);
  int AddChoice(const QString& caption, const QStringList& choices, int index, int parent = -1);
  int AddTextChoice(const QString& caption, const QString& text, const QStringList& choices,
                    int index, int parent = -1);
  int AddText(const QString& caption, const QString& text, int parent = -1);

  // Removes the item and all its descendants.
  void RemoveItem(int index);
  void Clear();
  // Exchanges every item with `other` in one step that allocates nothing:
  // items built apart take the place of these. Views of both hear of it as
  // a reset.
  void SwapItems(TInspectorModel& other);

  // Many changes at once: the view gets one ModelReset at the outermost
  // EndUpdate instead of a signal per item or value.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return m_updateDepth > 0; }

  // Tree helpers over the flat list.
  int ParentOf(int index) const;
  int ChildCount(int index) const;         // direct children; index -1: top level
  int ChildAt(int index, int row) const;   // -1 when there is none
  int RowOf(int index) const;              // position among its siblings
  int LastDescendant(int index) const;     // index itself when it has no children
  // Children follow their parent directly, so this is a look at the next item.
  bool HasChildren(int index) const {
    return IsValidIndex(index) && IsValidIndex(index + 1) && m_items[size_t(index) + 1].Parent == index;
  }

  // ---- look-ups (-1 when not found) ----
  // Identity of the referred object, not its contents.
  int IndexOfObject(const TPersistent* object, int from = 0) const;
  int IndexOfObject(const TObjectRef& object, int from = 0) const { return IndexOfObject(object.get(), from); }
  int IndexOfCaption(const QString& caption, int from = 0) const;  // exact text
  int IndexOfName(const QString& name) const;                      // exact text

  // ---- values from code (no ItemValueEdited) ----
  double Number(int index) const;
  void SetNumber(int index, double value);
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  TColor Color(int index) const;
  void SetColor(int index, TColor color);
  int ChoiceIndex(int index) const;
  void SetChoiceIndex(int index, int choice);
  QString ChoiceText(int index) const;  // the chosen entry, empty when none
  QString Text(int index) const;
  void SetText(int index, const QString& text);

  // The value by kind: double (Spin), bool (CheckBox), TColor as uint
  // (Color), int (Choice), QString (Text, TextChoice, Heading).
  QVariant Value(int index) const;
  // Converts: a Spin takes numbers or number text (the program's format,
  // 0 when it does not convert), a Color takes a QColor, a TColor or its
  // setting text "$00BBGGRR", a Choice an index or one of its entries' text,
  // a CheckBox a bool, a number or "True"/"False".
  void SetValue(int index, const QVariant& value);
  // The value as text: the number text for Spin, "True"/"False", the colour's
  // setting text, the chosen entry, or the text.
  QString ValueText(int index) const;
  void SetValueText(int index, const QString& text) { SetValue(index, text); }

  // The number a spin item would hold for a value: limits and decimals applied.
  static double NormalizeNumber(const TInspectorItem& item, double value);
  // The number text of a value under the item's display rule.
  static QString FormatNumber(const TInspectorItem& item, double value);

  // ---- item properties from code ----
  void SetCaption(int index, const QString& caption);
  void SetLimits(int index, double min, double max, double step);
  void SetDecimals(int index, int decimals);
  void SetSuffix(int index, const QString& suffix);
  void SetChoices(int index, const QStringList& choices);
  void SetEnabled(int index, bool enabled);
  void SetVisible(int index, bool visible);
  void SetReadOnly(int index, bool readOnly);
  void SetExpanded(int index, bool expanded);
  void SetExpandLocked(int index, bool locked);
  void SetObject(int index, const TObjectRef& object);
  void SetName(int index, const QString& name);

  // ---- the view's editing path ----
  // Sets the value like SetValue and emits ItemValueEdited(index) when the
  // stored value changed. Ignored for read-only or disabled items and
  // headings.
  void setValueFromUser(int index, const QVariant& value);
  // The pick list beside a TextChoice item (also a Choice item's index).
  void setChoiceFromUser(int index, int choice);

  // True when the user may edit the item's value.
  bool IsEditable(int index) const;

 signals:
  void ItemAboutToBeAdded(int index, int parent);
  void ItemAdded(int index);
  void ItemsAboutToBeRemoved(int first, int count);
  void ItemsRemoved(int first, int count);
  // Clear and an update bracket: ModelAboutToBeReset before the change (at
  // the outermost BeginUpdate), ModelReset after it.
  void ModelAboutToBeReset();
  void ModelReset();
  void ItemChanged(int index);   // caption, limits, flags...
  void ValueChanged(int index);  // any value change, from code or user
  void ItemValueEdited(int index);  // only what the user typed or picked

 private:
  TInspectorItem& at(int index);
  bool assignValue(int index, const QVariant& value);  // true when changed
  bool assignChoice(int index, int choice);
  void notifyValue(int index);
  void notifyItem(int index);

  std::vector<TInspectorItem> m_items;
  int m_updateDepth = 0;
};
