// Rows to spreadsheets through the host: rastreio export and rastreio recall
// write CSV and XLSX files of the demo database's rows, which an independent
// reader (Python's csv module and openpyxl) opens and finds the same, with
// typed cells; and rastreio recall's refusals and empty results.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/module/DemoDatabase.h"
#include "tests/support/PdfStructure.h"

using namespace testing_support;

namespace {

// Regional settings with the decimal comma, which the CSV fields follow.
const char* const kBrasil = "LC_ALL=pt_BR.UTF-8";

// Runs the independent reader on the two files; returns its row count, or -1.
int rowsReadBack(const QString& csv, const QString& xlsx, const QString& numbers, const QString& dates) {
  QProcess p;
  p.start(SYSTEM_PYTHON3, {CHECK_SPREADSHEETS, csv, xlsx, "--numbers", numbers, "--dates", dates});
  p.waitForFinished(120000);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
  return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt() : -1;
}

QString firstValue(const QString& sql) {
  ProcessResult r = runRastreio({"sql", "--server", demoDatabase(), "--company", "1", "-e", sql});
  return r.out.split('\n').value(1).trimmed();
}

QStringList recallArgs(const QStringList& filters) {
  return QStringList{"recall", "--server", demoDatabase(), "--company", "1", "--library", SHIPPED_LIBRARY} + filters;
}

}  // namespace

TEST(HostSpreadsheet, ReportRowsAsCsvAndXlsxReadBackTheSame) {
  const QString ordem = ordemDaLinha11();
  ASSERT_FALSE(ordem.isEmpty());
  QTemporaryDir dir;
  for (const char* format : {"csv", "xlsx"}) {
    ProcessResult r = runRastreio({"export", "--server", demoDatabase(), "--company", "1", "--library", SHIPPED_LIBRARY,
                                   "--linha", "11", "--ordem", ordem, "--format", format, "--out",
                                   dir.filePath(QStringLiteral("r.") + format)},
                                  {kBrasil});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(freeOfSecrets(r.out + r.err));
  }
  const int rows = rowsReadBack(dir.filePath("r.csv"), dir.filePath("r.xlsx"),
                                QString::fromUtf8("Ordem Produção,Produto,Seq.Abate,P.H.,Peso"), "Data Abate");
  EXPECT_GT(rows, 10);
}

TEST(HostSpreadsheet, RecallOfAnAnimalAsCsvAndXlsxReadsBackTheSame) {
  const QString numero = firstValue("select min(numero_dia) from kalmo_pec.dia");
  ASSERT_FALSE(numero.isEmpty());
  QTemporaryDir dir;
  for (const char* format : {"csv", "xlsx"}) {
    ProcessResult r = runRastreio(
        recallArgs({"--sisbov", numero, "--format", format, "--out", dir.filePath(QStringLiteral("a.") + format)}),
        {kBrasil});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  const int rows = rowsReadBack(dir.filePath("a.csv"), dir.filePath("a.xlsx"),
                                "Ordem Produção,Caixa,Pallet,Produto,Pesagens,Peso", "");
  EXPECT_GT(rows, 0);
}

TEST(HostSpreadsheet, RecallRefusesNoFilterAndSaysWhenNothingIsFound) {
  QTemporaryDir dir;
  const QString out = dir.filePath("r.pdf");
  ProcessResult semFiltro = runRastreio(recallArgs({"--out", out}));
  EXPECT_EQ(semFiltro.exitCode, 1);
  EXPECT_TRUE(semFiltro.err.contains("Por favor informe ao menos um filtro")) << semFiltro.err.toStdString();
  EXPECT_FALSE(QFile::exists(out));

  ProcessResult nada = runRastreio(recallArgs({"--sisbov", "1'; drop table kalmo_pec.dia; --", "--out", out}));
  EXPECT_EQ(nada.exitCode, 0) << nada.err.toStdString();
  EXPECT_TRUE(nada.out.contains("Nenhuma caixa encontrada para os filtros informados.")) << nada.out.toStdString();
  EXPECT_TRUE(pdfStructureIsSound(out));
  EXPECT_FALSE(firstValue("select count(*) from kalmo_pec.dia").isEmpty());
}
