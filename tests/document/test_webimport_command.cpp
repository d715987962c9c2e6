// The web import as a command of the document, against a server and
// proxies the test runs on 127.0.0.1: the page merged with its counts, the
// progress it shows, the failures that merge nothing, the proxy of the
// settings items, and one download at a time.
#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>

#include "document/import_fixture.h"
#include "net/unt_webimport.h"
#include "storage/unt_limits.h"
#include "support/local_http_server.h"
#include "support/local_proxies.h"
#include "support/net_config_guard.h"

namespace {

using Reply = TLocalHttpServer::TReply;

QByteArray FixturePage() {
  QFile f(Q(NV_TEST_DATA "/web_nutrients_page.html"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The progress dialog, recorded.
class TRecordingProgress : public IWebImportProgress {
 public:
  QStringList steps;  // show, texts, cancel on and off, hide
  QList<int> positions;
  bool shown = false;
  std::function<void()> cancel;
  std::function<void()> onShow;

  void Show(const QString& caption, const QString& text) override {
    shown = true;
    steps << Q("show ") + caption + Q(" | ") + text;
    if (onShow) onShow();
  }
  void SetCancel(std::function<void()> c) override {
    if (bool(c) != bool(cancel)) steps << (c ? Q("cancel on") : Q("cancel off"));
    cancel = std::move(c);
  }
  void SetText(const QString& text) override { steps << Q("text ") + text; }
  void SetPosition(int position) override { positions << position; }
  void Hide() override {
    if (shown) steps << Q("hide");
    shown = false;
  }
};

// The import fixture with the calculator's host pointed at a local server.
struct WebFixture : TImportFixture {
  TNetConfigGuard restore;
  TLocalHttpServer server;
  TRecordingProgress progress;

  WebFixture() {
    NetConfig().CalculatorHost = server.Host();
    server.Serve("/calc", TLocalHttpServer::Page(FixturePage()));
  }
  void Run(int mode) {
    prompter.mergeModeAnswers = {mode};
    d.WebImportCommand(prompter, progress);
  }
  int Row(const char* name, const char* brand) const {
    return FindComponentRow(d.nxtgrdComponents, *MakeRecord(Q(name), Q(brand)));
  }
  TZVSoilComponentPtr Record(int row) const {
    return d.nxtgrdComponents.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
  }
};

TEST(WebImportCommand, TextsTheWriterDropsAreCleanedWhenReadSoASavedDatabaseTakesNoDuplicates) {
  // A control character, a non-character and lone surrogates in the titles
  // and a vendor: kept as the database writer will save them.
  const QString cut = Q(R"("id":1,"title":"F\u0001G","vendor":"V\uFFFF","elements":[{"element_id":1,"quantity":"2"}],)"
                        R"("actual_elements":[],"id":2,"title":"E\uD800","actual_elements":[],)"
                        R"("id":3,"title":"\uDC00H","actual_elements":[])");
  TImportFixture a;
  TWebImportCounts counts;
  a.d.ParseNutrientsText(cut, mmNewOnly, counts, nullptr);
  EXPECT_EQ(counts.Added, 3);
  const TGridModel& g = a.d.nxtgrdComponents;
  ASSERT_EQ(g.RowCount(), 6);
  QStringList names;
  for (int row = 3; row < g.RowCount(); ++row)
    names << g.CellText(ComponentsCol::Brand, row) + u'/' + g.CellText(ComponentsCol::Name, row);
  EXPECT_EQ(names, (QStringList{Q("V/FG"), Q("/E"), Q("/H")}));

  const QString file = a.dir.filePath(Q("database.zip"));
  a.d.SaveDatabaseArchive(file);
  TImportFixture b;
  b.d.LoadDatabaseArchive(file);
  ASSERT_EQ(b.d.nxtgrdComponents.RowCount(), 6);
  b.d.ParseNutrientsText(cut, mmNewOnly, counts, nullptr);
  EXPECT_EQ(counts.Added, 0);
  EXPECT_EQ(b.d.nxtgrdComponents.RowCount(), 6);
}

TEST(WebImportCommand, PageMergedIntoTheComponentsWithItsCounts) {
  WebFixture f;
  // "Bloom" of "B.A.C." is in the table with other Latin capitals; "Fe" of
  // "Biocam" too, as a favourite.
  f.AddComponent(MakeRecord(Q("BLOOM"), Q("b.a.c."), {MakeEntry(Q("K"), Q("K"), Q("1"))}), kNormalImage);
  f.AddComponent(MakeRecord(Q("Fe"), Q("BIOCAM"), {MakeEntry(Q("K"), Q("K"), Q("1"))}), kFavouriteImage);
  f.vega->SComponents.push_back(MakeRecord(Q("Цветочное"), Q("Фаско"), {}, Q("2")));
  const int before = f.d.nxtgrdComponents.RowCount();
  f.Run(mmOverwriteExceptFavourites);

  EXPECT_TRUE(f.prompter.errors.isEmpty()) << f.prompter.errors.join(Q("\n")).toStdString();
  // 22 fertilisers are accepted: one replaces its row, the favourite is kept.
  EXPECT_EQ(f.prompter.informations, QStringList{Q("Добавлено компонентов - 20\r\nОбновлено компонентов - 1")});
  EXPECT_EQ(f.d.nxtgrdComponents.RowCount(), before + 20);

  const int bloom = f.Row("Bloom", "B.A.C.");
  EXPECT_EQ(bloom, before - 2);
  EXPECT_EQ(f.d.nxtgrdComponents.CellText(ComponentsCol::Brand, bloom), Q("B.A.C."));
  EXPECT_EQ(f.d.nxtgrdComponents.CellText(ComponentsCol::Name, bloom), Q("Bloom"));
  EXPECT_EQ(EntriesText(f.Record(f.Row("Fe", "Biocam"))->SElements), Q("K=1@K@0"));
  // Symbols the element table lacked are in it now, with their groups; the
  // entries take group and factor from it.
  const QStringList symbols = f.ElementSymbols();
  for (const char* s : {"20", "47", "P2O5", "MgSO4*7H2O", "23"}) EXPECT_TRUE(symbols.contains(Q(s))) << s;
  EXPECT_EQ(EntriesText(f.Record(f.Row("Калийная селитра", ""))->SElements), Q("K=46@K@0;N=13@N@0"));
  EXPECT_EQ(EntriesText(f.Record(bloom)->SElements), Q("P2O5=30@P@0;K2O=20@K@0,83"));
  EXPECT_EQ(f.d.rebuilds, 1);
  // The brand filter lists the new brands; the solutions' copies follow the table.
  EXPECT_GE(f.BrandEntry(Q("Буйские Удобрения")), 0);
  EXPECT_EQ(EntriesText(f.vega->SComponents[1]->SElements), Q("N=12,5@N@0;P=6@P@0;K=1,2,3@K@0"));

  // The dialog: caption and texts, a cancel only while the page downloads,
  // the bar after each completed fertiliser, hidden at the end.
  ASSERT_GE(f.progress.steps.size(), 4);
  EXPECT_EQ(f.progress.steps[0], Q("show Импорт базы данных удобрений с %1 | Соединение ...").arg(f.server.Host()));
  EXPECT_EQ(f.progress.steps[1], Q("cancel on"));
  EXPECT_EQ(f.progress.steps[2], Q("cancel off"));
  EXPECT_EQ(f.progress.steps[3], Q("text Импорт ..."));
  EXPECT_EQ(f.progress.steps.last(), Q("hide"));
  EXPECT_FALSE(f.progress.shown);
  EXPECT_EQ(f.progress.positions.size(), 23);
  EXPECT_EQ(f.progress.positions.last(), 96);
  // The page was asked for once, as "/calc".
  ASSERT_EQ(f.server.Requests().size(), 1);
  EXPECT_EQ(RequestLine(f.server.Requests()[0]), QByteArray("GET /calc HTTP/1.1"));
}

TEST(WebImportCommand, ModeTwoCountsOnlyNewComponentsAndCancelAsksNothingMore) {
  WebFixture f;
  f.Run(mmOverwrite);
  const std::string once = f.Dump();
  f.prompter.informations.clear();
  f.Run(mmNewOnly);
  EXPECT_EQ(f.prompter.informations, QStringList{Q("Добавлено компонентов - 0\r\nОбновлено компонентов - 0")});
  EXPECT_EQ(f.Dump(), once);
  // Cancelling the question: no request, no message.
  f.Run(mmNone);
  EXPECT_EQ(f.server.Requests().size(), 2);
  EXPECT_EQ(f.prompter.informations.size(), 1);
}

// ---------------------------------------------------------------- limits

// A page whose list holds "F0" (Ca, Fe), "F1" (Ca) and the excluded
// "МАСТЕР Цвет - F2" (Zn): two records and three symbols the fixture's
// element table lacks, since the merge adds the symbols of an excluded
// fertiliser too.
QByteArray LimitsPage() {
  auto fertiliser = [](int id, const char* title, std::initializer_list<int> elements) {
    QByteArray out = "\"" + QByteArray::number(id) + "\":{\"id\":" + QByteArray::number(id) + ",\"title\":\"" + title +
                     "\",\"vendor\":\"B\",\"elements\":[";
    for (int e : elements) out += "{\"element_id\":" + QByteArray::number(e) + ",\"quantity\":\"1.5\"},";
    return out + "],\"actual_elements\":[1]},\n";
  };
  return "<script>\nwindow.nutrients = {\n" + fertiliser(1, "F0", {4, 8}) + fertiliser(2, "F1", {4}) +
         fertiliser(3, "МАСТЕР Цвет - F2", {10}) + "};\nwindow.nutrientsOrder = [];\n</script>\n";
}

TEST(WebImportCommand, ListPastTheLimitsOfTheOpenDatabaseMergesNothing) {
  // Each case fills the open database up to `room` short of a limit; the
  // page needs `needs` of it: with one less, nothing is merged.
  struct Case {
    const char* what;
    int needs;
    std::function<void(WebFixture&, int room)> fill;
    QString limit;
  };
  const Case cases[] = {
      {"element symbols", 3,
       [](WebFixture& f, int room) {
         for (int i = f.d.nxtgrdElements.RowCount(); i < kMaxElements - room; ++i)
           AddElementRow(f.d.nxtgrdElements, Q("X%1").arg(i), Q("N"));
       },
       Q("Таблица \"Элементы\" (elements.xml): ") + LimitText(Q("символов элементов"), kMaxElements)},
      {"records", 2,
       [](WebFixture& f, int room) {
         // The components, waters, systems, and the solution with its copy.
         const qint64 held = f.d.nxtgrdComponents.RowCount() + f.d.NextGridWater.RowCount() +
                             f.d.nxtgrdSystems.RowCount() + 2;
         for (qint64 i = held; i < kMaxReadRecords - room; ++i) AddRecordRow(f.d.nxtgrdComponents, MakeRecord(Q("c")));
       },
       Q("Таблица \"Системы питания\" (systems.xml): ") + LimitText(Q("записей в файле"), kMaxReadRecords)},
  };
  for (const Case& c : cases) {
    for (const int room : {c.needs - 1, c.needs}) {
      SCOPED_TRACE(std::string(c.what) + ", room for " + std::to_string(room));
      WebFixture f;
      f.server.Serve("/calc", TLocalHttpServer::Page(LimitsPage()));
      c.fill(f, room);
      const int elements = f.d.nxtgrdElements.RowCount();
      const std::string before = f.Dump();
      f.Run(mmOverwrite);
      EXPECT_FALSE(f.progress.shown);
      if (room == c.needs) {
        EXPECT_TRUE(f.prompter.errors.isEmpty()) << f.prompter.errors.join(Q("\n")).toStdString();
        EXPECT_EQ(f.prompter.informations, QStringList{Q("Добавлено компонентов - 2\r\nОбновлено компонентов - 0")});
        EXPECT_EQ(f.d.nxtgrdElements.RowCount(), elements + 3);
        continue;
      }
      EXPECT_EQ(f.prompter.errors,
                QStringList{Q("Не удалось импортировать список удобрений с %1:\n"
                              "Список удобрений не помещается в открытую базу данных. %2\n\n"
                              "Ничего не импортировано.")
                                .arg(f.server.Host(), c.limit)});
      EXPECT_TRUE(f.prompter.informations.isEmpty());
      EXPECT_EQ(f.Dump(), before);
      EXPECT_EQ(f.d.rebuilds, 0);
    }
  }
}

// ---------------------------------------------------------------- failures

struct FailureCase {
  const char* name;
  std::function<void(WebFixture&, std::unique_ptr<TLocalTcpService>&)> setup;
  const char* error;  // the message, or its start where the text is libcurl's
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WebImportFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(WebImportFailures, ShowFailedAndMergeNothing) {
  const FailureCase& c = GetParam();
  WebFixture f;
  std::unique_ptr<TLocalTcpService> extra;
  c.setup(f, extra);
  const std::string before = f.Dump();
  f.Run(mmOverwrite);

  ASSERT_EQ(f.prompter.errors.size(), 1);
  EXPECT_TRUE(f.prompter.errors[0].startsWith(Q(c.error))) << f.prompter.errors[0].toStdString();
  EXPECT_EQ(f.prompter.informations, QStringList{Q("Добавлено компонентов - 0\r\nОбновлено компонентов - 0")});
  EXPECT_EQ(f.Dump(), before);
  EXPECT_FALSE(f.progress.shown);
  EXPECT_FALSE(f.progress.steps.contains(Q("text Импорт ...")));
  EXPECT_FALSE(f.d.WebImportClient.IsBusy());
}

INSTANTIATE_TEST_SUITE_P(
    WebImportCommand, WebImportFailures,
    ::testing::Values(
        // An error page that holds the whole list is still a failure.
        FailureCase{"NotFoundWithTheListInItsPage",
                    [](WebFixture& f, auto&) {
                      Reply r = TLocalHttpServer::Status(404, "Not Found");
                      r.Body = FixturePage();
                      f.server.Serve("/calc", r);
                    },
                    "Failed : 404 Not Found"},
        FailureCase{"Unauthorized",
                    [](WebFixture& f, auto&) { f.server.Serve("/calc", TLocalHttpServer::Status(401, "Unauthorized")); },
                    "Failed : 401 Unauthorized"},
        FailureCase{"ProxyAuthenticationRequired",
                    [](WebFixture& f, std::unique_ptr<TLocalTcpService>& extra) {
                      auto proxy = std::make_unique<TLocalHttpProxy>(f.server.Port());
                      proxy->RequireAuth(true);
                      const TSettingsItemsIndex& x = f.d.SettingsIndex;
                      f.d.SettingsItems.SetChecked(x.NxCheckBoxUseProxy, true);
                      f.d.SettingsItems.SetChoiceIndex(x.NxTextServer, 0);
                      f.d.SettingsItems.SetText(x.NxTextServer, Q("127.0.0.1"));
                      f.d.SettingsItems.SetNumber(x.NxSpinProxyPort, proxy->Port());
                      extra = std::move(proxy);
                    },
                    "Failed : 407 Proxy Authentication Required"},
        FailureCase{"ConnectionRefused",
                    [](WebFixture&, auto&) { NetConfig().CalculatorHost = Q("127.0.0.1:%1").arg(UnusedLocalPort()); },
                    "Failed : 0 Сервер отклонил соединение ("},
        FailureCase{"ProxyRefused",
                    [](WebFixture& f, auto&) {
                      const TSettingsItemsIndex& x = f.d.SettingsIndex;
                      f.d.SettingsItems.SetChecked(x.NxCheckBoxUseProxy, true);
                      f.d.SettingsItems.SetChoiceIndex(x.NxTextServer, 0);
                      f.d.SettingsItems.SetText(x.NxTextServer, Q("127.0.0.1"));
                      f.d.SettingsItems.SetNumber(x.NxSpinProxyPort, UnusedLocalPort());
                    },
                    "Failed : 0 Прокси-сервер отклонил соединение ("},
        // One byte past the 32 MiB of the page.
        FailureCase{"PageTooLarge",
                    [](WebFixture& f, auto&) {
                      f.server.Serve("/calc", TLocalHttpServer::Page(QByteArray((32 << 20) + 1, ' ')));
                    },
                    "Failed : 0 Ответ сервера больше допустимых 32 МБ"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(WebImportCommand, CancelFromTheProgressDialogEndsTheCommandWithoutAMessage) {
  // The server never answers; the user cancels while the page downloads.
  WebFixture f;
  f.server.Serve("/calc", TLocalHttpServer::Stalled());
  f.progress.onShow = [&f] {
    QTimer::singleShot(100, [&f] {
      if (f.progress.cancel) f.progress.cancel();
    });
  };
  const std::string before = f.Dump();
  f.Run(mmOverwrite);

  EXPECT_TRUE(f.prompter.errors.isEmpty()) << f.prompter.errors.join(Q("\n")).toStdString();
  EXPECT_TRUE(f.prompter.informations.isEmpty()) << f.prompter.informations.join(Q("\n")).toStdString();
  EXPECT_EQ(f.Dump(), before);
  EXPECT_EQ(f.d.rebuilds, 0);
  EXPECT_FALSE(f.progress.shown);
  EXPECT_FALSE(f.d.WebImportClient.IsBusy());
  EXPECT_EQ(f.server.Requests().size(), 1);
}

// ---------------------------------------------------------------- proxies and re-entry

TEST(WebImportCommand, ProxyOfTheSettingsItemsCarriesTheRequest) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type == 0 ? "HTTP" : "SOCKS4");
    WebFixture f;
    std::unique_ptr<TLocalHttpProxy> http;
    std::unique_ptr<TLocalSocks4Proxy> socks;
    quint16 port = 0;
    if (type == 0) {
      http = std::make_unique<TLocalHttpProxy>(f.server.Port());
      port = http->Port();
    } else {
      socks = std::make_unique<TLocalSocks4Proxy>();
      port = socks->Port();
    }
    const TSettingsItemsIndex& x = f.d.SettingsIndex;
    f.d.SettingsItems.SetChecked(x.NxCheckBoxUseProxy, true);
    f.d.SettingsItems.SetChoiceIndex(x.NxTextServer, type);
    f.d.SettingsItems.SetText(x.NxTextServer, Q("127.0.0.1"));
    f.d.SettingsItems.SetNumber(x.NxSpinProxyPort, port);
    f.Run(mmOverwrite);

    EXPECT_TRUE(f.prompter.errors.isEmpty()) << f.prompter.errors.join(Q("\n")).toStdString();
    EXPECT_EQ(f.prompter.informations, QStringList{Q("Добавлено компонентов - 22\r\nОбновлено компонентов - 0")});
    if (http) {
      ASSERT_EQ(http->Requests().size(), 1);
      EXPECT_EQ(RequestLine(http->Requests()[0]), "GET " + f.server.Url(Q("/calc")).toUtf8() + " HTTP/1.1");
    } else {
      EXPECT_EQ(socks->Destinations(), QList<QByteArray>{f.server.Host().toUtf8()});
    }
  }
}

TEST(WebImportCommand, SecondCommandWhileTheFirstWaitsDoesNothing) {
  WebFixture f;
  f.server.Serve("/calc", TLocalHttpServer::Stalled());
  TRecordingProgress second;
  f.progress.onShow = [&f, &second] {
    // From the first command's wait, once the server holds its request
    // (the client's thread may take a while to get there on a busy machine).
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&f, &second, poll] {
      if (f.server.Requests().isEmpty()) return;
      poll->stop();
      poll->deleteLater();
      f.prompter.mergeModeAnswers = {mmOverwrite};
      f.d.WebImportCommand(f.prompter, second);  // re-entered
      if (f.progress.cancel) f.progress.cancel();
    });
    poll->start(5);
  };
  f.Run(mmOverwrite);
  EXPECT_EQ(f.prompter.mergeModeQuestions.size(), 1);
  EXPECT_TRUE(second.steps.isEmpty());
  EXPECT_EQ(f.server.Requests().size(), 1);
  // The first command was cancelled: nothing to say.
  EXPECT_TRUE(f.prompter.errors.isEmpty()) << f.prompter.errors.join(Q("\n")).toStdString();
  EXPECT_TRUE(f.prompter.informations.isEmpty());
}

}  // namespace
