#pragma once
// The module's shared library as the host sees it: loaded at run time with
// the dynamic loader (never linked), its entry points looked up by name.
#include <QString>
#include <cstdint>

namespace host {

class ModuleLibrary {
 public:
  // Loads the library at path; throws platform::Error with the loader's
  // message when it cannot be loaded or lacks an entry point.
  explicit ModuleLibrary(const QString& path);
  ~ModuleLibrary();  // unloads
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  using DBSyncXEFn = void (*)(std::int32_t, std::int32_t, const char*);
  using SetEmpresaFn = void (*)(double);
  using LibExitFn = void (*)();
  using ReportFn = void (*)(std::int32_t, std::uint8_t);
  using LastErrorFn = std::int32_t (*)(char*, std::int32_t);
  using ExportFn = std::int32_t (*)(double, double, const char*, const char*, const char*, const char*, const char*,
                                    std::int32_t);

  DBSyncXEFn DBSyncXE = nullptr;
  SetEmpresaFn SetEmpresa = nullptr;
  LibExitFn LibExit = nullptr;
  ReportFn Ex_F_RRastreabilidadeDesossa = nullptr;
  LastErrorFn RastreioUltimoErro = nullptr;
  ExportFn RastreioExportaRelatorio = nullptr;
  // The report's export grouped by product; null in a module without it.
  ExportFn RastreioExportaRelatorioPorProduto = nullptr;
  // The traceability check's export; null in a module without it.
  ExportFn RastreioExportaConferencia = nullptr;
  using RecallExportFn = std::int32_t (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                          const char*, const char*, std::int32_t);
  // The recall trace's export and window; null in a module without them.
  RecallExportFn RastreioExportaReversa = nullptr;
  ReportFn Ex_F_RRastreabilidadeReversa = nullptr;

  // Throws platform::Error with the message of the latest call's failure.
  void checkLastCall(const char* call) const;
  // The latest call's failure message; empty when it succeeded.
  QString lastFailure() const;

  // The library of the host program: $RASTREIO_MODULE, else
  // libRastreabilidadeDesossa.so where it is installed relative to the
  // program's folder (lib/<multiarch>/rastreio beside bin/), else in the
  // program's folder, ../module (the build tree) or ../lib.
  static QString defaultPath();

 private:
  void* handle_ = nullptr;
};

}  // namespace host
