#pragma once
// Keeps secrets out of messages: every value of a password parameter
// ("Password", "PWD", ...) is replaced by "***" in a text that may reach the
// user or a log.
#include <QString>

namespace data {

class ConnectionParams;

// True for the names of parameters that hold a secret.
bool isSecretParamName(const QString& name);

// The message with every occurrence of a secret replaced by "***".
QString withoutSecret(QString message, const QString& secret);
QString withoutSecrets(QString message, const ConnectionParams& params);

}  // namespace data
