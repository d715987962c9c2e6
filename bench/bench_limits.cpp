// Loading database archives at the read limits and archives made to take
// minutes or gigabytes: wall time, the CPU time and the peak memory of the
// loading process. Each load runs in a child process of its own, so that
// the peak resident size (getrusage ru_maxrss) is that load's alone; it
// includes the program's libraries.
//
//   at_limits        100 000 components of 8 elements (the record limit)
//   worst_in_limits  99 000 components of 10 elements, 500 waters and 500
//                    systems with 1 000 element groups (994 in the element
//                    table, 6 more the components add): group cells at
//                    their limit
//   brand_prune      50 000 components of 50 000 brands, a brand filter of
//                    50 000 kept and 50 000 pruned entries (as many as the
//                    program reads, all pruned in one pass)
//   empty_records    5 million empty components (refused)
//   new_symbols      one component with 60 000 element symbols (refused)
//   group_columns    3 000 element groups and 30 000 waters (refused)
//   group_cells      1 000 element groups and 600 waters (refused)
//   brand_pairs      a brand filter of 200 000 kept and 200 000 pruned
//                    entries (refused: more entries than the program reads)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "document/document.h"
#include "storage/unt_brandfilter.h"
#include "storage/unt_database.h"
#include "support/generated_files.h"

namespace {

const char* const kSymbols[] = {"N", "NO3", "NH4", "P2O5", "K2O", "Ca", "Mg", "S", "Fe", "Mn"};

// `count` components of `entries` elements, with `brands` brands.
QByteArray Components(int count, int entries, int brands) {
  QByteArray xml = "<Components>\r\n";
  for (int i = 0; i < count; ++i) {
    xml += "\t<Component Name=\"Удобрение " + QByteArray::number(i) + "\" Breeder=\"Бренд " +
           QByteArray::number(i % brands) + "\" fav=\"0\">\r\n";
    for (int k = 0; k < entries; ++k)
      xml += QByteArray("\t\t<Element Name=\"") + kSymbols[k % 10] + "\" Value=\"" +
             QByteArray::number((i * 7 + k) % 60) + ",5\"/>\r\n";
    xml += "\t</Component>\r\n";
  }
  return xml + "</Components>\r\n";
}

// `count` records named `record` with one entry of each of `groups` group heads.
QByteArray Records(const char* root, const char* record, int count, int groups) {
  QByteArray entries;
  for (int g = 0; g < groups; ++g) entries += "<Element Name=\"G" + QByteArray::number(g) + "\" Value=\"1\"/>";
  return QByteArray("<") + root + ">" +
         Repeat(QByteArray("<") + record + " Name=\"r\">" + entries + "</" + record + ">", count) + "</" + root + ">";
}

QByteArray BrandFilter(int kept, int pruned) {
  TBrands brands{{QStringLiteral("* Избранные *"), true}, {QStringLiteral("* Без бренда *"), true}};
  for (int i = 0; i < std::max(kept, pruned); ++i) {
    if (i < kept) brands.push_back({QStringLiteral("Бренд %1").arg(i), i % 2 == 0});
    if (i < pruned) brands.push_back({QStringLiteral("Нет %1").arg(i), false});
  }
  return SaveBrandsToBytes(brands);
}

struct Archives {
  QTemporaryDir dir;
  std::map<std::string, QString> files;

  // An archive of the empty-database template with some members replaced.
  void Make(const std::string& name, const TArchiveMembers& members) {
    const QString path = dir.filePath(QString::fromStdString(name) + QStringLiteral(".zip"));
    CreateEmptyDatabaseArchive(path);
    WriteArchiveMembers(path, members);
    files[name] = path;
  }

  Archives() {
    Make("at_limits", {{"components.xml", Components(100000, 8, 50)}});
    Make("worst_in_limits", {{"elements.xml", GroupHeadsXml(994)},
                             {"components.xml", Components(99000, 10, 50)},
                             {"waters.xml", Records("Waters", "Water", 500, 0)},
                             {"systems.xml", Records("Systems", "System", 500, 0)}});
    Make("brand_prune", {{"components.xml", Components(50000, 1, 50000)}, {"BrandFilter.dat", BrandFilter(50000, 50000)}});
    Make("empty_records", {{"components.xml", "<Components>" + Repeat("<Component/>", 5000000) + "</Components>"}});
    QByteArray symbols = "<Components><Component Name=\"c\">";
    for (int i = 0; i < 60000; ++i) symbols += "<Element Name=\"X" + QByteArray::number(i) + "\" Value=\"1\"/>";
    Make("new_symbols", {{"components.xml", symbols + "</Component></Components>"}});
    Make("group_columns", {{"elements.xml", GroupHeadsXml(3000)}, {"waters.xml", Records("Waters", "Water", 30000, 0)}});
    Make("group_cells", {{"elements.xml", GroupHeadsXml(1000)}, {"waters.xml", Records("Waters", "Water", 600, 0)}});
    Make("brand_pairs", {{"components.xml", Components(1000, 1, 1000)}, {"BrandFilter.dat", BrandFilter(200000, 200000)}});
  }
};

Archives& Data() {
  static Archives a;
  return a;
}

// Loads `file` into a new document in a child process. The child's exit
// code tells whether the archive opened (0) or was refused (1).
void BM_Load(benchmark::State& state, const std::string& name) {
  const QString file = Data().files.at(name);
  double cpu = 0, peakMiB = 0;
  int opened = -1;
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      int code = 0;
      try {
        TDocument d;
        d.LoadDatabaseArchive(file);
      } catch (...) {
        code = 1;
      }
      _exit(code);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    peakMiB = double(usage.ru_maxrss) / 1024;
    opened = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
  }
  state.counters["cpu_s"] = cpu;
  state.counters["peak_MiB"] = peakMiB;
  state.counters["opened"] = opened;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  for (const char* name : {"at_limits", "worst_in_limits", "brand_prune", "empty_records", "new_symbols",
                           "group_columns", "group_cells", "brand_pairs"}) {
    benchmark::RegisterBenchmark((std::string("BM_Load/") + name).c_str(), BM_Load, std::string(name))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
