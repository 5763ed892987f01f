// The embedded driver against the driver contract, and the field types that
// the session's map rules give the schema's columns through a connection.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "SuiteFixture.h"
#include "data_access/Connection.h"
#include "data_access/Query.h"
#include "data_access/drivers/embedded/EmbeddedDriver.h"
#include "embedded_db/server/Database.h"

using namespace testing_edb;

namespace {

// Exercises the embedded driver directly and through a connection with its queries. Each test of
// the class gets its own database file in a temporary folder and a set of valid logon parameters,
// which it may alter before opening. After the logon a SET ROLE statement comes first, and then
// statements are prepared, bound, executed and read row by row. The last test does without the
// file and opens a database in memory with an account of its own.
class EmbeddedDriverTest : public ::testing::Test {
 protected:
  // Runs before each test, not once for the suite, so the test that updates weights cannot disturb
  // the others.
  void SetUp() override {
    path_ = dir_.filePath("suite.db");
    writeFixtureFile(path_);
    params_.set("Database", path_);
    params_.set("User_Name", kUser);
    params_.set("Password", kPassword);
  }
  // Removes the folder and the database file when the test object goes. The drivers are locals of
  // the test bodies and are gone by then.
  QTemporaryDir dir_;
  QString path_;
  data::ConnectionParams params_;
};

TEST_F(EmbeddedDriverTest, RefusedLogonNamesNoPassword) {
  data::EmbeddedDriver driver;
  // Replaces only the password, so the refusal cannot come from the path or the user name.
  params_.set("Password", "wrong-secret-77");
  try {
    driver.open(params_);
    FAIL() << "logon accepted";
  } catch (const data::DatabaseError& e) {
    EXPECT_EQ(e.code(), 1017);
    // An error text may be shown or logged, so it must not repeat what was typed as the password.
    EXPECT_FALSE(e.message().contains("wrong-secret-77"));
  }
  EXPECT_FALSE(driver.isOpen());
}

TEST_F(EmbeddedDriverTest, DescribesColumnsAsTheServerAndReadsCells) {
  data::EmbeddedDriver driver;
  driver.open(params_);
  driver.prepare(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword)->execute();
  auto st = driver.prepare(
      "select d.peso, d.id_ordem_producao, o.data, d.etiqueta_rastreabilidade, nvl(d.peso, 0), e.logotipo "
      "from kalmo_pec.pesagem_desossa d, kalmo_pcp.ordem_producao o, kalmo_fis.empresa e "
      "where o.id_ordem_producao = d.id_ordem_producao and e.codigo_empresa = 1 and d.peso = :peso");
  // For a text column the precision holds its length, here 40. The computed number has no declared
  // size and comes as Double with zeros.
  const struct {
    data::DataType type;
    int precision, scale;
  } expected[] = {{data::DataType::FmtBCD, 12, 3}, {data::DataType::BCD, 8, 0}, {data::DataType::DateTime, 0, 0},
                  {data::DataType::AnsiString, 40, 0}, {data::DataType::Double, 0, 0}, {data::DataType::Blob, 0, 0}};
  // Stops the test on a wrong count, because the loop below asks for six columns by index.
  ASSERT_EQ(st->columnCount(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(st->column(i).sourceType, expected[i].type);
    EXPECT_EQ(st->column(i).precision, expected[i].precision);
    EXPECT_EQ(st->column(i).scale, expected[i].scale);
  }
  EXPECT_EQ(st->parameterNames(), QStringList{"peso"});
  // The statement spells the name in lower case; binding ignores case.
  st->bind("PESO", 10.5, data::DataType::Double);
  st->execute();
  ASSERT_TRUE(st->next());
  EXPECT_EQ(st->cell(0).kind, platform::ValueKind::Float);
  EXPECT_EQ(st->cell(0).number, 10.5);
  EXPECT_EQ(st->cell(1).kind, platform::ValueKind::Integer);
  EXPECT_EQ(st->cell(1).integer, 1000);
  EXPECT_EQ(st->cell(2).kind, platform::ValueKind::DateTime);
  // The cell holds the moment as a number whose fraction is the time of day, so 18:00 must survive
  // the conversion.
  EXPECT_EQ(platform::DateTime(st->cell(2).number).toQDateTime(), QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
  const data::CellView label = st->cell(3);
  // The text is taken with its size and not read up to a terminating zero.
  EXPECT_EQ(QByteArray(label.data, label.size), "00000000000001A");
  EXPECT_EQ(st->cell(5).kind, platform::ValueKind::Null);
  EXPECT_FALSE(st->next());
  EXPECT_THROW(st->bind("nada", 1, data::DataType::Double), data::DatabaseError);
  // An unknown table is reported when the statement is prepared, without an execute.
  EXPECT_THROW(driver.prepare("select * from kalmo_x.y"), data::DatabaseError);
}

TEST_F(EmbeddedDriverTest, SessionMapRulesGiveTheModulesFieldTypes) {
  data::registerDriver(data::embeddedDriverEntry());
  data::Connection connection;
  connection.params() = params_;
  connection.providerCompatibility = true;
  using DT = data::DataType;
  // Each rule gives a source type, a range of precision, a range of scale and the target type. The
  // weight, precision 12 and scale 3, meets the first rule and becomes Double; the order number,
  // precision 8 and scale 0, meets the one for 5 to 8 and becomes Int32.
  connection.mapRules = {{DT::FmtBCD, 0, 38, 1, 38, DT::Double},
                         {DT::BCD, 0, 2, 0, 0, DT::SByte},
                         {DT::BCD, 3, 4, 0, 0, DT::Int16},
                         {DT::BCD, 5, 8, 0, 0, DT::Int32},
                         {DT::DateTime, -1, -1, -1, -1, DT::DateTimeStamp}};
  // Must be set before open, since it takes the role that the query below needs to read the
  // tables.
  connection.afterConnect = [](data::Connection& c) {
    data::withTemporaryQuery(c, [](data::Query& q) {
      q.setSqlText(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
      q.execSql();
    });
  };
  connection.open();
  data::Query q(&connection);
  q.setSqlText("select d.peso, d.id_ordem_producao, o.data, d.etiqueta_rastreabilidade, nvl(d.peso, 0), l.ativa "
               "from kalmo_pec.pesagem_desossa d, kalmo_pcp.ordem_producao o, kalmo_pcp.linha_producao l "
               "where o.id_ordem_producao = d.id_ordem_producao and l.id_linha_producao = 10 and o.id_ordem_producao = :o");
  q.paramByName("o").setAsFloat(2000);
  q.open();
  using FT = data::FieldType;
  const std::vector<FT> expected = {FT::Float, FT::Integer, FT::DateTime, FT::String, FT::Float, FT::SmallInt};
  EXPECT_EQ(q.fieldTypes(), expected);
  EXPECT_EQ(q.fieldByName("PESO").asFloat(), 9.0);
  EXPECT_EQ(q.fieldByName("id_ordem_producao").asInteger(), 2000);
}

// A query's statement is kept when it is dropped and taken back when the
// same text is prepared again; it then starts as a new one would (not run,
// no parameter bound), and while kept it holds no read of the file that
// would keep another session from writing.
TEST_F(EmbeddedDriverTest, StatementPreparedAgainStartsAfresh) {
  data::EmbeddedDriver driver, writer;
  for (data::EmbeddedDriver* d : {&driver, &writer}) {
    d->open(params_);
    d->prepare(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword)->execute();
  }
  const QString sql = "select d.peso from kalmo_pec.pesagem_desossa d where d.id_ordem_producao = :o order by d.peso";
  {
    auto st = driver.prepare(sql);
    st->bind("o", 1000, data::DataType::Double);
    st->execute();
    // Leaves the statement with rows still to read, the state in which it could hold on to the
    // file.
    ASSERT_TRUE(st->next());  // dropped in the middle of its rows
  }
  // This write from a second session fails if the dropped statement still holds its read.
  writer.prepare("update kalmo_pec.pesagem_desossa set peso = peso + 0.5 where id_ordem_producao = 1001")->execute();
  auto st = driver.prepare(sql);
  // No row may come from the earlier run, which stopped after its first one.
  EXPECT_FALSE(st->next());
  // The 1000 bound earlier must be forgotten, so running without a new value is an error.
  EXPECT_THROW(st->execute(), data::DatabaseError);
  st->bind("o", 1001, data::DataType::Double);
  st->execute();
  std::vector<double> weights;
  while (st->next()) weights.push_back(st->cell(0).number);
  // The half added by the other session is included, and both sums are exact in binary, so
  // comparing doubles for equality is sound.
  EXPECT_EQ(weights, (std::vector<double>{6.5, 7.625}));
}

TEST(EmbeddedDriverMemoryTest, MemoryDatabaseHasTheGivenAccountAndRolePassword) {
  data::EmbeddedDriver driver;
  data::ConnectionParams params;
  params.set("Database", ":memory:");
  params.set("User_Name", "ana");
  params.set("Password", "pw");
  params.set("Role_Password", "R1");
  driver.open(params);
  // The account was given as "ana"; the database keeps user names in upper case.
  EXPECT_EQ(driver.database()->user(), "ANA");
  EXPECT_THROW(driver.prepare("SET ROLE KALMO_USER IDENTIFIED BY R2")->execute(), data::DatabaseError);
  driver.prepare("SET ROLE KALMO_USER IDENTIFIED BY R1")->execute();
  auto st = driver.prepare("select count(*) from kalmo_ven.produto");
  st->execute();
  ASSERT_TRUE(st->next());
  // The table exists but is empty: a memory database has the schema without the fixture's rows.
  EXPECT_EQ(st->cell(0).integer, 0);
  driver.close();
  EXPECT_THROW(driver.prepare("select 1 from dual"), data::DatabaseError);
}

}  // namespace
