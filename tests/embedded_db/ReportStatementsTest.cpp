// The module's statements run unchanged on the fixture: the production lines,
// the report rows with every filter, the boxes, the order lookup with its
// probe and look-up, the search dialogs' wrapped statements, and the session
// set-up, clock and logo statements.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>

#include "SuiteFixture.h"
#include "embedded_db/values/ServerErrors.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"

using namespace testing_edb;
using platform::Value;

namespace {

Value day(int y, int m, int d) { return Value(platform::DateTime::fromDate(QDate(y, m, d))); }

// Cases fill this positionally, so trailing members left out keep their defaults: 0 for line and
// order, null for the two period dates, the slaughter date and the box. Each default switches its
// filter off. `{10.0}` therefore filters by line alone, and a case for the slaughter date must
// first spell out the four members before it.
struct Filters {
  Value linha = 0.0, ordem = 0.0, inicial{}, final_{}, abate{}, caixa{};
};

// The tests here share one fixture database and only read from it, so their order doesn't matter.
// A test that inserts rows or changes the session has to open its own database, as the logo test
// does, or its changes would show in the expected rows of the others.
class ReportStatementsTest : public ::testing::Test {
 protected:
  // `release()` passes ownership to the raw static pointer, which `TearDownTestSuite` deletes. The
  // statements are locals of each test and are gone by then.
  static void SetUpTestSuite() { db_ = fixtureDatabase().release(); }
  static void TearDownTestSuite() { delete db_; }

  // Prepares and runs the report with all six parameters bound, including those of switched-off
  // filters. The statement comes back executed but before its first row, so the caller starts with
  // `next()`. Folding is set before `execute()` because the SQL handed to SQLite is settled by
  // that run.
  static std::unique_ptr<embedded::Statement> relatorio(const Filters& f, bool folding = true) {
    auto st = db_->prepare(reports::SqlRelatorio().join('\n'));
    st->setFolding(folding);
    st->bind("linha_producao", f.linha);
    st->bind("ordem_producao", f.ordem);
    st->bind("data_producao_inicial", f.inicial);
    st->bind("data_producao_final", f.final_);
    st->bind("data_abate", f.abate);
    st->bind("numero_caixa", f.caixa);
    st->execute();
    return st;
  }

  // Rows as "seq|product|side|pH|weight|gta|dia|producer|city|uf|order",
  // checked to come in slaughter-sequence order, then sorted (rows of equal
  // sequence come in no defined order).
  static QStringList traced(embedded::Statement& st, QStringList* header = nullptr) {
    // Cells are found by column name, so the comparison doesn't depend on the order of the select
    // list; `ReportColumnsAndTypes` checks that order separately.
    const QStringList names = columnNames(st);
    const QStringList wanted = {"SEQUENCIA_ABATE", "CODIGO_PRODUTO", "LADO", "PH", "PESO", "NUMERO_GTA", "NUMERO_DIA",
                                "PECUARISTA", "MUNICIPIO", "UF", "ORDEM_PRODUCAO"};
    QStringList out;
    // Starts below any sequence in the fixture, so the first row passes. The check is "not less
    // than" because sequences repeat: W1, W2 and W7 all have 3.
    double lastSeq = -1;
    while (st.next()) {
      QStringList cells;
      for (const QString& w : wanted) cells << st.value(names.indexOf(w)).toText();
      const double seq = st.value(names.indexOf("SEQUENCIA_ABATE")).toFloat();
      EXPECT_GE(seq, lastSeq) << "rows out of slaughter-sequence order";
      lastSeq = seq;
      out << cells.join('|');
      // The P_ columns repeat the filters on every row, so each row overwrites the list and the
      // last one stands. With no rows the caller's list is left as it was.
      if (header) {
        QStringList h;
        for (const char* c : {"P_LINHA_PRODUCAO", "P_ORDEM_PRODUCAO", "P_PERIODO_PRODUCAO", "P_DATA_ABATE", "P_NUMERO_CAIXA"})
          h << st.value(names.indexOf(c)).toText();
        *header = h;
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  static embedded::Database* db_;
};
embedded::Database* ReportStatementsTest::db_ = nullptr;

// The report rows the fixture can yield, in the layout `traced` builds. A null shows as an empty
// cell and differs from zero: W2 has a pH of 0, W8 has none. W7 is the only row of order 200; the
// others belong to order 100.
const char* const W1 = "3|501|A|5.6|10.5|GTA-1|105001|João da Silva|Campo Grande|MS|100";
const char* const W2 = "3|501|B|0|11.25|GTA-1|105001|João da Silva|Campo Grande|MS|100";
const char* const W3 = "1|502|A|0|8|||Maria Souza|Campo Grande|MS|100";
const char* const W4 = "2|502|A|5.8|7.125||999||||100";
const char* const W7 = "3|502|A|5.6|9|GTA-1|105001|João da Silva|Campo Grande|MS|200";
const char* const W8 = "4|501|B||4.5||998||||100";

// Takes its list by value, so the caller's stays unsorted. It sorts as text, just as `traced`
// does, so two lists compare equal when they hold the same rows, repeated ones counted.
QStringList sorted(QStringList l) {
  std::sort(l.begin(), l.end());
  return l;
}

TEST_F(ReportStatementsTest, ProductionLinesOfPermittedCompaniesCurrentFirst) {
  auto st = db_->prepare(reports::SqlLinha().join('\n'));
  st->execute();
  EXPECT_EQ(columnNames(*st).join(',').toStdString(), "ID_LINHA_PRODUCAO,CODIGO_EMPRESA,DESCRICAO,CAMPO_ORDEM");
  EXPECT_EQ(rows(*st).join('\n').toStdString(), "12|1|Linha B|1\n10|1|Linha Desossa A|1\n20|2|Linha Dois|2");
  QStringList types;
  for (const auto& c : st->columns()) types << c.type.name();
  EXPECT_EQ(types.join(',').toStdString(), "NUMBER(8),NUMBER(8),VARCHAR2(60),NUMBER");
}

TEST_F(ReportStatementsTest, ReportColumnsAndTypes) {
  auto st = relatorio({});
  EXPECT_EQ(columnNames(*st).join(',').toStdString(),
            "USUARIO,ID_LINHA_PRODUCAO,DESCRICAO_LINHA,CODIGO_PRODUTO,DESCRICAO_PRODUTO,ID_REGISTRO_ABATE,DATA_ABATE,LADO,PH,"
            "SEQUENCIA_ABATE,NUMERO_GTA,NUMERO_DIA,PECUARISTA,PROPRIEDADE,MUNICIPIO,UF,PESO,ORDEM_PRODUCAO,P_LINHA_PRODUCAO,"
            "P_ORDEM_PRODUCAO,P_PERIODO_PRODUCAO,P_DATA_ABATE,P_NUMERO_CAIXA");
  // Keyed by name, so these checks hold wherever a column stands in the list.
  QMap<QString, QString> types;
  for (const auto& c : st->columns()) types[c.name] = c.type.name();
  EXPECT_EQ(types["PESO"], "NUMBER(12,3)");
  EXPECT_EQ(types["DATA_ABATE"], "DATE");
  EXPECT_EQ(types["PH"], "NUMBER");
  EXPECT_EQ(types["SEQUENCIA_ABATE"], "NUMBER(6)");
  EXPECT_EQ(types["ORDEM_PRODUCAO"], "NUMBER(8)");
  // Eight characters are exactly "VARCHAR2"; the length of these texts is left unchecked.
  EXPECT_EQ(types["USUARIO"].left(8), "VARCHAR2");
  EXPECT_EQ(types["P_NUMERO_CAIXA"].left(8), "VARCHAR2");
  ASSERT_TRUE(st->next());
  EXPECT_EQ(st->value(0).toText(), "TESTER");
}

// Runs each set of filters both folded and unfolded and expects the same rows and header, so
// folding may change the SQL but never the result.
TEST_F(ReportStatementsTest, FiltersAndHeaderColumns) {
  const struct {
    const char* name;
    Filters filters;
    QStringList expected;
    const char* header;  // P_LINHA|P_ORDEM|P_PERIODO|P_DATA_ABATE|P_NUMERO_CAIXA
  } cases[] = {
      {"all filters off", {}, {W1, W2, W3, W4, W7, W8}, "<Todas>|<Todas>|||"},
      {"line and order null", {Value(), Value()}, {W1, W2, W3, W4, W7, W8}, "<Todas>|<Todas>|||"},
      {"line 10", {10.0}, {W1, W2, W3, W4, W8}, "10 - Linha Desossa A|<Todas>|||"},
      {"order 200", {0.0, 200.0}, {W7}, "<Todas>|200|||"},
      {"order of another line", {10.0, 200.0}, {}, ""},
      // An order dated 5 March 18:00 is in; one dated 6 March 00:00 is not.
      {"period 1-5 March", {0.0, 0.0, day(2024, 3, 1), day(2024, 3, 5)}, {W1, W2, W3, W7, W8}, "<Todas>|<Todas>|01/03/2024 à 05/03/2024||"},
      {"period 6 March", {0.0, 0.0, day(2024, 3, 6), day(2024, 3, 6)}, {W4}, "<Todas>|<Todas>|06/03/2024 à 06/03/2024||"},
      {"only the initial date", {0.0, 0.0, day(2024, 3, 6), Value()}, {W4}, "<Todas>|<Todas>|06/03/2024 à ||"},
      {"slaughter 4 March", {0.0, 0.0, {}, {}, day(2024, 3, 4)}, {W1, W2, W3, W7}, "<Todas>|<Todas>||04/03/2024|"},
      {"received items' slaughter date", {0.0, 0.0, {}, {}, day(2024, 2, 28)}, {W4, W8}, "<Todas>|<Todas>||28/02/2024|"},
      {"box 7001", {0.0, 0.0, {}, {}, {}, 7001.0}, {W1, W2, W7}, "<Todas>|<Todas>|||7001"},
      {"box 0 is no filter", {0.0, 0.0, {}, {}, {}, 0.0}, {W1, W2, W3, W4, W7, W8}, "<Todas>|<Todas>|||"},
      {"numbers as texts", {Value("10"), Value("100")}, {W1, W2, W3, W4, W8}, "10 - Linha Desossa A|100|||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool folding : {true, false}) {
      SCOPED_TRACE(folding ? "folded" : "unfolded");
      auto st = relatorio(c.filters, folding);
      // Must be new for each run: a case without rows leaves it empty and expects "", while a row
      // with all filters off gives five cells, "<Todas>|<Todas>|||". A list kept from the run
      // before would hide the difference.
      QStringList header;
      EXPECT_EQ(traced(*st, &header).join('\n').toStdString(), sorted(c.expected).join('\n').toStdString());
      EXPECT_EQ(header.join('|').toStdString(), std::string(c.header));
    }
  }
}

TEST_F(ReportStatementsTest, FoldingMakesSwitchedOffFiltersPlainConditions) {
  auto all = relatorio({});
  const QString off = all->sqliteSql();
  auto one = relatorio({0.0, 100.0});
  const QString single = one->sqliteSql();
  EXPECT_NE(off, single);
  EXPECT_FALSE(off.contains("CASE")) << "switched-off filters should fold";
  // The order filter is on, so its condition folds to a bare comparison with the column. The value
  // stays a bound parameter and is not written into the text.
  EXPECT_TRUE(single.contains("\"id_tabela_pcp\" = ora_num(?2)")) << single.toStdString();
  // Switching folding off takes effect at the next `execute()`; the parameters bound by
  // `relatorio` still apply.
  all->setFolding(false);
  all->execute();
  EXPECT_TRUE(all->sqliteSql().contains("CASE"));
}

// Zero switches a filter off here as in the report, but null does not: a null order gives every
// row in the report and no box here.
TEST_F(ReportStatementsTest, BoxesOfAnOrder) {
  const struct {
    Value ordem, caixa;
    const char* expected;
  } cases[] = {
      {0.0, 0.0, "7001|Câmara 1|1|Rua A-01\n7002|Câmara 1|1|Rua A-01"},
      {100.0, 0.0, "7001|Câmara 1|1|Rua A-01"},
      {0.0, 7002.0, "7002|Câmara 1|1|Rua A-01"},
      {Value(), 0.0, ""},  // a null matches no row
  };
  auto st = db_->prepare(reports::SqlCaixas().join('\n'));
  // Read before the first `execute()`: the columns are known once the statement is prepared.
  EXPECT_EQ(columnNames(*st).join(',').toStdString(), "NUMERO_CAIXA,DESCRICAO_CAMARA,ID_PALLET,DESCRICAO_END_ALMOXARIFADO");
  for (const auto& c : cases) {
    st->bind("ordem_producao", c.ordem);
    st->bind("numero_caixa", c.caixa);
    st->execute();
    EXPECT_EQ(sorted(rows(*st)).join('\n').toStdString(), std::string(c.expected));
  }
}

TEST_F(ReportStatementsTest, OrderLookupProbeAndTypedValue) {
  // The lookup button substitutes :empresa and wraps the statement.
  QString sql = reports::SqlOrdemProducaoLookup().join("\r\n");
  sql.replace(":empresa", "1");
  const QString wrapped = "SELECT * FROM (" + sql + ")";
  // ROWNUM = 0 lets no row through, so the probe yields just the column names and types.
  auto probe = db_->prepare(wrapped + " WHERE ROWNUM = 0");
  probe->execute();
  EXPECT_EQ(columnNames(*probe).join(',').toStdString(), "Ordem Produção,Descrição");
  EXPECT_EQ(probe->columns()[0].type.kind, embedded::OraType::Number);
  EXPECT_FALSE(probe->next());

  // No space separates the closing parenthesis from WHERE; the parser has to accept `)WHERE`.
  auto lookup = db_->prepare(wrapped + "WHERE \"Ordem Produção\" = :campo ");
  const struct {
    const char* typed;
    const char* expected;
  } cases[] = {{"123", "123|Tabela 123"}, {"0", "0|< Todas >"}, {"200", ""}, {"999", ""}};
  for (const auto& c : cases) {
    // The typed value is bound as text though the column is a number, so "123" must still match
    // 123. Order 200 has a report row, W7, yet the lookup for company 1 doesn't offer it.
    lookup->bind("campo", QString(c.typed));
    lookup->execute();
    EXPECT_EQ(rows(*lookup).join('\n').toStdString(), std::string(c.expected)) << c.typed;
  }
}

TEST_F(ReportStatementsTest, SearchDialogStatements) {
  const QString caller = reports::SqlOrdemProducaoLookup().join("\r\n").replace(":empresa", "1");
  // The global search dialog's layout, a search and a title click.
  QStringList global = {"SELECT * FROM (", caller, ")", "/* Clausula WHERE */",
                        "WHERE Upper(\"Descrição\") LIKE 'DESOSSA%' ", "/* Clausula ORDER BY */", "ORDER BY \"Ordem Produção\""};
  EXPECT_EQ(rows(*db_, global.join("\r\n")).join('\n').toStdString(), "100|Desossa março\n101|Desossa extra");
  // Element 4 is the condition line, so replacing it repeats the search with the rest of the
  // layout unchanged. The quoted '101' is compared with a number column and keeps 101 and 123.
  global[4] = "WHERE \"Ordem Produção\" >= '101' ";
  EXPECT_EQ(rows(*db_, global.join("\r\n")).join('\n').toStdString(), "101|Desossa extra\n123|Tabela 123");
  global[4] = "WHERE Lower(\"Descrição\") LIKE '%todas%' ";
  EXPECT_EQ(rows(*db_, global.join("\r\n")).join('\n').toStdString(), "0|< Todas >");

  // The multi-select dialog wraps with alias T and adds the flag condition
  // after the ORDER BY marker.
  const QString lines = "select 0 sel, l.id_linha_producao codigo, l.descricao nome, l.ativa ativo from kalmo_pcp.linha_producao l "
                        "where l.codigo_empresa = 1";
  QStringList report = {"SELECT T.*  FROM (", lines, ") T ", "/* Clausula WHERE */", "WHERE Upper(\"NOME\") LIKE 'LINHA%' ",
                        "/* Clausula ORDER BY */", " AND ATIVO = 0 "};
  auto st = db_->prepare(report.join("\r\n"));
  st->execute();
  EXPECT_EQ(columnNames(*st).join(',').toStdString(), "SEL,CODIGO,NOME,ATIVO");
  EXPECT_EQ(rows(*st).join('\n').toStdString(), "0|11|Linha Antiga|0");
}

TEST_F(ReportStatementsTest, SessionSetUpClockAndLogo) {
  // A database of its own, because this test sets the session's company and inserts a row.
  auto db = emptyDatabase();
  db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
  db->execute("BEGIN KALMO.SET_NLS_PARAMETERS; END;");
  auto set = db->prepare("BEGIN KALMO.PKG_KALMO.SET_EMPRESA(:empresa); END;");
  set->bind("empresa", 1.0);
  set->execute();
  // 62 bytes in all; the comparison below covers both content and length.
  const QByteArray bmp = QByteArray("BM") + QByteArray(60, '\x01');
  auto insert = db->prepare("insert into kalmo_fis.empresa (codigo_empresa, logotipo) values (:c, :logo)");
  insert->bind("c", 1.0);
  insert->bind("logo", bmp);
  insert->execute();
  EXPECT_EQ(insert->rowsAffected(), 1);

  auto logo = db->prepare("SELECT LOGOTIPO FROM KALMO_FIS.EMPRESA\r\n WHERE CODIGO_EMPRESA = KALMO.PKG_KALMO.GET_EMPRESA");
  logo->execute();
  ASSERT_TRUE(logo->next());
  EXPECT_EQ(logo->columns()[0].name.toStdString(), "LOGOTIPO");
  const embedded::Cell cell = logo->cell(0);
  ASSERT_EQ(cell.kind, embedded::Cell::Blob);
  EXPECT_EQ(QByteArray(cell.data, cell.size), bmp);
  // The same prepared logo statement runs again after the company changes, so GET_EMPRESA must be
  // evaluated at each execution and not fixed when the statement is prepared.
  set->bind("empresa", 2.0);
  set->execute();
  logo->execute();
  EXPECT_FALSE(logo->next());  // no row for company 2
}

}  // namespace
