/*
 * Asks the server for its clock and the company's logo through the connection owned by
 * Global_Library. Both start at ConexaoDaSessao, whose error for a missing module leaves
 * DataHoraServidor but ends as an empty result in LogotipoEmpresa.
 */
#include "session/UFuncoesServidor.h"

#include "data_access/Query.h"
#include "session/SessionStatements.h"
#include "session/U_Global_Library.h"

namespace {

data::Connection& ConexaoDaSessao() {
  if (!Global_Library) throw platform::Error(QStringLiteral("The session module does not exist"));
  return Global_Library->DBXConnection;
}

}  // namespace

platform::DateTime DataHoraServidor() {
  platform::DateTime resultado;
  data::withTemporaryQuery(ConexaoDaSessao(), [&](data::Query& q) {
    q.setSqlText(sessao::kSqlDataHoraServidor);
    q.open();
    // The statement quotes its alias, so the column comes back as "Data" in exactly this case.
    resultado = q.fieldByName(QStringLiteral("Data")).asDateTime();
    q.close();
  });
  return resultado;
}

std::unique_ptr<QImage> BitmapDoConteudo(const QByteArray& conteudo) {
  // A Windows bitmap file starts with "BM"; the reader refuses anything else
  // that merely looks like one.
  if (conteudo.size() < 2 || !conteudo.startsWith("BM")) return nullptr;
  auto imagem = std::make_unique<QImage>();
  if (!imagem->loadFromData(conteudo, "BMP") || imagem->isNull()) return nullptr;
  return imagem;
}

std::unique_ptr<QImage> LogotipoEmpresa() {
  try {
    // Stays null when the query function returns early for no row or a null column.
    std::unique_ptr<QImage> resultado;
    data::withTemporaryQuery(ConexaoDaSessao(), [&](data::Query& q) {
      q.setSql({sessao::kSqlLogotipoLinha1, sessao::kSqlLogotipoLinha2});
      q.open();
      if (q.isEmpty()) return;
      data::Field& logotipo = q.fieldByName(QStringLiteral("LOGOTIPO"));
      if (logotipo.isNull()) return;
      resultado = BitmapDoConteudo(logotipo.value().toBytes());
    });
    return resultado;
  } catch (...) {
    return nullptr;
  }
}
