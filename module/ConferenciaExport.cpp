// RastreioExportaConferencia: the traceability check for the report's
// filters straight to a file.
#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "module/ReportExport.h"
#include "platform/FileName.h"
#include "reports/U_RConferenciaRastreabilidadeRelatorio.h"
#include "session/U_Global_Library.h"

// ExecutaPontoDeEntrada keeps exceptions from reaching the host, so the outcome leaves the lambda
// through resultado and UltimaFalha.
RASTREIO_EXPORT std::int32_t RastreioExportaConferencia(double linha, double ordem, const char* periodoInicial,
                                                        const char* periodoFinal, const char* dataAbate,
                                                        const char* numeroCaixa, const char* arquivo,
                                                        std::int32_t formato) {
  std::int32_t resultado = 0;
  ExecutaPontoDeEntrada([&] {
    if (!Global_Library) throw platform::Error(QStringLiteral("The module is not loaded (the session module does not exist)"));
    if (!arquivo || !*arquivo) throw platform::Error(QStringLiteral("No file name given"));
    const TFormatoArquivo tipo = FormatoArquivo(formato);
    const QString caminho = platform::fileNameFromBytes(arquivo);
    // Comes before the report object is made, so a refused path ends the call before anything is
    // run or written.
    RecusaArquivoDoBanco(Global_Library->DBXConnection, caminho);
    TRelatorioConferenciaRastreabilidade conferencia(&Global_Library->DBXConnection);
    try {
      conferencia.Exporta(FiltrosDoRelatorio(linha, ordem, periodoInicial, periodoFinal, dataAbate, numeroCaixa),
                          caminho, tipo);
    } catch (const EFiltroRecusado&) {
      resultado = 1;
      // Rethrown so that ExecutaPontoDeEntrada records the warning's text; swallowing it here
      // would return 1 with no message.
      throw;
    }
  });
  // A 1 set above stays. A body that never ran, after a failed load or on another thread, also
  // ends here as 2.
  if (resultado == 0 && !UltimaFalha().isEmpty()) resultado = 2;
  return resultado;
}
