// rastreio convert: writes the pages of a report archive to a PDF file
// through the report engine's PDF writer, for archives kept and reopened
// without the database. A damaged or foreign file fails with its error and
// leaves nothing at --out (a file that was there stays as it was).
#include <cstdio>

#include "host/Commands.h"
#include "platform/Errors.h"
#include "platform/OutputFile.h"
#include "report_engine/Archive.h"
#include "report_engine/PdfWriter.h"

namespace host {
namespace {

constexpr Option kOptions[] = {
    {"ARCHIVE", nullptr, "a report archive (.raf) written by the module"},
    {"--out", "FILE.pdf", "the PDF file to write; replaced only when every page is written"},
};

int run(const Arguments& args) {
  const QString archive = args.value("ARCHIVE"), out = args.value("--out");
  try {
    if (archive.isEmpty()) throw platform::Error(QStringLiteral("the archive to convert is required"));
    if (out.isEmpty()) throw platform::Error(QStringLiteral("--out is required"));
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio convert: %s\n", e.what());
    return 2;
  }

  try {
    if (platform::sameFile(archive, out))
      throw platform::Error(QStringLiteral("--out names the archive itself"));
    report::ArchiveReader reader(archive);
    report::PdfWriter pdf(out);
    reader.writePages(pdf);
    std::printf("rastreio convert: %d pages written to %s\n", pdf.pageCount(), qPrintable(out));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastreio convert: %s\n", e.what());
    return 1;
  }
}

}  // namespace

const Command kConvertCommand{
    "convert",
    "write a report archive's pages to a PDF file",
    "ARCHIVE --out",
    kOptions,
    "A damaged or foreign file fails with its error and leaves nothing at --out.",
    run,
};

}  // namespace host
