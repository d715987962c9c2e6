#pragma once
// The about box: the program's name and version, the update check's button
// and status line, and the button to the program's forum topic.
#include <QDialog>
#include <QString>

#include <functional>

#include "net/unt_http_client.h"

class QLabel;
class QPushButton;

// Shown in AboutLabel1 on every showing of the box.
inline const QString kAboutVersionText = QStringLiteral("Nutrivex - 0.4 beta (Build 18)");

class TfrmAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAboutDlg(QWidget* parent = nullptr);

  QLabel* AboutLabel1;  // the version text, across the top
  QPushButton* Button2; // "Проверить обновления ..."
  QPushButton* Button3; // "Тема на форуме " + the forum's short name (NetConfig)
  QLabel* Panel1;       // status line of the update check, empty at first
  QPushButton* Button1; // "Ok", closes the box

  // The request of the update check; UpdateCheckRequest unless a test
  // shortens its time-outs.
  std::function<THttpRequest()> UpdateRequest;

 public slots:
  void FormShow();
  void Button1Click();
  // The update check; the button stays disabled while it waits.
  void Button2Click();
  // The forum topic in the web browser.
  void Button3Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  THttpClient m_updateClient;  // one check at a time
};
