// Shared main of the test programs: a headless QApplication, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The machine's system-wide settings (/etc/xdg/rastreio) never reach a
  // test or the programs it starts; tests that need some make their own.
  qputenv("XDG_CONFIG_DIRS", "/nonexistent-rastreio-test-system-config");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
