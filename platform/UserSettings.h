#pragma once
// The user's settings of the module and of its host program: the database
// account and the passwords of the session set-up. Each setting is read from
// the environment variable of the same name, else from the user-only settings
// file. Values are secrets: never print, log or put them in an error text.
#include <QMap>
#include <QString>
#include <optional>

namespace platform {

// Names of the settings.
inline constexpr const char* kSettingUser = "RASTREIO_USER";
inline constexpr const char* kSettingPassword = "RASTREIO_PASSWORD";
inline constexpr const char* kSettingRolePassword = "RASTREIO_ROLE_PASSWORD";
inline constexpr const char* kSettingOfflinePassword = "RASTREIO_OFFLINE_PASSWORD";

// Every setting, with what it is (for the manual page).
struct SettingInfo {
  const char* name;
  const char* help;
};
inline constexpr SettingInfo kSettings[] = {
    {kSettingUser, "the database account that rastreio hands to the module"},
    {kSettingPassword, "the account's password"},
    {kSettingRolePassword,
     "the password of the suite's database role, used by the session set-up at every connect; letters, digits, "
     "_, $ and # only (it cannot be bound as a parameter, so anything else is refused)"},
    {kSettingOfflinePassword,
     "the password of the offline account of the second connection (never opened by this module)"},
};

// $XDG_CONFIG_HOME/rastreio/settings.conf (~/.config when the variable is
// unset). Lines of NAME=value; other lines are ignored.
QString userSettingsPath();

// The environment variable when it is set, else the file's value, else nothing.
std::optional<QString> readSetting(const QString& name);

// The setting's value; a missing or empty setting throws platform::Error
// naming the setting and where it may be given (never a value).
QString requireSetting(const QString& name);

// Merges the values into the settings file, creating it (and its folder) so
// that only the user can read it. Throws platform::Error naming the file when
// it cannot be written.
void writeUserSettings(const QMap<QString, QString>& values);

}  // namespace platform
