#pragma once
// The work of the report entry point Ex_F_RRastreabilidadeDesossa, with the
// clocks it compares given (the server's is read first, then the local one,
// whatever the modal flag says):
//  - a new report window, owned by the module's application object, becomes
//    the current report window (F_RRastreabilidadeDesossa);
//  - modal: when the clocks differ by more than three hours (0.125 day) the
//    warning "Data/hora do servidor é muito diferente do computador local."
//    is shown instead of the window; otherwise the window is shown modally.
//    Either way the window is then destroyed;
//  - not modal: the window is shown and kept; the call returns at once.
// A failing server clock ends the call before anything is shown; the window
// stays with the application object.
#include <functional>

#include "platform/DateTime.h"
#include "platform_ui/ModuleApplication.h"
#include "platform_ui/UiServices.h"
#include "module/ModuleState.h"
#include "forms/C_Global_Form7.h"

using TRelogio = std::function<platform::DateTime()>;

void AbreJanelaDoRelatorio(bool modal, const TRelogio& horaDoServidor, const TRelogio& horaLocal);

// False when the server's clock is more than three hours ahead of or behind
// the local one; a difference of exactly three hours passes.
bool HorariosConferem(platform::DateTime servidor, platform::DateTime local);

// The clock warning of a modal showing refused.
void AvisoDoRelogio();

// The same steps for any of the module's windows: a new TJanela (made with
// createForm, owned by the application object) becomes the current one.
template <typename TJanela>
void AbreJanela(TJanela*& atual, bool modal, const TRelogio& horaDoServidor, const TRelogio& horaLocal) {
  auto* janela = createForm<TJanela>();
  if (Application) Application->adopt(janela);
  atual = janela;

  const platform::DateTime servidor = horaDoServidor();
  const platform::DateTime local = horaLocal();
  if (!modal) {
    janela->show();
    return;
  }
  // The modal window goes when the call ends, shown or not.
  struct Destroi {
    TJanela* janela;
    ~Destroi() {
      if (Application) Application->destroyOwned(janela);
      else delete janela;
    }
  } destroi{janela};
  if (!HorariosConferem(servidor, local)) {
    AvisoDoRelogio();
    return;
  }
  platform::ui().showModal(*janela);
}
