#pragma once
// Addresses of the outside services. Tests point them at 127.0.0.1.
#include <QString>

struct TNetConfig {
  QString CalculatorHost = QStringLiteral("hydrocalc.example.org");  // web import: http://<host>/calc
  QString UpdateHost = QStringLiteral("nutrivex.example.org");       // update check: /svn/wiki/i.txt
};

TNetConfig& NetConfig();
