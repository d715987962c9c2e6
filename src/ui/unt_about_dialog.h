#pragma once
// The about box: the program's name and version, the update check's button
// and status line, and the button to the program's forum topic.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Shown in AboutLabel1 on every showing of the box.
inline const QString kAboutVersionText = QStringLiteral("Nutrivex - 0.4 beta (Build 18)");
// The forum's short name in the caption of Button3.
inline const QString kForumShortName = QStringLiteral("Nutrivex");

class TfrmAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAboutDlg(QWidget* parent = nullptr);

  QLabel* AboutLabel1;  // the version text, across the top
  QPushButton* Button2; // "Проверить обновления ..."
  QPushButton* Button3; // "Тема на форуме " + kForumShortName
  QLabel* Panel1;       // status line of the update check, empty at first
  QPushButton* Button1; // "Ok", closes the box

 public slots:
  void Button1Click();
};
