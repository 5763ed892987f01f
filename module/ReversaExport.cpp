// RastreioExportaReversa: the recall trace with given filters straight to a file.
#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "module/ReportExport.h"
#include "platform/DateTimeFormat.h"
#include "platform/FileName.h"
#include "platform/NumberFormat.h"
#include "reports/U_RRastreabilidadeReversaRelatorio.h"
#include "session/U_Global_Library.h"

namespace {

// A text of spaces counts as absent here, whereas FiltrosDoRelatorio takes any non-null pointer as
// given.
bool Dado(const char* texto) { return texto && !QString::fromUtf8(texto).trimmed().isEmpty(); }

std::optional<platform::DateTime> Data(const char* texto) {
  return texto ? platform::parseShortDate(QString::fromUtf8(texto).trimmed()) : std::nullopt;
}

// A number typed as text: nothing when absent; a text that is no number
// reads as -1, which the checks refuse with the field's message.
std::optional<double> Numero(const char* texto) {
  if (!Dado(texto)) return std::nullopt;
  return platform::parseFloat(QString::fromUtf8(texto).trimmed()).value_or(-1);
}

}  // namespace

// Returns 0 when done, 1 when the filters are refused, 2 when another failure left a text in
// UltimaFalha and 3 when the trace found nothing.
RASTREIO_EXPORT std::int32_t RastreioExportaReversa(const char* numeroDia, const char* dataAbate, const char* sequencia,
                                                    const char* produtor, const char* propriedade,
                                                    const char* abateInicial, const char* abateFinal,
                                                    const char* arquivo, std::int32_t formato) {
  std::int32_t resultado = 0;
  ExecutaPontoDeEntrada([&] {
    if (!Global_Library) throw platform::Error(QStringLiteral("The module is not loaded (the session module does not exist)"));
    if (!arquivo || !*arquivo) throw platform::Error(QStringLiteral("No file name given"));
    // No printer case is split off here, so formato 4 throws like any other unknown value.
    const TFormatoArquivo tipo = FormatoArquivo(formato);
    TFiltrosReversa filtros;
    // This text goes in untrimmed, unlike the dates and numbers below; null becomes an empty
    // string.
    filtros.Sisbov = numeroDia ? QString::fromUtf8(numeroDia) : QString();
    // The tick and the value are read separately so that a bad date differs from none: "abc" ticks
    // the box with DataAbate empty, while "  " leaves it unticked.
    filtros.ckDataAbate = Dado(dataAbate);
    filtros.DataAbate = Data(dataAbate);
    filtros.Sequencia = Numero(sequencia);
    filtros.Produtor = Numero(produtor);
    filtros.Propriedade = Numero(propriedade);
    filtros.ckPeriodo = Dado(abateInicial) || Dado(abateFinal);
    filtros.AbateInicial = Data(abateInicial);
    filtros.AbateFinal = Data(abateFinal);

    // Converted once, so the database check and the export work on the same name.
    const QString nomeArquivo = platform::fileNameFromBytes(arquivo);
    RecusaArquivoDoBanco(Global_Library->DBXConnection, nomeArquivo);
    TRelatorioRastreabilidadeReversa relatorio(&Global_Library->DBXConnection);
    bool achou = false;
    try {
      achou = relatorio.Exporta(filtros, nomeArquivo, tipo);
    } catch (const EFiltroRecusado&) {
      resultado = 1;
      throw;
    }
    if (!achou) {
      // Finding nothing is not an exception, so the text is recorded by hand. The non-zero code
      // also keeps the test after the wrapper from reading that text as failure 2.
      resultado = 3;
      RegistraFalha(QString::fromUtf8(kNadaEncontrado));
    }
  });
  if (resultado == 0 && !UltimaFalha().isEmpty()) resultado = 2;
  return resultado;
}
