#pragma once
// Checks of the values that the host's commands hand to the module's
// session: the company option, and values that go into the connection text.
#include <QByteArray>
#include <QString>

#include "host/CommandLine.h"

namespace host {

// The database of a command: --server, else the setting RASTREIO_SERVER;
// platform::Error "--server is required (or the setting RASTREIO_SERVER)"
// when neither is given.
QString serverOption(const Arguments& args);

// The company of a command: --company, else the setting RASTREIO_COMPANY,
// checked as companyOption does; empty when neither is given.
QString companyOption(const Arguments& args);

// The --company option's value when it is a number; otherwise
// platform::Error "--company needs a number" (the value is not repeated: it
// may hold anything).
QString companyOption(const QString& value);

// The connection text is lines of NAME=value: a value holding a line break
// would add lines to it (a "PASSWORD=" line of its own would override the
// real one). Throws platform::Error naming the setting, never its value.
void requireSingleLine(const QString& setting, const QString& value);

// The connection text of a session, every value checked as above; the
// company is left out when empty.
QByteArray connectionText(const QString& server, const QString& user, const QString& password,
                          const QString& company);

}  // namespace host
