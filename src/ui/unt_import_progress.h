#pragma once
// The progress dialog of the web import: JvProgressDialog1, the dialog the
// best-solution search also shows, with the import's caption and texts. Its
// cancel ends the download; it has no cancel while the list is merged.
#include <QPointer>

#include <functional>

#include "document/unt_import.h"

class QWidget;
class TSearchProgressDialog;

class TWebImportProgress : public IWebImportProgress {
 public:
  explicit TWebImportProgress(QWidget* parent);
  ~TWebImportProgress() override;
  TWebImportProgress(const TWebImportProgress&) = delete;
  TWebImportProgress& operator=(const TWebImportProgress&) = delete;

  void Show(const QString& caption, const QString& text) override;
  void SetCancel(std::function<void()> cancel) override;
  void SetText(const QString& text) override;
  void SetPosition(int position) override;
  void Hide() override;

 private:
  QPointer<TSearchProgressDialog> m_dialog;
  std::function<void()> m_cancel;
};
