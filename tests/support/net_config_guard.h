#pragma once
// Puts the service addresses back as they were when the test ends, so a test
// can point them at its own servers on 127.0.0.1.
#include "net/unt_net_config.h"

class TNetConfigGuard {
 public:
  TNetConfigGuard() : FSaved(NetConfig()) {}
  ~TNetConfigGuard() { NetConfig() = FSaved; }
  TNetConfigGuard(const TNetConfigGuard&) = delete;
  TNetConfigGuard& operator=(const TNetConfigGuard&) = delete;

 private:
  const TNetConfig FSaved;
};
