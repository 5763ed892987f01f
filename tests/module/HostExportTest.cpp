// rastreio export: the report with given filters straight to a file through
// the module's batch export, refused filters with the window's messages, and
// the file at --out left alone by a failed run.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/module/DemoDatabase.h"
#include "tests/support/PdfStructure.h"

using namespace testing_support;

namespace {

QStringList exportArgs(const QString& out, const QStringList& filters) {
  return QStringList{"export", "--server", demoDatabase(), "--company", "1", "--library", SHIPPED_LIBRARY, "--linha", "11"} +
         filters + QStringList{"--out", out};
}

// A file that cannot be opened reads as empty, so comparing with a known text also fails when the
// file is gone.
QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lets pdftotext write the page text to its standard output with the columns kept in place. If the
// tool cannot run, the text is empty, which the checks for expected words then report.
QString pdfText(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(HostExport, WritesTheReportOfTheChosenOrderAsPdfOrArchive) {
  const QString ordem = ordemDaLinha11();
  ASSERT_FALSE(ordem.isEmpty());
  QTemporaryDir dir;
  const struct {
    const char* format;
    const char* file;
    // The first bytes of the file tell the format, so a PDF written under the archive's name would
    // be noticed.
    QByteArray magic;
  } cases[] = {{"pdf", "r.pdf", "%PDF-"}, {"archive", "r.raf", "RPTARCH1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const QString out = dir.filePath(c.file);
    ProcessResult r = runRastreio(exportArgs(out, {"--ordem", ordem, "--format", c.format}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(freeOfSecrets(r.out + r.err));
    const QByteArray written = contentOf(out);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.startsWith(c.magic));
  }
  // The PDF is the report: its header restates the filters, a box section
  // follows the groups.
  EXPECT_TRUE(pdfStructureIsSound(dir.filePath("r.pdf")));
  const QString text = pdfText(dir.filePath("r.pdf"));
  EXPECT_TRUE(text.contains("Rastreabilidade da Desossa"));
  // The layout output fills the gap between label and value with a varying number of blanks, hence
  // the + after the blank in the pattern.
  EXPECT_TRUE(text.contains(QRegularExpression("Linha Produção: +11 - Desossa Traseiro - Unidade 1")));
  EXPECT_TRUE(text.contains(QRegularExpression("Ordem Produção: +" + ordem)));
  // The run was filtered by order alone, so the header must not show a production period.
  EXPECT_FALSE(text.contains("Data de Produção:"));
  EXPECT_TRUE(text.contains("Rastreabilidade Camara"));
  EXPECT_TRUE(text.contains("Total Produto:"));
}

TEST(HostExport, GroupedByProductEachProductIsOneGroupAndTheRowsAreTheSame) {
  const QString ordem = ordemDaLinha11();
  ASSERT_FALSE(ordem.isEmpty());
  QTemporaryDir dir;
  // Four runs fill the folder: padrao and produto, each as PDF and as CSV. The CSV files serve to
  // compare rows, the PDF files to compare totals and header.
  for (const char* format : {"pdf", "csv"})
    for (const bool agrupado : {false, true}) {
      QStringList filters = {"--ordem", ordem, "--format", format};
      if (agrupado) filters << "--agrupar-por-produto";
      const QString out = dir.filePath(QStringLiteral("%1.%2").arg(agrupado ? "produto" : "padrao", format));
      ProcessResult r = runRastreio(exportArgs(out, filters));
      ASSERT_EQ(r.exitCode, 0) << format << agrupado << r.err.toStdString();
    }

  // The rows of the CSV: the same rows, ordered by product, a product's rows
  // in the report's order (by slaughter sequence).
  auto rows = [&](const char* name) {
    QStringList lines = QString::fromUtf8(contentOf(dir.filePath(name))).split("\r\n", Qt::SkipEmptyParts);
    lines.removeFirst();  // the header
    return lines;
  };
  const QStringList padrao = rows("padrao.csv"), produto = rows("produto.csv");
  // The product code is the third field, index 2 from zero. It is compared as a number, since as
  // text 10 would sort before 9.
  auto produtoDe = [](const QString& row) { return row.section(';', 2, 2).toInt(); };
  QStringList esperado = padrao;
  // The sort has to be stable, because rows of one product must keep the order they had in the
  // default report. Rows a, b, c of products 5, 3, 5 become b, a, c; an unstable sort could also
  // give b, c, a and make the expectation wrong.
  std::stable_sort(esperado.begin(), esperado.end(),
                   [&](const QString& a, const QString& b) { return produtoDe(a) < produtoDe(b); });
  EXPECT_EQ(produto, esperado);
  QSet<int> produtos;
  for (const QString& row : padrao) produtos.insert(produtoDe(row));
  // Makes sure that some product has more than one row. With one row per product, grouping would
  // have nothing to bring together and the totals below could not differ.
  ASSERT_GT(padrao.size(), produtos.size());

  // The PDF: one total per product, the header saying how it was made.
  const QString textoPadrao = pdfText(dir.filePath("padrao.pdf"));
  const QString textoProduto = pdfText(dir.filePath("produto.pdf"));
  EXPECT_TRUE(pdfStructureIsSound(dir.filePath("produto.pdf")));
  EXPECT_EQ(textoProduto.count("Total Produto:"), produtos.size());
  // By default a product can come up in several groups, each with its own total, so there are more
  // totals than products.
  EXPECT_GT(textoPadrao.count("Total Produto:"), produtos.size());
  EXPECT_FALSE(textoPadrao.contains("Agrupado por produto"));
  // The note has to appear as often as the report title, so a header that has the title without
  // the note makes the counts differ.
  EXPECT_EQ(textoProduto.count("Agrupado por produto"), textoProduto.count("Rastreabilidade da Desossa"));
}

TEST(HostExport, RefusedFiltersPrintTheWindowsMessageAndWriteNothing) {
  QTemporaryDir dir;
  const QString out = dir.filePath("report.pdf");
  // Rows with two faults settle the order of the checks: an unfinished period together with box -1
  // must report the final date, and a wrong slaughter date comes after a valid period. Only when
  // the dates pass is the box number reported.
  const struct {
    QStringList filters;
    const char* message;
  } cases[] = {
      {{"--periodo", ":05/03/2024"}, "Por favor informe a Data Inicial de Produção corretamente!"},
      {{"--periodo", "01/03/2024:", "--caixa", "-1"}, "Por favor informe a Data Final de Produção corretamente!"},
      {{"--periodo", "05/03/2024:01/03/2024"}, "Data Inicial de Produção maior que a Data Final!"},
      {{"--periodo", "01/03/2024:05/03/2024", "--abate", "31/02/2024"}, "Por favor informe a Data de Abate corretamente!"},
      {{"--abate", "04/03/2024", "--caixa", "-1"}, "Por favor informe o Número da Caixa corretamente!"},
      // No more than the window's line list offers: a line of company 3,
      // which the account may not see, an inactive line, every line.
      {{"--linha", "31"}, "The production line 31 is not in the account's line list (the active lines of the "
                          "companies it may see)"},
      {{"--linha", "13"}, "The production line 13 is not in the account's line list (the active lines of the "
                          "companies it may see)"},
      {{"--linha", "0"}, "A production line is required: the report runs one line of the account's line list (the "
                         "active lines of the companies it may see)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Starts each case without a file, so that one written by mistake fails its own case and not
    // the ones after it.
    QFile::remove(out);
    ProcessResult r = runRastreio(exportArgs(out, c.filters));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed().split('\n').last(), QString::fromUtf8(c.message));  // after Qt's own notices
    EXPECT_FALSE(QFile::exists(out));
  }
  // An existing file survives a refused run, and nothing lands beside it.
  {
    // The inner block closes the file before the program runs; until then the text may still sit
    // in the buffer of QFile.
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the previous report");
  }
  ProcessResult r = runRastreio(exportArgs(out, {"--caixa", "-5"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(contentOf(out), "the previous report");
  // The whole folder is listed, so a partly written temporary file left next to the report would
  // be found as well.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

TEST(HostExport, UsageErrors) {
  QTemporaryDir dir;
  const QString out = dir.filePath("r.pdf");
  const struct {
    QStringList args;
    const char* expected;
  } cases[] = {
      {{"export", "--server", demoDatabase(), "--out", out}, "--linha"},
      {{"export", "--server", demoDatabase(), "--linha", "11"}, "--out"},
      {{"export", "--linha", "11", "--out", out}, "--server"},
      {{"export", "--server", demoDatabase(), "--linha", "onze", "--out", out}, "--linha needs a number"},
      {{"export", "--server", demoDatabase(), "--linha", "11", "--out", out, "--format", "xls"}, "--format"},
      {{"export", "--server", demoDatabase(), "--linha", "11", "--out", out, "--printer", "Q"}, "not both"},
      {{"export", "--server", demoDatabase(), "--linha", "11", "--printer", "Q", "--format", "pdf"},
       "--format goes with --out"},
  };
  // These mistakes are found in the arguments alone and end with exit code 2, unlike refused
  // filters, which end with 1. The message has to name the option concerned.
  for (const auto& c : cases) {
    ProcessResult r = runRastreio(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.expected;
    EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(out));
}

TEST(HostExport, DatabaseFailureInTheMiddleLeavesTheExistingFileAsItWas) {
  // The box query fails at the first group footer: the cold chambers' table
  // is gone from a copy of the demo database.
  QTemporaryDir dir;
  const QString db = dir.filePath("broken.db");
  // In the SQLite file the schema and the table name are joined by two underscores. The change is
  // made in a copy because the demo database is shared by the tests of this program.
  ASSERT_TRUE(changedDemoDatabase(db, "DROP TABLE kalmo_mat__camara"));

  const QString out = dir.filePath("report.pdf");
  {
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the previous report");
  }
  QStringList args = exportArgs(out, {"--ordem", ordemDaLinha11()});
  // Points the finished argument list at the damaged copy. The order number still comes from the
  // intact database, and the copy holds the same orders.
  args[args.indexOf("--server") + 1] = db;
  ProcessResult r = runRastreio(args);
  EXPECT_EQ(r.exitCode, 1);
  // ORA-00942 is Oracle's code for a table or view that does not exist; the embedded database
  // reports the dropped table in the same way.
  EXPECT_TRUE(r.err.contains("ORA-00942")) << r.err.toStdString();
  EXPECT_TRUE(freeOfSecrets(r.out + r.err));
  EXPECT_EQ(contentOf(out), "the previous report");
  // Only names starting with report are listed, because the database copy lies in the same folder.
  // A leftover named after the output file would still show.
  EXPECT_EQ(QDir(dir.path()).entryList({"report*"}, QDir::Files), QStringList{"report.pdf"});
}

TEST(HostExport, AnOutputThatIsTheDatabaseIsRefusedAndTheDatabaseStays) {
  // However --out and --server reach the database file (itself, a link to
  // it, "embedded:" in front), export, recall and conferencia refuse it in
  // every format.
  QTemporaryDir dir;
  // Works on a copy: should the refusal ever fail, the shared demo database would be overwritten
  // and later tests would fail with it.
  const QString db = dir.filePath("suite.db");
  ASSERT_TRUE(QFile::copy(demoDatabase(), db));
  const QString link = dir.filePath("link.db");
  ASSERT_TRUE(QFile::link(db, link));
  // The database as it reads (its file changes when opened: see its journal
  // mode), and the file itself.
  auto weighings = [&] {
    return runRastreio({"sql", "--server", db, "--company", "1", "-e", "select count(*) from kalmo_pec.pesagem_desossa"})
        .out;
  };
  const QString before = weighings();
  // Proves that the query really ran. If it failed both before and after, the two outputs could be
  // equally empty and the final comparison would pass without meaning anything.
  ASSERT_TRUE(before.startsWith("COUNT(*)\n")) << before.toStdString();
  // Identifies the file itself and not its content. A new file moved over the database gets
  // another inode number even when its bytes are the same.
  auto inode = [&] {
    struct stat st {};
    ::stat(db.toUtf8().constData(), &st);
    return st.st_ino;
  };
  const ino_t file = inode();
  const struct {
    const char* command;
    const char* format;
    QString server;
    QString out;
  } cases[] = {
      {"export", "pdf", db, db},
      {"export", "archive", db, link},
      {"export", "csv", "embedded:" + db, db},
      {"export", "xlsx", link, db},
      {"recall", "pdf", link, link},
      {"recall", "csv", db, db},
      {"recall", "xlsx", "embedded:" + link, db},
      {"conferencia", "pdf", db, link},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("%1 %2 --server %3 --out %4").arg(c.command, c.format, c.server, c.out).toStdString());
    QStringList args{c.command, "--server", c.server, "--company", "1", "--library", SHIPPED_LIBRARY,
                     "--out", c.out, "--format", c.format};
    // The recall command is filtered by producer, while the other two need a production line.
    // Without the matching filter the run could end for another reason than the one tested.
    args += QString(c.command) == "recall" ? QStringList{"--produtor", "1"} : QStringList{"--linha", "11"};
    ProcessResult r = runRastreio(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("is the database being read")) << r.err.toStdString();
    // Stops the test at the first replaced file, since the remaining cases would run against
    // something that is no longer the database.
    ASSERT_EQ(inode(), file);
    // Moving a finished file onto the link's name would turn the link into an ordinary file while
    // the database itself stayed intact, so the inode check alone would miss it.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
  EXPECT_EQ(weighings(), before);
  // System entries are included because Qt counts a link whose target is gone among them; link.db
  // would then still be listed and the missing suite.db would stand out.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.db"}, QDir::Files | QDir::System), (QStringList{"link.db", "suite.db"}));
}

TEST(HostExport, AnImpossibleStoredDateFailsNamingTheColumnNeverPrintingAnotherDate) {
  // '1900-02-29' (1900 was no leap year) printed as 30/12/1899.
  QTemporaryDir dir;
  const QString db = dir.filePath("date.db");
  // The update has no condition, so whichever slaughter record the report reads first holds the
  // impossible date.
  ASSERT_TRUE(changedDemoDatabase(db, "update kalmo_pec__registro_abate set data_abate = '1900-02-29'"));
  for (const char* format : {"pdf", "csv"}) {
    SCOPED_TRACE(format);
    const QString out = dir.filePath(QStringLiteral("r.") + format);
    // No order or period is given, so the line's weighings are exported without further limits.
    QStringList args = exportArgs(out, {"--format", format});
    args[args.indexOf("--server") + 1] = db;
    ProcessResult r = runRastreio(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("The date column DATA_ABATE holds '1900-02-29', which is not a valid date"))
        << r.err.toStdString();
    // The bad date turns up while rows are being read, and even then no partial report may remain
    // at the output path.
    EXPECT_FALSE(QFile::exists(out));
  }
}
