// A host that is no Qt program (it makes no application object of its own):
// loads the module given as the first argument and prints the name of the
// application object the module then makes, which the window system shows as
// the title of a window that has none of its own (the lookup dialog, a
// message box without a caption). Exits 0 when it got that far.
#include <QCoreApplication>
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::printf("dlopen: %s\n", dlerror());
    return 3;
  }
  if (!QCoreApplication::instance()) return 4;
  std::printf("%s\n", QCoreApplication::applicationName().toUtf8().constData());
  auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
  libExit();
  dlclose(module);
  return 0;
}
