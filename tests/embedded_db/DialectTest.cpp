// The Oracle dialect of the embedded database: each case runs one statement
// and compares its rows (values printed as the database prints them).
#include <gtest/gtest.h>

#include "SuiteFixture.h"
#include "embedded_db/values/ServerErrors.h"

using namespace testing_edb;

namespace {

// Runs statements against a shared fixture database and checks their rows, result names, column
// types, parameters and error codes. The tests of the class use one database, created before the
// first and deleted after the last, so a test that changes rows has to restore them before it
// ends. Some tests only prepare a statement and read its description; the others run it and
// compare the printed rows. The parameter pattern test at the end has a database of its own.
struct Case {
  const char* sql;
  const char* expected;  // rows joined by "\n", cells by "|"
};

class DialectTest : public ::testing::Test {
 protected:
  // Ownership passes from the smart pointer to the static member, and TearDownTestSuite deletes
  // it.
  static void SetUpTestSuite() { db_ = fixtureDatabase().release(); }
  static void TearDownTestSuite() { delete db_; }
  static embedded::Database* db_;
};
// Static, because the suite setup runs before any test object exists.
embedded::Database* DialectTest::db_ = nullptr;

// A null prints as an empty cell, so "|-1|" reads as null, -1, null. An expected "1\n2\n"
// therefore has three rows, the last one null, and an expected "" stands for no row but would also
// match a single null cell.
TEST_F(DialectTest, ExpressionsBehaveAsOnTheServer) {
  // Some results follow from truncation or numbering: substr('abcdef', 2.7, 1.9) takes position 2
  // and length 1, which is b. With rownum = 2 no row comes back, because the first candidate is
  // numbered 1 and refused, so the next one is numbered 1 again.
  const Case cases[] = {
      // '' is null; || skips nulls and prints numbers as the server does.
      {"select nvl('', 'vazio'), 'a' || null || 'b', 7 || 'x', 1.5 || '', 0.5 || '', -0.25 || '' from dual", "vazio|ab|7x|1.5|.5|-.25"},
      {"select length(''), nvl(length(trim('   ')), -1), substr('abc', 5) from dual", "|-1|"},
      // decode: a null matches a null; otherwise the default.
      {"select decode(null, null, 'nulo', 'outro'), decode(2, 1, 'um', 2, 'dois'), decode(3, 1, 'um') from dual", "nulo|dois|"},
      {"select substr('00000000000001A', 15, 1), substr('abcdef', -3, 2), substr('abcdef', 0, 2) from dual", "A|de|ab"},
      // Characters, not bytes, in text beyond ASCII.
      {"select substr('Conceição', 7, 3), substr('Conceição', -2), substr('ção', 2, 1) from dual", "ção|ão|ã"},
      {"select substr(12345.6, 2, 3), substr(0.5, 1, 2), substr(-7, 1), substr('abcdef', 2.7, 1.9) from dual", "234|.5|-7|b"},
      {"select upper('ação'), lower('ÇÃO'), trim('  x y  '), ltrim('xxay', 'x'), rtrim('ayyy', 'y') from dual", "AÇÃO|ção|x y|ay|a"},
      {"select to_char(DATE '2024-03-05', 'dd/mm/yyyy'), to_char(to_date('05/03/2024 18:07:09', 'dd/mm/yyyy hh24:mi:ss'), 'yyyy-mm-dd hh24:mi:ss') from dual",
       "05/03/2024|2024-03-05 18:07:09"},
      {"select trunc(to_date('05/03/2024 18:00', 'dd/mm/yyyy hh24:mi')), trunc(12.97), trunc(-12.97, 1), round(2.5), round(-2.5) from dual",
       "05/03/2024 00:00:00|12|-12.9|3|-3"},
      {"select DATE '2024-02-28' + 2, DATE '2024-03-05' - DATE '2024-03-01', DATE '2024-03-01' - 0.5 from dual",
       "01/03/2024 00:00:00|4|29/02/2024 12:00:00"},
      {"select 7 / 2, mod(7, 3), 2 * 3 + 1, -(4), abs(-3), floor(2.7), ceil(2.1), sign(-8) from dual", "3.5|1|7|-4|3|2|3|-1"},
      {"select case when 1 = 1 then 'sim' else 'não' end, case 2 when 1 then 'um' when 2 then 'dois' end from dual", "sim|dois"},
      {"select nvl2(null, 1, 2), coalesce(null, null, 3), nullif(1, 1), greatest(1, 3, 2), least('b', 'a') from dual", "2|3||3|a"},
      {"select instr('abcabc', 'ca'), replace('a-b-c', '-'), lpad('7', 3, '0'), rpad('ab', 4, '*'), concat('x', 1) from dual",
       "3|abc|007|ab**|x1"},
      // Texts compared with numbers become numbers.
      {"select count(*) from kalmo_pcp.tabela_pcp t where t.id_tabela_pcp = '123'", "1"},
      // LIKE is case-sensitive.
      {"select count(*) from kalmo_ven.produto p where p.descricao like 'pic%'", "0"},
      {"select count(*) from kalmo_ven.produto p where upper(p.descricao) like 'PIC%'", "1"},
      // Comments and the program tag.
      {"select /*PRG#8422*/ 1 -- trailing comment\n from dual", "1"},
      // Set operators, ORDER BY positions and names, nulls last ascending.
      {"select 2 n from dual union all select 1 from dual union all select null from dual order by 1", "1\n2\n"},
      {"select 2 n from dual union all select null from dual order by n desc", "\n2"},
      {"select 1 from dual minus select 1 from dual", ""},
      {"select count(*), sum(p.codigo_produto), min(p.descricao), max(p.sequencial_produto) from kalmo_ven.produto p", "2|1003|Alcatra|2"},
      {"select p.codigo_produto, count(*) from kalmo_pec.pesagem_desossa d join kalmo_ven.produto p on p.sequencial_produto = d.sequencial_produto "
       "group by p.codigo_produto having count(*) > 3 order by 1",
       "501|5"},
      {"select l.descricao from kalmo_pcp.linha_producao l left join kalmo_pcp.tabela_pcp t on t.id_linha_producao = l.id_linha_producao "
       "where t.id_tabela_pcp is null and l.id_linha_producao in (11, 30) order by l.descricao",
       "Linha Antiga\nLinha Três"},
      {"select x.id_linha_producao from (select l.* from kalmo_pcp.linha_producao l where l.codigo_empresa = 2) x", "20"},
      {"select 1 from dual where exists (select 1 from kalmo_fis.empresa e where e.codigo_empresa = 3) and 2 between 1 and 3 and 'b' not in ('a', 'c')", "1"},
      // ROWNUM limits.
      {"select p.sequencial_produto from kalmo_ven.produto p where rownum <= 1", "1"},
      {"select p.sequencial_produto from kalmo_ven.produto p where rownum = 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    QStringList got;
    // A statement that throws ends the whole test here, and the cases after it do not run.
    ASSERT_NO_THROW(got = rows(*db_, QString::fromUtf8(c.sql)));
    EXPECT_EQ(got.join('\n').toStdString(), std::string(c.expected));
  }
}

TEST_F(DialectTest, ResultNamesAreUpperCaseUnlessQuoted) {
  // Preparing is enough to get the names; nothing is executed. An expression without an alias is
  // named by its own text in upper case with the blanks removed, so nvl(p.codigo_produto, 0)
  // becomes NVL(P.CODIGO_PRODUTO,0).
  auto st = db_->prepare(
      "select p.codigo_produto, p.descricao \"Descrição\", nvl(p.codigo_produto, 0), p.descricao nome, user, sysdate from kalmo_ven.produto p");
  EXPECT_EQ(columnNames(*st).join(',').toStdString(), "CODIGO_PRODUTO,Descrição,NVL(P.CODIGO_PRODUTO,0),NOME,USER,SYSDATE");
  auto star = db_->prepare("select * from kalmo_fin.cidade");
  EXPECT_EQ(columnNames(*star).join(',').toStdString(), "ID_CIDADE,DESCRICAO,UF");
}

TEST_F(DialectTest, ColumnTypesFollowTheSchemaAndTheExpressions) {
  // The types come from preparing alone, and the four tables are never read. A plain column keeps
  // its declared size, as NUMBER(12,3) for the weight, but the same column inside nvl is a NUMBER
  // without one.
  auto st = db_->prepare(
      "select d.peso, d.id_ordem_producao, o.data, d.etiqueta_rastreabilidade, nvl(d.peso, 0), trunc(o.data), sysdate, "
      "e.logotipo, ra.sequencia_abate from kalmo_pec.pesagem_desossa d, kalmo_pcp.ordem_producao o, kalmo_fis.empresa e, "
      "kalmo_pec.registro_abate ra where 1 = 0");
  QStringList types;
  for (const auto& c : st->columns()) types << c.type.name();
  EXPECT_EQ(types.join(',').toStdString(), "NUMBER(12,3),NUMBER(8),DATE,VARCHAR2(40),NUMBER,DATE,DATE,BLOB,NUMBER(6)");
}

TEST_F(DialectTest, ParametersAreNamedCaseInsensitiveAndReusable) {
  auto st = db_->prepare("select :Valor + 1, :VALOR * 2, :outro from dual");
  // The two spellings are one parameter, listed once as it was first written.
  EXPECT_EQ(st->parameterNames().join(',').toStdString(), "Valor,outro");
  st->bind("valor", 10.0);
  // An empty text binds as null, which is why the third cell below is empty. The other two come
  // from the one value 10: 10 + 1 and 10 * 2.
  st->bind("OUTRO", QString(""));
  st->execute();
  EXPECT_EQ(rows(*st).join('\n').toStdString(), "11|20|");
  // An unknown name is refused at the bind, before the statement is run.
  EXPECT_THROW(st->bind("inexistente", 1), platform::DatabaseError);
}

TEST_F(DialectTest, DatesCompareWithBoundDateTimesAndTexts) {
  // The column can carry a time of day; trunc removes it so that the day bound at midnight can be
  // equal.
  auto st = db_->prepare("select o.id_ordem_producao from kalmo_pcp.ordem_producao o where trunc(o.data) = :dia order by 1");
  st->bind("dia", platform::DateTime::fromDate(QDate(2024, 3, 5)));
  st->execute();
  EXPECT_EQ(rows(*st).join(',').toStdString(), "1000");
  // The same statement is bound and run a second time without being prepared again. A text now
  // stands where a date was, and the other order number shows that the new value replaced the
  // first.
  st->bind("dia", QString("06/03/2024"));
  st->execute();
  EXPECT_EQ(rows(*st).join(',').toStdString(), "1001");
}

TEST_F(DialectTest, ScalarSubqueryWithTwoRowsFails) {
  // Two rows for one animal make the subquery return more than one value. They live in the shared
  // database until the delete at the end of this test.
  db_->execute("insert into kalmo_pec.historico_abertura_camara_item (id_registro_abate, banda, valor_ph) values (9, 'A', 1)");
  db_->execute("insert into kalmo_pec.historico_abertura_camara_item (id_registro_abate, banda, valor_ph) values (9, 'A', 2)");
  // A plain select list, one with an analytic function.
  for (const char* sql :
       {"select (select h.valor_ph from kalmo_pec.historico_abertura_camara_item h where h.id_registro_abate = 9) from dual",
        "select (select row_number() over (order by h.valor_ph) from kalmo_pec.historico_abertura_camara_item h "
        "where h.id_registro_abate = 9) from dual"}) {
    try {
      // The rows are thrown away; the call is made only for the error it should raise.
      rows(*db_, sql);
      ADD_FAILURE() << "expected ORA-01427: " << sql;
    } catch (const platform::DatabaseError& e) {
      EXPECT_EQ(e.code(), 1427) << e.message().toStdString();
    }
  }
  // One row, or none, is fine.
  EXPECT_EQ(rows(*db_, "select (select h.valor_ph from kalmo_pec.historico_abertura_camara_item h where h.id_registro_abate = 1), "
                       "nvl((select h.valor_ph from kalmo_pec.historico_abertura_camara_item h where h.id_registro_abate = 7), 0), "
                       "(select row_number() over (order by h.valor_ph) from kalmo_pec.historico_abertura_camara_item h "
                       "where h.id_registro_abate = 1) from dual")
                .join('\n')
                .toStdString(),
            "5.6|0|1");
  // Puts the shared data back. The checks above only record a failure and go on, so this line is
  // reached after a mismatch too.
  db_->execute("delete from kalmo_pec.historico_abertura_camara_item where id_registro_abate = 9");
}

// The error code is compared in every case, the message only where a case gives one. Statements
// that insert, run a block or drop a table pass through the same helper as the queries.
TEST_F(DialectTest, BadStatementsGiveClearErrors) {
  const struct {
    const char* sql;
    // Written without the leading zeros of the message, since 0942 would not be a decimal number
    // in C++: 942 stands for ORA-00942 and 1 for ORA-00001.
    int code;
    const char* message = nullptr;  // part of the message, where it matters
  } cases[] = {
      {"select from dual", 936},
      {"select 1 from", 904},
      {"select 'abc from dual", 1756},
      {"select 1 from kalmo_pcp.nao_existe", 942, "ORA-00942: table or view does not exist: KALMO_PCP.NAO_EXISTE"},
      {"select x.nada from kalmo_ven.produto x", 904, "ORA-00904: \"X\".\"NADA\": invalid identifier"},
      {"select descricao from kalmo_ven.produto p, kalmo_fin.cidade c", 918},
      {"select 1 from dual union all select 1, 2 from dual", 1789},
      {"select to_number('12a') from dual", 1722},
      {"select 1 / 0 from dual", 1476},
      {"select ntile(0) over (order by codigo_produto) from kalmo_ven.produto",
       1428, "ORA-01428: argument of NTILE is out of range: it must be a positive integer"},
      {"select name from sys_account", 942},
      {"select nope(1) from dual", 904},
      {"select 1 from dual where mod(rownum, 2) = 0", 900, "ROWNUM"},
      {"insert into kalmo_ven.produto (sequencial_produto) values (1, 2)", 913},
      {"insert into kalmo_ven.produto (sequencial_produto, codigo_produto) values (1, 3)", 1},
      {"begin kalmo.nao_existe; end;", 6550, "PLS-00201"},
      {"drop table kalmo_ven.produto", 900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      rows(*db_, QString::fromUtf8(c.sql));
      // Reached only when the statement went through; the loop still goes on to the next case.
      ADD_FAILURE() << "no error";
    } catch (const platform::DatabaseError& e) {
      EXPECT_EQ(e.code(), c.code) << e.message().toStdString();
      if (c.message) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
      }
    }
  }
  // Two inserts and a drop of this table were refused above, so the count must still be the two
  // rows of the fixture.
  EXPECT_EQ(rows(*db_, "select count(*) from kalmo_ven.produto").join(',').toStdString(), "2");

  // Deep nesting is refused before any pass recurses through it.
  for (const QString& deep : {"select " + QString("not ").repeated(400) + "1 = 1 from dual",
                              "select " + QString("1 + ").repeated(2000) + "1 from dual",
                              "select " + QString("(").repeated(300) + "1" + QString(")").repeated(300) + " from dual"}) {
    // The additions look flat as text, but they associate to the left, so 2000 of them can nest as
    // deeply as brackets do. All three forms must end in the same code, 1706, rather than exhaust
    // the stack.
    try {
      rows(*db_, deep);
      ADD_FAILURE() << "no error";
    } catch (const platform::DatabaseError& e) {
      EXPECT_EQ(e.code(), 1706) << e.message().toStdString();
    }
  }
}

}  // namespace

namespace {

// Each pattern of null/zero parameters has its own prepared form; many
// patterns in turn must keep giving right answers as old forms are dropped.
TEST(DialectFormsTest, ManyParameterPatternsInTurn) {
  // Declared before the statement, so it is destroyed after it.
  auto db = testing_edb::fixtureDatabase();
  // The defaults are separate powers of two, so the sum shows exactly which parameters were taken
  // as null.
  auto st = db->prepare("select nvl(:a, 1) + nvl(:b, 2) + nvl(:c, 4) + nvl(:d, 8) from dual");
  // Three rounds bring each pattern back after the fifteen others have run, which tests a form
  // that may have been dropped and built again.
  for (int round = 0; round < 3; ++round) {
    // Each bit of the mask says whether one parameter is given. Mask 5 gives a and c, leaving b
    // and d null, so the sum is 100 + 2 + 100 + 8 = 210.
    for (int mask = 0; mask < 16; ++mask) {
      int expected = 0;
      const char* names[] = {"a", "b", "c", "d"};
      for (int i = 0; i < 4; ++i) {
        const bool given = mask & (1 << i);
        // Every parameter is bound again on each pass, with an explicit null where none is given;
        // otherwise a 100 from an earlier mask would remain.
        st->bind(names[i], given ? platform::Value(100.0) : platform::Value());
        expected += given ? 100 : (1 << i);
      }
      st->execute();
      ASSERT_TRUE(st->next());
      EXPECT_EQ(st->value(0).toInt(), expected) << mask;
    }
  }
}

}  // namespace
