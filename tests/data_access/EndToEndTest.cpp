// The whole chain on the embedded database: a connection chosen by its
// parameters, its session set-up, parameterised statements, and a client data
// set filtered and indexed over what the database returned.
#include <gtest/gtest.h>

#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/drivers/embedded/EmbeddedDriver.h"
#include "SessionMapRules.h"

using namespace data;
using platform::Value;

namespace {

// Each test gets its own connection and five freshly inserted products. The parameters, map rules
// and event are set before open(), which uses them. No table is created here: the insert relies on
// kalmo_ven.produto existing once the connection is open.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    registerDriver(embeddedDriverEntry());
    connection.params().set("Database", ":memory:");
    connection.params().set("User_Name", "kalmo");
    connection.params().set("Password", "pw-e2e");
    connection.params().set("Role_Password", "ROLE-E2E");
    connection.mapRules = data::testing::sessionMapRules();
    connection.providerCompatibility = true;
    connection.afterConnect = [](Connection& c) {
      withTemporaryQuery(c, [](Query& q) {
        q.setSqlText("SET ROLE KALMO_USER IDENTIFIED BY ROLE-E2E");
        q.execSql();
      });
    };
    connection.open();
    Query insert(&connection);
    insert.setSqlText("insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (:s, :c, :d)");
    const char* names[] = {"ACEM", "PICANHA", "CUPIM", "MAMINHA", "PICANHA SUINA"};
    // The codes run 100, 110, 120, 130, 140 in the order of the names, so MAMINHA (i = 3) has 130;
    // the counts and the quarter tested below follow from this.
    for (int i = 0; i < 5; ++i) {
      insert.paramByName("s").setAsInteger(i + 1);
      insert.paramByName("c").setAsFloat(100 + 10 * i);
      insert.paramByName("d").setAsString(QString::fromUtf8(names[i]));
      insert.execSql();
      // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
      // partly filled data.
      ASSERT_EQ(insert.rowsAffected(), 1);
    }
  }
  Connection connection;
};

TEST_F(EndToEnd, ClientDataSetOverTheEmbeddedDatabase) {
  Query query(&connection);
  query.setSqlText("select codigo_produto, descricao, nvl(codigo_produto, 0) / 4 quarto from kalmo_ven.produto where codigo_produto >= :minimo");
  // 110 leaves out only ACEM, with code 100, hence four records.
  query.paramByName("minimo").setAsFloat(110);
  Provider provider(&query);
  ClientDataSet cds;
  cds.setProvider(&provider);
  cds.open();
  ASSERT_EQ(cds.recordCount(), 4);
  EXPECT_EQ(cds.fieldByName("CODIGO_PRODUTO").dataType(), FieldType::Integer);
  EXPECT_EQ(cds.fieldByName("quarto").dataType(), FieldType::Float);
  cds.setFilter("DESCRICAO LIKE 'PICANHA%'");
  cds.setFiltered(true);
  EXPECT_EQ(cds.recordCount(), 2);
  cds.setFiltered(false);
  cds.setIndexFieldNames("DESCRICAO");
  // No description starts with D. In index order CUPIM, MAMINHA, PICANHA, PICANHA SUINA the first
  // one not below "D" is MAMINHA, whose quarter is 130 / 4 = 32.5.
  cds.findNearest({Value("D")});
  EXPECT_EQ(cds.fieldByName("DESCRICAO").asString(), "MAMINHA");
  EXPECT_EQ(cds.fieldByName("QUARTO").asFloat(), 32.5);
  // The new parameter value takes effect through closing and opening again; 0 lets all five
  // products in.
  cds.close();
  query.paramByName("minimo").setAsFloat(0);
  cds.open();
  EXPECT_EQ(cds.recordCount(), 5);
}

TEST_F(EndToEnd, BadInputGivesAClearErrorAndNoCrash) {
  // Runs the statement on a query of its own and returns the error's message, or "no error". The
  // prepare step runs inside the try, so an error raised while setting parameters is returned the
  // same way.
  auto errorOf = [&](const QString& sql, const std::function<void(Query&)>& prepare = {}) {
    Query q(&connection);
    q.setSqlText(sql);
    try {
      if (prepare) prepare(q);
      q.open();
    } catch (const DatabaseError& e) {
      EXPECT_FALSE(q.active());
      return e.message();
    }
    return QString("no error");
  };
  EXPECT_TRUE(errorOf("select * from kalmo_ven.nao_existe").contains("NAO_EXISTE", Qt::CaseInsensitive));
  EXPECT_NE(errorOf("select descricao from kalmo_ven.produto where"), "no error");
  EXPECT_TRUE(errorOf("select descricao from kalmo_ven.produto where codigo_produto = :c",
                      [](Query& q) { q.params().add("outro"); })
                  .contains("outro"));
  // A value that would end a literal if pasted into the text stays a value.
  Query q(&connection);
  q.setSqlText("select count(*) from kalmo_ven.produto where descricao = :d");
  // Pasted between quotes, this text would make the condition true for all five rows. Bound as a
  // value it equals no description, so the count is 0.
  q.paramByName("d").setAsString("x' or '1'='1");
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), 0);

  connection.close();
  EXPECT_TRUE(errorOf("select 1 from dual").contains("not open"));
}

}  // namespace
