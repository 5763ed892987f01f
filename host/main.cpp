// rastreio: the host side of the deboning traceability module. It loads the
// module's shared library like the suite's main program does, and carries the
// support tools for the suite's database.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "host/Commands.h"

namespace {

struct Command {
  const char* name;
  const char* summary;
  int (*run)(const QStringList&);
};

const Command kCommands[] = {
    {"open", "load the module, connect and open the report window", host::runOpen},
    {"export", "run the report with given filters straight to a PDF or archive file", host::runExport},
    {"sql", "run statements on the suite's database in one module session", host::runSql},
    {"demo-db", "build the embedded demo database", host::runDemoDb},
    {"convert", "write a report archive's pages to a PDF file", host::runConvert},
    {"recall", "the boxes holding an animal's, producer's, farm's or slaughter day's meat, to a file", host::runRecall},
};

void printHelp() {
  std::printf("Usage: rastreio <command> [options]\n\nCommands:\n");
  for (const Command& c : kCommands) std::printf("  %-9s %s\n", c.name, c.summary);
  std::printf("  %-9s %s\n", "help", "show this text (also --help)");
  std::printf("  %-9s %s\n", "version", "show the version (also --version)");
  std::printf("\nRun 'rastreio <command> --help' for the options of a command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (args.isEmpty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    printHelp();
    return args.isEmpty() ? 2 : 0;
  }
  if (args[0] == "version" || args[0] == "--version") {
    std::printf("rastreio %s\n", RASTREIO_VERSION);
    return 0;
  }
  const QString name = args.takeFirst();
  for (const Command& c : kCommands)
    if (name == c.name) return c.run(args);
  std::fprintf(stderr, "rastreio: unknown command '%s' (see rastreio --help)\n", qPrintable(name));
  return 2;
}
