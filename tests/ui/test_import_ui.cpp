// The two import commands of the "Файл" menu in the main window, and the
// merge-mode question as the user sees it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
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
#include "grid/table_columns.h"
#include "support/mouse_click.h"
#include "support/realistic_database.h"
#include "support/local_http_server.h"
#include "support/net_config_guard.h"
#include "support/modal_boxes.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "ui/grid_view.h"
#include "ui/unt_main_form.h"
#include "ui/unt_prompter_ui.h"

namespace {

// Reads the page that the local server will hand out as the calculator page. If the file cannot be
// opened, it returns an empty array, so the server then sends an empty body instead of the test
// failing here.
QByteArray FixturePage() {
  QFile f(Q(NV_TEST_DATA "/web_nutrients_page.html"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window over an empty document, with a scripted prompter.
struct Window {
  // The settings file lives in the temporary directory, so the window reads and writes no settings
  // elsewhere. The prompter is set before any command runs, so every question and message goes to
  // the script.
  Window() {
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    w.SetPrompter(&prompter);
  }
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  // Declared last, so it is constructed after the document and prompter it is built over and
  // destroyed before them.
  TNutrivex w{doc};
};

TEST(ImportCommands, WebImportFromTheMenuUpToTheCounts) {
  // Declared before the server and the window, so it outlives both; the test changes
  // NetConfig().CalculatorHost below.
  TNetConfigGuard restore;
  TLocalHttpServer server;
  // The answer comes a little late, so that the window can be seen waiting.
  server.OnRequest([](const QByteArray&) { QThread::msleep(300); });
  server.Serve("/calc", TLocalHttpServer::Page(FixturePage()));
  // Set before the window is built, because the action's caption and tooltip checked below end
  // with this host.
  NetConfig().CalculatorHost = server.Host();  // the menu's caption names it
  Window x;
  TNutrivex& w = x.w;
  TScriptedPrompter& prompter = x.prompter;

  QAction* action = w.findChild<QAction*>(Q("dxBarButton10"));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->text(), Q("Импортировать &базу данных ") + server.Host());
  EXPECT_EQ(action->toolTip(), Q("Импортировать базу данных ") + server.Host());
  EXPECT_FALSE(action->icon().isNull());
  ASSERT_TRUE(action->isEnabled());

  QString seen;
  bool actionEnabledWhileWaiting = true;
  // Fires 50 ms into the event loop that runs inside trigger() while the 300 ms reply is pending,
  // so it sees the window mid-download. The checks after trigger() rely on trigger() returning
  // only once the import has ended.
  QTimer::singleShot(50, &w, [&] {
    actionEnabledWhileWaiting = action->isEnabled();
    for (QProgressDialog* p : w.findChildren<QProgressDialog*>(Q("JvProgressDialog1")))
      if (p->isVisible()) seen = p->windowTitle() + Q(" | ") + p->labelText();
  });
  // One answer is queued because the import asks the merge-mode question once before downloading.
  prompter.mergeModeAnswers = {mmOverwrite};
  action->trigger();

  EXPECT_EQ(seen, Q("Импорт базы данных удобрений с %1 | Соединение ...").arg(server.Host()));
  EXPECT_FALSE(actionEnabledWhileWaiting);
  EXPECT_TRUE(action->isEnabled());
  EXPECT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(Q("\n")).toStdString();
  // Both counts are in one message, with its lines separated by "\r\n". The 22 added rows are the
  // components of the fixture page.
  EXPECT_EQ(prompter.informations, QStringList{Q("Добавлено компонентов - 22\r\nОбновлено компонентов - 0")});
  EXPECT_EQ(x.doc.nxtgrdComponents.RowCount(), 22);
  // Once the import has ended, no progress dialog of the window may remain visible, whatever its
  // name.
  for (QProgressDialog* p : w.findChildren<QProgressDialog*>()) EXPECT_FALSE(p->isVisible());
}

// A user who takes a moment over each message: while a question or a
// message is up, the window's events run, and any progress dialog then shown
// is written down.
class TSlowPrompter : public TScriptedPrompter {
 public:
  // The window is searched for progress dialogs at each question or message, so it must outlive
  // the prompter's use.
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
  // qWait(200) runs the event loop for 200 ms, so a progress dialog that queued events or timers
  // would show gets the chance to appear before the search. Each visible dialog is then recorded
  // under the name of the moment.
  void Think(const QString& when) {
    QTest::qWait(200);
    for (QProgressDialog* p : m_window.findChildren<QProgressDialog*>())
      if (p->isVisible()) progressSeen << when + Q(": ") + p->windowTitle();
  }
  QWidget& m_window;
};

// One window and one prompter serve all three cases. progressSeen is cleared per case, but errors
// and informations pile up, so the totals checked at the end cover all three runs together.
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
    // Reset first in every case, so that the failing case's port does not leak into a later case.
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
  // The server never completes its answer, so only the click on "Отмена" can end the download.
  server.Serve("/calc", TLocalHttpServer::Stalled());
  NetConfig().CalculatorHost = server.Host();
  Window x;
  bool clicked = false;
  // The progress dialog, once its "Отмена" can be pressed. It stays up
  // until the download has ended, after the click: the watch then hides it,
  // which cancels nothing.
  TModalBoxes boxes([&clicked](QWidget* box) {
    // Waits up to 5 s for the button to become enabled. If the button is missing or stays
    // disabled, nothing is clicked, clicked stays false and the check below fails.
    auto* cancel = box->findChild<QPushButton*>(Q("btnCancel"));
    if (!cancel || !QTest::qWaitFor([cancel] { return cancel->isEnabled(); }, 5000)) return;
    QTest::mouseClick(cancel, Qt::LeftButton);
    clicked = true;
  });
  x.prompter.mergeModeAnswers = {mmOverwrite};
  x.w.dxBarButton10->trigger();
  // Exactly one modal box is expected, because the merge-mode answer comes from the script and not
  // from a box.
  ASSERT_EQ(boxes.Seen().size(), 1);
  EXPECT_EQ(boxes.Only().ObjectName, Q("JvProgressDialog1"));
  EXPECT_TRUE(clicked);
  // The user stopped it: no error, no count of nothing.
  EXPECT_TRUE(x.prompter.errors.isEmpty()) << x.prompter.errors.join(Q("\n")).toStdString();
  EXPECT_TRUE(x.prompter.informations.isEmpty()) << x.prompter.informations.join(Q("\n")).toStdString();
  // The action is enabled again after a cancelled download, just as after a finished one.
  EXPECT_TRUE(x.w.dxBarButton10->isEnabled());
}

TEST(ImportCommands, FileImportFromTheMenu) {
  Window x;
  TNutrivex& w = x.w;
  TDocument& doc = x.doc;
  TScriptedPrompter& prompter = x.prompter;
  // One component with one element, written as UTF-8 so that the Cyrillic name reads back
  // unchanged.
  const QString file = x.dir.filePath(Q("components.xml"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Q("<Components><Component Name=\"Хелат\" Breeder=\"Valagro\"><Element Name=\"Fe\" Value=\"13\"/>"
              "</Component></Components>")
                .toUtf8());
  }
  QString askedIn;
  // Stands in for the file dialog: it records the folder offered and returns the prepared file.
  w.AskImportFileName = [&](const QString& folder) {
    askedIn = folder;
    return file;
  };
  QAction* action = w.findChild<QAction*>(Q("dxBarButton1"));
  ASSERT_TRUE(action && action->isEnabled());
  EXPECT_EQ(action->toolTip(), Q("Импортировать из файла "));
  prompter.mergeModeAnswers = {mmNewOnly};
  action->trigger();

  // The dialog is offered the application's directory.
  EXPECT_EQ(askedIn, QCoreApplication::applicationDirPath());
  EXPECT_TRUE(prompter.errors.isEmpty() && prompter.informations.isEmpty());  // a good import is silent
  ASSERT_EQ(doc.nxtgrdComponents.RowCount(), 1);
  EXPECT_EQ(doc.nxtgrdComponents.CellText(ComponentsCol::Name, 0), Q("Хелат"));
  EXPECT_TRUE(doc.JvCheckedComboBoxBreeders.Captions().contains(Q("Valagro")));

  // A cancelled file dialog asks nothing.
  w.AskImportFileName = [](const QString&) { return QString(); };
  // An empty name from the dialog must stop the command before the question. The count therefore
  // stays at the one question asked by the first run.
  action->trigger();
  EXPECT_EQ(prompter.mergeModeQuestions.size(), 1);
}

// Every cell of a table as text, row by row.
QStringList TableText(const TGridModel& g) {
  // Cells are joined with '|' in column order, one string per row. An empty grid gives an empty
  // list.
  QStringList rows;
  for (int r = 0; r < g.RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < g.ColumnCount(); ++c) cells << g.CellText(c, r);
    rows << cells.join(u'|');
  }
  return rows;
}

TEST(ImportCommands, AfterAnImportTheComparisonShowsTheImportedRecords) {
  // The realistic database, a system and a water chosen on the components
  // tab; the user ticks "Калиевая селитра", dosed, and selects it.
  QTemporaryDir dir;
  const QString database = dir.filePath(Q("database.zip"));
  // Written before the window exists, because the settings below name this file as the database to
  // open.
  nvdata::WriteRealisticDatabase(database);
  TDocument doc;
  doc.SettingsFileName = dir.filePath(Q("settings.ini"));
  {
    QFile settings(doc.SettingsFileName);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // mru0 points the window at the database. compssystem and compswater pick the system and water
    // that the components tab uses.
    settings.write("[database]\nmru0=" + database.toUtf8() + "\n[application]\ncompssystem=0\ncompswater=1\n");
  }
  TScriptedPrompter prompter;
  TNutrivex w(doc);
  w.SetPrompter(&prompter);
  w.show();
  w.PageControl->setCurrentIndex(1);
  // Lets the shown window and the selected tab finish their pending work before the grid is read.
  QApplication::processEvents();
  TGridModel& g = doc.nxtgrdComponents;
  int row = -1;
  for (int r = 0; r < g.RowCount(); ++r)
    if (g.CellText(ComponentsCol::Name, r) == Q("Калиевая селитра")) row = r;
  ASSERT_GE(row, 0);
  const QString brand = g.CellText(ComponentsCol::Brand, row);
  g.SetCellFloat(ComponentsCol::Dose, row, 0.5);
  // The click lands at the centre of the Use cell, so it both ticks the component and selects its
  // row, as the two checks below require.
  SendClick(w.nxtgrdComponents->viewport(),
            w.nxtgrdComponents->visualRect(w.nxtgrdComponents->indexFor(ComponentsCol::Use, row)).center());
  ASSERT_TRUE(g.CellBool(ComponentsCol::Use, row));
  ASSERT_EQ(g.SelectedRow(), row);
  // A non-zero share confirms that the dosed component counts before any import.
  ASSERT_NE(w.cxLabelStuffPrc2->text(), Q("0%"));

  // The file import reads "import.xml"; the web import, a page of one
  // fertiliser from a local server.
  const QString file = dir.filePath(Q("import.xml"));
  w.AskImportFileName = [&](const QString&) { return file; };
  TNetConfigGuard restore;
  TLocalHttpServer server;
  NetConfig().CalculatorHost = server.Host();
  struct Step {
    const char* what;
    QByteArray xml;   // for the file import
    QByteArray page;  // else the web import
  };
  // Three imports in turn touch the same ticked component: its elements from a file, the factor of
  // one element from a file, then its elements from the calculator page. The brand read from the
  // grid makes the imported record match the existing one.
  const Step steps[] = {
      {"its composition changed",
       "<Components><Component Name=\"Калиевая селитра\" Breeder=\"" + brand.toUtf8() +
           "\"><Element Name=\"NO3\" Value=\"3\"/><Element Name=\"K2O\" Value=\"9\"/></Component></Components>",
       {}},
      {"the factor of one of its elements changed",
       "<Elements><Element Name=\"K2O\" Desc=\"Оксид калия\" Factor=\"0,5\" Group=\"K\"/></Elements>", {}},
      {"its composition changed by the calculator page", {},
       "<script>window.nutrients = {\"1\":{\"id\":1,\"title\":\"Калиевая селитра\",\"vendor\":\"" +
           brand.toUtf8() +
           "\",\"elements\":[{\"element_id\":19,\"quantity\":\"12.5\"},{\"element_id\":14,\"quantity\":\"40\"}],"
           "\"actual_elements\":[]}};     window.nutrientsOrder = [1];</script>"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // A step with no page is a file import. The file is rewritten for each step, since the file
    // dialog always returns the same name.
    if (step.page.isEmpty()) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(step.xml);
    } else {
      server.Serve("/calc", TLocalHttpServer::Page(step.page));
    }
    const QString labelBefore = w.cxLabelStuffPrc2->text();
    prompter.mergeModeAnswers = {mmOverwrite};
    (step.page.isEmpty() ? w.dxBarButton1 : w.dxBarButton10)->trigger();
    ASSERT_TRUE(prompter.errors.isEmpty()) << prompter.errors.join(u'\n').toStdString();
    if (!step.page.isEmpty()) {
      // value() returns an empty string on an empty list, so a missing message makes the
      // comparison fail instead of reading past the list.
      EXPECT_EQ(prompter.informations.value(prompter.informations.size() - 1),
                Q("Добавлено компонентов - 0\r\nОбновлено компонентов - 1"));
    }
    const QString label = w.cxLabelStuffPrc2->text();
    const QStringList tree = TableText(doc.nxtgrdCompareElements1), elements = TableText(doc.nxtgrdComponentElements);
    // What a recompute over the imported records shows.
    doc.RefreshComponentsCompare(true, true);
    doc.ShowComponentElements(g, doc.nxtgrdComponentElements, 0, row, w.cbGroupedView1->isChecked());
    // Each step must move the shown share, so every import reaches the ticked record.
    EXPECT_NE(label, labelBefore);
    EXPECT_EQ(label, w.cxLabelStuffPrc2->text());
    EXPECT_EQ(tree, TableText(doc.nxtgrdCompareElements1));
    EXPECT_EQ(elements, TableText(doc.nxtgrdComponentElements));
  }
}

TEST(ImportCommands, MergeModeQuestionHasItsFourButtons) {
  TMessagePrompter prompter;
  struct Step {
    const char* press;  // a button's caption, or "Escape"
    int mode;
  };
  // The captions "1", "2" and "3" answer 1, 2 and 3. Escape answers 0.
  for (const Step& step : {Step{"1", 1}, Step{"2", 2}, Step{"3", 3}, Step{"Escape", 0}}) {
    SCOPED_TRACE(step.press);
    QStringList captions;
    TModalBoxes boxes([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box) return;
      // As the user sees them, left to right.
      QList<QAbstractButton*> buttons = box->buttons();
      // Sorted by x, the order is the one the user reads, whatever order buttons() returns.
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
    ASSERT_EQ(boxes.Seen().size(), 1);
    // The box is expected to show the question with "\r\n" turned into "\n".
    EXPECT_EQ(boxes.Only().Text, QString(kMergeModeQuestion).replace(Q("\r\n"), Q("\n")));
    // The handler answered the box, so the watch never had to close it itself.
    EXPECT_FALSE(boxes.Only().ClosedByWatch) << "the answer was there to give";
    EXPECT_EQ(captions, (QStringList{Q("1"), Q("2"), Q("3"), Q("Cancel")}));
  }
}

}  // namespace
