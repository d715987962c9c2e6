/*
 * Declares the program's IPrompter, which keeps in m_parent the widget given to the constructor or
 * later to SetParent.
 */
#pragma once
// The prompter of the running program: modal message boxes with plain text.
#include <QPointer>
#include <QWidget>

#include "model/prompter.h"

class TMessagePrompter : public IPrompter {
 public:
  explicit TMessagePrompter(QWidget* parent = nullptr) : m_parent(parent) {}
  void SetParent(QWidget* parent) { m_parent = parent; }

  void Error(const QString& text) override;
  void Information(const QString& text) override;
  bool Confirm(const QString& text) override;
  TSaveFailedChoice AskSaveFailed(const QString& text) override;
  TFileChangedChoice AskFileChanged(const QString& text) override;
  int ChooseMergeMode(const QString& text) override;

 private:
  // QPointer reads as null once that widget is destroyed, instead of dangling.
  QPointer<QWidget> m_parent;
};
