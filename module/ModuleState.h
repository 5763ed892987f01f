#pragma once
// Module-wide state from load to unload: the module's application object,
// and the failure of the latest entry-point call. (The session module and the
// windows keep their own module-wide references in their units.)
#include <QString>
#include <functional>

namespace platform {
class ModuleApplication;
}

// The module's own application object; made at load.
extern platform::ModuleApplication* Application;

// Runs an entry point's body: clears the previous failure, and keeps any
// error the body raises as this call's failure. After a failed load the body
// does not run: the call fails with the load's own error.
void ExecutaPontoDeEntrada(const std::function<void()>& corpo);
// Runs the load; an error it raises is kept as the load's failure.
void ExecutaCarga(const std::function<void()>& carga);
void RegistraFalha(const QString& mensagem);
QString UltimaFalha();
