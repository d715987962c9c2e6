// The two imports on large tables: the web list of 5 000 fertilisers parsed
// and merged into 10 000 components, and a file of 10 000 components
// imported into 10 000 (half of them new, half existing). Both start from
// the new-database template's element table and run the document's own
// commands after the download: the merge with its index, the element
// look-ups, the brand filter, the solutions' resynchronisation and the
// check of what a save would then write.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "document/document.h"
#include "document/unt_components.h"
#include "document/unt_import.h"
#include "grid/table_columns.h"
#include "net/unt_webimport.h"
#include "nutrients_page.h"
#include "storage/unt_database.h"
#include "support/hostile_pages.h"
#include "storage/unt_xml_writers.h"

namespace {

constexpr int kTableComponents = 10000;
constexpr int kPageFertilisers = 5000;

TZVSoilComponentPtr Component(const QString& name, const QString& brand, int i) {
  auto c = std::make_shared<TZVSoilComponent>();
  c->SName = name;
  c->SBreeder = brand;
  for (const char* symbol : {"N", "P", "K", "Mg", "Fe"}) {
    auto e = std::make_shared<TZVElement>();
    e->EName = QString::fromLatin1(symbol);
    e->EGroup = e->EName;
    e->EValue = QStringLiteral("%1,5").arg(i % 40);
    c->SElements.push_back(e);
  }
  return c;
}

// A document on the template's element table, its component table filled
// with `count` components named by `name(i)`.
struct TBenchDocument {
  QTemporaryDir dir;
  TDocument d;
  template <class Name>
  TBenchDocument(int count, Name&& name) {
    const QString path = dir.filePath(QStringLiteral("db.zip"));
    CreateEmptyDatabaseArchive(path);
    d.LoadDatabaseArchive(path);
    d.nxtgrdComponents.BeginUpdate();
    for (int i = 0; i < count; ++i) {
      const auto [title, brand] = name(i);
      const int r = AppendComponentRow(d.nxtgrdComponents, Component(title, brand, i));
      if (i % 10 == 0) d.nxtgrdComponents.SetCellInt(ComponentsCol::Favourite, r, kFavouriteImage);
    }
    d.nxtgrdComponents.EndUpdate();
    d.FillBrandCombo(d.nxtgrdComponents, d.JvCheckedComboBoxBreeders, false);
  }
};

// The generated page's fertiliser i after its brand split: every other
// title has a prefix that names the brand.
std::pair<QString, QString> PageComponent(int i) {
  static const char* const brands[] = {"Фаско", "Сила жизни", "Агрикола Аква", "FoxFarm", "bio Ekor"};
  const QString name = QStringLiteral("Удобрение для роста №%1").arg(i);
  if (i % 2) return {name, QString::fromUtf8(brands[(i / 2) % 5])};
  return {name, QStringLiteral("Завод %1").arg(i % 97)};
}

void BM_WebImportMerge5000Into10000(benchmark::State& state) {
  const QString cut = CutNutrientsText(PageTextFromBody(GenerateNutrientsPage(kPageFertilisers)));
  TWebImportCounts counts;
  for (auto _ : state) {
    state.PauseTiming();
    // The first half of the page is in the table already (in other Latin
    // capitals where the brand has them), the rest of the table is other
    // components.
    auto doc = std::make_unique<TBenchDocument>(kTableComponents, [](int i) {
      if (i < kPageFertilisers / 2) {
        auto [name, brand] = PageComponent(i);
        return std::pair{name, brand == QStringLiteral("FoxFarm") ? QStringLiteral("FOXFARM") : brand};
      }
      return std::pair{QStringLiteral("Компонент %1").arg(i), QStringLiteral("Бренд %1").arg(i % 50)};
    });
    state.ResumeTiming();
    doc->d.ParseNutrientsText(cut, mmOverwriteExceptFavourites, counts);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["added"] = counts.Added;
  state.counters["replaced"] = counts.Replaced;
}
BENCHMARK(BM_WebImportMerge5000Into10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FileImport10000Into10000(benchmark::State& state) {
  // The file: components 5 000 to 14 999 of one numbering; the table holds 0 to 9 999.
  auto name = [](int i) { return std::pair{QStringLiteral("Удобрение %1").arg(i), QStringLiteral("Brand %1").arg(i % 50)}; };
  TBenchDocument source(0, name);
  for (int i = 0; i < kTableComponents; ++i) {
    const auto [title, brand] = name(i + kTableComponents / 2);
    AppendComponentRow(source.d.nxtgrdComponents, Component(title, brand.toUpper(), i + 1));
  }
  const QString file = source.dir.filePath(QStringLiteral("components.xml"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the file");
    f.write(SaveComponentsToXml(source.d.nxtgrdComponents));
  }
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<TBenchDocument>(kTableComponents, name);
    state.ResumeTiming();
    doc->d.ImportDatabaseFile(file, mmOverwriteExceptFavourites);
    rows = doc->d.nxtgrdComponents.RowCount();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["rows_after"] = rows;
  state.counters["file_bytes"] = double(QFile(file).size());
}
BENCHMARK(BM_FileImport10000Into10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The hostile pages of the whole download cap through the command, after
// the download: the page text, the cut, the page read once, and when the
// list fits the open database the merge, the brand filter, the solutions'
// copies and the check of what a save would write. A list past a limit is
// refused (`refused` 1).
void BM_WebImportHostilePageThroughTheDocument(benchmark::State& state, const THostilePageShape* shape) {
  const QByteArray body = HostilePage(*shape, WebImportRequest({}).MaxBodyBytes);
  TWebImportCounts counts;
  bool refused = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<TBenchDocument>(0, PageComponent);
    state.ResumeTiming();
    try {
      doc->d.ParseNutrientsText(CutNutrientsText(PageTextFromBody(body)), mmOverwrite, counts);
      refused = false;
    } catch (const ECommandError&) {
      refused = true;
    }
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["added"] = counts.Added;
  state.counters["refused"] = refused ? 1 : 0;
}

const bool kHostilePagesRegistered = [] {
  for (const THostilePageShape& shape : HostilePageShapes())
    benchmark::RegisterBenchmark((std::string("BM_WebImportHostilePageThroughTheDocument/") + shape.Name).c_str(),
                                 BM_WebImportHostilePageThroughTheDocument, &shape)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
