/*
 * Supplies the session set-up as a fixed table of functions that share one query, each replacing
 * its SQL text before running. The role comes first, then the language parameters, then the
 * company, which is read from the connection's own parameters.
 */
#include "session/PassosDaSessao.h"

#include "session/SenhasDaSessao.h"
#include "session/SessionStatements.h"
#include "session/U_Global_Library.h"

namespace sessao {
namespace {

void HabilitaPapel(data::Query& q, const data::Connection&) {
  q.setSqlText(kSqlSetRolePrefix + LeSenhaDoPapel());
  try {
    q.execSql();
  } catch (const data::DatabaseError& e) {
    // The database's message is replaced, as it may quote the password; the error code is kept.
    throw data::DatabaseError(ErroDoPapel(e.message()), e.code());
  }
}

void ParametrosNls(data::Query& q, const data::Connection&) {
  q.setSqlText(kSqlSetNls);
  q.execSql();
}

void Empresa(data::Query& q, const data::Connection& conexao) {
  q.setSqlText(kSqlSetEmpresa);
  const QString empresa = conexao.params().value(QStringLiteral("DEFAULT COMPANY"));
  q.paramByName(QStringLiteral("empresa")).setAsFloat(EmpresaDoTexto(empresa));
  q.execSql();
}

constexpr PassoDaSessao kPassos[] = {
    {"role", HabilitaPapel},
    {"national-language parameters", ParametrosNls},
    {"company", Empresa},
};

}  // namespace

std::span<const PassoDaSessao> PassosDaSessao() { return kPassos; }

}  // namespace sessao
