/*
 * Connects a lambda to one signal of `o` and appends each emission's arguments as a tuple to
 * `calls`. The destructor disconnects it, so no emission lands after the log is gone.
 */
#pragma once
// Records the arguments of every emission of one signal as typed tuples.
#include <QObject>

#include <tuple>
#include <type_traits>
#include <vector>

template <class Obj, class... Args>
class TypedSignalLog {
 public:
  TypedSignalLog(Obj* o, void (Obj::*signal)(Args...)) {
    m_conn = QObject::connect(o, signal, [this](Args... a) { calls.emplace_back(a...); });
  }
  ~TypedSignalLog() { QObject::disconnect(m_conn); }
  // The lambda captures `this`, so a copy would leave the connection writing into the original
  // object's vector.
  TypedSignalLog(const TypedSignalLog&) = delete;
  TypedSignalLog& operator=(const TypedSignalLog&) = delete;
  int count() const { return static_cast<int>(calls.size()); }
  // std::decay_t drops references and const, so a `const QString&` argument is stored as a QString
  // value.
  std::vector<std::tuple<std::decay_t<Args>...>> calls;

 private:
  QMetaObject::Connection m_conn;
};
