/*
 * Declares TForms, one pointer per program window, each null until something sets it, and Forms(),
 * which returns a TForms by reference. Forward declarations are enough because only pointers are
 * held.
 */
#pragma once
// The program's windows: each created once at start-up and reused until the
// program ends.
class TNutrivex;
class TFormSettings;
class TFormNutritionDay;
class TFormOverdoseDialog;
class TFormLogo;
class TfrmElementDlg;
class TfrmComponentDlg;
class TfrmFastStuffDlg;
class TfrmStuffDlg;
class TfrmSystemsDlg;
class TfrmAboutDlg;
class TfrmCalcSettingsDlg;

// It holds pointers only, so nothing here creates or deletes a window.
struct TForms {
  TNutrivex* Nutrivex = nullptr;
  TFormSettings* FormSettings = nullptr;
  TFormNutritionDay* FormNutritionDay = nullptr;
  TFormOverdoseDialog* FormOverdoseDialog = nullptr;
  TFormLogo* FormLogo = nullptr;
  TfrmElementDlg* frmElementDlg = nullptr;
  TfrmComponentDlg* frmComponentDlg = nullptr;
  TfrmFastStuffDlg* frmFastStuffDlg = nullptr;
  TfrmStuffDlg* frmStuffDlg = nullptr;
  TfrmSystemsDlg* frmSystemsDlg = nullptr;
  TfrmAboutDlg* frmAboutDlg = nullptr;
  TfrmCalcSettingsDlg* frmCalcSettingsDlg = nullptr;
};

TForms& Forms();
