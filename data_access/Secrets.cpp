/*
 * Masks secret parameter values in a message by exact, case-sensitive replacement, choosing the
 * parameters by their names.
 */
#include "data_access/Secrets.h"

#include "data_access/Driver.h"

namespace data {

bool isSecretParamName(const QString& name) {
  return name.contains("password", Qt::CaseInsensitive) || name.compare("pwd", Qt::CaseInsensitive) == 0;
}

QString withoutSecret(QString message, const QString& secret) {
  // Replacing an empty string would insert the mask between all the characters.
  if (!secret.isEmpty()) message.replace(secret, "***");
  return message;
}

QString withoutSecrets(QString message, const ConnectionParams& params) {
  for (const QString& name : params.names())
    if (isSecretParamName(name)) message = withoutSecret(message, params.value(name));
  return message;
}

}  // namespace data
