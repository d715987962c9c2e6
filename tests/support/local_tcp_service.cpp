/*
 * Runs a listening QTcpServer on a thread of its own with its own event loop. Start blocks until
 * the port is known, and Stop ends that loop, which destroys the server and its accepted sockets
 * on that thread.
 */
#include "support/local_tcp_service.h"

#include <QEventLoop>
#include <QSemaphore>
#include <QTcpServer>

TLocalTcpService::~TLocalTcpService() { Stop(); }

void TLocalTcpService::Start(std::function<void(QTcpSocket*)> accepted) {
  QSemaphore listening;
  FThread = QThread::create([this, &listening, accepted = std::move(accepted)] {
    QTcpServer server;
    const bool ok = server.listen(QHostAddress::LocalHost, 0);
    FPort = ok ? server.serverPort() : 0;
    // Released only after FPort is set, so Start reads a settled port; 0 stands for a failed
    // listen, since a successful one never gets port 0.
    listening.release();
    if (!ok) return;
    // Accepted sockets are the server's children: they go with it.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &accepted] {
      while (QTcpSocket* socket = server.nextPendingConnection()) accepted(socket);
    });
    QEventLoop loop;  // ended by QThread::quit
    loop.exec();
  });
  FThread->start();
  listening.acquire();
  if (FPort == 0) qFatal("The local test service could not listen on 127.0.0.1");
}

void TLocalTcpService::Stop() {
  // A second call, from the base destructor after a derived one, does nothing.
  if (!FThread) return;
  FThread->quit();
  FThread->wait();
  delete FThread;
  FThread = nullptr;
}

void RelayBytes(QTcpSocket* a, QTcpSocket* b) {
  auto forward = [](QTcpSocket* from, QTcpSocket* to) {
    QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
    QObject::connect(from, &QTcpSocket::disconnected, to, [from, to] {
      to->write(from->readAll());
      to->disconnectFromHost();
    });
  };
  forward(a, b);
  forward(b, a);
  // Passes on bytes that arrived before the connections above were made.
  if (a->bytesAvailable() > 0) b->write(a->readAll());
  if (b->bytesAvailable() > 0) a->write(b->readAll());
}

quint16 UnusedLocalPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();  // free again once the probe closes
}
