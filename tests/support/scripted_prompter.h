#pragma once
// A prompter for tests: records every message and answers confirmations
// from a queue (OK when the queue is empty), the failed save on closing from
// another (close without saving when empty) and the merge-mode question from
// a third (Cancel when it is empty).
#include <QString>
#include <QStringList>
#include <deque>

#include "model/prompter.h"

class TScriptedPrompter : public IPrompter {
 public:
  QStringList errors, informations, confirmations;
  QStringList saveFailures, mergeModeQuestions;
  std::deque<bool> confirmAnswers;
  // Close without saving when empty.
  std::deque<TSaveFailedChoice> saveFailedAnswers;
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
  TSaveFailedChoice AskSaveFailed(const QString& text) override {
    saveFailures << text;
    if (saveFailedAnswers.empty()) return TSaveFailedChoice::CloseWithoutSaving;
    const TSaveFailedChoice a = saveFailedAnswers.front();
    saveFailedAnswers.pop_front();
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
