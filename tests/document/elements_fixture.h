/*
 * Gives element, water, system and overdose tests a shared document. TRecordingDocument overrides
 * the save, comparison and rebuild hooks to append step names to calls. On each save it also
 * snapshots the overdose limits, and it can throw to simulate a failed save. TElementsFixture
 * fills the grids, reloads systems and waters and fills the overdose inspector, then clears calls
 * so each test sees only the steps it triggers. Free helpers add water and system rows and turn
 * entries and captions into string lists for comparison.
 */
#pragma once
// The small database the element, water, system and overdose tests share:
// the elements N, NO3 (group N), K and K2O (group K); a component, a water, a
// nutrition system and a solution, each holding NO3 and K2O.
#include <QString>
#include <QStringList>

#include "support/scripted_editors.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "document/document.h"
#include "grid/table_columns.h"

// A document that records the steps the element commands take.
class TRecordingDocument : public TDocument {
 public:
  // This is the ordered log of hook calls: "save", "stuff:" or "components:" followed by the
  // rebuild flag, and "rebuild".
  QStringList calls;
  // This is the number of upcoming saves that throw ECommandError. Each failing save decrements
  // it, so 2 makes the next two saves fail and the third succeed.
  int saveFailures = 0;
  // ElementsOverdose as each save saw it: "symbol=value" pairs.
  std::vector<QStringList> savedLimits;

  void SaveDatabaseArchive(const QString&) override {
    calls << Q("save");
    QStringList limits;
    // A null overdose record still pushes an empty list, keeping exactly one savedLimits entry per
    // save. The limits are recorded before any throw, so failed saves appear too.
    if (ElementsOverdose)
      for (const auto& e : ElementsOverdose->SElements) limits << e->EName + Q("=") + e->EValue;
    savedLimits.push_back(limits);
    if (saveFailures > 0) {
      --saveFailures;
      throw ECommandError(Q("диск заполнен"));
    }
  }
  // These overrides only record the flag and do not call the base, so no comparison actually runs.
  void CompareStuffWithSystem(bool rebuild) override { calls << Q("stuff:%1").arg(rebuild); }
  void CompareComponentsWithSystem(bool rebuild) override { calls << Q("components:%1").arg(rebuild); }

 protected:
  // Records the step, then calls the base, so the rebuild really happens and tests can check both
  // its order and its outcome.
  void RebuildSystemsAndWatersFromMemory() override {
    calls << Q("rebuild");
    TDocument::RebuildSystemsAndWatersFromMemory();
  }
};

// Adds the record to the water grid, writes its name and favourite image into the row, and returns
// the new row index.
inline int AddWaterRow(TDocument& d, const TZVSoilComponentPtr& w, int image = kNormalImage) {
  const int row = AddRecordRow(d.NextGridWater, w);
  d.NextGridWater.SetCellText(WaterCol::Name, row, w->SName);
  d.NextGridWater.SetCellInt(WaterCol::Favourite, row, image);
  return row;
}

inline int AddSystemRow(TDocument& d, const TZVSoilComponentPtr& s, int image = kNormalImage) {
  const int row = AddRecordRow(d.nxtgrdSystems, s);
  d.nxtgrdSystems.SetCellText(SystemsCol::Name, row, s->SName);
  d.nxtgrdSystems.SetCellInt(SystemsCol::Favourite, row, image);
  return row;
}

// Symbols of a record's entries, with their values: "NO3=40".
inline QStringList Entries(const TZVSoilComponent& r) {
  QStringList out;
  for (const auto& e : r.SElements) out << e->EName + Q("=") + e->EValue;
  return out;
}

// Collects captions from column `from` to the last column. A `from` at or past the column count
// gives an empty list.
inline QStringList ColumnCaptions(const TGridModel& g, int from) {
  QStringList out;
  for (int c = from; c < g.ColumnCount(); ++c) out << g.Column(c).Caption;
  return out;
}

struct TElementsFixture {
  TRecordingDocument d;
  TScriptedPrompter prompter;
  TScriptedElementEditor elementEditor;
  TScriptedRecordEditor recordEditor;
  TZVElementPtr N, NO3, K, K2O;
  TZVSoilComponentPtr component, water, system, copy;
  TZVStuffPtr stuff;

  TElementsFixture() {
    d.DatabaseFile = Q("database.zip");  // the recording document never writes it
    d.ElementsOverdose = std::make_shared<TZVSoilComponent>();
    N = AddElementRow(d.nxtgrdElements, Q("N"), Q("N"), Q("Азот"));
    NO3 = AddElementRow(d.nxtgrdElements, Q("NO3"), Q("N"), Q("Нитрат"), 0.23);
    K = AddElementRow(d.nxtgrdElements, Q("K"), Q("K"), Q("Калий"));
    K2O = AddElementRow(d.nxtgrdElements, Q("K2O"), Q("K"), Q("Оксид калия"), 0.83);

    component = MakeRecord(Q("Селитра калиевая"), Q("Yara"),
                           {MakeEntry(Q("NO3"), Q("N"), Q("13"), 0.23, Q("Нитрат")),
                            MakeEntry(Q("K2O"), Q("K"), Q("46"), 0.83, Q("Оксид калия"))});
    AddRecordRow(d.nxtgrdComponents, component);

    // The water mixes comma-decimal values with one entry whose value ("abc") is not a number.
    water = MakeRecord(Q("Водопровод"), {},
                       {MakeEntry(Q("N"), Q("N"), Q("12,5")), MakeEntry(Q("NO3"), Q("N"), Q("40")),
                        MakeEntry(Q("K2O"), Q("K"), Q("0,5")), MakeEntry(Q("K"), Q("K"), Q("abc"))});
    AddWaterRow(d, water);

    system =
        MakeRecord(Q("Хогланд"), {}, {MakeEntry(Q("NO3"), Q("N"), Q("100")), MakeEntry(Q("K2O"), Q("K"), Q("20"))});
    AddSystemRow(d, system);

    // copy repeats the component's name, brand and entries. It, not the component itself, is the
    // solution's member.
    copy = MakeRecord(Q("Селитра калиевая"), Q("Yara"),
                      {MakeEntry(Q("NO3"), Q("N"), Q("13"), 0.23, Q("Нитрат")),
                       MakeEntry(Q("K2O"), Q("K"), Q("46"), 0.83, Q("Оксид калия"))},
                      Q("1"));
    stuff = MakeStuff(Q("Раствор"), {}, {copy});
    AddRecordRow(d.nxtgrdStuffs, stuff);

    // Setup runs the same reload and inspector fill that commands rely on. Clearing calls
    // afterwards keeps these steps out of every test's log.
    d.ReloadSystemsAndWaters();
    d.FillOverdoseInspector();
    d.calls.clear();
  }

  // Finds a row by a linear search of the Name column, returning -1 when the symbol is absent.
  int ElementRow(const QString& symbol) const {
    for (int r = 0; r < d.nxtgrdElements.RowCount(); ++r)
      if (d.nxtgrdElements.CellText(ElementsCol::Name, r) == symbol) return r;
    return -1;
  }
  void SelectElement(const QString& symbol) { d.nxtgrdElements.SetSelectedRow(ElementRow(symbol)); }
  // The four records with entries of their own, for carry-over checks.
  std::vector<std::pair<const char*, TZVSoilComponentPtr>> Holders() const {
    return {{"component", component}, {"water", water}, {"system", system}, {"solution copy", copy}};
  }
};
