#pragma once
// The small database the import tests merge into: the elements N, NO3
// (group N), K, K2O (group K) and Mg, which no record holds; components "Селитра NPK" (Yara), the
// favourite "Urea" and "Сульфат" of a brand the filter hides; the waters
// "Tap" and the favourite "Osmos"; the systems "Hoagland" and the favourite
// "Flora"; the solution "Вега A" (type "Veg") holding "Селитра NPK" at 1,5.
#include <QFile>
#include <QTemporaryDir>

#include "document/document.h"
#include "document/unt_components.h"
#include "document/unt_import.h"
#include "grid/table_columns.h"
#include "model/unt_utils.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"

// A document that counts the rebuilds of waters and systems.
class TCountingDocument : public TDocument {
 public:
  int rebuilds = 0;

 protected:
  void RebuildSystemsAndWatersFromMemory() override {
    ++rebuilds;
    TDocument::RebuildSystemsAndWatersFromMemory();
  }
};

struct TImportFixture {
  QTemporaryDir dir;
  TCountingDocument d;
  TScriptedPrompter prompter;
  TZVSoilComponentPtr saltpetre, copy;
  TZVStuffPtr vega;

  TImportFixture() {
    d.ElementsOverdose = std::make_shared<TZVSoilComponent>();
    AddElementRow(d.nxtgrdElements, Q("N"), Q("N"), Q("Азот"));
    AddElementRow(d.nxtgrdElements, Q("NO3"), Q("N"), Q("Нитрат"), 0.23);
    AddElementRow(d.nxtgrdElements, Q("K"), Q("K"), Q("Калий"));
    AddElementRow(d.nxtgrdElements, Q("K2O"), Q("K"), Q("Оксид калия"), 0.83);
    AddElementRow(d.nxtgrdElements, Q("Mg"), Q("Mg"), Q("Магний"));

    saltpetre = MakeRecord(Q("Селитра NPK"), Q("Yara"),
                           {MakeEntry(Q("K2O"), Q("K"), Q("46"), 0.83), MakeEntry(Q("NO3"), Q("N"), Q("13"), 0.23)});
    AddComponent(saltpetre, kNormalImage);
    AddComponent(MakeRecord(Q("Urea"), {}, {MakeEntry(Q("N"), Q("N"), Q("46"))}), kFavouriteImage);
    AddComponent(MakeRecord(Q("Сульфат"), Q("Hidden"), {MakeEntry(Q("K"), Q("K"), Q("40"))}), kNormalImage);

    AddNamed(d.NextGridWater, WaterCol::Favourite, Q("Tap"), kNormalImage);
    AddNamed(d.NextGridWater, WaterCol::Favourite, Q("Osmos"), kFavouriteImage);
    AddNamed(d.nxtgrdSystems, SystemsCol::Favourite, Q("Hoagland"), kNormalImage);
    AddNamed(d.nxtgrdSystems, SystemsCol::Favourite, Q("Flora"), kFavouriteImage);

    copy = MakeRecord(Q("Селитра NPK"), Q("Yara"),
                      {MakeEntry(Q("K2O"), Q("K"), Q("46"), 0.83), MakeEntry(Q("NO3"), Q("N"), Q("13"), 0.23)},
                      Q("1,5"));
    vega = MakeStuff(Q("Вега A"), Q("Veg"), {copy});
    const int row = AddRecordRow(d.nxtgrdStuffs, vega);
    d.nxtgrdStuffs.SetCellText(StuffsCol::Name, row, vega->SName);
    d.nxtgrdStuffs.SetCellText(StuffsCol::Type, row, vega->SType);
    d.nxtgrdStuffs.SetCellText(StuffsCol::Components, row, Q("1"));
    d.nxtgrdStuffs.SetCellText(StuffsCol::Elements, row, Q("1"));
    d.nxtgrdStuffs.SetCellText(StuffsCol::Id, row, CreateGuidString());

    d.ReloadSystemsAndWaters();
    // The brand filter shows every brand but "Hidden".
    d.FillBrandCombo(d.nxtgrdComponents, d.JvCheckedComboBoxBreeders, false);
    d.JvCheckedComboBoxBreeders.SetChecked(BrandEntry(Q("Hidden")), false);
    d.JvCheckedComboBoxBreedersChange();
    d.StoreBrandChecks(d.JvCheckedComboBoxBreeders);
    d.rebuilds = 0;
  }

  void AddComponent(const TZVSoilComponentPtr& c, int image) {
    const int row = AddRecordRow(d.nxtgrdComponents, c, ComponentsCol::Favourite, image == kFavouriteImage);
    WriteComponentRow(d.nxtgrdComponents, row, c);
  }
  void AddNamed(TGridModel& g, int favCol, const QString& name, int image) {
    const int row = AddRecordRow(g, MakeRecord(name, {}, {MakeEntry(Q("N"), Q("N"), Q("5"))}), favCol,
                                 image == kFavouriteImage);
    g.SetCellText(1, row, name);
  }
  int BrandEntry(const QString& brand) const {
    for (int i = 0; i < d.JvCheckedComboBoxBreeders.Count(); ++i)
      if (d.JvCheckedComboBoxBreeders.Caption(i) == brand) return i;
    return -1;
  }

  // A file in the temporary folder.
  QString File(const QString& name, const QByteArray& content) const {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return path;
  }
  void Import(const QByteArray& xml, int mode) { d.ImportDatabaseFile(File(Q("import.xml"), xml), mode); }

  std::string Dump() const {
    return DumpDatabase(d.nxtgrdElements, d.nxtgrdComponents, d.NextGridWater, d.nxtgrdSystems, d.nxtgrdStuffs,
                        nullptr);
  }
  QStringList ElementSymbols() const {
    QStringList out;
    for (int r = 0; r < d.nxtgrdElements.RowCount(); ++r) out << d.nxtgrdElements.CellText(ElementsCol::Name, r);
    return out;
  }
};
