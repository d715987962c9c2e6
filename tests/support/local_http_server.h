#pragma once
// A small HTTP server on 127.0.0.1 for tests: serves a given status, headers
// and body per path, can read a request and never answer, and logs every
// request head it receives. Runs on a thread of its own (TLocalTcpService).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <functional>

#include "support/local_tcp_service.h"

class TLocalHttpServer : public TLocalTcpService {
 public:
  struct TReply {
    int Status = 200;
    QByteArray Reason = "OK";
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    bool Stall = false;           // read the request, never answer
    bool CloseDelimited = false;  // no Content-Length: the body ends where the connection closes
  };
  static TReply Page(const QByteArray& body);
  static TReply Status(int status, const QByteArray& reason);
  static TReply Redirect(const QByteArray& location);
  static TReply Stalled();

  TLocalHttpServer();
  ~TLocalHttpServer() override;

  // "http://127.0.0.1:<port><path>"; Host() is "127.0.0.1:<port>".
  QString Url(const QString& path) const;
  QString Host() const;

  // Thread-safe. A path without a reply of its own gets 404 "Not Found".
  void Serve(const QByteArray& path, const TReply& reply);
  // Request heads received (request line and headers), in order.
  QList<QByteArray> Requests() const;
  // Called on the server's thread with each request head, before the answer.
  void OnRequest(std::function<void(const QByteArray& head)> callback);

 private:
  void Answer(QTcpSocket* socket, const QByteArray& head);

  mutable QMutex FLock;
  QMap<QByteArray, TReply> FReplies;
  QList<QByteArray> FRequests;
  std::function<void(const QByteArray&)> FOnRequest;
};

// The value of a header in a request head ("Host", "User-Agent"), without
// case; empty when absent.
QByteArray HeaderValue(const QByteArray& head, const QByteArray& name);
// The request line of a head: "GET /calc HTTP/1.1".
QByteArray RequestLine(const QByteArray& head);
// Reads a request head from `socket` as it arrives: calls `complete` once,
// with the head up to the blank line, and leaves what follows in `rest`.
void ReadRequestHead(QTcpSocket* socket, std::function<void(const QByteArray& head, const QByteArray& rest)> complete);
