/*
 * Runs two test proxies on the service thread that TLocalTcpService provides. Each accepted client
 * is read until its request is complete, and the request is logged under a mutex so that the
 * test's thread can read the log. ConnectOnward then opens a second socket that carries the
 * request onward, and RelayBytes copies bytes both ways after that. The HTTP proxy sends every
 * request to one upstream port; the SOCKS4 proxy connects to the address and port the client asked
 * for.
 */
#include "support/local_proxies.h"

#include <memory>

#include "support/local_http_server.h"

namespace {

// Connects a new socket, a child of `client`, to 127.0.0.1:`port`; on success
// sends `first` and relays both ways, on failure calls `failed`.
void ConnectOnward(QTcpSocket* client, const QHostAddress& address, quint16 port, const QByteArray& first,
                   std::function<void()> connected, std::function<void()> failed) {
  auto* onward = new QTcpSocket(client);
  // Calls `connected` before writing `first` and starting the relay, so the SOCKS4 grant reaches
  // the client before any byte the destination sends back.
  QObject::connect(onward, &QTcpSocket::connected, client, [client, onward, first, connected] {
    if (connected) connected();
    onward->write(first);
    RelayBytes(client, onward);
  });
  QObject::connect(onward, &QTcpSocket::errorOccurred, client, [onward, failed](QAbstractSocket::SocketError) {
    // `failed` runs only for an error raised while the onward socket is not connected.
    if (onward->state() != QAbstractSocket::ConnectedState && failed) failed();
  });
  onward->connectToHost(address, port);
}

}  // namespace

// ---------------------------------------------------------------- HTTP proxy

TLocalHttpProxy::TLocalHttpProxy(quint16 upstreamPort) : FUpstreamPort(upstreamPort) {
  Start([this](QTcpSocket* client) {
    ReadRequestHead(client, [this, client](const QByteArray& head, const QByteArray& rest) {
      Forward(client, head, rest);
    });
  });
}

TLocalHttpProxy::~TLocalHttpProxy() { Stop(); }

void TLocalHttpProxy::RequireAuth(bool require) {
  QMutexLocker lock(&FLock);
  FRequireAuth = require;
}

QList<QByteArray> TLocalHttpProxy::Requests() const {
  QMutexLocker lock(&FLock);
  return FRequests;
}

void TLocalHttpProxy::Forward(QTcpSocket* client, const QByteArray& head, const QByteArray& rest) {
  bool requireAuth = false;
  {
    QMutexLocker lock(&FLock);
    FRequests.append(head);
    // The flag is read under the lock because RequireAuth may change it from another thread while
    // this runs on the service thread.
    requireAuth = FRequireAuth;
  }
  if (requireAuth) {
    client->write(
        "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"test\"\r\n"
        "Content-Length: 0\r\nConnection: close\r\n\r\n");
    client->disconnectFromHost();
    return;
  }
  // "GET http://host/path HTTP/1.1" -> "GET /path HTTP/1.1"
  const QByteArray line = RequestLine(head);
  const QList<QByteArray> parts = line.split(' ');
  QByteArray target = parts.value(1);
  const qsizetype scheme = target.indexOf("://");
  if (scheme >= 0) {
    const qsizetype slash = target.indexOf('/', scheme + 3);
    target = slash < 0 ? QByteArray("/") : target.mid(slash);
  }
  // Keeps the rest of the head after the request line, and any body bytes already read, unchanged.
  const QByteArray forwarded = parts.value(0) + ' ' + target + ' ' + parts.value(2) + head.mid(line.size()) + rest;
  ConnectOnward(client, QHostAddress::LocalHost, FUpstreamPort, forwarded, {}, [client] {
    client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    client->disconnectFromHost();
  });
}

// ---------------------------------------------------------------- SOCKS4 proxy

TLocalSocks4Proxy::TLocalSocks4Proxy() {
  Start([this](QTcpSocket* client) { Accepted(client); });
}

TLocalSocks4Proxy::~TLocalSocks4Proxy() { Stop(); }

QList<QByteArray> TLocalSocks4Proxy::Destinations() const {
  QMutexLocker lock(&FLock);
  return FDestinations;
}

void TLocalSocks4Proxy::Accepted(QTcpSocket* client) {
  // VN 4, CD 1 (connect), port (2 bytes), IPv4 address (4 bytes), user id, NUL.
  auto buffer = std::make_shared<QByteArray>();
  // Shared so that the copy of `read` connected to readyRead and the one called below see the same
  // bytes and the same flag.
  auto started = std::make_shared<bool>(false);
  auto read = [this, client, buffer, started] {
    // Once the request is parsed, later bytes are left to the relay.
    if (*started) return;
    *buffer += client->readAll();
    // Searches from index 8 because the fixed header's port and address bytes may themselves be
    // zero.
    const qsizetype nul = buffer->indexOf('\0', 8);
    if (nul < 0) return;
    *started = true;
    const auto* b = reinterpret_cast<const uchar*>(buffer->constData());
    // Port and address are big-endian: bytes 0x1F 0x90 give 8080, and 127 0 0 1 give 0x7F000001.
    const quint16 port = quint16(b[2] << 8 | b[3]);
    const QHostAddress address(quint32(b[4]) << 24 | quint32(b[5]) << 16 | quint32(b[6]) << 8 | b[7]);
    // The answer: 0, the code (0x5A granted, 0x5B refused), the port and the address.
    const QByteArray destination = buffer->mid(2, 6);
    auto answer = [client, destination](char code) { client->write(QByteArray(1, '\0') + code + destination); };
    {
      QMutexLocker lock(&FLock);
      FDestinations.append(address.toString().toLatin1() + ':' + QByteArray::number(port));
    }
    if (b[0] != 4 || b[1] != 1) {
      answer(0x5B);
      client->disconnectFromHost();
      return;
    }
    // Bytes after the user id's NUL are sent on as the first data.
    ConnectOnward(client, address, port, buffer->mid(nul + 1), [answer] { answer(0x5A); },
                  [client, answer] {
                    answer(0x5B);
                    client->disconnectFromHost();
                  });
  };
  QObject::connect(client, &QTcpSocket::readyRead, client, read);
  read();
}
