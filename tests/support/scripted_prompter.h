#pragma once
// A prompter for tests: records every message and answers confirmations
// from a queue (OK when the queue is empty), the failed save on closing from
// another (close without saving when empty), the question about a file
// changed on disk from a third (back to the program when empty) and the
// merge-mode question from a fourth (Cancel when it is empty).
#include <QString>
#include <QStringList>
#include <deque>

#include "model/prompter.h"

class TScriptedPrompter : public IPrompter {
 public:
  QStringList errors, informations, confirmations;
  QStringList saveFailures, fileChangedQuestions, mergeModeQuestions;
  std::deque<bool> confirmAnswers;
  // Close without saving when empty.
  std::deque<TSaveFailedChoice> saveFailedAnswers;
  // Back to the program when empty.
  std::deque<TFileChangedChoice> fileChangedAnswers;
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
  TFileChangedChoice AskFileChanged(const QString& text) override {
    fileChangedQuestions << text;
    if (fileChangedAnswers.empty()) return TFileChangedChoice::BackToProgram;
    const TFileChangedChoice a = fileChangedAnswers.front();
    fileChangedAnswers.pop_front();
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
