#pragma once
// The application state the main window shows: the tables, the combos, the
// current database file, the overdose list and the brand filter. Commands
// are methods here; the windows only show what they return.
#include <QObject>
#include <QString>
#include <QStringList>

#include "model/unt_colors.h"
#include "model/unt_types_consts.h"
#include "tables/combo_model.h"
#include "tables/grid_model.h"
#include "tables/inspector_model.h"
#include "tables/settings_inspector.h"

class IPrompter;

// Which edit, delete and save-as-solution buttons are enabled.
struct TButtonsState {
  bool EditStuff = false, DeleteStuff = false;
  bool EditComponent = false, DeleteComponent = false;
  bool CreateStuff = false;
  bool EditWater = false, DeleteWater = false;
  bool EditElement = false, DeleteElement = false;
  bool EditSystem = false, DeleteSystem = false;
  bool operator==(const TButtonsState&) const = default;
};

// Background of a cell of the zebra tables: the first row (0) $F4F4F4, then
// alternating with $EAEAEA.
inline TColor ZebraColor(int row) { return (row % 2) ? TColor(0xEAEAEA) : TColor(0xF4F4F4); }

class TDocument : public QObject {
  Q_OBJECT

 public:
  explicit TDocument(QObject* parent = nullptr);
  ~TDocument() override;

  // Tables of the main window.
  TGridModel nxtgrdElements;
  TGridModel nxtgrdComponents;
  TGridModel NextGridWater;
  TGridModel nxtgrdSystems;
  TGridModel nxtgrdSystems2;
  TGridModel nxtgrdSystemElements;
  TGridModel nxtgrdStuffs;
  TGridModel nxtgrdViewComponents;
  TGridModel nxtgrdViewElements;
  TGridModel nxtgrdComponentElements;
  TGridModel NextGridTempStuffs;
  TGridModel NextGridNutritionChart;
  TGridModel nxtgrdCompareElements1;  // components tab
  TGridModel nxtgrdCompareElements2;  // solutions tab

  // System and water combos of the two tabs.
  TComboModel cbb1, cbb2;
  TComboModel cbWater1, cbWater2;

  QString DatabaseFile;
  // Allowed overdoses: the inspector is the live store the score and the
  // search read; ElementsOverdose is its stored copy.
  TInspectorModel nxtnspctrOverdoseElements;
  TZVSoilComponentPtr ElementsOverdose;
  TBrands Brands;

  // First showing of the main window: the overdose list and the settings
  // with the most recent database.
  void Open();
  // The tab shown first: 0 when there are solutions, else 1.
  int StartTab() const;
  TButtonsState ButtonsState() const;

  // Closing: the settings, then the database. A failed settings save is
  // reported and the database is still saved; a failed database save asks
  // whether to try again or to close without saving.
  void SaveOnClose(IPrompter& prompter);

  // ---- settings ----
  // The settings window's items (difference view, colours, increment, proxy).
  TInspectorModel SettingsItems;
  TSettingsItemsIndex SettingsIndex;
  // Recently opened archives, most recent first, at most kMaxRecentFiles.
  static constexpr int kMaxRecentFiles = 5;
  QStringList RecentFiles;
  // Expanded state of the panels "Система питания" and "Вода" of the
  // solutions tab (Stuff) and of the components tab (Comps).
  bool StuffSystemExpanded = true;
  bool StuffWaterExpanded = true;
  bool CompsSystemExpanded = true;
  bool CompsWaterExpanded = true;
  // Litres for which the doses of a solution are shown.
  double CalcLiters = 2;
  // The settings file; empty: GetSettingsFileName() at each use.
  QString SettingsFileName;

  // Puts a successfully opened archive at the top of RecentFiles: the same
  // path (compared exactly after QDir::cleanPath) moves up, a new one is
  // inserted; the list is cut to kMaxRecentFiles.
  void AddRecentFile(const QString& fileName);

  // A message for the user about the settings file (no per-user folder,
  // unreadable file) left by LoadSettings; returned once, then empty. The
  // missing per-user folder is reported once per run.
  QString TakeSettingsNotice();

  // Settings and database files; they throw on failure.
  // LoadSettings reads the settings file into SettingsItems, RecentFiles,
  // the four combo selections, the panels and CalcLiters, then writes the
  // file back; with `openDatabase` it first opens the archive of "mru0".
  virtual void LoadSettings(bool openDatabase);
  // Writes every setting from the document into the settings file.
  virtual void SaveSettings();
  virtual void LoadDatabaseArchive(const QString& fileName);
  virtual void SaveDatabaseArchive(const QString& fileName);
  // Gives the comparison trees the highlight colours of SettingsItems.
  virtual void ApplyHighlightColors();
  // Rebuilds both comparison trees and their labels after the settings
  // changed.
  virtual void RefreshCompareTrees();

  // ---- comparison ----
  // The comparison tree of the solutions tab (selected solution, cbb1,
  // cbWater1) and of the components tab (checked components with their
  // doses, cbb2, cbWater2): with `rebuild` the rows are built anew, else
  // only the values are written. Both also refresh their labels' texts.
  virtual void CompareStuffWithSystem(bool rebuild);
  virtual void CompareComponentsWithSystem(bool rebuild);

  // ---- elements ----
  // The element whose symbol equals `symbol` exactly; an unknown symbol is
  // added to the element table first, and the water and system tables are
  // then rebuilt from memory (once, at the end of a deferral scope).
  TZVElementPtr GetElementByName(const QString& symbol);
  // Rebuilds the water table, the wide system table, their element-group
  // columns and the water and system combos from the records in memory.
  // Inside a deferral scope it only marks the rebuild as due.
  void ReloadSystemsAndWaters();
  void BeginDeferRebuild();
  void EndDeferRebuild();
  // RAII form of the deferral: readers, imports and commands that may add
  // elements hold one while they run.
  class TDeferRebuild {
   public:
    explicit TDeferRebuild(TDocument& d) : m_d(d) { m_d.BeginDeferRebuild(); }
    ~TDeferRebuild() { m_d.EndDeferRebuild(); }
    TDeferRebuild(const TDeferRebuild&) = delete;
    TDeferRebuild& operator=(const TDeferRebuild&) = delete;

   private:
    TDocument& m_d;
  };

 protected:
  // The rebuild itself (waters, systems, their group columns, combos).
  virtual void RebuildSystemsAndWatersFromMemory();

 private:
  int m_deferDepth = 0;
  bool m_rebuildPending = false;
  // The settings file to use; empty when there is none.
  QString settingsFile();
  QString m_settingsNotice;
  bool m_noFolderReported = false;
};
