/*
 * Holds the single process-wide TNetConfig and builds each service address from its current hosts.
 */
#include "net/unt_net_config.h"

TNetConfig& NetConfig() {
  static TNetConfig config;
  return config;
}

// The host is read on every call, so a changed host applies to the next request built.
QString WebImportUrl() { return QStringLiteral("http://") + NetConfig().CalculatorHost + QStringLiteral("/calc"); }

QString UpdateFileUrl() {
  return QStringLiteral("http://") + NetConfig().UpdateHost + QStringLiteral("/svn/wiki/i.txt");
}

QString ForumTopicUrl() {
  return QStringLiteral("https://") + NetConfig().ForumHost + QStringLiteral("/forum/viewtopic.php?f=3&t=128#p1024");
}
