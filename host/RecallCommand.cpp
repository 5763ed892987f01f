// rastreio recall: the recall trace with given filters straight to a file,
// through the module's RastreioExportaReversa, in a session run as the
// suite's main program runs one. The module checks the filters with the
// recall window's own checks and messages.
#include <cstdio>

#include "host/Commands.h"
#include "host/CommonOptions.h"
#include "host/ConnectionValues.h"
#include "host/ExportOptions.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleSession.h"
#include "platform/FileName.h"

namespace host {
namespace {

constexpr Option kOptions[] = {
    kServerOption,
    kCompanyOption,
    {"--sisbov", "N", "the animal's identification document number"},
    {"--abate", "DD/MM/YYYY", "the slaughter date, with --sequencia the slaughter sequence"},
    {"--sequencia", "N", "the slaughter sequence on the day of --abate"},
    {"--produtor", "N", "the producer's number"},
    {"--propriedade", "N", "the farm's number"},
    {"--periodo-abate", "DD/MM/YYYY:DD/MM/YYYY", "the slaughter period, first and last day"},
    {"--out", "FILE", "the file to write; it is left as it was when the run fails"},
    {"--format", "pdf|archive|csv|xlsx", "pdf (default), archive, or the boxes as csv or xlsx"},
    kLibraryOption,
};

// Options are parsed first, and a usage error caught there returns 2 before the module is loaded.
// After that, the result of exportStatus is the exit status.
int run(const Arguments& args) {
  const QString library = args.value("--library", ModuleLibrary::defaultPath());
  const QString out = args.value("--out");
  const std::optional<QByteArray> sisbov = textOption(args, "--sisbov"), abate = textOption(args, "--abate"),
                                  sequencia = textOption(args, "--sequencia"), produtor = textOption(args, "--produtor"),
                                  propriedade = textOption(args, "--propriedade");
  // Both stay unset unless --periodo-abate is given, whose single value holds the first and the
  // last day. They are declared outside the lambdas because the module receives plain char
  // pointers.
  std::optional<QByteArray> inicial, final_;
  QString server, company;
  // Zero is what the module gets when --format is absent; the option's help names pdf as the
  // default.
  std::int32_t format = 0;
  try {
    company = companyOption(args);
    if (args.has("--periodo-abate")) periodOption(args.value("--periodo-abate"), inicial, final_);
    if (args.has("--format")) format = formatOption(args.value("--format"));
    server = serverOption(args);
    if (out.isEmpty()) throw platform::Error(QStringLiteral("--out is required"));
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio recall: %s\n", e.what());
    return 2;
  }

  return exportStatus("recall", [&] {
    const QByteArray file = platform::fileNameBytes(out);
    runModuleSession(library, server, company, [&](ModuleLibrary& module) {
      // This entry point is looked up as optional, so it can be null and must be tested before the
      // call. The exception passes through runModuleSession, which still calls LibExit.
      if (!module.RastreioExportaReversa) throw platform::Error(QStringLiteral("this module has no recall trace"));
      const std::int32_t result =
          module.RastreioExportaReversa(orNull(sisbov), orNull(abate), orNull(sequencia), orNull(produtor),
                                        orNull(propriedade), orNull(inicial), orNull(final_), file.constData(), format);
      // The message is read here because LibExit would become the latest call once the session
      // ends. The separate exception type keeps a refused filter distinct from other failures.
      if (result == 1) throw RefusedFilter(module.lastFailure());
      // Nothing found is no failure: the file says so too.
      if (result == 3) {
        // checkLastCall throws on any message, so this branch prints the text and returns before
        // reaching it.
        std::printf("%s\n", qPrintable(module.lastFailure()));
        return;
      }
      module.checkLastCall("RastreioExportaReversa");
    });
    // Reached whenever the session ends without an exception. The return for result 3 leaves only
    // the inner lambda, so a search that finds nothing prints its message and then this line too.
    std::printf("rastreio recall: %s written\n", file.constData());
  });
}

}  // namespace

const Command kRecallCommand{
    "recall",
    "the boxes holding an animal's, producer's, farm's or slaughter day's meat, to a file",
    "--server [--company] (--sisbov | --abate [--sequencia] | --produtor | --propriedade | --periodo-abate)... --out "
    "[--format] [--library]",
    kOptions,
    "At least one filter; several narrow the search together. A search that finds nothing still writes its file and "
    "says so. {account}",
    run,
};

}  // namespace host
