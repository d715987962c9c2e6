// Save and load of a large database archive: 10 000 components with 8
// element entries each and 1 000 solutions of 4 components, on top of the
// new-database template's element table. Both measure the whole document
// operation: writers, ZIP through a temporary file, readers into fresh
// tables, the hand-over and the refreshes that follow a load.
//
// The save is also measured for a grower's database (tests/support/
// realistic_database.h) and for one at the limits of a database file: 99 000
// components of 10 entries with long names, close to 64 MiB of members; and
// its check alone, the reader's count of the members it would write; and an
// element command on that database, which checks and saves it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "document/unt_components.h"
#include "storage/unt_database.h"
#include "storage/unt_xml_writers.h"
#include "document/document.h"
#include "document/unt_elements.h"
#include "grid/table_columns.h"
#include "support/realistic_database.h"
#include "support/scripted_editors.h"
#include "support/scripted_prompter.h"

namespace {

constexpr int kComponents = 10000;
constexpr int kEntries = 8;
constexpr int kSolutions = 1000;
constexpr int kSolutionComponents = 4;

// Component `i` named `name`, with `entries` elements of the element table.
TZVSoilComponentPtr MakeComponent(TDocument& d, int i, const QString& name, int entries = kEntries) {
  auto c = std::make_shared<TZVSoilComponent>();
  c->SName = name;
  c->SBreeder = QStringLiteral("Бренд %1").arg(i % 50);
  const int elements = d.nxtgrdElements.RowCount();
  for (int k = 0; k < entries; ++k) {
    const auto known = d.nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, (i + k * 3) % elements);
    auto e = std::make_shared<TZVElement>();
    e->EName = known->EName;
    e->EGroup = known->EGroup;
    e->EFactor = known->EFactor;
    e->EValue = QStringLiteral("%1,%2").arg((i * 7 + k) % 60).arg(k);
    c->SElements.push_back(e);
  }
  return c;
}

// The database, built once and saved to `path`.
QString BuildDatabase(const QString& folder) {
  const QString path = folder + QStringLiteral("/big.zip");
  CreateEmptyDatabaseArchive(path);
  TDocument d;
  d.LoadDatabaseArchive(path);
  for (int i = 0; i < kComponents; ++i) {
    const int r = d.nxtgrdComponents.AddRow();
    d.nxtgrdComponents.SetCellObject(ComponentsCol::Use, r, MakeComponent(d, i, QStringLiteral("Удобрение %1").arg(i)));
    d.nxtgrdComponents.SetCellInt(ComponentsCol::Favourite, r, i % 10 == 0 ? kFavouriteImage : kNormalImage);
  }
  for (int i = 0; i < kSolutions; ++i) {
    auto s = std::make_shared<TZVStuff>();
    s->SName = QStringLiteral("Раствор %1").arg(i);
    s->SType = QStringLiteral("Тип %1").arg(i % 7);
    for (int k = 0; k < kSolutionComponents; ++k) {
      const int n = i * kSolutionComponents + k;
      auto copy = MakeComponent(d, n, QStringLiteral("Удобрение %1").arg(n));
      copy->SValue = QStringLiteral("1,%1").arg(k);
      s->SComponents.push_back(copy);
    }
    d.nxtgrdStuffs.SetCellObject(StuffsCol::Name, d.nxtgrdStuffs.AddRow(), s);
  }
  d.SaveDatabaseArchive(path);
  return path;
}

struct Fixture {
  QTemporaryDir dir;
  QString path = BuildDatabase(dir.path());
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_SaveDatabase(benchmark::State& state) {
  TDocument d;
  d.LoadDatabaseArchive(Data().path);
  const QString target = Data().dir.filePath(QStringLiteral("saved.zip"));
  for (auto _ : state) d.SaveDatabaseArchive(target);
  state.counters["archive_KiB"] = double(QFileInfo(target).size()) / 1024;
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_LoadDatabase(benchmark::State& state) {
  TDocument d;
  for (auto _ : state) d.LoadDatabaseArchive(Data().path);
  state.counters["components"] = d.nxtgrdComponents.RowCount();
  state.counters["solutions"] = d.nxtgrdStuffs.RowCount();
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_SaveRealisticDatabase(benchmark::State& state) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("real.zip"));
  nvdata::WriteRealisticDatabase(source, 60);
  TDocument d;
  d.LoadDatabaseArchive(source);
  const QString target = dir.filePath(QStringLiteral("saved.zip"));
  for (auto _ : state) d.SaveDatabaseArchive(target);
  state.counters["archive_KiB"] = double(QFileInfo(target).size()) / 1024;
}
BENCHMARK(BM_SaveRealisticDatabase)->Unit(benchmark::kMillisecond)->MinTime(3);

// 99 000 components (with the template's waters, systems and solutions
// under the record limit) of 10 entries each (under the entry limit), whose
// names fill components.xml to a little under 64 MiB.
constexpr int kLimitComponents = 99000;
constexpr int kLimitEntries = 10;

// The document at the limits, on the template's elements, with its brand
// filter.
void FillAtTheLimits(TDocument& d, const QString& path) {
  CreateEmptyDatabaseArchive(path);
  d.LoadDatabaseArchive(path);
  const QString padding(116, QChar(0x0416));  // 116 Cyrillic letters: 232 bytes
  {
    const TGridModel::TUpdateScope update(d.nxtgrdComponents);
    for (int i = 0; i < kLimitComponents; ++i) {
      AppendComponentRow(d.nxtgrdComponents, MakeComponent(d, i, padding + QString::number(i), kLimitEntries));
    }
  }
  d.FillBrandCombo(d.nxtgrdComponents, d.JvCheckedComboBoxBreeders, false);
}

void BM_SaveDatabaseAtTheLimits(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("limits.zip"));
  TDocument d;
  FillAtTheLimits(d, path);
  const qint64 bytes = SaveComponentsToXml(d.nxtgrdComponents).size();
  for (auto _ : state) d.SaveDatabaseArchive(path);
  state.counters["components_MiB"] = double(bytes) / (1024 * 1024);
  state.counters["archive_KiB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_SaveDatabaseAtTheLimits)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Изменить элемент" on the document at the limits, saved to its file: the
// operation, the check of what a save would write, the save and the
// rebuilds after it. The description of an element that is no base element
// changes between two texts of one length.
void BM_ElementEditAtTheLimits(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("limits.zip"));
  TDocument d;
  FillAtTheLimits(d, path);
  d.SaveDatabaseArchive(path);
  int row = 0;
  while (row < d.nxtgrdElements.RowCount() && IsBaseElement(d.nxtgrdElements.CellText(ElementsCol::Name, row))) ++row;
  const auto e = d.nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
  TScriptedElementEditor editor;
  TScriptedPrompter prompter;
  int i = 0;
  for (auto _ : state) {
    d.nxtgrdElements.SetSelectedRow(d.nxtgrdElements.FindRowByObject(ElementsCol::Group, e.get()));
    editor.answers = {TElementFields{e->EName, QStringLiteral("Описание %1").arg(i++ % 2), e->EGroup, e->EFactor}};
    d.EditElementCommand(editor, prompter);
  }
  if (!prompter.errors.isEmpty() || !prompter.fileChangedQuestions.isEmpty() || !prompter.saveFailures.isEmpty())
    state.SkipWithError("the command did not save");
  state.counters["archive_KiB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_ElementEditAtTheLimits)->Unit(benchmark::kMillisecond)->Iterations(5);

// The save's check alone: the members it would write, counted by the
// reader (no writing, no ZIP), at the limits and for the large database.
void CheckMembers(benchmark::State& state, TDocument& d) {
  const TArchiveMembers members = d.DatabaseMembers();
  qint64 bytes = 0;
  for (const auto& m : members) bytes += m.second.size();
  for (auto _ : state) CheckDatabaseMembers(members);
  state.counters["members_MiB"] = double(bytes) / (1024 * 1024);
}

void BM_SaveCheckAtTheLimits(benchmark::State& state) {
  QTemporaryDir dir;
  TDocument d;
  FillAtTheLimits(d, dir.filePath(QStringLiteral("limits.zip")));
  CheckMembers(state, d);
}
BENCHMARK(BM_SaveCheckAtTheLimits)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveCheckOfTheLargeDatabase(benchmark::State& state) {
  TDocument d;
  d.LoadDatabaseArchive(Data().path);
  CheckMembers(state, d);
}
BENCHMARK(BM_SaveCheckOfTheLargeDatabase)->Unit(benchmark::kMillisecond)->MinTime(3);

// The writers alone, into memory (no ZIP).
void BM_WriteMembers(benchmark::State& state) {
  TDocument d;
  d.LoadDatabaseArchive(Data().path);
  qint64 bytes = 0;
  for (auto _ : state) {
    bytes = SaveComponentsToXml(d.nxtgrdComponents).size() + SaveStuffsToXml(d.nxtgrdStuffs).size() +
            SaveElementsToXml(d.nxtgrdElements).size();
  }
  state.counters["xml_KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_WriteMembers)->Unit(benchmark::kMillisecond)->MinTime(3);

// The readers alone, into fresh tables (no hand-over, no refreshes).
void BM_ReadDatabaseTables(benchmark::State& state) {
  for (auto _ : state) {
    TDatabaseTables t;
    ReadDatabaseTables(Data().path, t, CachedElementLookup(t.Elements));
    benchmark::DoNotOptimize(t.Components.RowCount());
  }
}
BENCHMARK(BM_ReadDatabaseTables)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
