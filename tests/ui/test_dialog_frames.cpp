// The dialogs' frames: every dialog builds, its controls carry the names and
// captions the commands look for, and its OK and Cancel buttons end a modal
// run with Accepted and Rejected.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "grid/table_columns.h"
#include "net/unt_net_config.h"
#include "support/program_look.h"
#include "support/search_data.h"
#include "ui/collapsible_panel.h"
#include "ui/dialog_parts.h"
#include "ui/grid_view.h"
#include "ui/inspector_view.h"
#include "ui/unt_about_dialog.h"
#include "ui/unt_calcsettings_dialog.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_element_dialog.h"
#include "ui/unt_faststuff_dialog.h"
#include "ui/unt_nutritionday_dialog.h"
#include "ui/unt_overdose_dialog.h"
#include "ui/unt_settings.h"
#include "ui/unt_stuff_dialog.h"
#include "ui/unt_system_dialog.h"

namespace {

// A named control and the text one of its properties must hold.
struct Expect {
  // Looked up with findChildren by objectName; the test requires exactly one widget in the dialog
  // to carry this name.
  const char* object;
  // Read through QObject::property, so a property the widget lacks gives an invalid QVariant, and
  // the test stops before comparing.
  const char* property;  // "text", "toolTip", ...
  // Compared after QVariant::toString, so booleans are written "true" or "false" and numbers as
  // their digits: a maxVisibleItems of 10 is written "10".
  QString value;
};

// One row of the parameterised suite: how to build a dialog and everything the three parameterised
// tests check on it.
struct DialogCase {
  const char* name;
  // Returns a new dialog with no parent; each test puts it in a unique_ptr, so every test works on
  // its own fresh instance.
  std::function<QDialog*()> make;
  QString title;
  std::vector<Expect> controls;
  // Matched against ShownTexts by whole-string equality, so a colon, a trailing space or the
  // letter case must match exactly.
  QStringList captions;  // texts of unnamed labels and panel headers
  // objectName of the button whose click must end exec() with QDialog::Accepted.
  const char* ok;
  const char* cancel;  // nullptr: the dialog has no cancel button
  // Checked only by ShowsItsCaptionsWholeInTheProgramsFont, through the window flags and equal
  // minimum and maximum sizes.
  bool fixedFrame = false;  // a small dialog: no minimise or maximise button, no resizing
};

// gtest finds this through argument-dependent lookup in the same namespace; printing only the name
// keeps failure messages from dumping the std::function and the vectors.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

template <class T>
std::function<QDialog*()> maker() {
  return [] { return new T(nullptr); };
}

// Shared cancel caption; Settings and About do not use it, so their rows spell out their own
// button texts.
const QString kCancel = QStringLiteral("Отмена");

// Evaluated once when the suite is instantiated; the test names come from the name field, so each
// name must be unique and a valid identifier.
std::vector<DialogCase> Cases() {
  return {
      {"Settings", maker<TFormSettings>(), QStringLiteral("Настройки"),
       {{"NextInspector1", "objectName", QStringLiteral("NextInspector1")},
        {"Button2", "text", QStringLiteral("Принять")},
        {"Button1", "text", QStringLiteral("Отменить")}},
       {},
       "Button2",
       "Button1"},
      {"NutritionDay", maker<TFormNutritionDay>(), QStringLiteral("Период питания"),
       {{"cbStuff", "maxVisibleItems", QStringLiteral("10")},
        {"cbWater", "objectName", QStringLiteral("cbWater")},
        {"JvSpinDays", "value", QStringLiteral("1")},
        {"DateTimePicker1", "calendarPopup", QStringLiteral("true")},
        {"Button1", "text", QStringLiteral("Создать")},
        {"Button2", "text", kCancel}},
       {QStringLiteral("Готовый раствор"), QStringLiteral("Вода"), QStringLiteral("Дни")},
       "Button1",
       "Button2",
       true},
      {"Overdose", maker<TFormOverdoseDialog>(), QStringLiteral("Допустимое превышение дозы"),
       {{"nxtnspctrOverdoseElements", "objectName", QStringLiteral("nxtnspctrOverdoseElements")},
        {"btnOk", "text", QStringLiteral("Применить")},
        {"btnOk", "default", QStringLiteral("true")},
        {"btnCancel", "text", kCancel}},
       {QStringLiteral("Допустимое превышение дозы")},
       "btnOk",
       "btnCancel",
       true},
      {"Element", maker<TfrmElementDlg>(), QStringLiteral("Элемент"),
       {{"edt1", "text", QString()},
        {"edt2", "text", QString()},
        {"edt3", "text", QString()},
        {"edt4", "text", QStringLiteral("0")},
        {"btnOk", "default", QStringLiteral("true")},
        {"btn2", "text", kCancel}},
       {QStringLiteral("Элемент:"), QStringLiteral("Название:"), QStringLiteral("Группа:"),
        QStringLiteral("Оксид фактор:")},
       "btnOk",
       "btn2",
       true},
      {"Component", maker<TfrmComponentDlg>(), QStringLiteral("Компонент"),
       {{"cbbBreeders", "editable", QStringLiteral("true")},
        {"edt2", "text", QString()},
        {"nxtnspctrComponentElements", "objectName", QStringLiteral("nxtnspctrComponentElements")},
        {"btnOk", "default", QStringLiteral("true")},
        {"btnCancel", "text", kCancel}},
       {QStringLiteral("Бренд"), QStringLiteral("Название компонента")},
       "btnOk",
       "btnCancel"},
      {"FastStuff", maker<TfrmFastStuffDlg>(), QStringLiteral("Новый раствор"),
       {{"Label1", "text", QStringLiteral("Название раствора:")},
        {"edtStuffName", "text", QString()},
        {"Label2", "text", QStringLiteral("Тип раствора:")},
        {"edtStuffType", "text", QString()},
        {"Label3", "text", QStringLiteral("Компонентов в растворе:")},
        {"LabelComponentsCount", "text", QStringLiteral("0")},
        {"Label4", "text", QStringLiteral("Элементов во всех компонентах:")},
        {"LabelElementsCount", "text", QStringLiteral("0")},
        {"btn1", "text", QStringLiteral("Создать")},
        {"btn1", "default", QStringLiteral("true")},
        {"btn2", "text", kCancel}},
       {},
       "btn1",
       "btn2",
       true},
      {"Stuff", maker<TfrmStuffDlg>(), QStringLiteral("Раствор"),
       {{"edtStuffName", "text", QString()},
        {"edtStuffType", "text", QString()},
        {"btnAddComponent", "toolTip", QStringLiteral("Добавить новый компонент")},
        {"btnEditComponent", "toolTip", QStringLiteral("Редактировать выбранный компонент")},
        {"btnEditComponent", "enabled", QStringLiteral("false")},
        {"btnDeleteComponent", "toolTip", QStringLiteral("Удалить выбранный компонент")},
        {"btnDeleteComponent", "enabled", QStringLiteral("false")},
        {"btn8", "toolTip", QStringLiteral("Снять отметку с используемых компонентов")},
        {"JvCheckedComboBoxBreeders", "maxVisibleItems", QStringLiteral("13")},
        {"EditSearchComponents1", "text", QString()},
        {"btn1", "toolTip", QStringLiteral("Поиск")},
        {"cbGroupedView3", "text", QStringLiteral("Группировать элементы")},
        {"nxtgrdComponents2", "objectName", QStringLiteral("nxtgrdComponents2")},
        {"nxtgrdComponentElements2", "objectName", QStringLiteral("nxtgrdComponentElements2")},
        {"nxtgrdCompareElements3", "objectName", QStringLiteral("nxtgrdCompareElements3")},
        {"cbb3", "objectName", QStringLiteral("cbb3")},
        {"cbWater3", "objectName", QStringLiteral("cbWater3")},
        {"cxLabelStuffPrc3", "text", QStringLiteral("0%")},
        {"cxLabel3", "text", QStringLiteral("NO3: 0%, NH4: 0%, NH2: 0%")},
        {"btnOk", "text", QStringLiteral("Сохранить")},
        {"btn2", "text", kCancel}},
       {QStringLiteral("Название раствора:"), QStringLiteral("Тип раствора:"), QStringLiteral("Показ:"),
        QStringLiteral("Система питания"), QStringLiteral("Вода"),
        QStringLiteral("Таблица сравнения содержания элементов в растворе и системе питания"),
        QStringLiteral("Раствор:"), QStringLiteral("|")},
       "btnOk",
       "btn2"},
      {"Systems", maker<TfrmSystemsDlg>(), QStringLiteral("Система питания"),
       {{"Label2", "text", QStringLiteral("Название")},
        {"edt2", "text", QString()},
        {"nxtnspctrComponentElements2", "objectName", QStringLiteral("nxtnspctrComponentElements2")},
        {"btnOk", "default", QStringLiteral("true")},
        {"btn2", "text", kCancel}},
       {},
       "btnOk",
       "btn2"},
      {"About", maker<TfrmAboutDlg>(), QStringLiteral("О программе"),
       {{"AboutLabel1", "text", QStringLiteral("Nutrivex - 0.4 beta (Build 18)")},
        {"Button2", "text", QStringLiteral("Проверить обновления ...")},
        {"Button3", "text", QStringLiteral("Тема на форуме ") + NetConfig().ForumShortName},
        {"Panel1", "text", QString()},
        {"Button1", "text", QStringLiteral("Ok")}},
       {},
       "Button1",
       nullptr},
      {"CalcSettings", maker<TfrmCalcSettingsDlg>(), QStringLiteral("Автоматический расчет"),
       {{"JvSpinMinprecision", "value", QStringLiteral("0")},
        {"Button1", "text", QStringLiteral("Допустимые передозировки ...")},
        {"btnOk", "text", QStringLiteral("Применить")},
        {"btnOk", "default", QStringLiteral("true")},
        {"btnCancel", "text", kCancel}},
       {QStringLiteral("Совпадение с системой питания"), QStringLiteral("Минимум"), QStringLiteral("%")},
       "btnOk",
       "btnCancel",
       true},
  };
}

// Carries no state; every test reads its row through GetParam and builds its own dialog.
class DialogFrameTest : public ::testing::TestWithParam<DialogCase> {};

// Texts of every label and button in the dialog (panel headers are buttons).
QStringList ShownTexts(const QDialog& dialog) {
  // Labels come first, then buttons; findChildren searches recursively and does not filter by
  // visibility, so hidden controls count as shown.
  QStringList texts;
  for (const QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
  for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) texts << b->text();
  return texts;
}

TEST_P(DialogFrameTest, ControlsCarryTheirNamesAndCaptions) {
  const DialogCase& c = GetParam();
  // The dialog is never shown here, so the values checked are the ones set up by construction
  // alone.
  std::unique_ptr<QDialog> dialog(c.make());
  EXPECT_EQ(dialog->windowTitle(), c.title);
  for (const Expect& e : c.controls) {
    SCOPED_TRACE(e.object);
    // A list rather than findChild, so a name given to two widgets is caught instead of silently
    // taking the first.
    const auto found = dialog->findChildren<QWidget*>(QString::fromLatin1(e.object));
    // An ASSERT inside the loop ends the whole test, so the later controls of this case go
    // unchecked; SCOPED_TRACE names the control that failed.
    ASSERT_EQ(found.size(), 1) << "each name belongs to exactly one control";
    const QVariant value = found[0]->property(e.property);
    ASSERT_TRUE(value.isValid()) << e.property;
    EXPECT_EQ(value.toString(), e.value) << e.property;
  }
  const QStringList shown = ShownTexts(*dialog);
  // The loop does not stop at the first missing caption, so one run reports every absent caption.
  for (const QString& caption : c.captions) EXPECT_TRUE(shown.contains(caption)) << caption.toStdString();
}

// exec() runs until a button ends it; the button is clicked from the event
// loop. A button that does not end the run gives kStillOpen after a while.
constexpr int kStillOpen = 99;
// Returns -1 when no button has that name; that value differs from Rejected (0), Accepted (1) and
// kStillOpen (99), so the caller's EXPECT_EQ fails instead of hanging.
int RunAndClick(QDialog& dialog, const char* button) {
  auto* b = dialog.findChild<QAbstractButton*>(QString::fromLatin1(button));
  if (!b) return -1;
  // A local timer, destroyed on return, so it can never fire during a later run on the same
  // dialog.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // The dialog is the connection's context, so the lambda is disconnected if the dialog goes away
  // first.
  QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&dialog] { dialog.done(kStillOpen); });
  // Five seconds: a button that does not close the dialog makes exec() return kStillOpen instead
  // of blocking the test forever.
  watchdog.start(5000);
  // The zero-delay shot is queued until exec() starts its event loop, so the click happens inside
  // the modal run and its result is the one exec() returns.
  QTimer::singleShot(0, b, &QAbstractButton::click);
  return dialog.exec();
}

// Dialogs whose OK checks their fields get fields that pass.
void FillValid(QDialog& dialog) {
  // The element dialog's OK checks a non-blank symbol (edt1) and group (edt3); the name field edt2
  // may stay empty.
  if (auto* e = qobject_cast<TfrmElementDlg*>(&dialog)) {
    e->edt1->setText(QStringLiteral("N"));
    e->edt3->setText(QStringLiteral("N"));
  }
  // The component dialog needs a name and at least one element amount, so one spin item with value
  // 1 is added under a heading.
  if (auto* c = qobject_cast<TfrmComponentDlg*>(&dialog)) {
    c->edt2->setText(QStringLiteral("Нитрат"));
    // AddHeading returns the heading's index, which serves as the parent argument of AddSpin.
    c->ElementItems.AddSpin(QStringLiteral("N"), 1, 0, 100, 0.1, c->ElementItems.AddHeading(QStringLiteral("Элементы")));
  }
  // The systems dialog rejects a blank name and a set where every amount is zero, so it gets the
  // same kind of nonzero spin item.
  if (auto* s = qobject_cast<TfrmSystemsDlg*>(&dialog)) {
    s->edt2->setText(QStringLiteral("Вода"));
    s->ElementItems.AddSpin(QStringLiteral("N"), 1, 0, 10, 1, s->ElementItems.AddHeading(QStringLiteral("Элементы")));
  }
  // The quick-stuff dialog only needs a name.
  if (auto* f = qobject_cast<TfrmFastStuffDlg*>(&dialog)) f->edtStuffName->setText(QStringLiteral("Раствор"));
  if (auto* st = qobject_cast<TfrmStuffDlg*>(&dialog)) {
    st->edtStuffName->setText(QStringLiteral("Раствор"));
    // AddRow returns the new row's index, which is used directly as the row whose Use cell is
    // ticked.
    st->Components2.SetCellBool(ComponentsCol::Use, st->Components2.AddRow(), true);
  }
}

TEST_P(DialogFrameTest, OkAcceptsAndCancelRejects) {
  const DialogCase& c = GetParam();
  std::unique_ptr<QDialog> dialog(c.make());
  // qobject_cast yields null for every other type, so dialogs without checks pass through
  // FillValid untouched.
  FillValid(*dialog);
  EXPECT_EQ(RunAndClick(*dialog, c.ok), QDialog::Accepted);
  // done() hides the dialog, so after an accepted run it must no longer be visible.
  EXPECT_FALSE(dialog->isVisible());
  // Without a cancel button (About), only the single OK run is checked.
  if (c.cancel) {
    EXPECT_EQ(RunAndClick(*dialog, c.cancel), QDialog::Rejected);
    // The same window serves the next use.
    EXPECT_EQ(RunAndClick(*dialog, c.ok), QDialog::Accepted);
  }
}

// In the program's own font every caption shows whole: the title in the
// title bar, the labels, the buttons and the inspectors' captions.
TEST_P(DialogFrameTest, ShowsItsCaptionsWholeInTheProgramsFont) {
  const DialogCase& c = GetParam();
  // Not used otherwise; it acts only by being alive while the dialog is built and measured.
  const TProgramLook look;
  // Filled so that the overdose dialog, which owns no items, has captions to measure; it is
  // declared before the dialog, so it is destroyed after it and the view never points at a dead
  // model.
  TInspectorModel overdose;
  nvdata::FillOverdose(overdose);
  std::unique_ptr<QDialog> dialog(c.make());
  if (auto* o = qobject_cast<TFormOverdoseDialog*>(dialog.get())) o->SetInspector(&overdose);
  dialog->show();
  // Lets show and layout finish, so the widths read below are the final ones.
  QApplication::processEvents();
  // A screenshot is saved only when NV_SCREENSHOT_DIR is set, as dialog-<case name>.png in that
  // folder.
  if (const QByteArray folder = qgetenv("NV_SCREENSHOT_DIR"); !folder.isEmpty())
    dialog->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("dialog-%1.png").arg(c.name)));

  // The dialog must be at least as wide as TitleBarWidth reports for it.
  EXPECT_GE(dialog->width(), TitleBarWidth(dialog.get())) << "the title";
  for (const QLabel* l : dialog->findChildren<QLabel*>()) {
    // Hidden labels are skipped, and so are word-wrapping ones, whose size hint does not give the
    // width they need.
    if (l->isVisibleTo(dialog.get()) && !l->wordWrap()) {
      EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    }
  }
  for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    // Buttons without text, such as icon-only tool buttons, are skipped.
    if (b->isVisibleTo(dialog.get()) && !b->text().isEmpty()) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
  }
  for (const TInspectorView* v : dialog->findChildren<TInspectorView*>()) {
    const TInspectorModel* items = v->Inspector();
    // A view with no model is skipped, because the null check stops the loop at once.
    for (int k = 0; items && k < items->Count(); ++k) {
      if (!items->Item(k).Visible) continue;
      QFont font = v->font();
      // Headings are measured bold, other items in the view's normal font; the indentation is
      // added because tree rows are indented.
      font.setBold(items->Item(k).Kind == TInspectorItemKind::Heading);
      // A strict greater-than: the caption plus indentation must leave at least one pixel free in
      // column 0.
      EXPECT_GT(v->columnWidth(0), QFontMetrics(font).horizontalAdvance(items->Item(k).Caption) + v->indentation())
          << items->Item(k).Caption.toStdString();
    }
  }
  if (c.fixedFrame) {
    // Any nonzero result of the mask means a minimise or maximise button is requested.
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what fix the window's size.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
  }
}

// The name generator returns the case name, so results read as e.g.
// Dialogs/DialogFrameTest.OkAcceptsAndCancelRejects/Settings.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogFrameTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- spin edits

struct SpinCase {
  const char* name;
  std::function<QDialog*()> make;
  const char* spin;
  // Compared exactly with EXPECT_EQ, so each value must match the spin box's own number bit for
  // bit.
  double min, max, step, value;
};

TEST(DialogFrames, SpinEditsHaveTheirLimitsAndShowTheDecimalComma) {
  const std::vector<SpinCase> cases = {
      {"calc", maker<TfrmCalcSettingsDlg>(), "JvSpinMinprecision", 0, 100, 10, 0},
      {"days", maker<TFormNutritionDay>(), "JvSpinDays", 1, 9999999999.0, 1, 1},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QDialog> dialog(c.make());
    auto* spin = dialog->findChild<TNumberSpinBox*>(QString::fromLatin1(c.spin));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), c.min);
    EXPECT_EQ(spin->maximum(), c.max);
    EXPECT_EQ(spin->singleStep(), c.step);
    EXPECT_EQ(spin->value(), c.value);
  }

  // The oxide factor: as stored, step 0,01, no limits worth the name.
  TfrmElementDlg element(nullptr);
  EXPECT_EQ(element.edt4->singleStep(), 0.01);
  EXPECT_LT(element.edt4->minimum(), -1e12);
  EXPECT_GT(element.edt4->maximum(), 1e12);
  element.edt4->setValue(0.43642);
  // A decimal comma, and all five decimals are kept, so the display is not cut to the 0.01 step.
  EXPECT_EQ(element.edt4->text(), QStringLiteral("0,43642"));
  EXPECT_DOUBLE_EQ(element.edt4->ReportedValue(), 0.43642);
  // Typing goes into the spin box's inner line edit; interpretText then parses "1,5" with its
  // comma as 1.5.
  auto* edit = element.edt4->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("1,5"));
  element.edt4->interpretText();
  EXPECT_DOUBLE_EQ(element.edt4->value(), 1.5);

  // Whole days.
  TFormNutritionDay day(nullptr);
  day.JvSpinDays->setValue(12);
  // A whole-day value is shown without a decimal part.
  EXPECT_EQ(day.JvSpinDays->text(), QStringLiteral("12"));
}

// ---------------------------------------------------------------- settings items

TEST(DialogFrames, SettingsInspectorHoldsItsItemsWithTheirDefaults) {
  TFormSettings settings(nullptr);
  // The settings dialog's model, read in place; its items are built by the dialog's constructor.
  const TInspectorModel& m = settings.Items();
  struct ItemCase {
    // Each index is a field of the dialog holding that item's position in the model; parent -1
    // marks a top-level item.
    int index;
    const char* name;
    TInspectorItemKind kind;
    QString caption;
    QString value;
    int parent;
  };
  // Listed in the window's order; the loop checks that each case's index equals its position.
  const std::vector<ItemCase> cases = {
      {settings.NxTextItem2, "NxTextItem2", TInspectorItemKind::Heading, QStringLiteral("Таблица сравнения"), {}, -1},
      {settings.NxComboBoxItemDiffView, "NxComboBoxItemDiffView", TInspectorItemKind::Choice,
       QStringLiteral("Выводить разницу (+/-)"), QStringLiteral("в процентах"), settings.NxTextItem2},
      {settings.NxColorItemSystem, "NxColorItemSystem", TInspectorItemKind::Color, QStringLiteral("Системы"),
       QStringLiteral("$00D9ECDE"), settings.NxTextItem2},
      {settings.NxColorItemComponents, "NxColorItemComponents", TInspectorItemKind::Color, QStringLiteral("Раствор"),
       QStringLiteral("$00F0E7E6"), settings.NxTextItem2},
      {settings.NxTextItem3, "NxTextItem3", TInspectorItemKind::Heading, QStringLiteral("Общие"), {}, -1},
      {settings.NxSpinItemIncrement, "NxSpinItemIncrement", TInspectorItemKind::Spin, QStringLiteral("Инкремент"),
       QStringLiteral("0,1"), settings.NxTextItem3},
      {settings.NxTextItem1, "NxTextItem1", TInspectorItemKind::Heading, QStringLiteral("Интернет"), {}, -1},
      {settings.NxCheckBoxUseProxy, "NxCheckBoxUseProxy", TInspectorItemKind::CheckBox,
       QStringLiteral("Использовать прокси"), QStringLiteral("False"), settings.NxTextItem1},
      {settings.NxTextServer, "NxTextServer", TInspectorItemKind::TextChoice, QStringLiteral("Сервер"),
       QStringLiteral("127.0.0.1"), settings.NxTextItem1},
      {settings.NxSpinProxyPort, "NxSpinProxyPort", TInspectorItemKind::Spin, QStringLiteral("Порт"),
       QStringLiteral("4444"), settings.NxTextItem1},
  };
  // An equal count, so an extra item in the model fails the test.
  ASSERT_EQ(m.Count(), int(cases.size()));
  for (int k = 0; k < int(cases.size()); ++k) {
    const ItemCase& c = cases[k];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.index, k) << "items in the window's order";
    EXPECT_EQ(m.IndexOfName(QString::fromLatin1(c.name)), c.index);
    EXPECT_EQ(m.Item(c.index).Kind, c.kind);
    EXPECT_EQ(m.Item(c.index).Caption, c.caption);
    EXPECT_EQ(m.ParentOf(c.index), c.parent);
    // Headings carry no value, so only their kind, caption and parent are checked.
    if (c.kind != TInspectorItemKind::Heading) {
      EXPECT_EQ(m.ValueText(c.index), c.value);
    }
  }
  // The server item holds both a text value and a selected choice, checked separately.
  EXPECT_EQ(m.ChoiceText(settings.NxTextServer), QStringLiteral("HTTP"));
  EXPECT_EQ(m.Item(settings.NxTextServer).Choices, (QStringList{QStringLiteral("HTTP"), QStringLiteral("SOCKS4")}));
  EXPECT_EQ(m.Item(settings.NxSpinItemIncrement).Min, 1e-07);
  EXPECT_EQ(m.Item(settings.NxSpinItemIncrement).Max, 1);
  EXPECT_EQ(m.Item(settings.NxSpinItemIncrement).Step, 0.1);
  EXPECT_EQ(m.Item(settings.NxSpinProxyPort).Step, 1);

  // The heading "Общие" is never shown; the other two are.
  const TInspectorView* view = settings.NextInspector1;
  // Maps an item to its column-0 index in the view and asks the tree whether that row is hidden
  // under its parent.
  auto hidden = [view](int item) {
    const QModelIndex index = view->IndexOfItem(item, 0);
    return view->isRowHidden(index.row(), index.parent());
  };
  EXPECT_TRUE(hidden(settings.NxTextItem3));
  EXPECT_FALSE(hidden(settings.NxTextItem2));
  EXPECT_FALSE(hidden(settings.NxTextItem1));
}

// ---------------------------------------------------------------- models

TEST(DialogFrames, ViewsShowTheDialogsOwnTablesAndLists) {
  TfrmStuffDlg stuff(nullptr);
  // Compared by address: each grid view must show the dialog's own model object, not a copy.
  EXPECT_EQ(stuff.nxtgrdComponents2->gridModel(), &stuff.Components2);
  EXPECT_EQ(stuff.nxtgrdComponentElements2->gridModel(), &stuff.ComponentElements2);
  EXPECT_EQ(stuff.nxtgrdCompareElements3->gridModel(), &stuff.CompareElements3);
  ASSERT_EQ(stuff.Components2.ColumnCount(), 9);
  EXPECT_EQ(stuff.Components2.Column(ComponentsCol::Name).Caption, QStringLiteral("Название компонента"));
  EXPECT_EQ(stuff.ComponentElements2.Column(ElementListCol::Percent).Caption, QStringLiteral("Кол-во"));
  // The Diff column's index must lie inside the column count.
  EXPECT_GT(stuff.CompareElements3.ColumnCount(), CompareCol::Diff);

  TFormNutritionDay day(nullptr);
  TfrmComponentDlg component(nullptr);
  struct ComboCase {
    const char* name;
    TComboModel* model;
    QComboBox* combo;
  };
  // Each combo paired with the dialog's model behind it; items added to the model must appear in
  // the combo.
  const std::vector<ComboCase> combos = {
      {"cbb3", &stuff.cbb3Items, stuff.cbb3},
      {"cbWater3", &stuff.cbWater3Items, stuff.cbWater3},
      {"cbStuff", &day.cbStuffItems, day.cbStuff},
      {"cbWater", &day.cbWaterItems, day.cbWater},
      {"cbbBreeders", &component.BreederItems, component.cbbBreeders},
  };
  for (const ComboCase& c : combos) {
    SCOPED_TRACE(c.name);
    c.model->AddItem(QStringLiteral("первый"));
    c.model->AddItem(QStringLiteral("второй"));
    // Selecting index 1 in the model must move the combo's currentIndex with it.
    c.model->SetSelectedIndex(1);
    ASSERT_EQ(c.combo->count(), 2);
    EXPECT_EQ(c.combo->itemText(0), QStringLiteral("первый"));
    EXPECT_EQ(c.combo->currentIndex(), 1);
  }

  TFormOverdoseDialog overdose(nullptr);
  TInspectorModel limits;  // the document's live store in the program
  // limits is declared after the dialog, so it is destroyed first; the detach below keeps the view
  // from holding a dangling pointer.
  overdose.SetInspector(&limits);
  EXPECT_EQ(overdose.nxtnspctrOverdoseElements->Inspector(), &limits);
  overdose.SetInspector(nullptr);
  TfrmSystemsDlg systems(nullptr);
  // With nothing attached, the systems and component views show their dialogs' own ElementItems.
  EXPECT_EQ(systems.nxtnspctrComponentElements2->Inspector(), &systems.ElementItems);
  EXPECT_EQ(component.nxtnspctrComponentElements->Inspector(), &component.ElementItems);
}

}  // namespace
