#include "module/ModuleState.h"

#include <exception>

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

QString UltimaFalha() { return ultimaFalhaRef(); }

void ExecutaPontoDeEntrada(const std::function<void()>& corpo) {
  ultimaFalhaRef().clear();
  if (!falhaDeCargaRef().isEmpty()) {
    RegistraFalha(QStringLiteral("The module could not be loaded: %1").arg(falhaDeCargaRef()));
    return;
  }
  Executa(corpo);
}

void ExecutaCarga(const std::function<void()>& carga) {
  ultimaFalhaRef().clear();
  Executa(carga);
  falhaDeCargaRef() = ultimaFalhaRef();
}
