#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/Errors.h"

namespace platform {
namespace {

QMap<QString, QString> readFile() {
  QMap<QString, QString> values;
  QFile file(userSettingsPath());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
  while (!file.atEnd()) {
    QString line = QString::fromUtf8(file.readLine());
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    int eq = line.indexOf('=');
    if (eq <= 0 || line.startsWith('#')) continue;
    QString name = line.left(eq).trimmed();
    if (!values.contains(name)) values.insert(name, line.mid(eq + 1));
  }
  return values;
}

}  // namespace

QString userSettingsPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/rastreio/settings.conf";
}

std::optional<QString> readSetting(const QString& name) {
  QByteArray key = name.toUtf8();
  if (qEnvironmentVariableIsSet(key.constData())) return qEnvironmentVariable(key.constData());
  QMap<QString, QString> values = readFile();
  auto it = values.constFind(name);
  if (it == values.constEnd()) return std::nullopt;
  return it.value();
}

QString requireSetting(const QString& name) {
  std::optional<QString> value = readSetting(name);
  if (!value || value->isEmpty())
    throw Error(QStringLiteral("The setting %1 is missing: set the environment variable %1 or add it to %2")
                    .arg(name, userSettingsPath()));
  return *value;
}

void writeUserSettings(const QMap<QString, QString>& values) {
  const QString path = userSettingsPath();
  QMap<QString, QString> merged = readFile();
  for (auto it = values.constBegin(); it != values.constEnd(); ++it) merged.insert(it.key(), it.value());

  QDir folder = QFileInfo(path).dir();
  if (!folder.exists() && !folder.mkpath(".")) throw Error("Cannot create the settings folder " + folder.path());
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) throw Error("Cannot write the settings file " + path);
  // Restrict the new file before any secret is written into it.
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QByteArray text = "# rastreio settings: readable only by this user\n";
  for (auto it = merged.constBegin(); it != merged.constEnd(); ++it)
    text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
  file.write(text);
  if (!file.commit()) throw Error("Cannot write the settings file " + path);
}

}  // namespace platform
