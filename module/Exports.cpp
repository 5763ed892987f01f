// DBSyncXE, SetEmpresa and the failure query of the entry points.
#include <cstring>

#include "module/ConnectionText.h"
#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform_ui/ModuleApplication.h"
#include "session/U_Global_Library.h"

namespace {

// Turns a missing session, as after LibExit, into an error the entry point records instead of a
// null dereference.
TGlobal_Library& Sessao() {
  if (!Global_Library) throw platform::Error(QStringLiteral("The module is not loaded (the session module does not exist)"));
  return *Global_Library;
}

}  // namespace

RASTREIO_EXPORT void DBSyncXE(std::int32_t, std::int32_t, const char* textoConexao) {
  ExecutaPontoDeEntrada([&] {
    if (Application) Application->ensureOwnerWindow();
    TTextoConexao texto = LeTextoConexao(DecodificaTextoAnsi(textoConexao));
    // The server is a file's name (or a server's) as the system's bytes,
    // whatever the encoding of the rest of the text.
    texto.ServerName = LeTextoConexao(platform::fileNameFromBytes(textoConexao ? textoConexao : "")).ServerName;
    data::Connection& conexao = Sessao().DBXConnection;
    conexao.params().set(QStringLiteral("Database"), texto.ServerName);
    conexao.params().set(QStringLiteral("User_Name"), texto.UserName);
    conexao.params().set(QStringLiteral("Password"), texto.Password);
    // A missing key and an empty value both read as empty text and remove the parameter, so an
    // earlier call's company does not linger.
    if (texto.DefaultCompany.isEmpty())
      conexao.params().remove(QStringLiteral("DEFAULT COMPANY"));
    else
      conexao.params().set(QStringLiteral("DEFAULT COMPANY"), texto.DefaultCompany);
    conexao.open();
  });
}

RASTREIO_EXPORT void SetEmpresa(double codigoEmpresa) {
  ExecutaPontoDeEntrada([&] { Sessao().SetEmpresa(codigoEmpresa); });
}

// Does not go through ExecutaPontoDeEntrada, which would clear the failure being asked for;
// reading leaves it in place, so the host can ask again with a larger buffer.
RASTREIO_EXPORT std::int32_t RastreioUltimoErro(char* buffer, std::int32_t size) {
  const QByteArray mensagem = UltimaFalha().toUtf8();
  if (mensagem.isEmpty()) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  if (buffer && size > 0) {
    // One byte is held back for the terminator: with size 10 and a 25-byte message, 9 bytes are
    // copied and buffer[9] gets the zero.
    const std::int32_t n = std::min<std::int32_t>(size - 1, static_cast<std::int32_t>(mensagem.size()));
    std::memcpy(buffer, mensagem.constData(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
  }
  // The full length, not the copied count, so a result of size or more means the text was cut.
  return static_cast<std::int32_t>(mensagem.size());
}
