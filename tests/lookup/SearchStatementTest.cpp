// The search statement shared by the search dialogs, and the lookup
// button's SQL parameters: the texts they build, and that typed text always
// stays inside its literal.
#include <gtest/gtest.h>

#include "lookup/ParametrosSql.h"
#include "lookup/SearchStatement.h"
#include "platform/Errors.h"

using namespace lookup;
using platform::Value;

namespace {

// Runs f and gives back the text of a platform::Error it throws. With no error the result is an
// empty QString, so a contains() check on it fails and a missing refusal shows up. Exceptions of
// other types pass through to the test framework.
QString errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::Error& e) {
    return e.message();
  }
  return QString();
}

// The ESCAPE clause comes only with LIKE and only when the typed text holds %, _ or a backslash:
// 50% is typed, 50\% is the escaped text, and the operator's own % signs go around it. Plain AB
// gets no clause. The expected texts end in one blank, so a lost trailing blank fails too.
TEST(SearchStatement, PredicateOfEachOperator) {
  const struct {
    const char* op;
    const char* value;
    const char* predicate;
  } cases[] = {
      {"Contendo", "AB", "LIKE '%AB%' "},
      {"Iniciado", "AB", "LIKE 'AB%' "},
      {"Finalizado", "  xy \t", "LIKE '%xy' "},  // blanks and control characters trimmed
      {"=", "12", "= '12' "},
      {"<", "12", "< '12' "},
      {"<=", "12", "<= '12' "},
      {">", "12", "> '12' "},
      {">=", "12", ">= '12' "},
      {"<>", "12", "<> '12' "},
      {"Iniciado", "", "LIKE '%' "},
      {"=", "", "= '' "},
      // A quote never ends the literal; wildcards typed are characters.
      {"Contendo", "x' OR '1'='1", "LIKE '%x'' OR ''1''=''1%' "},
      {"=", "it's", "= 'it''s' "},
      {"Contendo", "50%", "LIKE '%50\\%%' ESCAPE '\\' "},
      {"Iniciado", "a_b", "LIKE 'a\\_b%' ESCAPE '\\' "},
      {"Finalizado", "c:\\dir", "LIKE '%c:\\\\dir' ESCAPE '\\' "},
      {"=", "50%_\\", "= '50%_\\' "},  // no wildcards in a comparison
      {"Contendo", "'; DROP TABLE t; --", "LIKE '%''; DROP TABLE t; --%' "},
  };
  for (const auto& c : cases) EXPECT_EQ(Predicado(c.op, QString::fromUtf8(c.value)), QString(c.predicate)) << c.op << " " << c.value;
  // The operator goes into the statement outside any literal, where quoting cannot help, so it has
  // to be one of the known words exactly. A longer text that starts like an operator is refused,
  // and so is a known word in another case.
  EXPECT_TRUE(errorOf([] { Predicado("= 1 OR 1 =", "x"); }).contains("Operador inválido"));
  EXPECT_TRUE(errorOf([] { Predicado("contendo", "x"); }).contains("Operador inválido"));
}

// The case option works on both sides of the comparison: with Upper the column is wrapped in
// Upper() and the typed ab becomes AB. Changing just one side would lose matches. Identical leaves
// both as they are. The column name stands in double quotes, which is why a quote inside it must
// be refused.
TEST(SearchStatement, WhereLineByCaseOption) {
  EXPECT_EQ(whereLine("NOME", CaseOption::Upper, "Contendo", "ab"), QString("WHERE Upper(\"NOME\") LIKE '%AB%' "));
  EXPECT_EQ(whereLine("NOME", CaseOption::Lower, "Iniciado", "AB"), QString("WHERE Lower(\"NOME\") LIKE 'ab%' "));
  EXPECT_EQ(whereLine("Descrição", CaseOption::Identical, "=", "Ab"), QString("WHERE \"Descrição\" = 'Ab' "));
  // A column name that cannot be one is refused, never pasted.
  for (const char* bad : {"A\" OR \"1", "", "A\nB"})
    EXPECT_TRUE(errorOf([&] { whereLine(bad, CaseOption::Identical, "=", "x"); }).contains("Nome de coluna inválido")) << bad;
}

TEST(SearchStatement, SearchesAndSortsReplaceTheirOwnLines) {
  const QString sql = "select codigo, nome\nfrom produto";
  // The caller's query stays one list element although it contains a line break. The list
  // therefore has five elements, with the WHERE marker at index 3 and the ORDER BY marker at index
  // 4, and mid(3) below shows just the part that searches and sorts change.
  QStringList lines = searchStatement(sql, Wrapping::Plain);
  EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", sql, ")", kWhereMarker, kOrderByMarker}));
  EXPECT_EQ(searchStatement(sql, Wrapping::AliasT),
            (QStringList{"SELECT T.*  FROM (", sql, ") T ", kWhereMarker, kOrderByMarker}));
  // A sort column given at the start adds its line behind the ORDER BY marker, the same place
  // replaceOrderBy writes to later.
  EXPECT_EQ(searchStatement(sql, Wrapping::Plain, "NOME").last(), QString("ORDER BY \"NOME\""));

  replaceWhere(lines, "WHERE A");
  replaceWhere(lines, "WHERE B");  // twice: one WHERE line between the markers
  EXPECT_EQ(lines.mid(3), (QStringList{kWhereMarker, "WHERE B", kOrderByMarker}));
  replaceOrderBy(lines, orderByLine("NOME"));
  EXPECT_EQ(lines.mid(3), (QStringList{kWhereMarker, "WHERE B", kOrderByMarker, "ORDER BY \"NOME\""}));
  replaceWhere(lines, "WHERE C");  // keeps the order
  replaceOrderBy(lines, orderByAscending({"A", "B"}));  // keeps the search
  EXPECT_EQ(lines.mid(3), (QStringList{kWhereMarker, "WHERE C", kOrderByMarker, "ORDER BY \"A\" ASC, \"B\" ASC"}));
  replaceOrderBy(lines, orderByAscending({}));  // no keys: no ORDER BY line
  EXPECT_EQ(lines.mid(3), (QStringList{kWhereMarker, "WHERE C", kOrderByMarker}));
}

TEST(ParametrosSql, DerivesParametersFromTheText) {
  data::Params params;
  // One parameter is made for each mark, not for each name, so empresa is listed twice. The text
  // ends names in different ways: a blank after the first empresa, a closing parenthesis after
  // linha, a comma after the second empresa, and the end of the text after x.
  LeParametros("select * from t where a = :empresa and (b = :linha)\r\n and c = :empresa,:x", params);
  QStringList names;
  for (int i = 0; i < params.count(); ++i) {
    names << params.at(i).name();
    // The text tells nothing about types, so they stay Unknown until a value or a type is set.
    // TrocaParametros leaves the mark of such a parameter in place, as the "no type" case below
    // shows.
    EXPECT_EQ(params.at(i).dataType(), data::FieldType::Unknown);
    EXPECT_EQ(params.at(i).direction(), data::ParamDirection::Input);
  }
  EXPECT_EQ(names, (QStringList{"empresa", "linha", "empresa", "x"}));
  data::Params last;
  LeParametros("a = :", last);  // the last character is not scanned
  EXPECT_EQ(last.count(), 0);
}

TEST(ParametrosSql, PutsValuesInPlaceSafely) {
  // Gives each case a fresh parameter list, so that values from one case cannot fill marks in the
  // next.
  auto run = [](const QString& sql, const std::function<void(data::Params&)>& fill) {
    data::Params p;
    fill(p);
    return TrocaParametros(sql, p);
  };
  // Numbers go in bare, text goes in quoted with its quotes doubled, and a typed parameter without
  // a value becomes NULL. Names match without regard to case, and one parameter fills one mark:
  // EMPRESA fills :empresa and leaves the later :EMPRESA standing. A float loses its fraction,
  // 12.4 giving 12.
  const struct {
    const char* name;
    QString sql;
    std::function<void(data::Params&)> fill;
    const char* expected;
  } cases[] = {
      {"float as a whole number, any case, first only", "a = :empresa or b = :EMPRESA",
       [](data::Params& p) { p.add("EMPRESA").setAsFloat(12.0); }, "a = 12 or b = :EMPRESA"},
      {"upper-case mark", "a = :EMPRESA", [](data::Params& p) { p.add("empresa").setAsFloat(12.4); }, "a = 12"},
      {"text quoted, quote doubled", "n = :nome", [](data::Params& p) { p.add("nome").setAsString("d'água"); },
       "n = 'd''água'"},
      {"hostile text stays a literal", "n = :nome",
       [](data::Params& p) { p.add("nome").setAsString("x' OR '1'='1"); }, "n = 'x'' OR ''1''=''1'"},
      {"no type: the mark stays", "n = :nome", [](data::Params& p) { p.add("nome"); }, "n = :nome"},
      {"null number", "n = :n", [](data::Params& p) { p.add("n").setDataType(data::FieldType::Integer); }, "n = NULL"},
      {"date", "d = :d",
       [](data::Params& p) { p.add("d").setAsDate(platform::DateTime::fromDate(QDate(2024, 3, 5))); },
       "d = TO_DATE('05/03/2024 00:00:00', 'DD/MM/YYYY HH24:MI:SS')"},
      {"a name inside a longer one is not it", "a = :empresa and b = :emp",
       [](data::Params& p) { p.add("emp").setAsFloat(7); }, "a = :empresa and b = 7"},
      {"two of a name fill both marks in order", "a = :e or b = :e",
       [](data::Params& p) {
         // The order of adding decides: the first e takes the first mark, and the second e finds
         // only the remaining one. Adding them the other way round would give a = 2 or b = 1.
         p.add("e").setAsFloat(1);
         p.add("e").setAsFloat(2);
       },
       "a = 1 or b = 2"},
      // A value put in is never searched for the next parameter's mark.
      {"values are not rescanned", "a = :p1 and b = :p2",
       [](data::Params& p) {
         // The first value looks just like the second mark. If the text were searched again from
         // its start, the second value would land inside the literal of the first and its quote
         // would end that literal early.
         p.add("p1").setAsString(":p2");
         p.add("p2").setAsString("' OR 1=1 --");
       },
       "a = ':p2' and b = ''' OR 1=1 --'"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.sql, c.fill), QString::fromUtf8(c.expected)) << c.name;
  // A number is written without quotes, so text held by an Integer parameter has to be refused
  // when it is no number. Otherwise 1 OR 1=1 would become part of the condition. The message names
  // the parameter.
  EXPECT_TRUE(errorOf([&] { run("a = :n", [](data::Params& p) {
                auto& n = p.add("n");
                n.setDataType(data::FieldType::Integer);
                n.setValue(Value("1 OR 1=1"));
              }); }).contains("Valor inválido para o parâmetro n"));
}

}  // namespace
