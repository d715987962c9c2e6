#pragma once
// The application state the main window shows: the tables, the combos, the
// current database file, the overdose list and the brand filter. Commands
// are methods here; the windows only show what they return.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "calc/Unt_Calcstuff.h"
#include "calc/unt_search_results.h"
#include "model/unt_colors.h"
#include "model/unt_types_consts.h"
#include "grid/checked_combo_model.h"
#include "grid/combo_model.h"
#include "grid/grid_model.h"
#include "grid/inspector_model.h"
#include "grid/unt_find.h"
#include "model/prompter.h"
#include "net/unt_http_client.h"
#include "storage/file_write.h"
#include "storage/unt_database.h"
#include "storage/unt_limits.h"
#include "document/settings_inspector.h"
#include "document/unt_chart.h"

class IPrompter;
class IElementEditor;
class IRecordEditor;
class IComponentEditor;
class IStuffEditor;
class IFastStuffEditor;
class TElementIndex;
class IWebImportProgress;
struct TWebImportCounts;
enum class TBrandFileStatus;

// A database file that is not there (deleted, moved, or on a disk that is
// not mounted now): nothing was read and nothing changed. Its text names
// the file; the guard shows it as information.
class EDatabaseFileMissing : public ECommandNotice {
 public:
  explicit EDatabaseFileMissing(const QString& fileName);
  const QString& FileName() const { return m_fileName; }
  // The sentence that names the file and says it is not there.
  static QString MissingText(const QString& fileName);

 private:
  QString m_fileName;
};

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
  // Whether nxtgrdViewElements lists the elements by group (the check box
  // under it sets it).
  bool ViewElementsGrouped = false;
  TGridModel nxtgrdComponentElements;
  TGridModel NextGridTempStuffs;
  TGridModel NextGridNutritionChart;
  TGridModel nxtgrdCompareElements1;  // components tab
  TGridModel nxtgrdCompareElements2;  // solutions tab

  // System and water combos of the two tabs.
  TComboModel cbb1, cbb2;
  TComboModel cbWater1, cbWater2;

  QString DatabaseFile;
  // The limits of a database file: its reader holds them when a database is
  // opened, a save holds what it writes to them, and an import or an
  // element command that would take the database past them is refused. The
  // tests lower them.
  TReadLimits ReadLimits;
  // Allowed overdoses: the inspector is the live store the score and the
  // search read; ElementsOverdose is its stored copy.
  TInspectorModel nxtnspctrOverdoseElements;
  TZVSoilComponentPtr ElementsOverdose;
  TBrands Brands;

  // ---- components and the brand filter (unt_components.cpp,
  // unt_brandfilter_table.cpp) ----
  // The brand filter of the components tab; its change handler applies the
  // filter to nxtgrdComponents. cbbBreeders: the component dialog's brands.
  TCheckedComboModel JvCheckedComboBoxBreeders;
  TComboModel cbbBreeders;
  // Add, edit and delete on a component grid: nxtgrdComponents or the
  // solution dialog's copy, whose rows hold the same records (the main row is
  // found by identity). They return the row added or updated last, or -1.
  // An edit or a delete also shows the components tab's comparison and its
  // labels anew, as well as the solutions that held the component.
  int AddNewComponent(TGridModel& grid, IComponentEditor& editor, IPrompter& prompter);
  int EditSelectedComponent(TGridModel& grid, IComponentEditor& editor, IPrompter& prompter);
  void DeleteSelectedComponent(TGridModel& grid, IPrompter& prompter);
  // The main window's component commands (the dialog, then the brand lists
  // and the selection).
  int AddComponentCommand(IComponentEditor& editor, IPrompter& prompter);
  int EditComponentCommand(IComponentEditor& editor, IPrompter& prompter);
  void DeleteComponentCommand(IPrompter& prompter);
  // Every component element's oxide factor from the element table.
  void RefreshComponentElementFactors();
  void ShowComponentElements(const TGridModel& source, TGridModel& target, int col, int row, bool grouped);
  // Unchecks every component, every dose to 0, keeps the system, clears the
  // water, recomputes.
  void ResetComponentsSelection();
  // Brand filter.
  void StoreBrandChecks(const TCheckedComboModel& combo);
  void FillBrandCombo(TGridModel& grid, TCheckedComboModel& combo, bool detach);
  void ApplyBrandFilter(TGridModel& grid, const TCheckedComboModel& combo);
  void JvCheckedComboBoxBreedersChange();
  // The member BrandFilter.dat: read at a load (empty: no member), written
  // at a save. A member that cannot be read, damaged or past its limit,
  // leaves Brands as it was; the archive load refuses the one past its
  // limit.
  TBrandFileStatus LoadBrandFilter(const QByteArray& member);
  QByteArray SaveBrandFilter();

  // First showing of the main window: the overdose list and the settings
  // with the most recent database (without one when OpenDatabaseAtStart is
  // false: the tests that build their tables in memory).
  void Open();
  bool OpenDatabaseAtStart = true;
  // The tab shown first: 0 when there are solutions, else 1.
  int StartTab() const;
  TButtonsState ButtonsState() const;

  // Closing: the settings, then the database. A database file that changed
  // on disk since it was read or saved here is not written over without the
  // user's say (SaveDatabaseAskingIfChanged). A failed settings save is
  // reported and the database is still saved; a failed database save shows
  // one message with its cause and asks: retry, save to another file
  // (AskSaveDatabaseFileName, starting in the nearest folder that exists
  // and proposing the name of the file that failed;
  // the file saved to becomes the current database and heads the recent
  // files), close without saving, or back to the program. Returns false
  // for back to the program: the window stays open. Nothing is written when
  // there is nothing to save (HasDatabaseToSave). Without a database file
  // the user is asked for one (AskSaveDatabaseFileName; unset, the user is
  // told that nothing was saved); declining leads to the question whether
  // to close without saving (Cancel asks for the file again). The chosen
  // file becomes the current database and heads the recent files.
  bool SaveOnClose(IPrompter& prompter);

  // Asks the user for a file to save the database in: a save dialog that
  // starts in `folder` and proposes `proposedName` (empty: the dialog's
  // own); empty when declined. The window sets it; unset, every such
  // question counts as declined.
  std::function<QString(const QString& folder, const QString& proposedName)> AskSaveDatabaseFileName;
  // False when the tables are empty and no file of the current database
  // exists (a first start, or one whose database could not be read, before
  // any work): there is nothing of the user's to write.
  bool HasDatabaseToSave() const;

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
  // The list `files` after AddRecentFile(fileName).
  static QStringList RecentFilesWith(QStringList files, const QString& fileName);

  // A message for the user about the settings file (no per-user folder,
  // unreadable file) left by LoadSettings; returned once, then empty. The
  // missing per-user folder is reported once per run.
  QString TakeSettingsNotice();

  // Settings and database files; they throw on failure.
  // LoadSettings reads the settings file into SettingsItems, RecentFiles,
  // the four combo selections, the panels and CalcLiters, then writes the
  // file back; with `openDatabase` it first opens the archive of "mru0",
  // or without one "database.zip" beside the settings file, which the
  // template makes first when it does not exist (the first start). An
  // archive of "mru0" that is not there is reported (ECommandNotice, thrown
  // at the end) and the default database opens in its place; its entry
  // stays in RecentFiles, and nothing is written at its path.
  virtual void LoadSettings(bool openDatabase);
  // Writes every setting from the document into the settings file. A file
  // too large to read is moved aside first, and the message that says where
  // is left for TakeSettingsNotice.
  virtual void SaveSettings();
  // SaveSettings, with its failure or its notice shown through `prompter`.
  void SaveSettingsTelling(IPrompter& prompter);
  // The database archive (unt_database_document.cpp). A load reads every
  // member into fresh tables and replaces the shown ones only when all were
  // read; a path without a file throws EDatabaseFileMissing and changes
  // nothing (DatabaseFile, the tables and RecentFiles stay). The state on
  // disk of the file loaded or saved is kept: a save into that file throws
  // EFileChangedOnDisk, writing nothing, when something else wrote it since.
  virtual void LoadDatabaseArchive(const QString& fileName);
  // A save writes nothing that the reader would refuse (CheckSavable):
  // it throws ECommandError naming the file, the table and the limit, and
  // the file and the tables stay as they were.
  virtual void SaveDatabaseArchive(const QString& fileName);
  // The members a save would write now: the tables, the overdose limits the
  // inspector shows and the marks of the brand filter.
  TArchiveMembers DatabaseMembers() const;
  // Throws ELimitExceeded when the program's reader, with ReadLimits, would
  // refuse what a save would write now (CheckDatabaseMembers); its text
  // names the table, its member and the limit. Returns the members checked.
  TArchiveMembers CheckSavable() const;
  // Another database took the place of the open one (a load replaced the
  // tables): every view of their contents shows what it shows without a
  // selection: no components of a solution and no elements of them, no
  // elements of a component or of a system, no search results, both trees
  // and their labels without a solution or a choice. Then tablesReplaced.
  void ShowTablesWithoutSelection();
  // Saves the current database (DatabaseFile) before another replaces it, as
  // closing saves it; when the save fails the user may retry. Without a
  // database file the user is asked for one (never `replacedBy`, the file
  // the switch is about to overwrite); declining asks whether to go on
  // without saving. False when the user gave up: the switch must not go on.
  // True at once when there is nothing to save (HasDatabaseToSave).
  bool SaveDatabaseBeforeSwitch(IPrompter& prompter, const QString& replacedBy = QString());
  // "Новая база данных ...": saves the current database, writes the template
  // to `fileName` and opens it. An empty name does nothing (cancelled dialog).
  void NewDatabaseCommand(IPrompter& prompter, const QString& fileName);
  // "Выбрать файл ..." and the recent-files entries: saves the current
  // database and opens `fileName`. An empty name does nothing; a file that
  // is not there throws EDatabaseFileMissing before anything is saved or
  // changed.
  void OpenDatabaseCommand(IPrompter& prompter, const QString& fileName);
  // Gives the comparison trees the highlight colours of SettingsItems.
  virtual void ApplyHighlightColors();
  // Rebuilds both comparison trees after the settings changed, then the
  // nitrogen label of the solutions tab (the other labels stay).
  virtual void RefreshCompareTrees();

  // ---- comparison (unt_compare_document.cpp) ----
  // The comparison tree of the solutions tab (selected solution, cbb1,
  // cbWater1) and of the components tab (checked components with their
  // doses, cbb2, cbWater2): with `rebuild` the rows are built anew, else
  // only the values are written (the user's expanded groups stay). The
  // labels are not touched: see RefreshStuffCompare / RefreshComponentsCompare.
  virtual void CompareStuffWithSystem(bool rebuild);
  virtual void CompareComponentsWithSystem(bool rebuild);
  // Texts of the labels beside the trees; labelsChanged() follows each change.
  QString StuffMatchText = QStringLiteral("0%");                                    // cxLabelStuffPrc1
  QString ComponentsMatchText = QStringLiteral("0%");                               // cxLabelStuffPrc2
  QString StuffNitrogenText = QStringLiteral("NO3: 0%, NH4: 0%, NH2: 0%");          // cxLabel5
  QString ComponentsNitrogenText = QStringLiteral("NO3: 0%, NH4: 0%, NH2: 0%");     // cxLabel3
  // The difference view of the settings: 0 in grams, 1 in percent.
  int DiffViewMode() const;
  // Score of the selected solution against cbb1 / cbWater1; 0 without a
  // system or a selected solution.
  Extended EvaluateSelectedStuff() const;
  void UpdateStuffPrecisionLabel1();    // StuffMatchText
  void UpdateStuffPrecisionLabel2();    // ComponentsMatchText (checked components, cbb2, cbWater2)
  void UpdateStuffNitrogenLabel();      // StuffNitrogenText from nxtgrdCompareElements2
  void UpdateComponentsNitrogenLabel(); // ComponentsNitrogenText from nxtgrdCompareElements1
  // The tree, then its nitrogen label, then (with matchLabel) its match label.
  void RefreshStuffCompare(bool rebuild, bool matchLabel);
  void RefreshComponentsCompare(bool rebuild, bool matchLabel);
  // A water, a nutrition system or an element was added, edited or
  // deleted: both trees from what their combos now name, with all four
  // labels. With `rebuild` (the element table changed) the rows are built
  // anew; else only the values are written, and a tree without rows is
  // built.
  void RefreshCompareViews(bool rebuild);
  // The main window's system and water combo handlers (the user's choice).
  void cbb1Change();
  void cbWater1Change();
  void cbb2Change();
  void cbWater2Change();
  // Another comparison tree (the solution dialog's) that ApplyHighlightColors colours.
  void AddCompareTree(TGridModel* tree);

 signals:
  void labelsChanged();
  // NutritionChart was rebuilt.
  void nutritionChartChanged();
  // A load replaced the tables (ShowTablesWithoutSelection has run).
  void tablesReplaced();

 public:
  // ---- solutions (unt_stuffs.cpp) ----
  // The solution dialog in create mode; on OK appends a row (element column:
  // CountStuffElementGroups, a new id). The new row is not selected. Returns
  // the row, or -1 when the dialog was cancelled.
  int AddNewStuff(IStuffEditor& editor);
  // The solution dialog in edit mode for the selected row; on OK the row's
  // record is replaced and its cells rewritten, its id kept. Each component
  // is matched to one row of the same name and brand (exactly, else by the
  // key rule) and each row to one component; the components that stay
  // ticked keep their order, newly ticked ones follow in row order, so OK
  // without a change gives the same components with the same doses. Returns
  // the row, or -1 when no row is selected or the dialog was cancelled. A
  // stored dose that does not convert throws before the dialog is shown.
  int EditSelectedStuff(IStuffEditor& editor);
  // Asks "Удалить выбранный раствор ?"; on OK deletes the selected row with its
  // record, empties the component and element lists under the table and
  // shows the comparison and its labels as for no selection. True when a row
  // was deleted.
  bool DeleteSelectedStuff(IPrompter& prompter);
  // Recopies the elements of every solution's component copies from the first
  // component table row of the same name and brand (Latin letters without
  // case). Copies without such a row stay; the grid's cells are not rewritten.
  void SyncStuffComponentsWithDatabase();
  // The quick solution: the ticked rows of the component table (hidden ones
  // included) with their doses become a new solution row (element column:
  // CountStuffElements, a new id). No ticked row: "Нет используемых
  // компонентов!" and the dialog is not shown. Returns the new row or -1.
  int CreateStuffFromCheckedComponents(IFastStuffEditor& editor, IPrompter& prompter);
  // The components of the solution in row `stuffRow` of nxtgrdStuffs into
  // nxtgrdViewComponents (brand, name, element count, dose as stored, dose
  // times the litres), and nxtgrdViewElements emptied. A row without a
  // solution leaves both lists empty.
  void ShowSelectedStuffComponents(int stuffRow);
  // The elements of the component copy in row `row` of nxtgrdViewComponents
  // into nxtgrdViewElements, grouped as ViewElementsGrouped says.
  void ShowViewComponentElements(int row);
  // A solution row was selected: its components, the comparison tree's
  // values, the nitrogen and match labels. A negative row does nothing.
  void StuffsSelectCell(int row);
  // The litres for which doses are shown changed: the dose column's caption
  // and, with a selected solution, everything that shows it.
  void CalcLitersChange(double litres);

  // ---- best-solution search (unt_search_document.cpp) ----
  // What NextGridTempStuffs shows: the current search result and the listed
  // rows in display order (the grid model NextGridTempStuffs above only
  // carries the columns).
  TSearchResultsTable SearchResults;
  // Memory ceiling and worker threads of the search (the window adds the
  // cancel flag and the progress report).
  TSearchOptions SearchOptions;
  // The command's checks (SearchStartError of nxtgrdComponents and cbb2)
  // and its snapshot (TakeSearchSnapshot of nxtgrdComponents, cbb2,
  // cbWater2 and the overdose inspector; numbers the column "UID").
  QString SearchStartError() const;
  TSearchSnapshot TakeSearchSnapshot();
  // The results step: the candidates scoring minPrecision or more, in the
  // search's order.
  void ShowSearchResults(std::shared_ptr<const TSearchResult> result, int minPrecision);
  // The command's closing sort: by the hidden score, best first.
  void SortSearchResults();
  // Choosing result row `row`: the components grid checks exactly its
  // components with their doses cut to three decimals, then the comparison
  // tree is rebuilt with its labels. Out of range: nothing.
  void ChooseSearchResultRow(int row);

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

  // ---- element table (unt_elements.cpp) ----
  // The operations run the element dialog through `editor` and talk to the
  // user through `prompter`. The *Command forms are what the tool buttons
  // run: the operation, then (whatever its outcome) the save of the archive,
  // the overdose inspector, the in-memory rebuild of waters and systems and
  // both comparison trees with their labels (RefreshCompareViews). A delete
  // also rewrites the element counts of the components and solutions that
  // lost an entry. Without a database file the save asks for one
  // and is skipped when the user declines. A failing save is reported (the
  // exception) after the other steps have run. An operation after which the
  // program could not open the database again (CheckSavable) is refused:
  // the document stays as it was, nothing is saved, and ECommandError names
  // the table and the limit. DeleteSelectedElement returns the rows of
  // nxtgrdStuffs whose copies lost an entry, for the command to show.
  void AddNewElement(IElementEditor& editor, IPrompter& prompter);
  void EditSelectedElement(IElementEditor& editor, IPrompter& prompter);
  std::vector<int> DeleteSelectedElement(IPrompter& prompter);
  void AddElementCommand(IElementEditor& editor, IPrompter& prompter);
  void EditElementCommand(IElementEditor& editor, IPrompter& prompter);
  void DeleteElementCommand(IPrompter& prompter);

  // ---- waters (unt_waters.cpp) ----
  // The solution dialog's combos, filled together with the main window's
  // (attached by the window; empty until then).
  QPointer<TComboModel> cbb3, cbWater3;
  // The water and system commands end, when they changed a record, with
  // RefreshCompareViews: a combo whose record is gone shows no choice (the
  // water combos "(N\A)") and the comparisons follow what the combos name.
  void AddNewWater(IRecordEditor& editor);
  void EditSelectedWater(IRecordEditor& editor);
  // Asks, then deletes the selected water.
  void DeleteSelectedWater(IPrompter& prompter);
  // The element-group columns of NextGridWater and their values.
  void RebuildWaterGrid();
  // cbWater1, cbWater2 and cbWater3: "(N\A)", then one item per water row.
  void FillWaterCombos();
  // A click in the favourite column toggles the mark and refills the combos.
  void WaterCellClick(int col, int row);

  // ---- nutrition systems (unt_systems.cpp) ----
  void AddNewSystem(IRecordEditor& editor);
  void EditSelectedSystem(IRecordEditor& editor);
  // Asks, then deletes the selected list row; refills the combos, empties
  // the element tree, rebuilds the wide table and the comparisons.
  void DeleteSelectedSystem(IPrompter& prompter);
  // Renumbers the UIDs and rebuilds nxtgrdSystems2 (columns and rows).
  void RebuildSystemGrid();
  // cbb1, cbb2 and cbb3: one item per system row.
  void FillSystemCombos();
  // Fills nxtgrdSystemElements for the selected list row; with
  // `listHasFocus` the wide table selects the same system.
  void ShowSelectedSystemElements(bool listHasFocus);
  // A selection in the wide table selects the list row with the same UID;
  // true when the list's selection changed (its handler is then due).
  bool SelectSystemFromWideRow(int row);
  // Favourite clicks in the list (column 3) and in the wide table (column
  // 1); with the focus flag the other table's rows of that UID follow.
  void SystemsCellClick(int col, int row, bool listHasFocus);
  void Systems2CellClick(int col, int row, bool wideHasFocus);

  // ---- nutrition schedule (unt_chart.cpp) ----
  // The chart pane the window shows; empty until first built.
  TNutritionChart NutritionChart;
  // Where the chart's random colours and demonstration values come from.
  TChartRandom NutritionChartRandom = DefaultChartRandom;
  // The nutrition-day dialog's lists: one item per solution row, in row
  // order, referring to the row's record; "(N\A)", then one item per water
  // row with its favourite image.
  void FillDayStuffCombo(TComboModel& combo) const;
  void FillDayWaterCombo(TComboModel& combo) const;
  // The items of the schedule's solution column: the solution names in row order.
  void FillStuffListColumn();
  // The first solution row whose id (column 5) is exactly `id`; -1 when none.
  int FindStuffRowById(const QString& id) const;
  // The dialog; on "Создать" with a solution chosen, a new schedule row:
  // checked, the solution's record, the day, the solution's row index and
  // its id. Returns the row, or -1 when none was added.
  int AddNutritionDay(INutritionDayEditor& editor);
  // The chart of the schedule: the element groups of the scheduled solutions
  // in order of first appearance (rows, then components, then elements),
  // one series each in its colour, with one point per row whose id finds a
  // solution, at the row's day: that solution's mg per litre of the group
  // from its doses. `result` receives the groups with their percentages
  // summed. Rows whose id finds no solution are skipped.
  TNutritionChart BuildNutritionChart(TAElementList& result) const;
  // NutritionChart rebuilt; then nutritionChartChanged.
  void RefreshNutritionChart();
  // The test button: the rebuilt chart with the fixed demonstration points.
  void ShowNutritionChartDemonstration();

  // ---- overdose limits (unt_overdose.cpp) ----
  // Rebuilds nxtnspctrOverdoseElements from the element table and
  // ElementsOverdose: one spin item per group head.
  void FillOverdoseInspector();
  // Copies the inspector's limits (symbol, whole percent) into
  // ElementsOverdose, replacing its entries; done before every save.
  void StoreOverdoseLimits();
  // The entries StoreOverdoseLimits stores.
  AZVElement OverdoseLimitsShown() const;

  // ---- imports (unt_import.cpp) ----
  // Merge modes (1 overwrite, 2 only new records, 3 overwrite except
  // favourites) and the question that chooses one: unt_import.h.
  //
  // "Импортировать из файла ...": the merge-mode question (Cancel ends the
  // command), then ImportDatabaseFile. A successful import says nothing.
  void ImportFileCommand(IPrompter& prompter, const QString& fileName);
  // Merges the file into the table its root names ("stuffs", "components",
  // "elements", "systems" or "waters", Latin letters in any case), refreshes
  // what depends on that table, then the brand filter (whatever the root).
  // The file is read whole with the readers of the archive's members (the
  // same rules, and the limits of ReadLimits for the file itself) before
  // anything changes; then its records are merged in file order: new keys
  // appended, existing rows replaced or kept by the mode, each element
  // symbol of a record resolved through GetElementByName first. What a save
  // would write then is checked (CheckSavable). A file that is missing, too
  // large or not readable as XML, an elements file with a "Factor" that is
  // no number, and an import past the limits throw ECommandError naming the
  // file (for the factor the record and the text, past a limit the table
  // and the limit), and leave the document exactly as it was
  // (TDocumentSnapshot). Water and system tables are rebuilt once at the
  // end when an element was added. A root of no kind throws ECommandNotice
  // after the brand filter's refresh.
  void ImportDatabaseFile(const QString& fileName, int mode);
  // Merges one imported component into nxtgrdComponents: a copy is appended
  // (1), replaces the row of the same name and brand (2), or nothing changes
  // (0: mode 2, a favourite in mode 3, any other mode). The form with an
  // index serves a merge of many components: the index must have been built
  // over nxtgrdComponents and is kept in step.
  quint16 MergeImportedComponent(const TZVSoilComponent& imported, int mode);
  quint16 MergeImportedComponent(const TZVSoilComponent& imported, int mode, TComponentRowIndex& index);

  // "Импортировать базу данных <host>": the merge-mode question, the
  // download and merge (ParseNutrientsText), then the counts as information. A list refused whole
  // (past a limit) shows its error alone; a download the user cancelled
  // ends the command without a message. Nothing happens while
  // WebImportClient still waits for an earlier request.
  void WebImportCommand(IPrompter& prompter, IWebImportProgress& progress);
  // Downloads the calculator page through the proxy of the settings items,
  // cuts the fertiliser list out and merges it. A failed request (a status
  // of 400 or more, no answer, a time-out, a body too large) is shown as an
  // error "Failed : <code> <reason>" and merges nothing; `counts` is then 0
  // and 0. A cancel from the progress dialog shows nothing, merges nothing
  // and returns false: the command ends there. A list the open database
  // cannot take within the limits of a database file merges nothing either
  // and throws ECommandError (ParseNutrientsText). The progress dialog is
  // hidden on every way out.
  bool ImportComponentsFromWeb(int mode, TWebImportCounts& counts, IPrompter& prompter,
                               IWebImportProgress& progress);
  // Reads the cut fertiliser list once and merges every accepted fertiliser
  // through MergeImportedComponent, counting the added and replaced ones,
  // then refreshes the brand filter and resynchronises the solutions'
  // copies; with a progress dialog, sets its text and position and hides
  // it. The list is refused as soon as it passes a limit of a database file
  // (records, element entries, symbols: ReadLimits) or holds a text longer
  // than an imported text may be; the merge is kept only when what a save
  // would write then stays within ReadLimits (CheckSavable). A list refused
  // merges nothing and throws ECommandError naming the calculator's host
  // and why; `counts` is then 0 and 0.
  void ParseNutrientsText(const QString& cutText, int mode, TWebImportCounts& counts,
                          IWebImportProgress* progress = nullptr);
  // The proxy of the settings items as they stand.
  TProxySettings ProxySettings() const;
  // The web import's client; BusyChanged tells the window when to disable
  // the command.
  THttpClient WebImportClient;

 protected:
  // The rebuild itself (waters, systems, their group columns, combos).
  virtual void RebuildSystemsAndWatersFromMemory();

 private:
  friend class TDocumentSnapshot;

  // Runs `change`, which returns whether it changed anything, then checks
  // what a save would write (CheckSavable) when it did; a change of the
  // element table first refills the overdose list (an item per group head),
  // keeping the limits shown. Past a limit, or
  // when `change` throws, the document is put back as it was before the
  // change (TDocumentSnapshot; `withEntries` as there) and
  // ECommandError(refused(<the limit's text>)) or the change's exception is
  // thrown. Within the limits `accepted` runs (what only shows the change)
  // and `checked`, when given, takes the members checked (left empty when
  // nothing changed). Water and system tables are rebuilt once at the end,
  // and only for a change that is kept.
  void ChangeWithinReadLimits(bool withEntries, const std::function<bool()>& change,
                              const std::function<QString(const QString& limit)>& refused,
                              const std::function<void()>& accepted = {}, TArchiveMembers* checked = nullptr);
  // The merges of ImportDatabaseFile, one per root: each reads `data`, the
  // bytes of the file `fileName` (named in the messages), whole first and
  // then merges its records; ImportDatabaseFile chose it by the root.
  void ImportStuffs(const QString& fileName, const QByteArray& data, int mode);
  void ImportComponents(const QString& fileName, const QByteArray& data, int mode);
  void ImportElements(const QString& fileName, const QByteArray& data, int mode);
  void ImportSystems(const QString& fileName, const QByteArray& data, int mode);
  void ImportWaters(const QString& fileName, const QByteArray& data, int mode);

  // No file holds the tables: the file the user chooses for them (never
  // `replacedBy`), empty when declined.
  QString AskDatabaseFile(IPrompter& prompter, const QString& replacedBy = QString());
  // The file the user chooses in `folder`, `name` proposed; never
  // `replacedBy` (the user is told and asked again), empty when declined.
  QString AskOtherDatabaseFile(IPrompter& prompter, const QString& folder, const QString& name,
                               const QString& replacedBy);
  // After a save into a file the user chose: it is the current database.
  void AdoptDatabaseFile(const QString& fileName);
  // Saves the database into `target`. When the file changed on disk since
  // the program read or wrote it, asks: overwrite it, save to another file
  // (AskSaveDatabaseFileName; `target` becomes the file chosen, never
  // `replacedBy`) or back to the program (false: nothing written). Other
  // failures throw.
  bool SaveDatabaseAskingIfChanged(IPrompter& prompter, QString& target, const QString& replacedBy = QString());
  // The save step of the element commands (the overdose limits stored
  // first); the failure, if any, for the end of the command. `checked`: the
  // members the command's check built (ChangeWithinReadLimits), which the
  // save writes instead of building and counting them again; empty when
  // nothing changed.
  std::exception_ptr SaveAfterElementChange(IPrompter& prompter, TArchiveMembers checked);

  std::vector<QPointer<TGridModel>> m_extraCompareTrees;
  // The symbols of nxtgrdElements for GetElementByName; built on first use.
  std::unique_ptr<TElementIndex> m_elementIndex;
  int m_deferDepth = 0;
  bool m_rebuildPending = false;
  // The settings file to use; empty when there is none.
  QString settingsFile();
  // "database.zip" beside the settings file (GetDefaultDatabaseFileName
  // unless SettingsFileName names another); empty without a settings file.
  QString defaultDatabaseFile();
  QString m_settingsNotice;
  bool m_noFolderReported = false;
  // The database file as the last load or save left it.
  struct TDatabaseOnDisk {
    QString File;
    TFileState State;
  } m_databaseOnDisk;
  // While an element command saves: what it checked, for SaveDatabaseArchive
  // to write as it stands (nothing between the check and the save changes
  // what a save writes).
  const TArchiveMembers* m_checkedMembers = nullptr;
};
