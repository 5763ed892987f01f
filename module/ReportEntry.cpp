// Ex_F_RRastreabilidadeDesossa: the report window, modal after the clock
// check or without waiting.
#include "module/ReportEntry.h"

#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "platform/ModuleApplication.h"
#include "platform/UiServices.h"
#include "reports/U_RRastreabilidadeDesossa.h"
#include "session/UFuncoesServidor.h"

namespace {
constexpr double kTolerancia = 0.125;  // three hours, in days
}

bool HorariosConferem(platform::DateTime servidor, platform::DateTime local) {
  return !(servidor.days() - kTolerancia > local.days() || servidor.days() + kTolerancia < local.days());
}

void AbreJanelaDoRelatorio(bool modal, const TRelogio& horaDoServidor, const TRelogio& horaLocal) {
  auto* janela = createForm<TF_RRastreabilidadeDesossa>();
  if (Application) Application->adopt(janela);
  F_RRastreabilidadeDesossa = janela;

  const platform::DateTime servidor = horaDoServidor();
  const platform::DateTime local = horaLocal();
  if (!modal) {
    janela->show();
    return;
  }
  // The modal window goes when the call ends, shown or not.
  struct Destroi {
    TF_RRastreabilidadeDesossa* janela;
    ~Destroi() {
      if (Application) Application->destroyOwned(janela);
      else delete janela;
    }
  } destroi{janela};
  if (!HorariosConferem(servidor, local)) {
    platform::ui().showMessage(platform::MessageKind::Warning,
                               QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."),
                               QStringLiteral("Aviso"));
    return;
  }
  platform::ui().showModal(*janela);
}

RASTREIO_EXPORT void Ex_F_RRastreabilidadeDesossa(std::int32_t, std::uint8_t modal) {
  ExecutaPontoDeEntrada(
      [&] { AbreJanelaDoRelatorio(modal != 0, DataHoraServidor, [] { return platform::DateTime::now(); }); });
}
