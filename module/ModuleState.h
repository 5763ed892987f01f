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
//
// The module works on one thread: the one that ran the load, or (when the
// module's objects are linked into a program and no load ran) the one that
// made the first call. A call from another thread does not run and leaves
// the module's state alone; on that thread UltimaFalha says so.
void ExecutaPontoDeEntrada(const std::function<void()>& corpo);
// Runs the load on the calling thread, which becomes the module's thread; an
// error the load raises is kept as the load's failure.
void ExecutaCarga(const std::function<void()>& carga);
// Keeps the message as the running call's failure (module's thread only).
void RegistraFalha(const QString& mensagem);
// The latest call's failure on the calling thread; empty when it succeeded.
QString UltimaFalha();
