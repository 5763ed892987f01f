// rastreio: the host side of the deboning traceability module. It loads the
// module's shared library like the suite's main program does, and carries the
// support tools for the suite's database.
#include <QStringList>
#include <cstdio>

#include "host/Commands.h"
#include "platform/FileName.h"

namespace {

void printHelp() {
  std::printf("Usage: rastreio <command> [options]\n\nCommands:\n");
  for (const host::Command* c : host::commands()) std::printf("  %-9s %s\n", c->name, c->summary);
  std::printf("  %-9s %s\n", "help", "show this text (also --help)");
  std::printf("  %-9s %s\n", "version", "show the version (also --version)");
  std::printf("\nRun 'rastreio <command> --help' for the options of a command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  // As the system's bytes: a file name that is no UTF-8 stays the same name.
  for (int i = 1; i < argc; ++i) args << platform::fileNameFromBytes(argv[i]);
  if (args.isEmpty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    printHelp();
    return args.isEmpty() ? 2 : 0;
  }
  if (args[0] == "version" || args[0] == "--version") {
    std::printf("rastreio %s\n", RASTREIO_VERSION);
    return 0;
  }
  const QString name = args.takeFirst();
  if (const host::Command* command = host::findCommand(name)) return host::runCommand(*command, args);
  std::fprintf(stderr, "rastreio: unknown command '%s' (see rastreio --help)\n", qPrintable(name));
  return 2;
}
