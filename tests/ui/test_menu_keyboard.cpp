// The main window's menu bar from the keyboard: Alt with an underlined
// letter opens a menu, a letter chooses an item, F10 opens the first menu,
// Alt alone makes the bar current, and the arrows, Enter and Escape do the
// rest, as on any desktop.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <set>
#include <vector>

#include "support/keyboard.h"
#include "support/net_config_guard.h"
#include "support/program_look.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "ui/unt_main_form.h"

namespace {

// The main window over an empty document, in the program's own look.
struct Window {
  Window() {
    doc.SettingsFileName = dir.filePath(Q("settings.ini"));
    w.SetPrompter(&prompter);
  }
  TProgramLook look;
  QTemporaryDir dir;
  TDocument doc;
  TScriptedPrompter prompter;
  TNutrivex w{doc};
};

// The underlined letter of a caption, upper case; 0 for none.
QChar Mnemonic(const QString& caption) {
  const QKeySequence k = QKeySequence::mnemonic(caption);
  return k.isEmpty() ? QChar() : QChar(char16_t(k[0].key()));
}

// The keys of one case: "alt" is Alt alone, "alt+Ф" Alt with a letter,
// "F10", "Right", "Left", "Down", "Return" and "Escape" those keys, and any
// other text its letters typed.
void Press(const std::vector<const char*>& keys) {
  for (const char* k : keys) {
    const QString key = Q(k);
    if (key == Q("alt")) {
      PressAltAlone();
    } else if (key.startsWith(Q("alt+"))) {
      PressAlt(key.back());
    } else if (key == Q("F10")) {
      PressKey(Qt::Key_F10);
    } else if (key == Q("Right")) {
      PressKey(Qt::Key_Right);
    } else if (key == Q("Left")) {
      PressKey(Qt::Key_Left);
    } else if (key == Q("Down")) {
      PressKey(Qt::Key_Down);
    } else if (key == Q("Return")) {
      PressKey(Qt::Key_Return, Qt::NoModifier, Q("\r"));
    } else if (key == Q("Escape")) {
      PressKey(Qt::Key_Escape);
    } else {
      TypeKeys(key);
    }
  }
}

struct TMenuCase {
  const char* what;
  std::vector<const char*> keys;
  const char* action;  // the command's action the keys reach
};

TEST(MenuKeyboard, EveryMenuCommandIsReachedFromTheKeyboard) {
  const TMenuCase cases[] = {
      {"new database", {"alt+Ф", "Н"}, "dxBarButton8"},
      {"open a database file", {"alt+Ф", "О", "В"}, "dxBarButton9"},
      {"database folder", {"alt+Ф", "К"}, "dxBarButton4"},
      {"import from a file", {"alt+Ф", "И"}, "dxBarButton1"},
      {"web import", {"alt+Ф", "Б"}, "dxBarButton10"},
      {"settings", {"alt+И", "Н"}, "dxBarButton2"},
      {"window picture", {"alt+И", "С", "С"}, "dxBarButton5"},
      {"overdose limits", {"alt+И", "Д"}, "dxBarButton6"},
      {"about box", {"alt+Н", "О"}, "dxBarButton3"},
      {"F10 opens the first menu", {"F10", "Down", "Return"}, "dxBarButton8"},
      {"F10, then the next menu", {"F10", "Right", "Д"}, "dxBarButton6"},
      {"F10, then the last menu", {"F10", "Left", "Down", "Return"}, "dxBarButton3"},
      {"Alt alone, then a menu's letter", {"alt", "И", "Н"}, "dxBarButton2"},
      {"Alt alone, then the arrows", {"alt", "Right", "Right", "Down", "Down", "Return"}, "dxBarButton3"},
  };
  Window x;
  ShowActive(&x.w);
  // Every command records its choice instead of running: the commands
  // themselves are tried elsewhere.
  QStringList chosen;
  for (QAction* a : x.w.menuBar()->findChildren<QAction*>()) {
    QObject::disconnect(a, &QAction::triggered, &x.w, nullptr);
    QObject::connect(a, &QAction::triggered, a, [&chosen, a] { chosen << a->objectName(); });
  }
  for (const TMenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    chosen.clear();
    x.w.PageControl->currentWidget()->setFocus();
    Press(c.keys);
    EXPECT_EQ(chosen, QStringList{Q(c.action)});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menus close after the choice";
    EXPECT_EQ(x.w.menuBar()->activeAction(), nullptr);
    QApplication::processEvents();
  }

  // Escape closes the menus and gives the keyboard back to the window.
  chosen.clear();
  Press({"alt+Ф"});
  EXPECT_EQ(QApplication::activePopupWidget(), x.w.menuBar()->actions().value(0)->menu());
  Press({"Escape", "Escape"});
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(x.w.menuBar()->activeAction(), nullptr);
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_TRUE(x.w.isAncestorOf(QApplication::focusWidget()));
}

// Each menu underlines one letter in each of its entries, no letter twice;
// the captions read as before, and a recent file's path or the web
// import's host shows an "&" as it is.
TEST(MenuKeyboard, EachEntryHasItsOwnLetter) {
  TNetConfigGuard restore;
  NetConfig().CalculatorHost = Q("calc&co.example.org");
  Window x;
  x.doc.AddRecentFile(Q("/d/Tom&Jerry.zip"));
  x.w.UpdateRecentFilesMenu();

  QStringList captions;  // the captions as shown, menu by menu
  std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& actions,
                                                                          const QString& menu) {
    std::set<QChar> letters;
    bool recentFiles = false;
    for (QAction* a : actions) {
      if (a->isSeparator()) {
        recentFiles = menu == Q("Открыть базу данных");  // the paths after the separator
        continue;
      }
      // "&x" underlines x, "&&" shows one "&".
      const QString shown = QString(a->text()).replace(QRegularExpression(Q("&(.)")), Q("\\1"));
      captions << menu + Q(" > ") + shown;
      const QChar letter = Mnemonic(a->text());
      if (recentFiles) {
        EXPECT_TRUE(letter.isNull()) << shown.toStdString();
      } else {
        EXPECT_FALSE(letter.isNull()) << "no underlined letter: " << shown.toStdString();
        EXPECT_TRUE(letters.insert(letter).second) << "a letter twice in " << menu.toStdString();
      }
      if (a->menu()) walk(a->menu()->actions(), shown);
    }
  };
  walk(x.w.menuBar()->actions(), Q("menu bar"));
  EXPECT_EQ(captions, (QStringList{
                          Q("menu bar > Файл"),
                          Q("Файл > Новая база данных ..."),
                          Q("Файл > Открыть базу данных"),
                          Q("Открыть базу данных > Выбрать файл ..."),
                          Q("Открыть базу данных > /d/Tom&Jerry.zip"),
                          Q("Файл > Открыть каталог c базой данных"),
                          Q("Файл > Импортировать из файла ..."),
                          Q("Файл > Импортировать базу данных calc&co.example.org"),
                          Q("menu bar > Инструменты"),
                          Q("Инструменты > Настройки"),
                          Q("Инструменты > Снимок окна программы"),
                          Q("Снимок окна программы > Сохранить как ..."),
                          Q("Снимок окна программы > Скопировать картинку в буфер"),
                          Q("Инструменты > Допустимые передозировки"),
                          Q("menu bar > Информация"),
                          Q("Информация > О программе"),
                      }));
  EXPECT_EQ(x.w.dxBarButton10->toolTip(), Q("Импортировать базу данных calc&co.example.org"));
}

}  // namespace
