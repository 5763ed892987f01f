// Load and unload of the module's shared library, and LibExit.
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "platform/FormatSettings.h"
#include "platform/ModuleApplication.h"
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

__attribute__((constructor)) void CarregaModulo() {
  InicializaDeDadosParaJSON();  // the field map's unit initialisation
  ExecutaCarga(IniciaBiblioteca);
}

__attribute__((destructor)) void DescarregaModulo() {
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
