// The two import commands of the "Файл" menu in the main window, and the
// merge-mode question as the user sees it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "document/unt_import.h"
#include "support/local_http_server.h"
#include "support/net_config_guard.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "ui/unt_main_form.h"
#include "ui/unt_prompter_ui.h"

namespace {

QByteArray FixturePage() {
  QFile f(Q(NV_TEST_DATA "/web_nutrients_page.html"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window over an empty document, with a scripted prompter.
struct Window {
  Window() {
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    w.SetPrompter(&prompter);
  }
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
};

TEST(ImportCommands, WebImportFromTheMenuUpToTheCounts) {
  TNetConfigGuard restore;
  TLocalHttpServer server;
  // The answer comes a little late, so that the window can be seen waiting.
  server.OnRequest([](const QByteArray&) { QThread::msleep(300); });
  server.Serve("/calc", TLocalHttpServer::Page(FixturePage()));
  NetConfig().CalculatorHost = server.Host();  // the menu's caption names it
  Window x;
  TNutrivex& w = x.w;
  TScriptedPrompter& prompter = x.prompter;

  QAction* action = w.findChild<QAction*>(Q("dxBarButton10"));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->text(), Q("Импортировать базу данных ") + server.Host());
  EXPECT_EQ(action->toolTip(), action->text());
  EXPECT_FALSE(action->icon().isNull());
  ASSERT_TRUE(action->isEnabled());

  QString seen;
  bool actionEnabledWhileWaiting = true;
  QTimer::singleShot(50, &w, [&] {
    actionEnabledWhileWaiting = action->isEnabled();
    for (QProgressDialog* p : w.findChildren<QProgressDialog*>(Q("JvProgressDialog1")))
      if (p->isVisible()) seen = p->windowTitle() + Q(" | ") + p->labelText();
  });
  prompter.mergeModeAnswers = {mmOverwrite};
  action->trigger();

  EXPECT_EQ(seen, Q("Импорт базы данных удобрений с %1 | Соединение ...").arg(server.Host()));
  EXPECT_FALSE(actionEnabledWhileWaiting);
  EXPECT_TRUE(action->isEnabled());
  EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(Q("\n")).toStdString();
  EXPECT_EQ(prompter.informations, QStringList{Q("Добавлено компонентов - 22\r\nОбновлено компонентов - 0")});
  EXPECT_EQ(x.doc.nxtgrdComponents.RowCount(), 22);
  for (QProgressDialog* p : w.findChildren<QProgressDialog*>()) EXPECT_FALSE(p->isVisible());
}

// A user who takes a moment over each message: while a question or a
// message is up, the window's events run, and any progress dialog then shown
// is written down.
class TSlowPrompter : public TScriptedPrompter {
 public:
  explicit TSlowPrompter(QWidget& window) : m_window(window) {}
  QStringList progressSeen;  // "<when>: <caption>" of each visible progress dialog

  int ChooseMergeMode(const QString& text) override {
    Think(Q("question"));
    return TScriptedPrompter::ChooseMergeMode(text);
  }
  void Error(const QString& text) override {
    Think(Q("error"));
    TScriptedPrompter::Error(text);
  }
  void Information(const QString& text) override {
    Think(Q("result"));
    TScriptedPrompter::Information(text);
  }

 private:
  void Think(const QString& when) {
    QTest::qWait(200);
    for (QProgressDialog* p : m_window.findChildren<QProgressDialog*>())
      if (p->isVisible()) progressSeen << when + Q(": ") + p->windowTitle();
  }
  QWidget& m_window;
};

TEST(ImportCommands, NoProgressDialogStandsOverTheQuestionOrTheMessages) {
  TNetConfigGuard restore;
  TLocalHttpServer server;
  Window x;
  TSlowPrompter prompter(x.w);
  x.w.SetPrompter(&prompter);
  struct Case {
    const char* what;
    std::function<void()> serve;
    int mode;
  };
  const Case cases[] = {
      {"question cancelled", [] {}, mmNone},
      {"page imported", [&] { server.Serve("/calc", TLocalHttpServer::Page(FixturePage())); }, mmOverwrite},
      {"download failed",
       [&] { NetConfig().CalculatorHost = Q("127.0.0.1:%1").arg(UnusedLocalPort()); }, mmOverwrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetConfig().CalculatorHost = server.Host();
    c.serve();
    prompter.progressSeen.clear();
    prompter.mergeModeAnswers = {c.mode};
    x.w.dxBarButton10->trigger();
    EXPECT_EQ(prompter.progressSeen, QStringList());
  }
  EXPECT_EQ(prompter.errors.size(), 1);
  EXPECT_EQ(prompter.informations.size(), 2);
}

TEST(ImportCommands, CancelOfTheProgressDialogEndsTheDownload) {
  TNetConfigGuard restore;
  TLocalHttpServer server;
  server.Serve("/calc", TLocalHttpServer::Stalled());
  NetConfig().CalculatorHost = server.Host();
  Window x;
  bool clicked = false;
  QTimer::singleShot(100, &x.w, [&] {
    for (QProgressDialog* p : x.w.findChildren<QProgressDialog*>(Q("JvProgressDialog1"))) {
      auto* cancel = p->findChild<QPushButton*>(Q("btnCancel"));
      if (!p->isVisible() || !cancel || !cancel->isEnabled()) continue;
      QTest::mouseClick(cancel, Qt::LeftButton);
      clicked = true;
    }
  });
  x.prompter.mergeModeAnswers = {mmOverwrite};
  x.w.dxBarButton10->trigger();
  EXPECT_TRUE(clicked);
  // The user stopped it: no error, no count of nothing.
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();
  EXPECT_TRUE(x.prompter.informations.isEmpty()) << x.prompter.informations.join(Q("\n")).toStdString();
  EXPECT_TRUE(x.w.dxBarButton10->isEnabled());
}

TEST(ImportCommands, FileImportFromTheMenu) {
  Window x;
  TNutrivex& w = x.w;
  TDocument& doc = x.doc;
  TScriptedPrompter& prompter = x.prompter;
  const QString file = x.dir.filePath(Q("components.xml"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Q("<Components><Component Name=\"Хелат\" Breeder=\"Valagro\"><Element Name=\"Fe\" Value=\"13\"/>"
              "</Component></Components>")
                .toUtf8());
  }
  QString askedIn;
  w.AskImportFileName = [&](const QString& folder) {
    askedIn = folder;
    return file;
  };
  QAction* action = w.findChild<QAction*>(Q("dxBarButton1"));
  ASSERT_TRUE(action && action->isEnabled());
  EXPECT_EQ(action->toolTip(), Q("Импортировать из файла "));
  prompter.mergeModeAnswers = {mmNewOnly};
  action->trigger();

  EXPECT_EQ(askedIn, QCoreApplication::applicationDirPath());
  EXPECT_TRUE(prompter.errors.isEmpty() && prompter.informations.isEmpty());  // a good import is silent
  ASSERT_EQ(doc.nxtgrdComponents.RowCount(), 1);
  EXPECT_EQ(doc.nxtgrdComponents.CellText(ComponentsCol::Name, 0), Q("Хелат"));
  EXPECT_TRUE(doc.JvCheckedComboBoxBreeders.Captions().contains(Q("Valagro")));

  // A cancelled file dialog asks nothing.
  w.AskImportFileName = [](const QString&) { return QString(); };
  action->trigger();
  EXPECT_EQ(prompter.mergeModeQuestions.size(), 1);
}

TEST(ImportCommands, MergeModeQuestionHasItsFourButtons) {
  TMessagePrompter prompter;
  struct Step {
    const char* press;  // a button's caption, or "Escape"
    int mode;
  };
  for (const Step& step : {Step{"1", 1}, Step{"2", 2}, Step{"3", 3}, Step{"Escape", 0}}) {
    SCOPED_TRACE(step.press);
    QStringList captions;
    QString text;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      text = box->text();
      // As the user sees them, left to right.
      QList<QAbstractButton*> buttons = box->buttons();
      std::sort(buttons.begin(), buttons.end(),
                [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
      for (QAbstractButton* b : buttons)
        captions << (b == box->button(QMessageBox::Cancel) ? Q("Cancel") : b->text());
      if (QString(step.press) == Q("Escape")) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (b->text() == Q(step.press)) QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(prompter.ChooseMergeMode(kMergeModeQuestion), step.mode);
    EXPECT_EQ(text, QString(kMergeModeQuestion).replace(Q("\r\n"), Q("\n")));
    EXPECT_EQ(captions, (QStringList{Q("1"), Q("2"), Q("3"), Q("Cancel")}));
  }
}

}  // namespace
