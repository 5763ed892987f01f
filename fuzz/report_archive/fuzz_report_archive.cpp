// Feeds arbitrary bytes to the archive reader: input starting with 'R' is a
// page's binary form decoded directly, anything else is opened as an
// archive file and every page read. Each page that decodes is then drawn as
// the viewer and the printer draw it (a painter on an image, scaled to fit)
// and written to PDF, so that a page that decodes but cannot be drawn is
// found too. Any input must end in pages or a platform::Error: never a
// crash, a hang or an outsized allocation.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <vector>

#include "platform/Errors.h"
#include "report_engine/Archive.h"
#include "report_engine/FontSet.h"
#include "report_engine/PageCodec.h"
#include "report_engine/PagePainter.h"
#include "report_engine/PdfWriter.h"

namespace {

QString temporaryPath(const char* suffix) {
  return QDir::temp().filePath(QStringLiteral("fuzz_report_archive_%1.%2").arg(getpid()).arg(suffix));
}

// Draws the page fitted to a small image, as the viewer fits it to its width.
void paint(const report::Page& page) {
  static report::FontSet fonts;  // font files are loaded once for all inputs
  static report::PagePainter painter(fonts);
  QImage image(120, 90, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  painter.paint(p, page, QPointF(0, 0), image.width() / static_cast<double>(page.width));
}

void drawAndWrite(const std::vector<report::Page>& pages) {
  for (const report::Page& page : pages) paint(page);
  report::PdfWriter pdf(temporaryPath("pdf"));
  pdf.begin(QStringLiteral("fuzz"));
  for (const report::Page& page : pages) pdf.addPage(page);
  pdf.end();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_report_archive";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // fonts and painting need it; lives until exit
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const char* data = reinterpret_cast<const char*>(bytes);
  std::vector<report::Page> pages;
  try {
    if (size > 0 && data[0] == 'R') {
      QImage picture(4, 4, QImage::Format_RGB32);
      picture.fill(Qt::blue);
      pages.push_back(report::codec::decodePage(std::string_view(data + 1, size - 1),
                                                [&](std::uint64_t) { return picture; }));
    } else {
      static const QString path = temporaryPath("raf");
      QFile f(path);
      f.open(QIODevice::WriteOnly | QIODevice::Truncate);
      f.write(data, static_cast<qint64>(size));
      f.close();
      report::ArchiveReader archive(path);
      for (int i = 0; i < archive.pageCount() && i < 64; ++i) pages.push_back(archive.page(i));
    }
  } catch (const platform::Error&) {
  }
  try {
    drawAndWrite(pages);
  } catch (const platform::Error&) {
  }
  return 0;
}
