#pragma once
// The settings of the module and of its host program: the database, the
// company, the account and the passwords of the session set-up. Each setting
// is read from the environment variable of the same name, else from the
// user's settings file, else from the system-wide settings files that a
// plant's administrator keeps for every workstation.
//
// Passwords are secrets: never printed, logged or put in an error text, and
// never taken from a file that others can read. A password in a system-wide
// file, or in a user's file whose mode lets group or others read it, is
// refused with platform::Error naming the file and the setting whenever that
// setting is read (also when the environment would give it): the file must
// be mended, since others can read the password.
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Names of the settings.
inline constexpr const char* kSettingServer = "RASTREIO_SERVER";
inline constexpr const char* kSettingCompany = "RASTREIO_COMPANY";
inline constexpr const char* kSettingUser = "RASTREIO_USER";
inline constexpr const char* kSettingPassword = "RASTREIO_PASSWORD";
inline constexpr const char* kSettingRolePassword = "RASTREIO_ROLE_PASSWORD";
inline constexpr const char* kSettingOfflinePassword = "RASTREIO_OFFLINE_PASSWORD";

// Every setting, whether it is a secret, and what it is (for the manual page).
struct SettingInfo {
  const char* name;
  bool secret;
  const char* help;
};
inline constexpr SettingInfo kSettings[] = {
    {kSettingServer, false, "the database of rastreio's commands when --server is not given"},
    {kSettingCompany, false, "the company code of rastreio's commands when --company is not given"},
    {kSettingUser, false, "the database account that rastreio hands to the module"},
    {kSettingPassword, true, "the account's password"},
    {kSettingRolePassword, true,
     "the password of the suite's database role, used by the session set-up at every connect; letters, digits, "
     "_, $ and # only (it cannot be bound as a parameter, so anything else is refused)"},
    {kSettingOfflinePassword, true,
     "the password of the offline account of the second connection (never opened by this module)"},
};

// Whether the setting is a secret; a name the table lacks is taken for one.
bool isSecretSetting(const QString& name);

// $XDG_CONFIG_HOME/rastreio/settings.conf (~/.config when the variable is
// unset). Lines of NAME=value; other lines are ignored.
QString userSettingsPath();

// rastreio/settings.conf in each folder of $XDG_CONFIG_DIRS (/etc/xdg when
// the variable is unset), the first one the most important.
QStringList systemSettingsPaths();

// The environment variable when it is set, else the user's file's value,
// else the first system-wide file's that has it, else nothing. A secret
// that a readable file holds throws platform::Error (see above).
std::optional<QString> readSetting(const QString& name);

// The setting's value; a missing or empty setting throws platform::Error
// naming the setting and where it may be given (never a value).
QString requireSetting(const QString& name);

// Merges the values into the user's settings file, creating it (and its
// folder) so that only the user can read it. Throws platform::Error naming
// the file when it cannot be written.
void writeUserSettings(const QMap<QString, QString>& values);

}  // namespace platform
