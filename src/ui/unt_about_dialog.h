#pragma once
// The about box: the program's name and version, the update check's button
// and status line, and the button to the program's forum topic.
#include <QDialog>
#include <QString>

#include <functional>

#include "net/unt_http_client.h"
#include "ui/dialog_parts.h"
#include "ui/unt_prompter_ui.h"

class QLabel;
class QPushButton;
class TDesktopOpener;

// Shown in AboutLabel1 on every showing of the box.
inline const QString kAboutVersionText = QStringLiteral("Nutrivex - 0.4 beta (Build 18)");

class TfrmAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAboutDlg(QWidget* parent = nullptr);

  QLabel* AboutLabel1;  // the version text, across the top
  QPushButton* Button2; // "Проверить обновления ..."
  QPushButton* Button3; // "Тема на форуме " + the forum's short name (NetConfig)
  // Status line of the update check, empty at first; a long text is cut at
  // its end and shown whole as its tool tip.
  TElidedLabel* Panel1;
  QPushButton* Button1; // "Ok", closes the box

  // The request of the update check; UpdateCheckRequest unless a test
  // shortens its time-outs.
  std::function<THttpRequest()> UpdateRequest;

  // Where the box's messages go (a forum address that could not be
  // opened); message boxes unless a test sets its own.
  void SetPrompter(IPrompter* prompter) { m_prompter = prompter ? prompter : &m_messages; }

 public slots:
  void FormShow();
  void Button1Click();
  // The update check; the button stays disabled while it waits. Hiding
  // the box ends a check still waiting; one that had its answer keeps its
  // verdict.
  void Button2Click();
  // The forum topic in the web browser, without waiting for it; when no
  // browser takes it, a message with the address to copy.
  void Button3Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  THttpClient m_updateClient;  // one check at a time
  TDesktopOpener* m_opener = nullptr;  // the forum topic
  TMessagePrompter m_messages{this};
  IPrompter* m_prompter = &m_messages;
};
