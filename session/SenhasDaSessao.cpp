/*
 * Reads the two passwords from the module's settings and builds the message for a refused role,
 * keeping the password out of it. The role password is checked before it is returned, because the
 * caller joins it straight onto the SQL text.
 */
#include "session/SenhasDaSessao.h"

#include <QRegularExpression>

#include "platform/Errors.h"
#include "platform/UserSettings.h"

namespace sessao {
bool SenhaDoPapelValida(const QString& senha) {
  // The lower bound of 1 refuses an empty text.
  static const QRegularExpression seguro(QStringLiteral("^[A-Za-z0-9_$#]{1,30}$"));
  return seguro.match(senha).hasMatch();
}

QString LeSenhaDoPapel() {
  QString senha = platform::requireSetting(platform::kSettingRolePassword);
  if (!SenhaDoPapelValida(senha))
    throw platform::Error(QStringLiteral("The setting %1 is not a valid role password: use only letters, digits, "
                                         "\"_\", \"$\" and \"#\" (1 to 30 characters)")
                              .arg(platform::kSettingRolePassword));
  return senha;
}

QString LeSenhaOffline() { return platform::requireSetting(platform::kSettingOfflinePassword); }

QString ErroDoPapel(const QString& mensagemDoBanco) {
  // A role password holds neither "-" nor brackets, so no code can be part
  // of it.
  static const QRegularExpression codigo(QStringLiteral("ORA-[0-9]{5}|\\[[0-9A-Z]{5}\\]"));
  const QRegularExpressionMatch achado = codigo.match(mensagemDoBanco);
  // A message holding ORA-01017 adds " (ORA-01017)" after the role name; one without a code adds
  // nothing.
  return QStringLiteral("The database refused to enable the role KALMO_USER%1; the role's password is the setting %2")
      .arg(achado.hasMatch() ? " (" + achado.captured() + ")" : QString(), platform::kSettingRolePassword);
}

}  // namespace sessao
