#pragma once
// Records the emissions of one signal with their arguments, for tests that
// must tell which signals fired (a QSignalSpy without linking QtTest).
#include <QList>
#include <QObject>
#include <QVariant>

#include <vector>

class SignalLog {
 public:
  template <class Obj, class... Args>
  SignalLog(Obj* sender, void (Obj::*signal)(Args...)) {
    QObject::connect(sender, signal, &m_receiver, [this](Args... args) {
      m_calls.push_back(QList<QVariant>{QVariant::fromValue(args)...});
    });
  }
  SignalLog(const SignalLog&) = delete;
  SignalLog& operator=(const SignalLog&) = delete;

  int count() const { return int(m_calls.size()); }
  const QList<QVariant>& at(int i) const { return m_calls.at(size_t(i)); }
  // The first argument of every emission, as int.
  std::vector<int> ints() const {
    std::vector<int> out;
    for (const auto& c : m_calls) out.push_back(c.isEmpty() ? 0 : c.first().toInt());
    return out;
  }
  void clear() { m_calls.clear(); }

 private:
  QObject m_receiver;
  std::vector<QList<QVariant>> m_calls;
};
