// Load and unload of the module's shared library, and LibExit.
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "platform/FormatSettings.h"
#include "platform_ui/ModuleApplication.h"
#include "session/UDeDadosParaJSON.h"
#include "session/U_Global_Library.h"

namespace {

// Stands in for the initialise call of the grid and editor library: the
// module's application object (and Qt application when the host has none).
void InicializaBibliotecaDeGrade() {
  if (!Application) Application = new platform::ModuleApplication;
}

// The matching finalise call: lets the windows' pending events run.
void FinalizaBibliotecaDeGrade() {
  if (Application) Application->processMessages();
}

// Runs when the host loads the library, after the units have initialised.
void IniciaBiblioteca() {
  InicializaBibliotecaDeGrade();
  Global_Library = new TGlobal_Library;
  Application->adopt(Global_Library);
  // The dialogs bind their queries to the session's connection, so they
  // come after it.
  F_PesquisaGlobal7 = new TF_PesquisaGlobal7(&Global_Library->DBXConnection);
  Application->adopt(F_PesquisaGlobal7);
  F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(&Global_Library->DBXConnection);
  Application->adopt(F_PesquisaGlobal7Report);
  platform::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

template <typename T>
void DestroiObjeto(T*& referencia) {
  T* objeto = referencia;
  referencia = nullptr;
  if (objeto && Application) Application->destroyOwned(objeto);
}

// At process exit the C library runs the exit handlers, the destructors of
// every static object among them (Qt's own included), before the libraries'
// unload functions; an explicit unload (dlclose) runs this library's unload
// function first and its static destructors after it. So when this object's
// destructor has run by the time DescarregaModulo runs, the process is
// exiting: Qt is already half torn down, and deleting windows or the
// application object then would crash the host. The process's end frees
// their memory anyway.
bool processoSaindo = false;
struct SinalDeSaida {
  ~SinalDeSaida() { processoSaindo = true; }
} sinalDeSaida;

__attribute__((constructor)) void CarregaModulo() {
  InicializaDeDadosParaJSON();  // the field map's unit initialisation
  ExecutaCarga(IniciaBiblioteca);
}

__attribute__((destructor)) void DescarregaModulo() {
  if (processoSaindo) return;
  // Whatever LibExit has not freed goes with the application object.
  F_PesquisaGlobal7 = nullptr;
  F_PesquisaGlobal7Report = nullptr;
  Global_Library = nullptr;
  delete Application;
  Application = nullptr;
  FinalizaDeDadosParaJSON();
}

}  // namespace

RASTREIO_EXPORT void LibExit() {
  ExecutaPontoDeEntrada([] {
    DestroiObjeto(F_PesquisaGlobal7);
    DestroiObjeto(F_PesquisaGlobal7Report);
    DestroiObjeto(Global_Library);
    FinalizaBibliotecaDeGrade();
  });
}
