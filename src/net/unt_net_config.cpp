#include "net/unt_net_config.h"

TNetConfig& NetConfig() {
  static TNetConfig config;
  return config;
}
