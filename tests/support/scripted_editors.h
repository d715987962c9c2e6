#pragma once
// Element and record dialogs for tests: each use is recorded, and a queue
// of answers plays the user's part (an empty queue cancels).
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "grid/inspector_model.h"
#include "document/unt_elements.h"
#include "document/unt_waters.h"

class TScriptedElementEditor : public IElementEditor {
 public:
  // nullopt: the user cancels.
  std::deque<std::optional<TElementFields>> answers;
  QStringList titles, okCaptions;
  std::vector<TElementFields> shown;  // the fields as the dialog opened

  bool Execute(const QString& title, const QString& okCaption, TElementFields& fields) override {
    titles << title;
    okCaptions << okCaption;
    shown.push_back(fields);
    if (answers.empty()) return false;
    const std::optional<TElementFields> a = answers.front();
    answers.pop_front();
    if (!a) return false;
    fields = *a;
    return true;
  }
};

class TScriptedRecordEditor : public IRecordEditor {
 public:
  // Plays the user on the open dialog; returns whether OK was pressed. An
  // empty queue cancels.
  using Step = std::function<bool(QString& name, TInspectorModel& items)>;
  std::deque<Step> steps;
  QStringList titles, okCaptions, names;
  // Captions and value texts of the items as the dialog opened.
  std::vector<QStringList> captions, values;

  bool Execute(const QString& title, const QString& okCaption, QString& name, TInspectorModel& items) override {
    titles << title;
    okCaptions << okCaption;
    names << name;
    QStringList c, v;
    for (int k = 0; k < items.Count(); ++k) {
      c << items.Item(k).Caption;
      v << items.ValueText(k);
    }
    captions.push_back(c);
    values.push_back(v);
    if (steps.empty()) return false;
    Step s = std::move(steps.front());
    steps.pop_front();
    return s(name, items);
  }

  // The item standing for `symbol` (-1 when none).
  static int ItemOf(const TInspectorModel& items, const QString& symbol) {
    for (int k = 1; k < items.Count(); ++k)
      if (auto e = std::dynamic_pointer_cast<TZVElement>(items.Item(k).Object))
        if (e->EName == symbol) return k;
    return -1;
  }
  // A step that sets the name and the given amounts (symbol, value text), then OK.
  static Step Enter(const QString& name, std::vector<std::pair<QString, QString>> amounts) {
    return [name, amounts](QString& n, TInspectorModel& items) {
      n = name;
      for (const auto& [symbol, value] : amounts) items.SetValueText(ItemOf(items, symbol), value);
      return true;
    };
  }
};
