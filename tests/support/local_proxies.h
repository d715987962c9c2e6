#pragma once
// Small proxies on 127.0.0.1 for tests, each on a thread of its own: they
// forward a connection and log what they were asked, so that a test can
// prove a request went through them.
#include <QByteArray>
#include <QList>
#include <QMutex>

#include "support/local_tcp_service.h"

// An HTTP proxy for plain-HTTP requests ("GET http://host/path HTTP/1.1"):
// logs each request head and forwards it, whatever its host, to the upstream
// port on 127.0.0.1. With RequireAuth it answers 407 itself.
class TLocalHttpProxy : public TLocalTcpService {
 public:
  explicit TLocalHttpProxy(quint16 upstreamPort);
  ~TLocalHttpProxy() override;
  void RequireAuth(bool require);
  QList<QByteArray> Requests() const;  // the request heads as the client sent them

 private:
  void Forward(QTcpSocket* client, const QByteArray& head, const QByteArray& rest);

  const quint16 FUpstreamPort;
  mutable QMutex FLock;
  bool FRequireAuth = false;
  QList<QByteArray> FRequests;
};

// A SOCKS4 proxy: logs each CONNECT request's destination as "a.b.c.d:port"
// and relays the connection to it.
class TLocalSocks4Proxy : public TLocalTcpService {
 public:
  TLocalSocks4Proxy();
  ~TLocalSocks4Proxy() override;
  QList<QByteArray> Destinations() const;

 private:
  void Accepted(QTcpSocket* client);

  mutable QMutex FLock;
  QList<QByteArray> FDestinations;
};
