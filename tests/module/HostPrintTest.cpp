// rastreio export --printer: the report through the module's batch export to
// a queue of the test's own print spooler, read back from the spooled PDF and
// set against the PDF the same run writes to a file; and the printers that
// cannot take it.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/module/DemoDatabase.h"
#include "tests/support/PrintSpooler.h"

using namespace testing_support;

namespace {

QStringList exportArgs(const QStringList& rest) {
  return QStringList{"export", "--server", demoDatabase(), "--company", "1", "--library", SHIPPED_LIBRARY,
                     "--linha", "11"} +
         rest;
}

int pdfPages(const QString& path) {
  PrintSpooler::Job file;
  file.pdf = path;
  return jobPages(file);
}

}  // namespace

TEST(HostPrint, ExportPrinterSendsTheReportToTheNamedQueueOrTheDefault) {
  PrintSpooler spooler;
  SKIP_WITHOUT_SPOOLER(spooler);
  ASSERT_TRUE(spooler.addQueue("Expedicao") && spooler.addQueue("Camara")) << qPrintable(spooler.error());
  const QString ordem = ordemDaLinha11();
  ASSERT_FALSE(ordem.isEmpty());
  QTemporaryDir dir;
  const QString direct = dir.filePath("direct.pdf");
  ProcessResult r = runRastreio(exportArgs({"--ordem", ordem, "--out", direct}));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

  r = runRastreio(exportArgs({"--ordem", ordem, "--printer", "Camara"}));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("sent to the printer \"Camara\"")) << r.out.toStdString();
  EXPECT_TRUE(freeOfSecrets(r.out + r.err));
  auto jobs = spooler.waitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u) << qPrintable(spooler.log());
  EXPECT_EQ(jobs[0].queue, "Camara");
  EXPECT_EQ(jobs[0].title, "Report");
  EXPECT_EQ(jobPages(jobs[0]), pdfPages(direct));
  const QString text = jobText(jobs[0]);
  EXPECT_TRUE(text.contains("Rastreabilidade da Desossa")) << qPrintable(text);
  EXPECT_TRUE(text.contains(QRegularExpression("Ordem Produção: +" + ordem)));
  // The first product group of the direct PDF, with its total, is printed too.
  PrintSpooler::Job file;
  file.pdf = direct;
  const QRegularExpressionMatch group = QRegularExpression(R"(Produto +\d+ +- +\S[^\n]*\S)").match(jobText(file));
  ASSERT_TRUE(group.hasMatch());
  EXPECT_TRUE(text.contains(group.captured(0))) << qPrintable(group.captured(0));
  const QRegularExpressionMatch total = QRegularExpression(R"(Total Produto: +[\d.,]+ +Kg)").match(jobText(file));
  ASSERT_TRUE(total.hasMatch());
  EXPECT_TRUE(text.contains(total.captured(0))) << qPrintable(total.captured(0));

  // "Default" is the system's default printer.
  r = runRastreio(exportArgs({"--ordem", ordem, "--printer", "Default"}));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  jobs = spooler.waitForJobs(2);
  ASSERT_EQ(jobs.size(), 2u) << qPrintable(spooler.log());
  EXPECT_EQ(jobs[1].queue, "Expedicao");
}

TEST(HostPrint, APrinterThatCannotTakeTheReportOrARefusedFilterPrintsTheMessageAndLeavesNoJob) {
  PrintSpooler spooler;
  SKIP_WITHOUT_SPOOLER(spooler);
  ASSERT_TRUE(spooler.addQueue("Expedicao") && spooler.addQueue("Negada") && spooler.denyCurrentUser("Negada"))
      << qPrintable(spooler.error());
  const struct {
    QStringList args;
    QStringList env;
    QString message;  // the last line of standard error holds this
  } cases[] = {
      {{"--printer", "Nowhere"}, {}, "The printer \"Nowhere\" does not exist"},
      // Control characters of the name are shown, never sent to the terminal.
      {{"--printer", "No\x1b[2Jwhere\n"}, {}, "The printer \"No\\x1B[2Jwhere\\x0A\" does not exist"},
      {{"--printer", "Negada"}, {}, "The printer \"Negada\" refused the job: "},
      {{"--printer", "Expedicao"},
       {"CUPS_SERVER=" + QDir::tempPath() + "/no-spooler-here/cups.sock"},
       "No printer is available: the print spooler cannot be reached"},
      {{"--printer", "Expedicao", "--caixa", "-1"}, {}, "Por favor informe o Número da Caixa corretamente!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    ProcessResult r = runRastreio(exportArgs(c.args), c.env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.trimmed().split('\n').last().contains(c.message)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QChar(0x1b)));
    EXPECT_EQ(spooler.jobsKnown(), 0);
  }
  EXPECT_TRUE(spooler.writtenJobs().empty());
}
