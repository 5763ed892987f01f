// Parameterised queries: parameter marks, binding, fields, navigation, errors.
#include <gtest/gtest.h>

#include "data_access/Connection.h"
#include "data_access/Query.h"
#include "data_access/SqlParameters.h"
#include "FakeDriver.h"

using namespace data;
using namespace data::testing;
using platform::Value;

namespace {

// Gives each test its own FakeDatabase and an open connection whose driver works on it. A test
// registers results by SQL text through db and afterwards reads back the binds and the count of
// live statements.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection.setDriverFactory([db = db](const ConnectionParams&) { return std::make_unique<FakeDriver>(db); });
    // A rule reads as source type, precision from and to, scale from and to, target type. PESO,
    // with precision 12 and scale 3, is expected as Float by the first rule; ID, with precision 8
    // and scale 0, as Integer by the second.
    connection.mapRules = {{DataType::FmtBCD, 0, 38, 1, 38, DataType::Double}, {DataType::BCD, 5, 8, 0, 0, DataType::Int32}};
    connection.providerCompatibility = true;
    connection.open();
  }
  std::shared_ptr<FakeDatabase> db = std::make_shared<FakeDatabase>();
  Connection connection;
};

TEST(SqlParameters, MarksOutsideTextsCommentsAndAssignments) {
  const struct {
    const char* sql;
    QStringList names;
  } cases[] = {
      {"select * from t where a = :a and b = :B_2", {"a", "B_2"}},
      {"select ':x', \"A:Y\" from t where c = :c", {"c"}},
      {"select 'it''s :x' from t where d = :d", {"d"}},
      {"select 1 -- :comment\nfrom t /* :block */ where e = :e", {"e"}},
      {"begin v := :valor; end;", {"valor"}},
      {"where a = :linha or b = :LINHA or c = :linha", {"linha"}},
      {"where data = :data_producao_inicial)", {"data_producao_inicial"}},
      {"select ':' || x from t where y = :", {}},
  };
  // The comparison is exact in order and spelling. The marks :linha, :LINHA and :linha give one
  // entry, spelt as first met, while a colon before = or without a name after it gives none.
  for (const auto& c : cases) EXPECT_EQ(paramNames(c.sql), c.names) << c.sql;
}

TEST_F(QueryTest, ChangingTheSqlKeepsTheValuesOfParametersThatStay) {
  Query q(&connection);
  q.setSqlText("select * from t where a = :empresa and b = :linha");
  q.paramByName("EMPRESA").setAsFloat(12);
  q.paramByName("linha").setAsInteger(3);
  // The lines are joined with a line feed. empresa keeps both value and type, linha goes, and
  // caixa comes in as null.
  q.setSql({"select * from t", "where a = :empresa", "and c = :caixa"});
  ASSERT_EQ(q.params().count(), 2);
  EXPECT_EQ(q.params().at(0).value(), Value(12.0));
  EXPECT_EQ(q.params().at(0).dataType(), FieldType::Float);
  EXPECT_TRUE(q.params().at(1).isNull());
  EXPECT_EQ(q.params().at(1).name(), "caixa");
  EXPECT_EQ(q.sqlText(), "select * from t\nwhere a = :empresa\nand c = :caixa");
}

TEST_F(QueryTest, OpenBindsParametersAndReadsRowsLazily) {
  db->add("select * from pesagem where op = :ordem",
          FakeResult{{numberColumn("ID", 8), numberColumn("PESO", 12, 3), textColumn("LADO", 1), dateColumn("DATA_ABATE")},
                     {{Value(7), Value(12.5), Value("A"), Value(platform::DateTime(45352.0))},
                      {Value(8), Value(13), Value(), Value()}}});
  Query q(&connection);
  q.setSqlText("select * from pesagem where op = :ordem");
  q.paramByName("ordem").setAsFloat(42);
  q.open();
  // The bind is recorded under the upper-case name although the mark in the SQL is in lower case.
  EXPECT_EQ(db->bindsOfExecution.back().value("ORDEM"), Value(42.0));
  ASSERT_EQ(q.fieldCount(), 4);
  EXPECT_EQ(q.fieldByName("peso").dataType(), FieldType::Float);
  EXPECT_EQ(q.field(0).dataType(), FieldType::Integer);
  EXPECT_EQ(q.fieldByName("Lado").size(), 1);
  EXPECT_EQ(q.fieldByName("ID").asInteger(), 7);
  EXPECT_EQ(q.fieldByName("DATA_ABATE").asDateTime().days(), 45352.0);
  EXPECT_EQ(q.recordCount(), 1);  // rows arrive as the cursor moves
  q.next();
  EXPECT_FALSE(q.eof());
  EXPECT_EQ(q.fieldByName("PESO").value(), Value(13.0));  // a whole number in a float field
  EXPECT_TRUE(q.fieldByName("LADO").isNull());
  // Moves past the second and last row; only now is eof true, and the count stays at the rows
  // really read.
  q.next();
  EXPECT_TRUE(q.eof());
  EXPECT_EQ(q.recordCount(), 2);
  // Going back after the end needs the rows already read to be kept, since the cursor has passed
  // them.
  q.first();
  EXPECT_EQ(q.field(0).asInteger(), 7);
  q.close();
  EXPECT_FALSE(q.active());
  EXPECT_EQ(q.fieldCount(), 0);
  EXPECT_EQ(db->liveStatements, 0);
}

TEST_F(QueryTest, ErrorsNameWhatIsWrong) {
  db->add("select a from t where x = :x", FakeResult{{textColumn("A")}, {}});
  Query q(&connection);
  q.setSqlText("select a from t where x = :x");

  // Only a DatabaseError is turned into text. An exception of another type leaves the lambda and
  // fails the test.
  auto message = [](const std::function<void()>& fn) {
    try {
      fn();
    } catch (const DatabaseError& e) {
      return e.message();
    }
    return QString("no error");
  };
  EXPECT_EQ(message([&] { q.paramByName("y"); }), "Parameter 'y' not found");
  Query stray(&connection);
  stray.setSqlText("select a from t where x = :x");
  // Adds a parameter that has no mark in the SQL; the open must refuse it by name and leave the
  // query closed.
  stray.params().add("stray");
  EXPECT_TRUE(message([&] { stray.open(); }).contains("'stray'"));
  EXPECT_FALSE(stray.active());

  // x was given no value, and the result has a column but no rows: the open still succeeds and the
  // fields can be looked up.
  q.open();
  EXPECT_TRUE(q.isEmpty());
  EXPECT_EQ(message([&] { q.fieldByName("NOME"); }), "Field 'NOME' not found");
  EXPECT_EQ(q.findField("a"), &q.field(0));

  q.setSqlText("select * from tabela_inexistente");
  EXPECT_TRUE(message([&] { q.open(); }).contains("ORA-00942"));
  EXPECT_FALSE(q.active());
  q.setSqlText("  ");
  EXPECT_EQ(message([&] { q.open(); }), "Query has no SQL text");
}

TEST_F(QueryTest, ExecSqlReportsRowsAffectedAndFreesTheStatement) {
  db->add("update t set a = :a", FakeResult{{}, {}, 3});
  Query q(&connection);
  q.setSqlText("update t set a = :a");
  q.paramByName("a").setAsString("x");
  q.execSql();
  EXPECT_EQ(q.rowsAffected(), 3);
  EXPECT_EQ(db->liveStatements, 0);
  EXPECT_EQ(db->bindsOfExecution.back().value("A"), Value("x"));
}

TEST_F(QueryTest, TemporaryQueryIsFreedAlsoWhenTheOperationFails) {
  db->add("begin kalmo.set_nls_parameters; end;", FakeResult{});
  EXPECT_THROW(withTemporaryQuery(connection,
                                  [&](Query& q) {
                                    q.setSqlText("begin kalmo.set_nls_parameters; end;");
                                    q.prepare();
                                    // Shows that there is a statement to free; without this the
                                    // zero at the end would prove nothing.
                                    EXPECT_EQ(db->liveStatements, 1);
                                    // This SQL has no registered result, so execSql throws inside
                                    // the callback. The exception must reach the caller, and the
                                    // statement prepared before it must still be freed.
                                    q.setSqlText("select * from nada");
                                    q.execSql();
                                  }),
               DatabaseError);
  EXPECT_EQ(db->liveStatements, 0);
}

}  // namespace
