// The recall trace's report part on the recall fixture through the session
// connection: the window's checks refuse bad filters before anything runs,
// the rows load, the report restates the filters and totals the boxes, a
// search that finds nothing is a report that says so, and the rows go to
// CSV with the spreadsheet rules.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data_access/Field.h"
#include "platform/FormatSettings.h"
#include "report_engine/Components.h"
#include "reports/RowsToSpreadsheet.h"
#include "reports/U_RRastreabilidadeReversaRelatorio.h"
#include "session/U_Global_Library.h"
#include "tests/embedded_db/SuiteFixture.h"
#include "tests/reports/ReversaFixture.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/PdfStructure.h"

namespace {

platform::DateTime dia(int y, int m, int d) { return platform::DateTime::fromDate(QDate(y, m, d)); }

// Each test gets its own database file, connection and report object, so the test that renames the
// chambers does not disturb the others.
class ReversaRelatorio : public ::testing::Test {
 protected:
  // The role password reaches the session through the environment, so it is in place before the
  // connection opens.
  ReversaRelatorio() : env_({{"RASTREIO_ROLE_PASSWORD", testing_edb::kRolePassword}}) {
    path_ = dir_.filePath("reversa.db");
    reversa_test::gravaBancoReversa(path_);
    // The report object is constructed without arguments, so the global library is set and its
    // connection open before it is made.
    Global_Library = &library_;
    data::ConnectionParams& p = library_.DBXConnection.params();
    p.set("Database", path_);
    p.set("User_Name", testing_edb::kUser);
    p.set("Password", testing_edb::kPassword);
    p.set("DEFAULT COMPANY", "1");
    library_.DBXConnection.open();
    relatorio_ = std::make_unique<TRelatorioRastreabilidadeReversa>();
  }
  // The report goes first, so the global is not cleared while a report still exists.
  ~ReversaRelatorio() override {
    relatorio_.reset();
    Global_Library = nullptr;
  }

  // Needs pdftotext on the path. "-layout" keeps the cells of a row on one line, padded with
  // blanks, and the last "-" sends the text to standard output. If the program cannot start, the
  // text is empty and the searches for expected words fail.
  QString texto(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  // Members are destroyed from the last to the first: the library with its connection before the
  // directory holding the database file, and the environment setting last.
  testing_support::EnvironmentScope env_;
  QTemporaryDir dir_;
  QString path_;
  TGlobal_Library library_;
  std::unique_ptr<TRelatorioRastreabilidadeReversa> relatorio_;
};

TEST_F(ReversaRelatorio, RefusesBadFiltersWithTheWindowsMessagesBeforeAnythingRuns) {
  // A filter that would be accepted. Each case spoils a copy of it, so the refusal comes from that
  // one mistake and not from a lack of filters.
  TFiltrosReversa ok;
  ok.Sisbov = "105001";
  // The blank Sisbov case shows that spaces alone count as no filter. The negative sequence comes
  // with a valid date, which leaves the sequence as the only thing to refuse.
  const struct {
    const char* caso;
    std::function<void(TFiltrosReversa&)> muda;
    const char* mensagem;
  } casos[] = {
      {"nothing", [](TFiltrosReversa& f) { f.Sisbov = "   "; }, kSemFiltro},
      {"date ticked, empty", [](TFiltrosReversa& f) { f.ckDataAbate = true; }, "Por favor informe a Data de Abate corretamente!"},
      {"negative sequence", [](TFiltrosReversa& f) { f.ckDataAbate = true; f.DataAbate = dia(2024, 3, 4); f.Sequencia = -1; },
       "Por favor informe a Sequência de Abate corretamente!"},
      {"sequence without date", [](TFiltrosReversa& f) { f.Sequencia = 4; },
       "Por favor informe a Data de Abate da Sequência de Abate!"},
      {"negative producer", [](TFiltrosReversa& f) { f.Produtor = -2; }, "Por favor informe o Produtor corretamente!"},
      {"negative farm", [](TFiltrosReversa& f) { f.Propriedade = -2; }, "Por favor informe a Propriedade corretamente!"},
      {"period without its last day", [](TFiltrosReversa& f) { f.ckPeriodo = true; f.AbateInicial = dia(2024, 3, 1); },
       "Por favor informe a Data Final de Abate corretamente!"},
      {"period reversed",
       [](TFiltrosReversa& f) { f.ckPeriodo = true; f.AbateInicial = dia(2024, 3, 5); f.AbateFinal = dia(2024, 3, 1); },
       "Data Inicial de Abate maior que a Data Final!"},
  };
  for (const auto& c : casos) {
    TFiltrosReversa f = ok;
    c.muda(f);
    const QString arquivo = dir_.filePath("nada.pdf");
    try {
      // Has to throw EFiltroRecusado; a normal return is recorded as a failure and the loop goes
      // on to the next case.
      relatorio_->Exporta(f, arquivo, TFormatoArquivo::Pdf);
      ADD_FAILURE() << c.caso << ": not refused";
    } catch (const EFiltroRecusado& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensagem)) << c.caso;
    }
    // No file and a data set that was not opened show that the check came before both the query
    // and the output. The cases can share one file name because none of them may create it.
    EXPECT_FALSE(QFile::exists(arquivo)) << c.caso;
    EXPECT_FALSE(relatorio_->cds_Reversa.active()) << c.caso;
  }
}

TEST_F(ReversaRelatorio, TheReportRestatesTheFiltersAndTotalsEachOrderAndTheWhole) {
  TFiltrosReversa f;
  // Producer 1 brings animals A and C but not B, so box 7002 counts 8 kg of the 17 kg it holds.
  // Box 7004 stays out, as its received item has no producer.
  f.Produtor = 1;
  const QString pdf = dir_.filePath("produtor.pdf");
  EXPECT_TRUE(relatorio_->Exporta(f, pdf, TFormatoArquivo::Pdf));
  EXPECT_TRUE(testing_support::pdfStructureIsSound(pdf));
  const QString t = texto(pdf);
  EXPECT_TRUE(t.contains("Rastreabilidade Reversa"));
  EXPECT_TRUE(t.contains("Produtor: 1 - João da Silva"));
  // Order 100: boxes 7001 (2 weighings, 21,75 kg) and 7002 (1, 8 kg); order
  // 101: box 7003 (2, 11 kg). Totals 3 / 29,75 and 2 / 11; overall 5 / 40,75.
  const QString decimal = platform::formatSettings().decimalSeparator;
  // Amounts are written with a point and take the separator in force. They are escaped in the
  // patterns because a bare point would match any character.
  const auto kg = [&](const char* n) { return QString::fromLatin1(n).replace('.', decimal); };
  // The blanks are matched with " +" since their number depends on the page layout. The 3 is the
  // sum of weighings, 2 in box 7001 and 1 in box 7002, not a number of boxes.
  EXPECT_TRUE(t.contains(QRegularExpression("Total Ordem: +3 +" + QRegularExpression::escape(kg("29.75")))));
  EXPECT_TRUE(t.contains(QRegularExpression("Total Ordem: +2 +" + QRegularExpression::escape(kg("11.00")))));
  EXPECT_TRUE(t.contains(QRegularExpression("Total Geral: +5 +" + QRegularExpression::escape(kg("40.75")))));
  EXPECT_FALSE(t.contains(QString::fromUtf8(kNadaEncontrado)));
}

TEST_F(ReversaRelatorio, AnUnknownNumberIsAReportThatSaysNothingWasFound) {
  TFiltrosReversa f;
  // Bound as a value this is just a number no animal has. Were it read as part of the statement,
  // its condition would hold for all rows and the report would not be empty.
  f.Sisbov = "105001' or '1'='1";
  const QString pdf = dir_.filePath("nada.pdf");
  // False means that no rows were found; the file is written all the same, and the checks below
  // read it.
  EXPECT_FALSE(relatorio_->Exporta(f, pdf, TFormatoArquivo::Pdf));
  EXPECT_TRUE(testing_support::pdfStructureIsSound(pdf));
  const QString t = texto(pdf);
  EXPECT_TRUE(t.contains(QString::fromUtf8(kNadaEncontrado)));
  EXPECT_TRUE(t.contains("SISBOV: 105001' or '1'='1"));
}

TEST_F(ReversaRelatorio, CsvRowsQuoteAndDisarmTextAndUseTheDecimalSeparator) {
  platform::FormatSettings brasil;
  // A decimal comma can stand in a field unquoted because the fields are separated by semicolons.
  brasil.decimalSeparator = ',';
  brasil.thousandSeparator = '.';
  platform::ScopedFormatSettings escopo(brasil);
  // A chamber description that a spreadsheet would run as a formula, and one
  // that holds the separator and a quote.
  data::withTemporaryQuery(library_.DBXConnection, [](data::Query& q) {
    q.setSqlText("update kalmo_mat.camara set descricao = '=HYPERLINK(\"http://x\")' where id_camara = 1");
    q.execSql();
    q.setSqlText("update kalmo_mat.camara set descricao = 'Câmara \"2\"; fundos' where id_camara = 2");
    q.execSql();
  });
  TFiltrosReversa f;
  f.Sisbov = "105001";
  const QString csv = dir_.filePath("r.csv");
  ASSERT_TRUE(relatorio_->Exporta(f, csv, TFormatoArquivo::Csv));
  QFile arquivo(csv);
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  const QByteArray bytes = arquivo.readAll();
  // The file opens with the three-byte UTF-8 mark, which is cut off before the text is split so
  // that it does not stick to the first heading.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split("\r\n");
  EXPECT_EQ(linhas.value(0),
            QString::fromUtf8("Ordem Produção;Linha Produção;Caixa;Câmara;Endereço;Pallet;Produto;Descrição;Pesagens;"
                              "Peso;Animais (SISBOV)"));
  // Both rules meet in the chamber cell: the leading "=" gets an apostrophe, and because the text
  // holds quotes, the cell is quoted and its inner quotes are doubled.
  EXPECT_EQ(linhas.value(1),
            QString::fromUtf8("100;Linha Desossa A;7001;\"'=HYPERLINK(\"\"http://x\"\")\";Rua A-01;1;501;Picanha;2;21,75;105001"));
  // Box 7003 has neither address nor pallet, hence the two empty cells after the chamber. Its
  // weight is A's 6 kg alone, without C's 5 kg.
  EXPECT_EQ(linhas.value(3),
            QString::fromUtf8("101;Linha Desossa A;7003;\"Câmara \"\"2\"\"; fundos\";;;501;Picanha;1;6,00;105001"));
  EXPECT_EQ(linhas.size(), 6);  // header, four boxes, and the empty text after the last line end
}

// Two separate rules. Text starting with =, +, -, @ or a tab gets an apostrophe in front, even a
// plain "-3". Text with a semicolon, a quote, a line break or a leading blank is put in quotes.
// Empty text stays empty, without quotes.
TEST(CsvField, KeepsTextFromBecomingFormulasOrBreakingTheRecord) {
  const struct {
    const char* texto;
    const char* campo;
  } casos[] = {
      {"Picanha", "Picanha"},
      {"=1+2", "'=1+2"},
      {"+55 67", "'+55 67"},
      {"-3", "'-3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"a;b", "\"a;b\""},
      {"diz \"oi\"", "\"diz \"\"oi\"\"\""},
      {"duas\nlinhas", "\"duas\nlinhas\""},
      {" margem", "\" margem\""},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(reports::csvField(QString::fromUtf8(c.texto), true), QString::fromUtf8(c.campo)) << c.texto;
}

}  // namespace
