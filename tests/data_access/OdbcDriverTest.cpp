// The server driver: connection text, messages without the password, and statements
// through a real ODBC driver (SQLite's, standing in for the server).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/drivers/odbc/OdbcConnectionString.h"
#include "data_access/drivers/odbc/OdbcDriver.h"

using namespace data;
using platform::Value;

namespace {

// A bare name becomes a DSN, while text after "odbc:" is used as connection text, without its
// outer spaces and closing semicolon. An empty user or password adds no keyword. A password with a
// semicolon, a closing brace or a leading space is put in braces, with inner closing braces
// doubled: p;w}x becomes {p;w}}x}.
TEST(OdbcConnectionString, DatabaseUserAndPasswordBecomeOdbcKeywords) {
  const struct {
    QString database, user, password, expected;
  } cases[] = {
      {"KALMOPRD", "kalmo", "pw", "DSN=KALMOPRD;UID=kalmo;PWD=pw"},
      {"odbc:KALMOPRD", "", "", "DSN=KALMOPRD"},
      {"odbc:Driver=Oracle;DBQ=host:1521/SRV;", "u", "p;w}x", "Driver=Oracle;DBQ=host:1521/SRV;UID=u;PWD={p;w}}x}"},
      {"odbc: Driver={SQLite3};Database=/tmp/a b.db", "", " lead", "Driver={SQLite3};Database=/tmp/a b.db;PWD={ lead}"},
  };
  for (const auto& c : cases) {
    ConnectionParams params;
    params.set("Database", c.database);
    params.set("User_Name", c.user);
    params.set("Password", c.password);
    EXPECT_EQ(odbcConnectionString(params), c.expected);
  }
  // With no Database parameter there is nothing to connect to, which must be an error and not an
  // empty connection text.
  ConnectionParams empty;
  EXPECT_THROW(odbcConnectionString(empty), DatabaseError);
}

TEST(OdbcDriver, TheLoginTimeoutIsTheParameterWhenItIsAPositiveNumber) {
  const struct {
    const char* value;  // nullptr: the parameter is absent
    int seconds;
  } cases[] = {{nullptr, kDefaultLoginTimeoutSeconds}, {"2", 2}, {" 90 ", 90}, {"0", kDefaultLoginTimeoutSeconds},
               {"-5", kDefaultLoginTimeoutSeconds}, {"dez", kDefaultLoginTimeoutSeconds}};
  for (const auto& c : cases) {
    ConnectionParams params;
    // Setting the parameter only for a non-null value keeps the absent case truly absent.
    if (c.value) params.set("LoginTimeout", c.value);
    EXPECT_EQ(loginTimeoutSeconds(params), c.seconds) << (c.value ? c.value : "absent");
  }
}

TEST(OdbcDriver, ARefusedConnectionsMessageDoesNotDependOnThePassword) {
  // The driver's diagnostics as they are: the same for every password, none
  // holding it or masking the words it spells.
  QString first;
  for (const char* password : {"Zx9-secret", "o", "Driver", "found"}) {
    SCOPED_TRACE(password);
    registerDriver(odbcDriverEntry());
    Connection connection;
    connection.params().set("Database", "odbc:Driver={No Such Driver};Database=x");
    connection.params().set("User_Name", "kalmo");
    connection.params().set("Password", password);
    try {
      connection.open();
      FAIL() << "open should fail";
    } catch (const DatabaseError& e) {
      EXPECT_TRUE(e.message().startsWith("Cannot connect to the database")) << e.message().toStdString();
      // The first password's message becomes the reference that the later ones must equal.
      if (first.isEmpty()) first = e.message();
      EXPECT_EQ(e.message().toStdString(), first.toStdString());
      EXPECT_FALSE(e.message().contains("Zx9-secret"));
    }
    EXPECT_FALSE(connection.connected());
  }
}

// Looks for the driver's section in the ODBC driver list. A list that cannot be opened counts as
// not installed; finding the section does not prove that the driver loads.
bool sqliteOdbcInstalled() {
  QFile ini("/etc/odbcinst.ini");
  return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[SQLite3]");
}

class OdbcSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once and the test body does not run, so the check comes before any
    // file is created.
    if (!sqliteOdbcInstalled()) GTEST_SKIP() << "SQLite ODBC driver not installed (tools/setup installs it)";
    path = dir.filePath("server.db");
    sqlite3* db = nullptr;
    // The table is built through SQLite directly, so the data does not depend on the driver under
    // test. This handle is closed before the ODBC connection opens the same file.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const char* setup =
        "create table produto (codigo integer, descricao varchar(40), peso double, data_abate timestamp);"
        "insert into produto values (1, 'ACÉM', 12.5, '2024-03-01 00:00:00');"
        "insert into produto values (2, 'PICANHA', null, '2024-03-05 18:30:00');"
        "insert into produto values (3, '', 7, null);";
    ASSERT_EQ(sqlite3_exec(db, setup, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    registerDriver(odbcDriverEntry());
    connection.params().set("Database", "odbc:Driver=SQLite3;Database=" + path);
    connection.open();
  }
  // Declared before the connection and so destroyed after it: the directory is removed once the
  // connection is gone. Each test has its own directory, so changes in one do not reach another.
  QTemporaryDir dir;
  QString path;
  Connection connection;
};

TEST_F(OdbcSqlite, NamedParametersAreBoundAndRowsLoaded) {
  Query query(&connection);
  // ODBC itself has only positional markers, so the one value set for "de" must fill two places,
  // the second spelled :DE. AND binds tighter than OR: codes 1 to 2, or code 1, give two rows.
  query.setSqlText("select codigo, descricao, peso, data_abate from produto where codigo >= :de and codigo <= :ate or codigo = :DE order by codigo");
  query.paramByName("de").setAsInteger(1);
  query.paramByName("ate").setAsFloat(2);
  Provider provider(&query);
  ClientDataSet cds;
  cds.setProvider(&provider);
  cds.open();
  ASSERT_EQ(cds.recordCount(), 2);
  EXPECT_EQ(cds.fieldByName("CODIGO").asInteger(), 1);
  EXPECT_EQ(cds.fieldByName("descricao").asString(), QString::fromUtf8("ACÉM"));
  EXPECT_EQ(cds.fieldByName("PESO").asFloat(), 12.5);
  EXPECT_EQ(cds.fieldByName("DATA_ABATE").asDateTime().date(), QDate(2024, 3, 1));
  // The second row, PICANHA, has a null weight and a time of day, which must survive the trip
  // through the provider.
  cds.next();
  EXPECT_TRUE(cds.fieldByName("PESO").isNull());
  EXPECT_EQ(cds.fieldByName("DATA_ABATE").asDateTime().time(), QTime(18, 30));
}

TEST_F(OdbcSqlite, DmlAndErrors) {
  Query update(&connection);
  update.setSqlText("update produto set peso = :peso where descricao = :d");
  update.paramByName("peso").setAsFloat(3);
  update.paramByName("d").setAsString("PICANHA");
  update.execSql();
  EXPECT_EQ(update.rowsAffected(), 1);

  Query query(&connection);
  // SQLite stores row 3's description as an empty text distinct from null, so the null expected
  // below is produced on the way up from the database.
  query.setSqlText("select descricao, peso from produto where codigo = 3");
  query.open();
  EXPECT_TRUE(query.fieldByName("DESCRICAO").isNull());  // an empty text is null, as on the server
  EXPECT_EQ(query.fieldByName("PESO").asFloat(), 7.0);

  Query bad(&connection);
  bad.setSqlText("select * from tabela_inexistente");
  try {
    bad.open();
    FAIL() << "open should fail";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.message().contains("tabela_inexistente")) << e.message().toStdString();
  }
  // The same query object is used again after its failed open, now with a syntax error in place of
  // a missing table.
  bad.setSqlText("selec 1");
  EXPECT_THROW(bad.open(), DatabaseError);
}

}  // namespace
