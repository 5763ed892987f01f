/*
 * Sets the server, account and optional company on the session's connection, then opens it,
 * running the session's set-up steps right after the connect when asked. Everything must be in
 * place before open().
 */
#include "host/DatabaseSession.h"

#include "data_access/Query.h"
#include "platform/UserSettings.h"
#include "session/PassosDaSessao.h"
#include "session/U_Global_Library.h"

namespace host {

void connectSession(TGlobal_Library& session, const QString& server, const QString& company, SessionSetUp setUp) {
  data::Connection& connection = session.DBXConnection;
  connection.params().set("Database", server);
  connection.params().set("User_Name", platform::requireSetting(platform::kSettingUser));
  connection.params().set("Password", platform::requireSetting(platform::kSettingPassword));
  if (!company.isEmpty()) connection.params().set("DEFAULT COMPANY", company);
  // Drops a handler set earlier, so that Skip runs no steps.
  connection.afterConnect = nullptr;
  if (setUp == SessionSetUp::Run) {
    // The session module's own steps, each failure named.
    connection.afterConnect = [](data::Connection& c) {
      data::withTemporaryQuery(c, [&](data::Query& q) {
        for (const sessao::PassoDaSessao& step : sessao::PassosDaSessao()) {
          try {
            step.executa(q, c);
          } catch (const data::DatabaseError& e) {
            // Rethrown with the step's name in front and the original code kept; later steps do
            // not run.
            throw data::DatabaseError(QStringLiteral("session set-up, %1: %2").arg(step.nome, e.message()), e.code());
          }
        }
      });
    };
  }
  connection.open();
}

}  // namespace host
