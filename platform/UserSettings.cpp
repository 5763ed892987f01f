/*
 * Looks settings up by name in the environment first, then in the user's file, then in the
 * system-wide files, and writes changes back to the user's file alone. Nothing is cached: each
 * lookup reads the files again, so an edit shows at the next call. Names that count as secret pass
 * a check of all the files before any value is returned.
 */
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <vector>

#include "platform/Errors.h"

namespace platform {
namespace {

// A file that cannot be opened counts as empty. The first line for a name wins, and the line is
// split at its first "=", so a value may contain more of them; blanks are trimmed from the name
// but kept in the value.
QMap<QString, QString> readFile(const QString& path) {
  QMap<QString, QString> values;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
  while (!file.atEnd()) {
    QString line = QString::fromUtf8(file.readLine());
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    int eq = line.indexOf('=');
    // Skips lines without "=" or with nothing before it, as well as comments.
    if (eq <= 0 || line.startsWith('#')) continue;
    QString name = line.left(eq).trimmed();
    if (!values.contains(name)) values.insert(name, line.mid(eq + 1));
  }
  return values;
}

struct SettingsFile {
  QString path;
  bool systemWide;
  QMap<QString, QString> values;
};

// The user's file, then the system-wide ones, most important first.
std::vector<SettingsFile> settingsFiles() {
  std::vector<SettingsFile> files;
  files.push_back({userSettingsPath(), false, readFile(userSettingsPath())});
  for (const QString& path : systemSettingsPaths()) files.push_back({path, true, readFile(path)});
  return files;
}

// Mode 640 or 604 gives true, 600 gives false; write permissions are not looked at.
bool othersMayRead(const QString& path) {
  return QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther);
}

// A secret is taken from no file but the user's own, readable by the user
// alone.
void refuseReadableSecret(const QString& name, const std::vector<SettingsFile>& files) {
  for (const SettingsFile& file : files) {
    if (!file.values.contains(name)) continue;
    // A system-wide file is refused whatever its permissions are.
    if (file.systemWide)
      throw Error(QStringLiteral("The system-wide settings file %1 holds %2, a password, which every user can read: "
                                 "remove it from that file and set it in the environment or in %3")
                      .arg(file.path, name, userSettingsPath()));
    if (othersMayRead(file.path))
      throw Error(QStringLiteral("The settings file %1 holds %2, a password, and others may read the file: make it "
                                 "readable only by you (chmod 600 %1)")
                      .arg(file.path, name));
  }
}

}  // namespace

bool isSecretSetting(const QString& name) {
  for (const SettingInfo& s : kSettings)
    if (name == QLatin1String(s.name)) return s.secret;
  // A name missing from the table counts as secret, so it gets the strict check rather than none.
  return true;
}

QString userSettingsPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/rastreio/settings.conf";
}

QStringList systemSettingsPaths() {
  // Empty entries are dropped and the order is kept, so an earlier folder takes precedence over a
  // later one.
  QStringList folders = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  if (folders.isEmpty()) folders << QStringLiteral("/etc/xdg");
  QStringList paths;
  for (const QString& folder : folders) paths << folder + "/rastreio/settings.conf";
  return paths;
}

std::optional<QString> readSetting(const QString& name) {
  const std::vector<SettingsFile> files = settingsFiles();
  // Runs before the environment is consulted: a badly placed password is reported even when a
  // variable would override it.
  if (isSecretSetting(name)) refuseReadableSecret(name, files);
  QByteArray key = name.toUtf8();
  // A variable that is set but empty still wins over the files; requireSetting then reports the
  // setting as missing.
  if (qEnvironmentVariableIsSet(key.constData())) return qEnvironmentVariable(key.constData());
  for (const SettingsFile& file : files) {
    auto it = file.values.constFind(name);
    if (it != file.values.constEnd()) return it.value();
  }
  return std::nullopt;
}

QString requireSetting(const QString& name) {
  std::optional<QString> value = readSetting(name);
  if (!value || value->isEmpty())
    throw Error(QStringLiteral("The setting %1 is missing: set the environment variable %1 or add it to %2")
                    .arg(name, userSettingsPath()));
  return *value;
}

// Merges the given values over those in the file, so settings not named here survive. The file is
// rebuilt from the map: its own comments are lost and the lines come out in name order.
void writeUserSettings(const QMap<QString, QString>& values) {
  const QString path = userSettingsPath();
  QMap<QString, QString> merged = readFile(path);
  for (auto it = values.constBegin(); it != values.constEnd(); ++it) merged.insert(it.key(), it.value());

  QDir folder = QFileInfo(path).dir();
  if (!folder.exists() && !folder.mkpath(".")) throw Error("Cannot create the settings folder " + folder.path());
  // Applied to an existing folder too; the owner's execute bit is what lets the owner reach files
  // inside.
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) throw Error("Cannot write the settings file " + path);
  // Restrict the new file before any secret is written into it.
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QByteArray text = "# rastreio settings: readable only by this user\n";
  for (auto it = merged.constBegin(); it != merged.constEnd(); ++it)
    text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
  file.write(text);
  // QSaveFile replaces the old file only here and also reports earlier write errors, so a failed
  // save leaves the previous settings in place.
  if (!file.commit()) throw Error("Cannot write the settings file " + path);
}

}  // namespace platform
