/*
 * Picks the server and company from the option or, failing that, the user's setting, and builds
 * the connection text from values checked to stay on one line. A bad value throws platform::Error
 * naming its option or setting but not the value.
 */
#include "host/ConnectionValues.h"

#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/NumberFormat.h"
#include "platform/UserSettings.h"

namespace host {

QString companyOption(const QString& value) {
  requireSingleLine(QStringLiteral("--company"), value);
  // parseFloat serves only as the test: the text is returned as typed.
  if (!platform::parseFloat(value)) throw platform::Error(QStringLiteral("--company needs a number"));
  return value;
}

QString serverOption(const Arguments& args) {
  const QString server = args.value("--server", platform::readSetting(platform::kSettingServer).value_or(QString()));
  if (server.isEmpty()) throw platform::Error(QStringLiteral("--server is required (or the setting %1)").arg(platform::kSettingServer));
  return server;
}

QString companyOption(const Arguments& args) {
  // A given option wins outright: if its value is refused, the setting is not tried.
  if (args.has("--company")) return companyOption(args.value("--company"));
  const QString company = platform::readSetting(platform::kSettingCompany).value_or(QString());
  if (company.isEmpty()) return company;
  try {
    return companyOption(company);
  } catch (const platform::Error&) {
    // The inner error would name --company, which the user did not type, so it is replaced by one
    // naming the setting.
    throw platform::Error(QStringLiteral("The setting %1 needs a number").arg(platform::kSettingCompany));
  }
}

void requireSingleLine(const QString& setting, const QString& value) {
  if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
    throw platform::Error(QStringLiteral("%1 holds a line break, which the connection text cannot carry").arg(setting));
}

QByteArray connectionText(const QString& server, const QString& user, const QString& password,
                          const QString& company) {
  // Checked before joining, since a line break ends each entry of the text.
  requireSingleLine(QStringLiteral("--server"), server);
  requireSingleLine(QString::fromLatin1(platform::kSettingUser), user);
  requireSingleLine(QString::fromLatin1(platform::kSettingPassword), password);
  // The server is a file name (or a server's): its bytes as the system has them.
  QByteArray text = "SERVER NAME=" + platform::fileNameBytes(server) + "\r\nUSER NAME=" + user.toUtf8() +
                    "\r\nPASSWORD=" + password.toUtf8() + "\r\n";
  if (!company.isEmpty()) text += "DEFAULT COMPANY=" + companyOption(company).toUtf8() + "\r\n";
  return text;
}

}  // namespace host
