#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/UserSettings.h"

using namespace platform;

namespace {
// Points the settings at a fresh folder and clears the variables for a test.
class SettingsScope {
 public:
  SettingsScope() {
    savedXdg_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    qunsetenv("RASTREIO_TEST_SETTING");
  }
  ~SettingsScope() {
    qputenv("XDG_CONFIG_HOME", savedXdg_);
    qunsetenv("RASTREIO_TEST_SETTING");
  }
 private:
  QTemporaryDir dir_;
  QByteArray savedXdg_;
};
}  // namespace

TEST(UserSettings, FileIsPrivateAndVariablesWin) {
  SettingsScope scope;
  EXPECT_FALSE(readSetting("RASTREIO_TEST_SETTING"));
  try {
    requireSetting("RASTREIO_TEST_SETTING");
    FAIL() << "a missing setting must throw";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("RASTREIO_TEST_SETTING"));
  }
  writeUserSettings({{"RASTREIO_TEST_SETTING", "from-file"}, {"OTHER", "x=y"}});
  QFile::Permissions perms = QFile::permissions(userSettingsPath());
  EXPECT_TRUE(perms & QFile::ReadOwner);
  EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
  EXPECT_EQ(readSetting("RASTREIO_TEST_SETTING").value(), QString("from-file"));
  EXPECT_EQ(readSetting("OTHER").value(), QString("x=y"));

  writeUserSettings({{"RASTREIO_TEST_SETTING", "replaced"}});
  EXPECT_EQ(readSetting("RASTREIO_TEST_SETTING").value(), QString("replaced"));
  EXPECT_EQ(readSetting("OTHER").value(), QString("x=y"));  // merged, not lost

  qputenv("RASTREIO_TEST_SETTING", "from-env");
  EXPECT_EQ(readSetting("RASTREIO_TEST_SETTING").value(), QString("from-env"));
}
