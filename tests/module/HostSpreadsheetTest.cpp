// Rows to spreadsheets through the host: rastreio export and rastreio recall
// write CSV and XLSX files of the demo database's rows, which an independent
// reader (Python's csv module and openpyxl) opens and finds the same, with
// typed cells; and rastreio recall's refusals and empty results.
#include <QFile>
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

TEST(HostSpreadsheet, ANulInATextAndABinaryDecimalAreWrittenAlikeInBoth) {
  // A product description holding a NUL, which cut the XLSX cell short while
  // the CSV wrote it raw, and a pH that binary arithmetic made (5.40 + 0.48,
  // 5.880000000000001), which the XLSX wrote with all its digits.
  QTemporaryDir dir;
  const QString db = dir.filePath("odd.db");
  ASSERT_TRUE(changedDemoDatabase(db,
                                  "update kalmo_ven__produto set descricao = 'Capa' || char(0) || 'Filé';"
                                  "update kalmo_pec__historico_abertura_camara_item set valor_ph = 5.40 + 0.48;"));
  for (const char* format : {"csv", "xlsx"}) {
    ProcessResult r = runRastreio({"export", "--server", db, "--company", "1", "--library", SHIPPED_LIBRARY, "--linha",
                                   "11", "--format", format, "--out", dir.filePath(QStringLiteral("r.") + format)},
                                  {kBrasil});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  EXPECT_GT(rowsReadBack(dir.filePath("r.csv"), dir.filePath("r.xlsx"),
                         QString::fromUtf8("Ordem Produção,Produto,Seq.Abate,P.H.,Peso"), "Data Abate"),
            10);
  QFile csv(dir.filePath("r.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_TRUE(csv.readAll().contains(QString::fromUtf8(";Capa Filé;").toUtf8()));
  // The sheet's number cells hold no more digits than a double's 15.
  QProcess python;
  python.start(SYSTEM_PYTHON3, {"-c",
                                "import re, sys, zipfile\n"
                                "x = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                                "print(len(re.findall(r'<v>5\\.88</v>', x)), len(re.findall(r'<v>-?[0-9.]{17,}</v>', x)))",
                                dir.filePath("r.xlsx")});
  python.waitForFinished(60000);
  const QStringList counts = QString::fromUtf8(python.readAllStandardOutput()).split(' ');
  ASSERT_EQ(counts.size(), 2) << python.readAllStandardError().toStdString();
  EXPECT_GT(counts[0].toInt(), 0);
  EXPECT_EQ(counts[1].trimmed(), "0");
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
