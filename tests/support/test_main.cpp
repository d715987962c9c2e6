// Test entry point shared by every test program: a Qt application object
// exists for the whole run (a QApplication where widgets are linked).
#include <gtest/gtest.h>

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
  ::testing::InitGoogleTest(&argc, argv);
  NvTestApp app(argc, argv);
  return RUN_ALL_TESTS();
}
