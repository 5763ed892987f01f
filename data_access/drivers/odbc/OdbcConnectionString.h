#pragma once
// The ODBC connection text of a connection's parameters.
//
// The Database parameter names the server: "odbc:<DSN or connection text>"
// or a bare name. A text with "=" in it is an ODBC connection text as it
// stands ("Driver=Oracle 19 ODBC driver;DBQ=host:1521/SERVICE"); anything
// else is a data source name (DSN=...). User_Name and Password become UID and
// PWD, braced when they hold ODBC's special characters.
#include <QString>

namespace data {

class ConnectionParams;

QString odbcConnectionString(const ConnectionParams& params);

// A value for an ODBC connection text: braced ({...}, with "}" doubled) when
// it holds ";", "{", "}", "=" or leading or trailing blanks.
QString odbcQuoted(const QString& value);

}  // namespace data
