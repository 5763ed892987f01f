/*
 * Turns connection parameters into one ODBC connection string, quoting the values it adds itself
 * and taking a target that is already connection text unquoted.
 */
#include "data_access/drivers/odbc/OdbcConnectionString.h"

#include "data_access/Driver.h"

namespace data {

QString odbcQuoted(const QString& value) {
  const bool special = value.contains(';') || value.contains('{') || value.contains('}') || value.contains('=') ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
  if (!special) return value;
  QString escaped = value;
  // A closing brace would end the quoted value early, so it is doubled: a}b becomes {a}}b}.
  escaped.replace("}", "}}");
  return "{" + escaped + "}";
}

QString odbcConnectionString(const ConnectionParams& params) {
  QString target = params.value("Database").trimmed();
  if (target.startsWith("odbc:", Qt::CaseInsensitive)) target = target.mid(5).trimmed();
  if (target.isEmpty()) throw DatabaseError("The Database parameter is empty: give an ODBC data source name or connection text");
  QString text = target.contains('=') ? target : "DSN=" + odbcQuoted(target);
  while (text.endsWith(';')) text.chop(1);
  // Appended after the trailing semicolons are cut, so that "Driver=X;DBQ=Y;" does not end up with
  // an empty item before UID.
  const QString user = params.value("User_Name");
  const QString password = params.value("Password");
  if (!user.isEmpty()) text += ";UID=" + odbcQuoted(user);
  if (!password.isEmpty()) text += ";PWD=" + odbcQuoted(password);
  return text;
}

}  // namespace data
