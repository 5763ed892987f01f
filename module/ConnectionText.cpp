#include "module/ConnectionText.h"

#include <QStringList>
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

namespace {

// The lines of the text, ended by CR LF, CR or LF. Split by hand: the text may
// hold a file name's escaped bytes (lone surrogates, see FileName.h), which a
// regular expression refuses to match at all.
QStringList Linhas(const QString& texto) {
  QStringList linhas;
  qsizetype inicio = 0;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (texto[i] != QLatin1Char('\r') && texto[i] != QLatin1Char('\n')) continue;
    linhas << texto.mid(inicio, i - inicio);
    if (texto[i] == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) ++i;
    inicio = i + 1;
  }
  linhas << texto.mid(inicio);
  return linhas;
}

}  // namespace

TTextoConexao LeTextoConexao(const QString& texto) {
  struct Chave { const char* nome; QString TTextoConexao::*campo; bool visto; };
  Chave chaves[] = {
      {"SERVER NAME", &TTextoConexao::ServerName, false},
      {"USER NAME", &TTextoConexao::UserName, false},
      {"PASSWORD", &TTextoConexao::Password, false},
      {"DEFAULT COMPANY", &TTextoConexao::DefaultCompany, false},
  };
  TTextoConexao resultado;
  for (const QString& linha : Linhas(texto)) {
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
