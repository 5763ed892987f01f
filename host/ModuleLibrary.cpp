/*
 * Loads the module's shared library at run time, turns its exported names into typed function
 * pointers and works out the default library path. The constructor either leaves every required
 * entry point set or throws, and the destructor closes the handle that the pointers depend on.
 * After a call into the module, checkLastCall asks lastFailure for the module's message and turns
 * a non-empty one into a platform::Error.
 */
#include "host/ModuleLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <dlfcn.h>

#include "platform/Errors.h"
#include "platform/FileName.h"

namespace host {
namespace {
const char kLibraryFile[] = "libRastreabilidadeDesossa.so";

QString programFolder() {
  QFileInfo exe(QStringLiteral("/proc/self/exe"));
  return exe.canonicalPath();
}
}  // namespace

ModuleLibrary::ModuleLibrary(const QString& path) {
  // An absolute path contains a slash, so dlopen opens that very file instead of searching the
  // library directories for a bare name.
  QByteArray file = platform::fileNameBytes(QFileInfo(path).absoluteFilePath());
  handle_ = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw platform::Error(QStringLiteral("Cannot load the module: %1").arg(QString::fromLocal8Bit(dlerror())));
  auto find = [this](const char* name, bool required) -> void* {
    void* symbol = dlsym(handle_, name);
    if (!symbol && required) throw platform::Error(QStringLiteral("The module has no entry point %1").arg(name));
    return symbol;
  };
  // The destructor does not run for an object whose constructor throws, so the handler below must
  // close the handle itself.
  try {
    DBSyncXE = reinterpret_cast<DBSyncXEFn>(find("DBSyncXE", true));
    SetEmpresa = reinterpret_cast<SetEmpresaFn>(find("SetEmpresa", true));
    LibExit = reinterpret_cast<LibExitFn>(find("LibExit", true));
    RastreioUltimoErro = reinterpret_cast<LastErrorFn>(find("RastreioUltimoErro", true));
    Ex_F_RRastreabilidadeDesossa = reinterpret_cast<ReportFn>(find("Ex_F_RRastreabilidadeDesossa", true));
    RastreioExportaRelatorio = reinterpret_cast<ExportFn>(find("RastreioExportaRelatorio", true));
    RastreioExportaRelatorioPorProduto = reinterpret_cast<ExportFn>(find("RastreioExportaRelatorioPorProduto", false));
    RastreioExportaConferencia = reinterpret_cast<ExportFn>(find("RastreioExportaConferencia", false));
    RastreioExportaReversa = reinterpret_cast<RecallExportFn>(find("RastreioExportaReversa", false));
    Ex_F_RRastreabilidadeReversa = reinterpret_cast<ReportFn>(find("Ex_F_RRastreabilidadeReversa", false));
  } catch (...) {
    dlclose(handle_);
    throw;
  }
}

ModuleLibrary::~ModuleLibrary() {
  if (handle_) dlclose(handle_);
}

QString ModuleLibrary::lastFailure() const {
  // The call with a null buffer only asks for the length. A 5-byte message is then fetched into 6
  // bytes, and truncate drops the extra one.
  std::int32_t length = RastreioUltimoErro(nullptr, 0);
  if (length == 0) return {};
  QByteArray message(length + 1, '\0');
  RastreioUltimoErro(message.data(), length + 1);
  message.truncate(length);
  return QString::fromUtf8(message);
}

void ModuleLibrary::checkLastCall(const char* call) const {
  const QString message = lastFailure();
  if (!message.isEmpty()) throw platform::Error(QStringLiteral("%1 failed: %2").arg(call, message));
}

QString ModuleLibrary::defaultPath() {
  QString configured = qEnvironmentVariable("RASTREIO_MODULE");
  if (!configured.isEmpty()) return configured;
  const QString folder = programFolder();
  for (const QString& candidate :
       {folder + "/" RASTREIO_MODULE_FROM_PROGRAM "/" + kLibraryFile, folder + "/" + kLibraryFile,
        folder + "/../module/" + kLibraryFile, folder + "/../lib/" + kLibraryFile})
    if (QFileInfo::exists(candidate)) return QFileInfo(candidate).canonicalFilePath();
  // With no candidate present, a path is still returned, and the failure surfaces when the
  // constructor tries to load it.
  return folder + "/" + kLibraryFile;
}

}  // namespace host
