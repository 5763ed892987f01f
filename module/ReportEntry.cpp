// Ex_F_RRastreabilidadeDesossa: the report window, modal after the clock
// check or without waiting.
#include "module/ReportEntry.h"

#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "platform_ui/ModuleApplication.h"
#include "platform_ui/UiServices.h"
#include "reports/U_RRastreabilidadeDesossa.h"
#include "session/UFuncoesServidor.h"

namespace {
constexpr double kTolerancia = 0.125;  // three hours, in days
}

// Both comparisons are strict, which lets the exact limit through: with servidor 10.5 and local
// 10.375, 10.5 - 0.125 equals 10.375 and is not greater, so the clocks agree.
bool HorariosConferem(platform::DateTime servidor, platform::DateTime local) {
  return !(servidor.days() - kTolerancia > local.days() || servidor.days() + kTolerancia < local.days());
}

void AvisoDoRelogio() {
  platform::ui().showMessage(platform::MessageKind::Warning,
                             QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."),
                             QStringLiteral("Aviso"));
}

void AbreJanelaDoRelatorio(bool modal, const TRelogio& horaDoServidor, const TRelogio& horaLocal) {
  // The window pointer goes in by reference, so the template makes the new window the current one
  // before it reads either clock.
  AbreJanela(F_RRastreabilidadeDesossa, modal, horaDoServidor, horaLocal);
}

RASTREIO_EXPORT void Ex_F_RRastreabilidadeDesossa(std::int32_t, std::uint8_t modal) {
  // Any non-zero byte means modal. The clocks go in as functions, so a server clock that throws
  // does so inside the entry point wrapper.
  ExecutaPontoDeEntrada(
      [&] { AbreJanelaDoRelatorio(modal != 0, DataHoraServidor, [] { return platform::DateTime::now(); }); });
}
