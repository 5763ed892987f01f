// A host that is no Qt program and ends as a careless host does: loads the
// module given as the first argument, connects with the connection text of
// the second, then runs the steps named by the other arguments and returns
// from main, unloading the library only when told to:
//   report  opens the report window without waiting
//   recall  opens the recall window without waiting
//   libexit calls LibExit
//   unload  unloads the library (dlclose)
// Prints each call's failure; exits 0 when it got to the end of main.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::printf("dlopen: %s\n", dlerror());
    return 3;
  }
  auto dbSync = reinterpret_cast<void (*)(std::int32_t, std::int32_t, const char*)>(dlsym(module, "DBSyncXE"));
  auto lastError = reinterpret_cast<std::int32_t (*)(char*, std::int32_t)>(dlsym(module, "RastreioUltimoErro"));
  auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
  auto report = reinterpret_cast<void (*)(std::int32_t, std::uint8_t)>(dlsym(module, "Ex_F_RRastreabilidadeDesossa"));
  auto recall = reinterpret_cast<void (*)(std::int32_t, std::uint8_t)>(dlsym(module, "Ex_F_RRastreabilidadeReversa"));
  auto said = [&](const char* call) {
    char message[1024];
    if (lastError(message, sizeof message) != 0) std::printf("%s: %s\n", call, message);
  };
  dbSync(0, 0, argv[2]);
  said("DBSyncXE");
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "report") == 0) {
      report(0, 0);
      said("Ex_F_RRastreabilidadeDesossa");
    } else if (std::strcmp(argv[i], "recall") == 0) {
      recall(0, 0);
      said("Ex_F_RRastreabilidadeReversa");
    } else if (std::strcmp(argv[i], "libexit") == 0) {
      libExit();
      said("LibExit");
    } else if (std::strcmp(argv[i], "unload") == 0) {
      dlclose(module);
    }
  }
  std::fflush(stdout);
  return 0;
}
