#pragma once
// What the fuzz targets share: the input as bytes, a work folder for the
// targets that need files, and the check that stops the run with a message
// when a target finds a fault.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline QByteArray FuzzInput(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A fault the target found: stops the run, so that libFuzzer (or the
// replay) keeps the input.
inline void FuzzCheck(bool ok, const char* what, const std::string& detail = {}) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// A folder of this process for the files a target writes; removed at exit.
inline QString FuzzFolder() {
  static QTemporaryDir dir;
  FuzzCheck(dir.isValid(), "no temporary folder");
  return dir.path();
}
