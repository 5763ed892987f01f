// rastreio_manual: a build tool that writes the manual page rastreio(1) and
// keeps the README's command synopses up to date, both from the commands'
// tables.
//
//   rastreio_manual man FILE            writes the manual page
//   rastreio_manual readme FILE         rewrites the README's synopses
//   rastreio_manual readme FILE --check fails when they are out of date
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "host/ManualPage.h"
#include "platform/Errors.h"

namespace {

QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw platform::Error(QStringLiteral("cannot read %1").arg(path));
  return QString::fromUtf8(file.readAll());
}

void writeText(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
    throw platform::Error(QStringLiteral("cannot write %1").arg(path));
}

}  // namespace

int main(int argc, char** argv) {
  const QStringList args = [&] {
    QStringList list;
    for (int i = 1; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    return list;
  }();
  try {
    if (args.size() == 2 && args[0] == "man") {
      writeText(args[1], host::manualPage(QStringLiteral(RASTREIO_VERSION)));
      return 0;
    }
    if ((args.size() == 2 || (args.size() == 3 && args[2] == "--check")) && args[0] == "readme") {
      const QString readme = readText(args[1]);
      const QString made = host::withReadmeSynopses(readme);
      if (args.size() == 3) {
        if (made == readme) return 0;
        std::fprintf(stderr,
                     "rastreio_manual: the command synopses of %s are out of date: run "
                     "`cmake --build --preset default --target readme`\n",
                     qPrintable(args[1]));
        return 1;
      }
      if (made != readme) writeText(args[1], made);
      return 0;
    }
    std::fprintf(stderr, "Usage: rastreio_manual man FILE | readme FILE [--check]\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastreio_manual: %s\n", e.what());
    return 1;
  }
}
