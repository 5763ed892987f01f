// Load and unload of the module's shared library.
#include "module/ModuleExports.h"
#include "session/UDeDadosParaJSON.h"

namespace {

// Runs when the host loads the library: the units' own initialisation first.
__attribute__((constructor)) void moduleLoad() { InicializaDeDadosParaJSON(); }

// Runs when the host unloads the library.
__attribute__((destructor)) void moduleUnload() { FinalizaDeDadosParaJSON(); }

}  // namespace

RASTREIO_EXPORT void LibExit() {}
