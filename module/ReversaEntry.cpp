// Ex_F_RRastreabilidadeReversa: the recall trace window, opened as the
// report window is (modal after the clock check, or without waiting).
#include "module/ModuleExports.h"
#include "module/ReportEntry.h"
#include "reports/U_RRastreabilidadeReversa.h"
#include "session/UFuncoesServidor.h"

RASTREIO_EXPORT void Ex_F_RRastreabilidadeReversa(std::int32_t, std::uint8_t modal) {
  ExecutaPontoDeEntrada([&] {
    AbreJanela(F_RRastreabilidadeReversa, modal != 0, DataHoraServidor, [] { return platform::DateTime::now(); });
  });
}
