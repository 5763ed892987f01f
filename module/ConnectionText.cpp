#include "module/ConnectionText.h"

#include <QRegularExpression>
#include <QStringDecoder>

QString DecodificaTextoAnsi(const char* texto) {
  if (!texto) return {};
  QByteArray bytes(texto);
  // Stateless: a sequence cut short at the end is an error, not a wait for more.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString resultado = utf8.decode(bytes);
  if (!utf8.hasError()) return resultado;
  QStringDecoder ansi("windows-1252");
  if (ansi.isValid()) return ansi.decode(bytes);
  return QString::fromLatin1(bytes);
}

TTextoConexao LeTextoConexao(const QString& texto) {
  static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
  struct Chave { const char* nome; QString TTextoConexao::*campo; bool visto; };
  Chave chaves[] = {
      {"SERVER NAME", &TTextoConexao::ServerName, false},
      {"USER NAME", &TTextoConexao::UserName, false},
      {"PASSWORD", &TTextoConexao::Password, false},
      {"DEFAULT COMPANY", &TTextoConexao::DefaultCompany, false},
  };
  TTextoConexao resultado;
  for (const QString& linha : texto.split(quebra)) {
    int igual = linha.indexOf('=');
    if (igual < 0) continue;
    const QString nome = linha.left(igual);
    for (Chave& chave : chaves) {
      if (!chave.visto && nome.compare(QLatin1String(chave.nome), Qt::CaseInsensitive) == 0) {
        resultado.*chave.campo = linha.mid(igual + 1);
        chave.visto = true;
      }
    }
  }
  return resultado;
}
