#pragma once
// A TCP service on 127.0.0.1 that a test runs in-process, on a thread of its
// own with its own event loop, so that it answers while the code under test
// blocks or waits in a loop of its own. The base of the local HTTP server and
// the local proxies.
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <functional>

class TLocalTcpService {
 public:
  TLocalTcpService(const TLocalTcpService&) = delete;
  TLocalTcpService& operator=(const TLocalTcpService&) = delete;
  virtual ~TLocalTcpService();

  quint16 Port() const { return FPort; }

 protected:
  TLocalTcpService() = default;
  // Starts listening on a free port of 127.0.0.1; returns when it listens.
  // Each accepted connection goes to `accepted`, on the service's thread; the
  // socket lives until the service stops.
  void Start(std::function<void(QTcpSocket*)> accepted);
  // Stops the thread and closes every connection. A derived service calls it
  // in its destructor, before its own members go.
  void Stop();

 private:
  QThread* FThread = nullptr;
  quint16 FPort = 0;
};

// Forwards the bytes of each socket to the other until either closes; then
// the other is closed once its pending bytes are written. Both sockets must
// live on the calling thread.
void RelayBytes(QTcpSocket* a, QTcpSocket* b);

// A port on 127.0.0.1 on which nothing listens: connecting to it is refused.
quint16 UnusedLocalPort();
