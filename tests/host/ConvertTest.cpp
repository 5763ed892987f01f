// rastreio convert: an archive's pages become a PDF; a damaged or foreign
// file, or an --out that is the archive itself, fails with a clear error and
// a non-zero exit, leaving nothing at --out.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report_engine/Archive.h"
#include "tests/report_engine/CraftedPage.h"
#include "tests/support/PdfStructure.h"
#include "tests/support/ProcessRun.h"

using namespace report;

namespace {

using Result = testing_support::ProcessRun;

Result convert(const QStringList& args) {
  return testing_support::runProcess(RASTREIO_PROGRAM, QStringList{"convert"} + args);
}

// The pages go between begin() and end(), in the order given. The writer is gone when this
// returns, so the tests read a finished file.
void writeArchive(const QString& path, const std::vector<Page>& pages) {
  ArchiveWriter writer(path);
  writer.begin("Rastreabilidade Desossa");
  for (const Page& p : pages) writer.addPage(p);
  writer.end();
}

// Both streams are joined, so a check that looks for text in a tool's output sees its error
// messages too.
QString run(const QString& program, const QStringList& args) {
  const Result r = testing_support::runProcess(program, args);
  return r.out + r.err;
}

}  // namespace

TEST(Convert, WritesTheArchivesPagesToPdf) {
  QTemporaryDir dir;
  Page second = rpt_test::craftedPage();
  second.pageNumber = 2;
  writeArchive(dir.filePath("r.raf"), {rpt_test::craftedPage(), second});
  Result r = convert({dir.filePath("r.raf"), "--out", dir.filePath("r.pdf")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(run("pdfinfo", {dir.filePath("r.pdf")}).contains(QRegularExpression(R"(Pages:\s+2\n)")));
  // An accented word is looked for because it comes back from the PDF only if the characters
  // beyond ASCII were mapped correctly.
  EXPECT_TRUE(run("pdftotext", {dir.filePath("r.pdf"), "-"}).contains("Açougue"));
  EXPECT_TRUE(testing_support::pdfStructureIsSound(dir.filePath("r.pdf")));
}

TEST(Convert, DamagedOrForeignFilesFailAndLeaveNothingAtOut) {
  QTemporaryDir dir;
  Page broken = rpt_test::craftedPage();
  // The page without fonts comes second, after a good one. The failure thus arises with a valid
  // page ahead of it, and still nothing may remain at --out.
  broken.fonts.clear();
  writeArchive(dir.filePath("damaged.raf"), {rpt_test::craftedPage(), broken});
  writeArchive(dir.filePath("good.raf"), {rpt_test::craftedPage()});
  // The link gives the archive a second name, so comparing the two paths as text would not reveal
  // that they are the same file.
  QFile::link(dir.filePath("good.raf"), dir.filePath("link.pdf"));
  QFile foreign(dir.filePath("foreign.raf"));
  foreign.open(QIODevice::WriteOnly);
  foreign.write("%PDF-1.4 not an archive at all\n");
  foreign.close();
  struct Case { const char* what; QString archive; QString out; const char* error; } cases[] = {
      {"damaged page", dir.filePath("damaged.raf"), dir.filePath("a.pdf"), "The archive is damaged"},
      {"foreign file", dir.filePath("foreign.raf"), dir.filePath("b.pdf"), "Not a report archive"},
      {"missing file", dir.filePath("none.raf"), dir.filePath("c.pdf"), "Cannot read the file"},
      {"out is the archive", dir.filePath("good.raf"), dir.filePath("link.pdf"), "--out names the archive itself"},
  };
  // Read before any conversion, to compare with the archive's bytes once the run through the link
  // has been refused.
  const QByteArray good = [&] {
    QFile f(dir.filePath("good.raf"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = convert({c.archive, "--out", c.out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("rastreio convert: ") + c.error)) << r.err.toStdString();
    // Here --out existed beforehand, so the check is that its content is unchanged. In the other
    // cases no file may exist.
    if (QFileInfo(c.out).isSymLink()) {
      QFile f(c.out);
      f.open(QIODevice::ReadOnly);
      EXPECT_EQ(f.readAll(), good);
    } else {
      EXPECT_FALSE(QFile::exists(c.out));
    }
  }
}
