#include "session/SenhasDaSessao.h"

#include <QRegularExpression>

#include "platform/Errors.h"
#include "platform/UserSettings.h"

namespace sessao {
bool SenhaDoPapelValida(const QString& senha) {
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

QString SemSegredo(const QString& mensagem, const QString& segredo) {
  if (segredo.isEmpty()) return mensagem;
  QString limpa = mensagem;
  limpa.replace(segredo, QStringLiteral("***"), Qt::CaseInsensitive);
  return limpa;
}

}  // namespace sessao
