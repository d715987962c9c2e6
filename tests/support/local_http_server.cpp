/*
 * Answers test HTTP requests. The constructor hands each accepted socket to ReadRequestHead, which
 * buffers bytes until the blank line and calls Answer once with the head. Answer logs the head,
 * looks up the reply for the request's path, calls the OnRequest callback, then writes the status
 * line, headers and body and disconnects. Serve, Requests and OnRequest share FReplies, FRequests
 * and FOnRequest with Answer under FLock.
 */
#include "support/local_http_server.h"

#include <memory>

TLocalHttpServer::TReply TLocalHttpServer::Page(const QByteArray& body) {
  TReply r;
  r.Body = body;
  return r;
}

TLocalHttpServer::TReply TLocalHttpServer::Status(int status, const QByteArray& reason) {
  TReply r;
  r.Status = status;
  r.Reason = reason;
  // 404 "Not Found" gives the body "<html>Not Found</html>".
  r.Body = "<html>" + reason + "</html>";
  return r;
}

TLocalHttpServer::TReply TLocalHttpServer::Redirect(const QByteArray& location) {
  // A redirect is a 302 status reply with its html body, plus a Location header.
  TReply r = Status(302, "Found");
  r.Headers.append({"Location", location});
  return r;
}

TLocalHttpServer::TReply TLocalHttpServer::Stalled() {
  TReply r;
  r.Stall = true;
  return r;
}

TLocalHttpServer::TLocalHttpServer() {
  Start([this](QTcpSocket* socket) {
    ReadRequestHead(socket, [this, socket](const QByteArray& head, const QByteArray&) { Answer(socket, head); });
  });
}

TLocalHttpServer::~TLocalHttpServer() { Stop(); }

QString TLocalHttpServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(Port()); }

QString TLocalHttpServer::Url(const QString& path) const { return QStringLiteral("http://") + Host() + path; }

void TLocalHttpServer::Serve(const QByteArray& path, const TReply& reply) {
  QMutexLocker lock(&FLock);
  FReplies.insert(path, reply);
}

QList<QByteArray> TLocalHttpServer::Requests() const {
  QMutexLocker lock(&FLock);
  return FRequests;
}

void TLocalHttpServer::OnRequest(std::function<void(const QByteArray&)> callback) {
  QMutexLocker lock(&FLock);
  FOnRequest = std::move(callback);
}

void TLocalHttpServer::Answer(QTcpSocket* socket, const QByteArray& head) {
  const QList<QByteArray> parts = RequestLine(head).split(' ');
  QByteArray path = parts.size() > 1 ? parts[1] : QByteArray();
  if (!path.startsWith('/')) path = path.mid(path.indexOf('/', path.indexOf("://") + 3));  // absolute form
  TReply reply = Status(404, "Not Found");
  // The callback is copied under the lock and called after it is released, so a callback that
  // calls Requests or Serve does not block on FLock.
  std::function<void(const QByteArray&)> onRequest;
  {
    QMutexLocker lock(&FLock);
    FRequests.append(head);
    reply = FReplies.value(path, reply);
    onRequest = FOnRequest;
  }
  if (onRequest) onRequest(head);
  // A stalled reply writes nothing and leaves the connection open.
  if (reply.Stall) return;

  QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.Status) + ' ' + reply.Reason + "\r\n";
  for (const auto& [name, value] : reply.Headers) out += name + ": " + value + "\r\n";
  // Without Content-Length the client can only find the body's end when the connection closes.
  if (!reply.CloseDelimited) out += "Content-Length: " + QByteArray::number(reply.Body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  socket->write(out);
  socket->write(reply.Body);
  socket->disconnectFromHost();
}

QByteArray HeaderValue(const QByteArray& head, const QByteArray& name) {
  const QList<QByteArray> lines = head.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // The first matching header wins.
    if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) return line.mid(colon + 1).trimmed();
  }
  return QByteArray();
}

QByteArray RequestLine(const QByteArray& head) {
  const qsizetype end = head.indexOf("\r\n");
  return end < 0 ? head : head.left(end);
}

void ReadRequestHead(QTcpSocket* socket,
                     std::function<void(const QByteArray& head, const QByteArray& rest)> complete) {
  auto buffer = std::make_shared<QByteArray>();
  // Once the head is found, later readyRead signals are ignored, so complete runs once.
  auto done = std::make_shared<bool>(false);
  auto read = [socket, buffer, done, complete = std::move(complete)] {
    if (*done) return;
    *buffer += socket->readAll();
    const qsizetype end = buffer->indexOf("\r\n\r\n");
    if (end < 0) return;
    *done = true;
    // The head keeps its closing "\r\n\r\n". Any body bytes already read go in rest.
    complete(buffer->left(end + 4), buffer->mid(end + 4));
  };
  QObject::connect(socket, &QTcpSocket::readyRead, socket, read);
  // Bytes that arrived before the connection was made are handled now.
  read();
}
