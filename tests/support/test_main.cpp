// Test entry point shared by every test program: a Qt application object
// exists for the whole run (a QApplication where widgets are linked).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#if __has_include(<QApplication>) && defined(NV_TEST_WIDGETS)
#include <QApplication>
using NvTestApp = QApplication;
#else
#include <QCoreApplication>
using NvTestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
  // Tests never need a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The per-user folders (settings, data, caches) of the whole run live in a
  // temporary folder: no test reads or writes the real user's files.
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  const QDir h(home.path());
  for (const char* sub : {"data", "config", "cache"}) h.mkpath(QString::fromLatin1(sub));
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", h.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", h.filePath(QStringLiteral("config")).toUtf8());
  qputenv("XDG_CACHE_HOME", h.filePath(QStringLiteral("cache")).toUtf8());
  ::testing::InitGoogleTest(&argc, argv);
  NvTestApp app(argc, argv);
  return RUN_ALL_TESTS();
}
