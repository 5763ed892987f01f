#include "module/ModuleState.h"

#include <atomic>
#include <exception>
#include <thread>

platform::ModuleApplication* Application = nullptr;

namespace {
// A function-local static: the load function may run before the library's
// other static objects are initialised.
QString& ultimaFalhaRef() {
  static QString falha;
  return falha;
}
QString& falhaDeCargaRef() {
  static QString falha;
  return falha;
}

// The module works on one thread: the one that loaded it, or, when no load
// ran (the module's objects linked into a program), the one that made the
// first call. A call from any other thread is refused without running and
// without touching the module's state, the latest failure included: that
// thread sees only its own refusal.
std::atomic<std::thread::id> threadDoModulo{};
thread_local bool recusadaNestaThread = false;

bool NaThreadDoModulo() {
  const std::thread::id aqui = std::this_thread::get_id();
  std::thread::id dono{};
  if (threadDoModulo.compare_exchange_strong(dono, aqui)) return true;
  return dono == aqui;
}

QString RecusaDeOutraThread() {
  return QStringLiteral(
      "The module works on one thread only: this call came from another thread than the one that loaded the "
      "module, and was not run");
}

void Executa(const std::function<void()>& corpo) {
  try {
    corpo();
  } catch (const std::exception& e) {
    RegistraFalha(QString::fromUtf8(e.what()));
  } catch (...) {
    RegistraFalha(QStringLiteral("Unknown error"));
  }
}
}  // namespace

void RegistraFalha(const QString& mensagem) {
  ultimaFalhaRef() = mensagem.isEmpty() ? QStringLiteral("Unknown error") : mensagem;
}

QString UltimaFalha() {
  if (!NaThreadDoModulo()) return recusadaNestaThread ? RecusaDeOutraThread() : QString();
  return ultimaFalhaRef();
}

void ExecutaPontoDeEntrada(const std::function<void()>& corpo) {
  if (!NaThreadDoModulo()) {
    recusadaNestaThread = true;
    return;
  }
  ultimaFalhaRef().clear();
  if (!falhaDeCargaRef().isEmpty()) {
    RegistraFalha(QStringLiteral("The module could not be loaded: %1").arg(falhaDeCargaRef()));
    return;
  }
  Executa(corpo);
}

void ExecutaCarga(const std::function<void()>& carga) {
  threadDoModulo = std::this_thread::get_id();
  ultimaFalhaRef().clear();
  Executa(carga);
  falhaDeCargaRef() = ultimaFalhaRef();
}
