// Feeds arbitrary bytes to the archive reader: input starting with 'R' is a
// page's binary form decoded directly, anything else is opened as an
// archive file and every page read. Any input must end in pages or a
// platform::Error: never a crash, a hang or an outsized allocation.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

#include "platform/Errors.h"
#include "report_engine/Archive.h"
#include "report_engine/PageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const char* data = reinterpret_cast<const char*>(bytes);
  try {
    if (size > 0 && data[0] == 'R') {
      report::codec::decodePage(std::string_view(data + 1, size - 1), [](std::uint64_t) { return QImage(); });
      return 0;
    }
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_report_archive_%1.raf").arg(getpid()));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data, static_cast<qint64>(size));
    f.close();
    report::ArchiveReader archive(path);
    for (int i = 0; i < archive.pageCount() && i < 64; ++i) archive.page(i);
  } catch (const platform::Error&) {
  }
  return 0;
}
