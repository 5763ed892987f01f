// rastreio conferencia: the traceability check for the report's filters
// through the module's RastreioExportaConferencia, refused filters with the
// report window's messages.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/module/DemoDatabase.h"
#include "tests/support/PdfStructure.h"

using namespace testing_support;

namespace {

// The filters come after --linha 11 and before --out. Tests that need another line replace the
// element behind --linha in the finished list.
QStringList conferenciaArgs(const QString& out, const QStringList& filters) {
  return QStringList{"conferencia", "--server", demoDatabase(), "--company", "1", "--library", SHIPPED_LIBRARY,
                     "--linha",     "11"} +
         filters + QStringList{"--out", out};
}

}  // namespace

TEST(HostConferencia, WritesTheCheckOfTheChosenOrderAsPdfOrItsListsAsCsv) {
  const QString ordem = ordemDaLinha11();
  ASSERT_FALSE(ordem.isEmpty());
  QTemporaryDir dir;
  const QString pdf = dir.filePath("c.pdf");
  ProcessResult r = runRastreio(conferenciaArgs(pdf, {"--ordem", ordem}));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Both output streams are searched, since a password could show up in a normal message as well
  // as in an error.
  EXPECT_TRUE(freeOfSecrets(r.out + r.err));
  EXPECT_TRUE(pdfStructureIsSound(pdf));
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QString::fromUtf8("Conferência de Rastreabilidade")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Linha Produção: 11 - Desossa Traseiro - Unidade 1")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Ordem Produção: ") + ordem));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Balanço por ordem de produção e produto")));
  // The report states how many weighings were not printed. The number is captured here to be
  // compared with the rows of the CSV, so the two formats check each other without a count fixed
  // in the test.
  const QRegularExpressionMatch naoImpressas =
      QRegularExpression(QString::fromUtf8("Pesagens não impressas: (\\d+)")).match(text);
  ASSERT_TRUE(naoImpressas.hasMatch());

  // The CSV holds the weighings of the lists: here those not printed.
  const QString csv = dir.filePath("c.csv");
  // The same order as for the PDF; with another filter the two counts would not be comparable.
  r = runRastreio(conferenciaArgs(csv, {"--ordem", ordem, "--format", "csv"}));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file ends its lines with CR LF, so splitting leaves an empty last piece, which is skipped
  // and not counted as a row.
  const QStringList linhas = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_TRUE(linhas[0].contains(QString::fromUtf8("Situação;Motivo;Falta;Ramos")));
  // One line is the header: with 5 weighings not printed the file has 6 lines.
  EXPECT_EQ(linhas.size() - 1, naoImpressas.captured(1).toInt());
}

TEST(HostConferencia, RefusesWhatTheReportRefuses) {
  QTemporaryDir dir;
  const QString out = dir.filePath("c.pdf");
  ProcessResult r = runRastreio(conferenciaArgs(out, {"--periodo", "05/03/2024:01/03/2024"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.trimmed().split('\n').last(), QString::fromUtf8("Data Inicial de Produção maior que a Data Final!"));
  EXPECT_FALSE(QFile::exists(out));
  // No more than the window's line list offers: a line of company 3, which
  // the account may not see.
  QStringList outraEmpresa = conferenciaArgs(out, {});
  // The value follows its option in the list, so this turns --linha 11 into --linha 31 and leaves
  // the rest unchanged.
  outraEmpresa[outraEmpresa.indexOf("--linha") + 1] = "31";
  r = runRastreio(outraEmpresa);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("The production line 31 is not in the account's line list")) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(out));
  r = runRastreio({"conferencia", "--server", demoDatabase(), "--linha", "11"});
  // Exit code 2 stands for a command line that is incomplete, while a filter refused by the checks
  // ends with 1.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("--out is required")) << r.err.toStdString();
}
