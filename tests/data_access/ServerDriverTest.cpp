// The server driver against a real client-server database: a private
// PostgreSQL server and its ODBC driver, read through the module's own
// connection, queries and client data sets (connection set up with the
// session's map rules). Connects and refusals, a server that never answers,
// values of every type both ways, a million rows in packets and whole,
// statement errors, a session killed under a fetch and a server stopped
// between two statements; no message ever shows the password.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SessionMapRules.h"
#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/drivers/odbc/OdbcDriver.h"
#include "tests/support/PostgresServer.h"

using namespace data;
using platform::DateTime;
using platform::Value;
using testing_support::PostgresServer;

namespace {

// A loopback port where something listens and never says a word.
class SilentListener {
 public:
  // The zeroed address leaves the port at 0, so the system picks a free one and getsockname reads
  // it back. The kernel completes connects into the backlog without an accept, so a client gets
  // through and then waits for an answer. If a step fails, port_ stays 0, which the test checks
  // before use.
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 8) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  // Closing the socket ends the listening. closedPort() builds on this: its temporary is destroyed
  // before the caller gets the number, so a connect to that port is refused.
  ~SilentListener() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port where nothing listens.
int closedPort() { return SilentListener().port(); }

// Memory the process holds now, in kB.
long residentKb() {
  QFile status("/proc/self/status");
  // Two readings of 0 would make the memory comparison 0 < 0, so an unreadable status fails that
  // test instead of passing it unnoticed.
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// Every test builds this fixture anew, with its own server object and connection, which is why two
// tests can both create a table called pesagem.
class ServerDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_POSTGRES(pg);
    registerDriver(odbcDriverEntry());
    setUp(connection);
    connection.open();
  }

  // A connection as the session's, on the test database.
  void setUp(Connection& c, const QString& database = {}) {
    // The name appears in the errors of a closed connection, and the tests compare that text in
    // full.
    c.connectionName = "OracleConnection";
    // These rules decide the field types that typeCases() expects, so a change in them has to be
    // matched there.
    c.mapRules = data::testing::sessionMapRules();
    c.providerCompatibility = true;
    c.params().set("Database", database.isEmpty() ? pg.database() : database);
    c.params().set("User_Name", PostgresServer::kUser);
    c.params().set("Password", pg.password());
  }

  // The message of the failure of fn ("" when it does not fail); it must not
  // show the password, also not in the braced form of a connection text.
  QString failureOf(const std::function<void()>& fn) {
    // Callers take an empty result as success, which is why an empty error message is itself a
    // failure below. Only DatabaseError is caught; another exception ends the test.
    try {
      fn();
    } catch (const DatabaseError& e) {
      EXPECT_FALSE(e.message().contains(pg.password())) << e.message().toStdString();
      // In a braced ODBC value a closing brace is doubled: a password a}b would show as a}}b,
      // which a search for the plain form misses. The copy is needed because replace changes the
      // string in place.
      EXPECT_FALSE(e.message().contains(QString(pg.password()).replace("}", "}}"))) << e.message().toStdString();
      EXPECT_FALSE(e.message().isEmpty());
      return e.message();
    }
    return {};
  }

  // Works as the connection's own user, who then owns a table created here. Tables created through
  // pg.admin need a change of owner first.
  void run(const QString& sql) {
    Query q(&connection);
    q.setSqlText(sql);
    q.execSql();
  }

  // The order of these members matters: query points to connection and provider to query. They are
  // destroyed in reverse, so the users go before what they use, and the server goes last.
  PostgresServer pg;
  Connection connection;
  Query query{&connection};
  Provider provider{&query};
  ClientDataSet cds;
};

TEST_F(ServerDriver, ConnectsOnlyWithTheRightAccountAndNeverWaitsForEver) {
  SilentListener silent;
  ASSERT_NE(silent.port(), 0);
  // Swaps only the port in an otherwise valid connection text, so the port alone can be the reason
  // for the failure.
  const auto onPort = [&](int port) {
    return "odbc:" + QString(pg.connectionText()).replace(QString("Port=%1").arg(pg.port()), QString("Port=%1").arg(port));
  };
  // A wrong password and an unknown role are expected to give the same message. The last two cases
  // differ in kind: a closed port refuses at once, while the silent one accepts and leaves the
  // client waiting until the login timeout.
  const struct {
    const char* what;
    QString database, user, password;
    QString failure;  // "" when the connect succeeds
  } cases[] = {
      {"data source", pg.database(), PostgresServer::kUser, pg.password(), ""},
      {"connection text", "odbc:" + pg.connectionText(), PostgresServer::kUser, pg.password(), ""},
      {"wrong password", pg.database(), PostgresServer::kUser, pg.password().left(8) + "x", "password authentication failed"},
      {"unknown role", pg.database(), "ninguem", pg.password(), "password authentication failed"},
      {"server not running", onPort(closedPort()), PostgresServer::kUser, pg.password(), "Connection refused"},
      {"server that never answers", onPort(silent.port()), PostgresServer::kUser, pg.password(), "timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Connection attempt;
    // Fills in the working set-up first; the lines after it replace the account and add the
    // timeout, so they must come later.
    setUp(attempt, c.database);
    attempt.params().set("User_Name", c.user);
    attempt.params().set("Password", c.password);
    attempt.params().set("LoginTimeout", "2");
    QElapsedTimer waited;
    waited.start();
    const QString failure = failureOf([&] { attempt.open(); });
    if (c.failure.isEmpty()) {
      EXPECT_EQ(failure, "");
      EXPECT_TRUE(attempt.connected());
      continue;
    }
    EXPECT_TRUE(failure.startsWith("Cannot connect to the database: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains(c.failure)) << failure.toStdString();
    // failureOf looks for the real password only. The wrong one, eight characters of it and an x,
    // would slip past that check, so the password really sent is looked for here.
    EXPECT_FALSE(failure.contains(c.password)) << failure.toStdString();
    EXPECT_FALSE(attempt.connected());
    EXPECT_LT(waited.elapsed(), 20000);  // the login timeout, not the network's
  }
  // Read after all the attempts, so that the server's side of them is covered too.
  EXPECT_FALSE(pg.log().contains(pg.password()));
}

// Each type in a column of its own: a value written by the server from a
// literal must read as the client data set types it, and the same value
// bound as a parameter must be stored as the literal is.
struct TypeCase {
  const char* column;    // column of table tipos
  const char* literal;   // the value in the server's own SQL
  std::function<void(Param&)> bind;
  // Depends on the map rules as well as on the column: numeric(4,0) falls under the rule for
  // precision 3 to 4 and is a SmallInt, while numeric(15,0) matches no rule and stays BCD.
  FieldType type;        // the field's type in the client data set
  Value expected;
};

// The pair takes 2 + 4 = 6 bytes in UTF-8, so 174763 of them make 1048578 bytes, just over
// 1048576. The repeat() literal in typeCases() must use the same count.
const QString kBigText = QString::fromUtf8("ç😀").repeated(174763);  // 1 MB of UTF-8

std::vector<TypeCase> typeCases() {
  const auto dateTime = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return Value(DateTime::fromDateAndTime(QDate(y, m, d), QTime(h, min, s)));
  };
  // For values that need their type stated, such as a null, which has none of its own. The inner
  // lambda copies type and v because it is called after this function has returned.
  const auto typed = [](FieldType type, Value v) {
    return [type, v](Param& p) {
      p.setDataType(type);
      p.setValue(v);
    };
  };
  // The 38-digit numbers are compared as doubles, so only the leading digits count: 38 nines round
  // to 1e38. Dates count in days from 1899-12-30, so 0.25 is six in the morning of that day, and
  // the 1850 cases lie before zero.
  return {
      {"n38", "12345678901234567890123456789012345678",
       [](Param& p) { p.setAsString("12345678901234567890123456789012345678"); }, FieldType::FMTBcd,
       Value(12345678901234567890123456789012345678.0)},
      {"n38", "-99999999999999999999999999999999999999",
       [](Param& p) { p.setAsString("-99999999999999999999999999999999999999"); }, FieldType::FMTBcd, Value(-1e38)},
      {"n12_3", "-1234567.891", [](Param& p) { p.setAsFloat(-1234567.891); }, FieldType::Float, Value(-1234567.891)},
      {"n12_3", "0.001", [](Param& p) { p.setAsFloat(0.001); }, FieldType::Float, Value(0.001)},
      {"n15", "105000012345678", typed(FieldType::LargeInt, Value(std::int64_t{105000012345678})), FieldType::BCD,
       Value(std::int64_t{105000012345678})},
      {"n8", "-12345678", [](Param& p) { p.setAsInteger(-12345678); }, FieldType::Integer, Value(-12345678)},
      {"n4", "1234", [](Param& p) { p.setAsInteger(1234); }, FieldType::SmallInt, Value(1234)},
      {"n2", "-7", [](Param& p) { p.setAsFloat(-7); }, FieldType::SmallInt, Value(-7)},
      {"i8", "9223372036854775807", typed(FieldType::LargeInt, Value(INT64_MAX)), FieldType::LargeInt, Value(INT64_MAX)},
      {"i8", "-9223372036854775808", typed(FieldType::LargeInt, Value(INT64_MIN)), FieldType::LargeInt, Value(INT64_MIN)},
      {"i4", "-2147483648", [](Param& p) { p.setAsInteger(-2147483648LL); }, FieldType::Integer, Value(std::int64_t{-2147483648LL})},
      {"f8", "-0.1", [](Param& p) { p.setAsFloat(-0.1); }, FieldType::Float, Value(-0.1)},
      {"f8", "1e300", [](Param& p) { p.setAsFloat(1e300); }, FieldType::Float, Value(1e300)},
      {"d", "'1850-03-01'", [](Param& p) { p.setAsDate(DateTime::fromDate(QDate(1850, 3, 1))); }, FieldType::DateTime,
       dateTime(1850, 3, 1)},
      {"d", "'9999-12-31'", [](Param& p) { p.setAsDate(DateTime::fromDate(QDate(9999, 12, 31))); }, FieldType::DateTime,
       dateTime(9999, 12, 31)},
      {"ts", "'1899-12-30 06:00:00'", [](Param& p) { p.setAsDateTime(DateTime(0.25)); }, FieldType::DateTime,
       Value(DateTime(0.25))},
      {"ts", "'1850-03-01 13:45:30'",
       [&](Param& p) { p.setAsDateTime(DateTime::fromDateAndTime(QDate(1850, 3, 1), QTime(13, 45, 30))); },
       FieldType::DateTime, dateTime(1850, 3, 1, 13, 45, 30)},
      {"ts", "'9999-12-31 23:59:59'",
       [&](Param& p) { p.setAsDateTime(DateTime::fromDateAndTime(QDate(9999, 12, 31), QTime(23, 59, 59))); },
       FieldType::DateTime, dateTime(9999, 12, 31, 23, 59, 59)},
      {"vc", "'Ação, pH médio 5,8 😀 𝄞'", [](Param& p) { p.setAsString(QString::fromUtf8("Ação, pH médio 5,8 😀 𝄞")); },
       FieldType::String, Value(QString::fromUtf8("Ação, pH médio 5,8 😀 𝄞"))},
      // An empty text is null, as on the suite's server.
      {"vc", "''", [](Param& p) { p.setAsString(""); }, FieldType::String, Value()},
      {"vc", "null", typed(FieldType::String, Value()), FieldType::String, Value()},
      {"i4", "null", typed(FieldType::Integer, Value()), FieldType::Integer, Value()},
      {"ts", "null", typed(FieldType::DateTime, Value()), FieldType::DateTime, Value()},
      {"tx", "repeat('ç😀', 174763)", [](Param& p) { p.setAsString(kBigText); }, FieldType::Memo, Value(kBigText)},
  };
}

// Apart from the key n, the columns may be null, so a row can fill just the one column its case is
// about.
const char kTipos[] =
    "create table tipos (n integer primary key, n38 numeric(38,0), n12_3 numeric(12,3), n15 numeric(15,0), "
    "n8 numeric(8,0), n4 numeric(4,0), n2 numeric(2,0), i8 bigint, i4 integer, f8 float8, d date, ts timestamp, "
    "vc varchar(200), tx text)";

TEST_F(ServerDriver, ValuesReadAsTheClientDataSetTypesThemAndBindBack) {
  const std::vector<TypeCase> cases = typeCases();
  run(kTipos);
  // Row i holds the literal of case i. The rows go in through pg.admin and not through the
  // connection under test, so a fault in binding cannot also change the values it is compared
  // with.
  QString inserts;
  for (std::size_t i = 0; i < cases.size(); ++i)
    inserts += QStringLiteral("insert into tipos (n, %1) values (%2, %3);\n")
                   .arg(QLatin1String(cases[i].column))
                   .arg(i)
                   .arg(QString::fromUtf8(cases[i].literal));
  ASSERT_TRUE(pg.admin(inserts)) << pg.error().toStdString();

  Query insert(&connection);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TypeCase& c = cases[i];
    SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.column, QString::fromUtf8(c.literal).left(60)).toStdString());
    insert.setSqlText(QStringLiteral("insert into tipos (n, %1) values (:n, :v)").arg(c.column));
    // Bound rows are numbered from 1000 to stay clear of the literal ones: case 3 has rows 3 and
    // 1003. This holds for fewer than 1000 cases.
    insert.paramByName("n").setAsInteger(1000 + static_cast<int>(i));
    c.bind(insert.paramByName("v"));
    insert.execSql();
    EXPECT_EQ(insert.rowsAffected(), 1);

    query.setSqlText(QStringLiteral("select %1 from tipos where n in (:literal, :bound) order by n").arg(c.column));
    query.paramByName("literal").setAsInteger(static_cast<int>(i));
    query.paramByName("bound").setAsInteger(1000 + static_cast<int>(i));
    cds.setProvider(&provider);
    // The data set is still open from the round before. It has to be opened again to take up the
    // new SQL and the type of the new column.
    cds.close();
    cds.open();
    ASSERT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(cds.field(0).dataType(), c.type) << fieldTypeName(cds.field(0).dataType()).toStdString();
    // These labels rely on the order by n of the query, which puts the literal's row, with the
    // smaller number, first.
    for (const char* row : {"from the literal", "bound"}) {
      const Value got = cds.field(0).value();
      EXPECT_EQ(got, c.expected) << row << ": " << got.toText().left(80).toStdString() << ", expected "
                                 << c.expected.toText().left(80).toStdString();
      cds.next();
    }
  }
}

TEST_F(ServerDriver, AMillionRowsInPacketsWithBoundedMemoryAndWhole) {
  ASSERT_TRUE(pg.admin(
      "create table pesagem as select g::bigint as id, ('PRODUTO ' || (g % 37))::varchar(40) as produto, "
      "((g % 100000) / 1000.0)::numeric(12,3) as peso, timestamp '2024-01-01' + g * interval '1 second' as data "
      "from generate_series(1, 1000000) g; alter table pesagem owner to rastreio;"))
      << pg.error().toStdString();
  query.setSqlText("select id, produto, peso, data from pesagem order by id");
  cds.setProvider(&provider);

  // Both measurements are differences from this one. The paged run comes first because memory
  // freed after the whole result may stay with the process and would blur the smaller figure.
  const long before = residentKb();
  cds.setPacketRecords(1000);
  cds.open();
  EXPECT_EQ(cds.recordCount(), 1000);
  // The open brought the first 1000 rows and four more packets make 5000. Row index 4999, counted
  // from zero, then holds id 5000.
  for (int packet = 0; packet < 4; ++packet) ASSERT_TRUE(cds.getNextPacket());
  EXPECT_EQ(cds.recordCount(), 5000);
  EXPECT_EQ(cds.valueAt(4999, 0), Value(5000));
  const long paged = residentKb() - before;
  cds.close();

  // With -1 the open reads the whole result at once, so the count below is already the full
  // million.
  cds.setPacketRecords(-1);
  cds.open();
  // Taken before the loop, so that it shows what holding the rows costs and not what walking over
  // them adds.
  const long whole = residentKb() - before;
  ASSERT_EQ(cds.recordCount(), 1000000);
  std::int64_t sum = 0;
  for (cds.first(); !cds.eof(); cds.next()) sum += cds.fieldByName("ID").asInteger();
  // The ids 1 to 1000000 add up to 1000000 * 1000001 / 2 = 500000500000; a row lost or read twice
  // between packets would change the sum.
  EXPECT_EQ(sum, std::int64_t{500000500000});
  cds.last();
  // The last row has g = 1000000. 1000000 % 37 is 1, which gives PRODUTO 1; 1000000 % 100000 is 0,
  // which gives the weight 0; and a million seconds are 11 days and 13:46:40, which gives 12
  // January.
  EXPECT_EQ(cds.fieldByName("PRODUTO").asString(), "PRODUTO 1");
  EXPECT_EQ(cds.fieldByName("PESO").asFloat(), 0.0);
  EXPECT_EQ(cds.fieldByName("DATA").asDateTime().date(), QDate(2024, 1, 12));
  // The packets kept a cursor on the server: they held a small part of what
  // the whole result holds.
  EXPECT_LT(paged * 8, whole) << "paged " << paged << " kB, whole " << whole << " kB";
}

TEST_F(ServerDriver, AStatementErrorCarriesTheServersMessageAndCode) {
  // The codes are the server's SQLSTATE values. The division fails only at g = 500, after rows
  // that are fine, so an error that comes up while rows are being produced is covered as well as
  // those found in parsing.
  const struct {
    QString sql, code, message;
  } cases[] = {
      {"select * from nao_existe", "42P01", "relation \"nao_existe\" does not exist"},
      {"select descricao from", "42601", "syntax error"},
      {"select 1 / (g - 500) from generate_series(1, 5000) g", "22012", "division by zero"},
      {"SET ROLE KALMO_USER IDENTIFIED BY XYZ", "42601", "syntax error at or near \"IDENTIFIED\""},
      {"insert into nao_existe values (:a)", "42P01", "nao_existe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    query.setSqlText(c.sql);
    // Only the last statement has a mark. Binding the password to it lets failureOf check that the
    // values of parameters stay out of the message too.
    if (query.params().count()) query.paramByName("a").setAsString(pg.password());
    const QString failure = failureOf([&] {
      // The test is case sensitive: the selects go through the data set, while SET ROLE and the
      // insert are executed directly.
      if (c.sql.startsWith("select")) {
        cds.setProvider(&provider);
        cds.open();
      } else {
        query.execSql();
      }
    });
    EXPECT_TRUE(failure.contains("[" + c.code + "]")) << failure.toStdString();
    EXPECT_TRUE(failure.contains(c.message)) << failure.toStdString();
    EXPECT_FALSE(cds.active());
    // The session goes on.
    EXPECT_TRUE(connection.connected());
  }
  // PostgreSQL refuses further statements in a transaction where one has failed until it is rolled
  // back, so this also shows that the errors above left none in that state.
  query.setSqlText("select 1 as um");
  query.open();
  EXPECT_EQ(query.fieldByName("UM").asInteger(), 1);
}

TEST_F(ServerDriver, ASessionKilledUnderAFetchFailsClearlyAndLeavesTheDataSetClosed) {
  ASSERT_TRUE(pg.admin("create table pesagem as select g as id from generate_series(1, 100000) g; "
                       "alter table pesagem owner to rastreio;"));
  query.setSqlText("select id from pesagem order by id");
  cds.setProvider(&provider);
  // With 500 of 100000 rows read, most of the result is still to be fetched when the session is
  // ended.
  cds.setPacketRecords(500);
  cds.open();
  ASSERT_EQ(cds.recordCount(), 500);

  QString killed;
  ASSERT_TRUE(pg.admin("select pg_terminate_backend(pid) from pg_stat_activity where usename = 'rastreio'", &killed));
  // A single t means that exactly one session was found and ended: the one this fixture opened.
  EXPECT_EQ(killed.trimmed(), "t");
  // Reaching the last row needs all the remaining packets, so this has to go back to the session
  // that is gone.
  const QString failure = failureOf([&] { cds.last(); });
  EXPECT_TRUE(failure.startsWith("The connection to the database was lost: ")) << failure.toStdString();
  EXPECT_TRUE(failure.contains("terminating connection")) << failure.toStdString();
  EXPECT_FALSE(cds.active());
  EXPECT_FALSE(connection.connected());

  // Nothing reconnects by itself: the next open fails clearly, and opening
  // the connection again connects anew.
  EXPECT_EQ(failureOf([&] { cds.open(); }), "Connection 'OracleConnection' is not open");
  // The connection must come first, since the data set does not open it. The data set keeps its
  // packet size, hence 500 rows again.
  connection.open();
  cds.open();
  EXPECT_EQ(cds.recordCount(), 500);
}

TEST_F(ServerDriver, AServerStoppedBetweenTwoStatementsFailsClearly) {
  // pg_class is a system catalogue that is never empty, so the query needs no table of its own.
  query.setSqlText("select count(*) as n from pg_class");
  query.open();
  EXPECT_GT(query.fieldByName("N").asInteger(), 0);
  // Closed before the server stops, so the loss is met by a new statement and not by a fetch under
  // way.
  query.close();

  ASSERT_TRUE(pg.stop());
  const QString failure = failureOf([&] { query.open(); });
  EXPECT_TRUE(failure.startsWith("The connection to the database was lost: ")) << failure.toStdString();
  EXPECT_FALSE(query.active());
  EXPECT_FALSE(connection.connected());
  // The loss has already closed the connection, so this second attempt gives the plain message
  // that it is not open. Only the explicit open below tries the server again and is refused.
  EXPECT_EQ(failureOf([&] { query.open(); }), "Connection 'OracleConnection' is not open");
  EXPECT_TRUE(failureOf([&] { connection.open(); }).contains("Connection refused"));

  ASSERT_TRUE(pg.start()) << pg.error().toStdString();
  // Uses the parameters from SetUp unchanged, so the restarted server has to accept the same
  // database, account and password. The query likewise keeps its SQL and only needs opening.
  connection.open();
  query.open();
  EXPECT_GT(query.fieldByName("N").asInteger(), 0);
}

}  // namespace
