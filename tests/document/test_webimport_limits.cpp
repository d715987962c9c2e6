// What the web import may add to the open database: only what it adds
// counts against the limits of a database file, and no text of the page is
// longer than an imported text may be.
#include <gtest/gtest.h>

#include "document/import_fixture.h"
#include "net/unt_net_config.h"
#include "storage/unt_limits.h"
#include "support/local_http_server.h"
#include "support/net_config_guard.h"

namespace {

class TSilentProgress : public IWebImportProgress {
 public:
  void Show(const QString&, const QString&) override {}
  void SetCancel(std::function<void()>) override {}
  void SetText(const QString&) override {}
  void SetPosition(int) override {}
  void Hide() override {}
};

// A page of fertilisers of brand "B", one element (Ca) each.
QByteArray Page(const QList<QByteArray>& titles) {
  QByteArray list;
  for (int i = 0; i < titles.size(); ++i) {
    const QByteArray id = QByteArray::number(i + 1);
    list += "\"" + id + "\":{\"id\":" + id + ",\"title\":\"" + titles[i] +
            "\",\"vendor\":\"B\",\"elements\":[{\"element_id\":4,\"quantity\":\"1.5\"},],\"actual_elements\":[1]},\n";
  }
  return "<script>\nwindow.nutrients = {\n" + list + "};\nwindow.nutrientsOrder = [];\n</script>\n";
}

struct WebLimitsFixture : TImportFixture {
  TNetConfigGuard restore;
  TLocalHttpServer server;
  TSilentProgress progress;

  explicit WebLimitsFixture(const QByteArray& page) {
    NetConfig().CalculatorHost = server.Host();
    server.Serve("/calc", TLocalHttpServer::Page(page));
  }
  void Run(int mode) {
    prompter.mergeModeAnswers = {mode};
    d.WebImportCommand(prompter, progress);
  }
  QString Refused(const QString& why) const {
    return Q("Не удалось импортировать список удобрений с %1:\n%2\n\nНичего не импортировано.").arg(server.Host(), why);
  }
};

TEST(WebImportLimits, SamePageAgainAddsNothingAndIsNotRefused) {
  for (const int mode : {mmNewOnly, mmOverwrite}) {
    SCOPED_TRACE(mode);
    WebLimitsFixture f(Page({"F0", "F1"}));
    // Room for the two fertilisers and not one more.
    for (qint64 i = 9; i < kMaxReadRecords - 2; ++i) AddRecordRow(f.d.nxtgrdComponents, MakeRecord(Q("c")));
    f.Run(mmOverwrite);
    f.Run(mode);
    EXPECT_TRUE(f.prompter.errors.isEmpty()) << f.prompter.errors.join(Q("\n")).toStdString();
    EXPECT_EQ(f.prompter.informations.last(), mode == mmNewOnly
                                                  ? Q("Добавлено компонентов - 0\r\nОбновлено компонентов - 0")
                                                  : Q("Добавлено компонентов - 0\r\nОбновлено компонентов - 2"));
    // A page with one fertiliser more is refused.
    f.server.Serve("/calc", TLocalHttpServer::Page(Page({"F0", "F1", "F2"})));
    f.Run(mode);
    EXPECT_EQ(f.prompter.errors,
              QStringList{f.Refused(Q("Список удобрений не помещается в открытую базу данных. Таблица \"Системы "
                                      "питания\" (systems.xml): ") +
                                    LimitText(Q("записей в файле"), kMaxReadRecords))});
  }
}

TEST(WebImportLimits, TitleLongerThanAnImportedTextRefusesThePage) {
  for (const qsizetype length : {kMaxImportedTextLength, kMaxImportedTextLength + 1}) {
    SCOPED_TRACE(length);
    // "&" as the page writes it; five bytes each in components.xml.
    WebLimitsFixture f(Page({"F0", QByteArray(length, '&')}));
    const std::string before = f.Dump();
    f.Run(mmOverwrite);
    if (length == kMaxImportedTextLength) {
      EXPECT_TRUE(f.prompter.errors.isEmpty()) << f.prompter.errors.join(Q("\n")).toStdString();
      continue;
    }
    EXPECT_EQ(f.prompter.errors, QStringList{f.Refused(Q("удобрение 2 (\"%1…\"): значение \"title\" длиннее 1 000 знаков.")
                                                           .arg(QString(40, QChar(u'&'))))});
    EXPECT_TRUE(f.prompter.informations.isEmpty());
    EXPECT_EQ(f.Dump(), before);
  }
}

}  // namespace
