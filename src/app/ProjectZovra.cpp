// Start-up: the windows in their order, the splash wait, then the message loop.
#include <QApplication>

#include <cstdio>

#include "document/document.h"
#include "ui/unt_about_dialog.h"
#include "ui/unt_calcsettings_dialog.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_element_dialog.h"
#include "ui/unt_faststuff_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_images.h"
#include "ui/unt_logo.h"
#include "ui/unt_main_form.h"
#include "ui/unt_nutritionday_dialog.h"
#include "ui/unt_overdose_dialog.h"
#include "ui/unt_settings.h"
#include "ui/unt_stuff_dialog.h"
#include "ui/unt_style.h"
#include "ui/unt_system_dialog.h"
#include "ui/unt_translations.h"

namespace {

// The program is a desktop window: without a display Qt could only abort.
bool HasDisplay() {
#if defined(Q_OS_LINUX)
  // Any of the three variables counts as a display; QT_QPA_PLATFORM lets a platform plugin that
  // needs no display run. On other systems a display is assumed.
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
  return true;
#endif
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // Checked before QApplication is constructed, since that is where Qt would abort; the program
  // exits with 1 instead.
  if (!HasDisplay()) {
    std::fputs("nutrivex: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are empty); run it in a "
               "desktop session, set DISPLAY, or use a virtual one: xvfb-run -a nutrivex\n",
               stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Nutrivex"));
  InstallQtTranslations(app);
  InitUiResources();
  ApplyTurquoiseGrayStyle(app);

  // The forms are locals of this function and are registered in Forms() so other code can reach
  // them. The main window parents the dialogs.
  TDocument document;
  TForms& f = Forms();
  TNutrivex mainWindow(document);
  f.Nutrivex = &mainWindow;
  TFormSettings formSettings(&mainWindow);
  f.FormSettings = &formSettings;
  TFormNutritionDay formNutritionDay(&mainWindow);
  f.FormNutritionDay = &formNutritionDay;
  TFormOverdoseDialog formOverdose(&mainWindow);
  f.FormOverdoseDialog = &formOverdose;
  TFormLogo logo;
  f.FormLogo = &logo;

  // repaint() draws the splash at once, because the event loop is not running yet during the wait.
  logo.show();
  logo.repaint();
  WaitForTimer1(logo);

  // These dialogs are built only after the splash wait.
  TfrmElementDlg elementDlg(&mainWindow);
  f.frmElementDlg = &elementDlg;
  TfrmComponentDlg componentDlg(&mainWindow);
  f.frmComponentDlg = &componentDlg;
  TfrmFastStuffDlg fastStuffDlg(&mainWindow);
  f.frmFastStuffDlg = &fastStuffDlg;
  TfrmStuffDlg stuffDlg(&mainWindow);
  f.frmStuffDlg = &stuffDlg;
  TfrmSystemsDlg systemsDlg(&mainWindow);
  f.frmSystemsDlg = &systemsDlg;
  TfrmAboutDlg aboutDlg(&mainWindow);
  f.frmAboutDlg = &aboutDlg;
  TfrmCalcSettingsDlg calcSettingsDlg(&mainWindow);
  f.frmCalcSettingsDlg = &calcSettingsDlg;

  mainWindow.show();
  const int rc = app.exec();
  // Clears the registered pointers before the local forms are destroyed on return, so none stays
  // reachable through Forms().
  f = TForms();
  return rc;
}

int main(int argc, char** argv) { return RunProgram(argc, argv); }
