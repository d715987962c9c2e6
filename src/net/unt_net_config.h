#pragma once
// Addresses of the outside services, kept in this one place. Tests point the
// hosts at their own servers on 127.0.0.1 (a host may carry a port:
// "127.0.0.1:40123").
#include <QString>

struct TNetConfig {
  QString CalculatorHost = QStringLiteral("hydrocalc.example.org");  // web import: http://<host>/calc
  QString UpdateHost = QStringLiteral("nutrivex.example.org");       // update check: http://<host>/svn/wiki/i.txt
  QString ForumHost = QStringLiteral("forum.nutrivex.example.org");  // forum topic, over https
  QString ForumShortName = QStringLiteral("Nutrivex");               // "Тема на форуме <short name>"
};

TNetConfig& NetConfig();

// The full addresses built from the hosts above.
QString WebImportUrl();     // the calculator page, plain HTTP
QString UpdateFileUrl();    // the update text file, plain HTTP
QString ForumTopicUrl();    // the forum topic with its post
