#pragma once
// Checks of the values that the host's commands hand to the module's
// session: the company option, and values that go into the connection text.
#include <QByteArray>
#include <QString>

namespace host {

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
