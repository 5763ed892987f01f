/*
 * Checks where a setting's value comes from: the environment first, then the user's file, then the
 * system-wide folders in their listed order. Passwords have a stricter rule, since a file may
 * supply one only if it is the user's own and closed to others. The environment is shared by the
 * whole process, so each test points the XDG variables at a temporary folder through a scope
 * object and must build that object before it reads or writes a setting.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/UserSettings.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/TestFile.h"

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
    // This body runs before dir_ is destroyed, so the variable stops naming the folder before the
    // folder is removed.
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
    // FAIL() also returns from the test, so nothing after it runs when no exception comes.
    FAIL() << "a missing setting must throw";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("RASTREIO_TEST_SETTING"));
  }
  // The second value holds an '=' itself, so a line has to be split at its first one only.
  writeUserSettings({{"RASTREIO_TEST_SETTING", "from-file"}, {"OTHER", "x=y"}});
  QFile::Permissions perms = QFile::permissions(userSettingsPath());
  EXPECT_TRUE(perms & QFile::ReadOwner);
  EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
  EXPECT_EQ(readSetting("RASTREIO_TEST_SETTING").value(), QString("from-file"));
  EXPECT_EQ(readSetting("OTHER").value(), QString("x=y"));

  writeUserSettings({{"RASTREIO_TEST_SETTING", "replaced"}});
  EXPECT_EQ(readSetting("RASTREIO_TEST_SETTING").value(), QString("replaced"));
  EXPECT_EQ(readSetting("OTHER").value(), QString("x=y"));  // merged, not lost

  // The file still says "replaced" here; the variable hides it without changing it.
  qputenv("RASTREIO_TEST_SETTING", "from-env");
  EXPECT_EQ(readSetting("RASTREIO_TEST_SETTING").value(), QString("from-env"));
}

namespace {

// The user's folder and two system-wide folders of a test's own, every
// setting of the table cleared from the environment.
class PlantSettings {
 public:
  // The colon separates the two system-wide folders, and their order is their precedence. A null
  // value clears a variable, so settings on the machine running the test cannot leak in.
  PlantSettings()
      : user_((dir_.path() + "/user").toUtf8()),
        system_((dir_.path() + "/first:" + dir_.path() + "/second").toUtf8()),
        env_({{"XDG_CONFIG_HOME", user_.constData()}, {"XDG_CONFIG_DIRS", system_.constData()},
              {kSettingServer, nullptr}, {kSettingCompany, nullptr}, {kSettingUser, nullptr},
              {kSettingPassword, nullptr}, {kSettingRolePassword, nullptr}, {kSettingOfflinePassword, nullptr}}) {}

  // Writes folder/rastreio/settings.conf ("user", "first" or "second").
  QString write(const char* folder, const QByteArray& text, QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner) {
    // The folder names must match those the constructor put into the XDG variables, or the file
    // would not be found.
    const QString path = dir_.path() + "/" + folder + "/rastreio/settings.conf";
    testing_support::writeTestFile(path, text, mode);
    return path;
  }

 private:
  // Declaration order matters: user_ and system_ are built from dir_'s path, and env_ from their
  // bytes.
  QTemporaryDir dir_;
  QByteArray user_, system_;
  testing_support::EnvironmentScope env_;
};

constexpr QFile::Permissions kWorldReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

}  // namespace

TEST(UserSettings, SystemFilesGiveWayToTheUsersFileAndTheEnvironment) {
  PlantSettings plant;
  // Lookup goes setting by setting, not file by file: the company and user appear only here and
  // are still found although the first folder has a file too.
  plant.write("second", "RASTREIO_SERVER=second.db\nRASTREIO_COMPANY=7\nRASTREIO_USER=PLANT\n", kWorldReadable);
  plant.write("first", "RASTREIO_SERVER=first.db\n", kWorldReadable);
  EXPECT_EQ(systemSettingsPaths().size(), 2);
  EXPECT_EQ(readSetting(kSettingServer).value().toStdString(), "first.db");  // the first folder of XDG_CONFIG_DIRS
  EXPECT_EQ(readSetting(kSettingCompany).value().toStdString(), "7");
  EXPECT_EQ(readSetting(kSettingUser).value().toStdString(), "PLANT");

  // A readable user file is fine for what is no secret.
  plant.write("user", "RASTREIO_SERVER=mine.db\n", kWorldReadable);
  EXPECT_EQ(readSetting(kSettingServer).value().toStdString(), "mine.db");
  EXPECT_EQ(readSetting(kSettingCompany).value().toStdString(), "7");

  // Declared after plant, so it is destroyed first and the scopes unwind in reverse order.
  testing_support::EnvironmentScope env({{kSettingServer, "env.db"}});
  EXPECT_EQ(readSetting(kSettingServer).value().toStdString(), "env.db");
}

TEST(UserSettings, APasswordInAFileOthersMayReadIsRefusedNamingTheFileAndTheSetting) {
  // One read bit, for the group or for others, is enough for a refusal.
  const struct {
    const char* folder;
    QFile::Permissions mode;
    const char* setting;
  } cases[] = {
      {"first", kWorldReadable, kSettingPassword},
      {"second", QFile::ReadOwner | QFile::WriteOwner, kSettingRolePassword},  // system-wide, even if private
      {"user", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, kSettingPassword},
      {"user", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, kSettingOfflinePassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.setting);
    // A new folder for each case, so a file from the previous one cannot cause the refusal.
    PlantSettings plant;
    const QString path = plant.write(c.folder, QByteArray(c.setting) + "=s3cr3t-value\nRASTREIO_SERVER=plant.db\n", c.mode);
    // Refused also when the environment gives the password: the file must be mended.
    for (const char* fromEnvironment : {static_cast<const char*>(nullptr), "env-value"}) {
      testing_support::EnvironmentScope env({{c.setting, fromEnvironment}});
      try {
        readSetting(c.setting);
        ADD_FAILURE() << "taken from a readable file";
      } catch (const platform::Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        EXPECT_TRUE(e.message().contains(c.setting)) << e.what();
        // The message may reach a screen or a log, so it must not carry the password; looking for
        // just the start of the value also catches a shortened copy.
        EXPECT_FALSE(e.message().contains("s3cr3t")) << e.what();
      }
    }
    // The refusal concerns the password alone, not the whole file.
    EXPECT_EQ(readSetting(kSettingServer).value().toStdString(), "plant.db");  // what is no secret still counts
  }
  // The user's own private file may hold it.
  PlantSettings plant;
  // The default mode is owner-only, the same mode that was refused in "second": here the place
  // makes the difference.
  plant.write("user", "RASTREIO_PASSWORD=s3cr3t-value\n");
  EXPECT_EQ(requireSetting(kSettingPassword).toStdString(), "s3cr3t-value");
}
