#pragma once
// A prompter for tests: records every message and answers confirmations
// from a queue (OK when the queue is empty) and the merge-mode question from
// another (Cancel when it is empty).
#include <QString>
#include <QStringList>
#include <deque>

#include "model/prompter.h"

class TScriptedPrompter : public IPrompter {
 public:
  QStringList errors, informations, confirmations;
  QStringList retries, mergeModeQuestions;
  std::deque<bool> confirmAnswers, retryAnswers;
  std::deque<int> mergeModeAnswers;

  void Error(const QString& text) override { errors << text; }
  void Information(const QString& text) override { informations << text; }
  bool Confirm(const QString& text) override {
    confirmations << text;
    if (confirmAnswers.empty()) return true;
    const bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
  }
  bool AskRetry(const QString& text) override {
    retries << text;
    if (retryAnswers.empty()) return false;
    const bool a = retryAnswers.front();
    retryAnswers.pop_front();
    return a;
  }
  int ChooseMergeMode(const QString& text) override {
    mergeModeQuestions << text;
    if (mergeModeAnswers.empty()) return 0;
    const int a = mergeModeAnswers.front();
    mergeModeAnswers.pop_front();
    return a;
  }
};
