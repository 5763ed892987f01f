// RastreioExportaRelatorio and RastreioExportaRelatorioPorProduto: the
// report with given filters straight to a file or a print queue, as it comes
// or grouped by product.
#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "module/ReportExport.h"
#include "platform/DateTimeFormat.h"
#include "platform/FileName.h"
#include "platform/NumberFormat.h"
#include "platform/OutputFile.h"
#include "reports/U_RRastreabilidadeDesossaRelatorio.h"
#include "session/U_Global_Library.h"

namespace {

QString Texto(const char* texto) { return QString::fromUtf8(texto); }

// What a date edit holds for a text: nothing when it is not a date.
std::optional<platform::DateTime> Data(const char* texto) {
  // Null and a text that is no date both come back empty, so whether a date was given must be
  // taken from the pointer, as FiltrosDoRelatorio does.
  return texto ? platform::parseShortDate(Texto(texto).trimmed()) : std::nullopt;
}

}  // namespace

// kFormatoImpressora (4) is not a file format and throws here too, so a caller that can print must
// test for it first.
TFormatoArquivo FormatoArquivo(std::int32_t formato) {
  switch (formato) {
    case 0: return TFormatoArquivo::Pdf;
    case 1: return TFormatoArquivo::Arquivo;
    case 2: return TFormatoArquivo::Csv;
    case 3: return TFormatoArquivo::Xlsx;
  }
  throw platform::Error(QStringLiteral("Unknown file format %1").arg(formato));
}

TFiltrosRastreabilidade FiltrosDoRelatorio(double linha, double ordem, const char* periodoInicial,
                                           const char* periodoFinal, const char* dataAbate, const char* numeroCaixa) {
  TFiltrosRastreabilidade filtros;
  filtros.Linha = linha;
  filtros.Ordem = ordem;
  // One end alone ticks the period: an initial date with a null final one gives a ticked box,
  // DataProdInicial filled and DataProdFinal empty.
  filtros.ckDataProducao = periodoInicial || periodoFinal;
  filtros.DataProdInicial = Data(periodoInicial);
  filtros.DataProdFinal = Data(periodoFinal);
  // The pointer decides, not the text: "" is not null, so it ticks the box while DataAbate stays
  // empty.
  filtros.ckDataAbate = dataAbate != nullptr;
  filtros.DataAbate = Data(dataAbate);
  filtros.ckNumeroCaixa = numeroCaixa != nullptr;
  if (numeroCaixa) filtros.NumeroCaixa = platform::parseFloat(Texto(numeroCaixa));
  return filtros;
}

// Compares the name with each file the driver lists and throws at the first match; returning
// normally means none matched. It has to run before the output is written, since afterwards the
// database would already be replaced.
void RecusaArquivoDoBanco(data::Connection& conexao, const QString& arquivo) {
  for (const QString& arquivoDoBanco : conexao.driver().databaseFiles())
    if (platform::sameFile(arquivo, arquivoDoBanco))
      throw platform::Error(
          QStringLiteral("The file %1 is the database being read: writing the report there would replace the database")
              .arg(arquivo));
}

namespace {

// Returns 0 when done, 1 when the filters are refused and 2 when another failure left a text in
// UltimaFalha. The lambda captures resultado by reference, so a code set inside it outlives the
// exception that ends it.
std::int32_t ExportaRelatorio(double linha, double ordem, const char* periodoInicial, const char* periodoFinal,
                              const char* dataAbate, const char* numeroCaixa, const char* arquivo,
                              std::int32_t formato, bool porProduto) {
  std::int32_t resultado = 0;
  ExecutaPontoDeEntrada([&] {
    // The connection used below belongs to Global_Library, so its absence must be caught before
    // the first dereference.
    if (!Global_Library) throw platform::Error(QStringLiteral("The module is not loaded (the session module does not exist)"));
    const bool impressora = formato == kFormatoImpressora;
    // Only a file needs a name. For the printer arquivo is the queue, and null or empty is let
    // through.
    if (!impressora && (!arquivo || !*arquivo)) throw platform::Error(QStringLiteral("No file name given"));
    // The printer value must bypass FormatoArquivo, which would throw for 4. The Pdf put in its
    // place is not read on the printing branch.
    const TFormatoArquivo tipo = impressora ? TFormatoArquivo::Pdf : FormatoArquivo(formato);
    const TFiltrosRastreabilidade filtros =
        FiltrosDoRelatorio(linha, ordem, periodoInicial, periodoFinal, dataAbate, numeroCaixa);

    // The check comes before the report object is made, so a refused name ends the call with
    // nothing exported. fileNameFromBytes keeps bytes that are not UTF-8, so the file checked is
    // the one the caller named; a queue name is decoded as plain UTF-8 instead.
    if (!impressora) RecusaArquivoDoBanco(Global_Library->DBXConnection, platform::fileNameFromBytes(arquivo));
    TRelatorioRastreabilidadeDesossa relatorio(&Global_Library->DBXConnection);
    relatorio.setAgrupaPorProduto(porProduto);
    try {
      if (impressora) relatorio.Imprime(filtros, arquivo ? Texto(arquivo) : QString());
      else relatorio.Exporta(filtros, platform::fileNameFromBytes(arquivo), tipo);
    } catch (const EFiltroRecusado&) {
      // Set before the rethrow, because the test after the wrapper turns only a 0 into 2; a
      // refused filter therefore keeps its 1 even with a failure text recorded.
      resultado = 1;
      throw;
    }
  });
  if (resultado == 0 && !UltimaFalha().isEmpty()) resultado = 2;
  return resultado;
}

}  // namespace

RASTREIO_EXPORT std::int32_t RastreioExportaRelatorio(double linha, double ordem, const char* periodoInicial,
                                                      const char* periodoFinal, const char* dataAbate,
                                                      const char* numeroCaixa, const char* arquivo,
                                                      std::int32_t formato) {
  return ExportaRelatorio(linha, ordem, periodoInicial, periodoFinal, dataAbate, numeroCaixa, arquivo, formato, false);
}

RASTREIO_EXPORT std::int32_t RastreioExportaRelatorioPorProduto(double linha, double ordem, const char* periodoInicial,
                                                                const char* periodoFinal, const char* dataAbate,
                                                                const char* numeroCaixa, const char* arquivo,
                                                                std::int32_t formato) {
  return ExportaRelatorio(linha, ordem, periodoInicial, periodoFinal, dataAbate, numeroCaixa, arquivo, formato, true);
}
