// The PDF structure check of the tests finds the faults that poppler's tools
// repair without a word: each damaged copy of a good report PDF still reads
// back with pdftotext, and the check refuses it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/report_engine/ReportFixture.h"
#include "tests/support/PdfStructure.h"

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
}

QString textOf(const QString& path) {
  QProcess p;
  p.start("pdftotext", {path, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Replaces the first match of `pattern` at or after `from` by `replacement`
// (\1 and the like as in QString::replace).
QByteArray edited(QByteArray pdf, qsizetype from, const char* pattern, const char* replacement) {
  QString tail = QString::fromLatin1(pdf.mid(from));
  const QRegularExpression re(pattern);
  const auto m = re.match(tail);
  if (!m.hasMatch()) return {};
  QString replaced = m.captured(0);
  replaced.replace(re, replacement);
  tail.replace(m.capturedStart(0), m.capturedLength(0), replaced);
  return pdf.left(from) + tail.toLatin1();
}

TEST(PdfStructureCheck, RefusesWhatPopplerRepairs) {
  QTemporaryDir dir;
  rpt_test::ReportFixture fx;
  fx.addGroup("A", 20);
  const QString good = dir.filePath("good.pdf");
  fx.report.printToPdf(good);
  ASSERT_TRUE(testing_support::pdfStructureIsSound(good));
  const QByteArray pdf = readFile(good);
  const qsizetype xref = pdf.lastIndexOf("\nxref") + 1;
  ASSERT_GT(xref, 0);

  // Object 1's offset one byte late.
  QByteArray shifted = pdf;
  {
    const qsizetype entry = xref + QByteArray("xref\n0 ").size();
    const qsizetype line = pdf.indexOf('\n', entry) + 1 + 20;  // past the header and object 0
    const qlonglong offset = pdf.mid(line, 10).toLongLong() + 1;
    shifted.replace(line, 10, QByteArray::number(offset).rightJustified(10, '0'));
  }
  const struct {
    const char* what;
    QByteArray bytes;
    const char* problem;
  } cases[] = {
      {"an entry pointing one byte late", shifted, "object 1 0 is listed at offset"},
      {"entries of 19 bytes", edited(pdf, xref, R"(( [nf]) \n)", "\\1\n"), "is not 20 bytes"},
      {"startxref two bytes late", edited(pdf, xref, R"(startxref\n\d+)", qPrintable("startxref\n" + QString::number(xref + 2))),
       "does not point at \"xref\""},
      {"/Size one short", edited(pdf, xref, R"(/Size (\d+))", "/Size 1"), "trailer /Size is 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.isEmpty());
    const QString path = dir.filePath("damaged.pdf");
    writeFile(path, c.bytes);
    EXPECT_TRUE(textOf(path).contains("Produto")) << "poppler no longer repairs this; the case shows nothing";
    const auto result = testing_support::pdfStructureIsSound(path);
    EXPECT_FALSE(result);
    EXPECT_TRUE(QString::fromStdString(result.message()).contains(c.problem)) << result.message();
  }
}

}  // namespace
