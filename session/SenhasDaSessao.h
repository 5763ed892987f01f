#pragma once
// The passwords that the session set-up uses are settings of the module (see
// platform/UserSettings.h), never compiled in. A missing setting is an error
// that names the setting, never its value.
#include <QString>

namespace sessao {

// The role password (setting RASTREIO_ROLE_PASSWORD). It is written into the
// role statement, which takes no bound parameters, so it must be a plain
// identifier-safe text: letters, digits, "_", "$" and "#", 1 to 30 of them.
// Anything else is refused with an error naming the setting.
QString LeSenhaDoPapel();

// The offline account password (setting RASTREIO_OFFLINE_PASSWORD).
QString LeSenhaOffline();

// True when the text can stand unquoted in the role statement.
bool SenhaDoPapelValida(const QString& senha);

// The error of a refused role statement, built without the statement, which
// holds the role password, and without the database's text, which may quote
// the statement back: only the database's error code (ORA-nnnnn, or the
// ODBC state) is taken from it, so the message never depends on the password.
QString ErroDoPapel(const QString& mensagemDoBanco);

}  // namespace sessao
