// A host whose Qt application object is a core application (no widgets):
// loads the module given as the first argument, calls DBSyncXE and prints
// the call's failure on standard output. Exits 0 when it got that far.
#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::printf("dlopen: %s\n", dlerror());
    return 3;
  }
  auto dbSync = reinterpret_cast<void (*)(std::int32_t, std::int32_t, const char*)>(dlsym(module, "DBSyncXE"));
  auto lastError = reinterpret_cast<std::int32_t (*)(char*, std::int32_t)>(dlsym(module, "RastreioUltimoErro"));
  auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
  dbSync(0, 0, "SERVER NAME=:memory:\r\n");
  char message[1024];
  lastError(message, sizeof message);
  std::printf("DBSyncXE: %s\n", message);
  libExit();
  dlclose(module);
  return 0;
}
