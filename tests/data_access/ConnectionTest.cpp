// Opening and closing a connection: events, secrets.
#include <gtest/gtest.h>

#include "data_access/Connection.h"
#include "data_access/Query.h"
#include "FakeDriver.h"

using namespace data;
using namespace data::testing;

namespace {

struct FakeConnection {
  std::shared_ptr<FakeDatabase> db = std::make_shared<FakeDatabase>();
  Connection connection;
  FakeConnection() {
    // The init-capture copies the shared pointer, so the factory owns a share of the database
    // instead of pointing back into this struct, and each driver it makes records into the same db
    // the test inspects.
    connection.setDriverFactory([db = db](const ConnectionParams&) { return std::make_unique<FakeDriver>(db); });
    connection.params().set("Database", "SERVER");
    connection.params().set("User_Name", "kalmo");
    connection.params().set("Password", "s3cr3t-pw");
  }
};

TEST(Connection, EventsRunAroundTheDriverConnectOnEveryOpen) {
  FakeConnection f;
  QStringList log;
  f.connection.beforeConnect = [&](Connection& c) {
    // The number of recorded connects shows on which side of the driver's open the event runs:
    // still 0 in the first beforeConnect, already 1 in the matching afterConnect.
    log << "before:" + QString::number(f.db->opened.size());
    c.params().set("Database", "CHANGED");  // the event may still change the target
  };
  f.connection.afterConnect = [&](Connection& c) { log << "after:" + QString::number(f.db->opened.size()) + (c.connected() ? ":open" : ""); };
  f.connection.open();
  f.connection.open();  // already open: nothing happens
  f.connection.close();
  f.connection.open();
  EXPECT_EQ(log, (QStringList{"before:0", "after:1:open", "before:1", "after:2:open"}));
  // FakeDriver::open reads Database when it is called, so a value set in beforeConnect reaches it
  // and "SERVER" is never recorded.
  EXPECT_EQ(f.db->opened, (QStringList{"CHANGED", "CHANGED"}));
}

TEST(Connection, FailingAfterConnectClosesAgainAndPropagates) {
  FakeConnection f;
  // The driver is already open when this throws. FakeDriver counts a close only while open, so the
  // single close expected below shows that the failed open released it.
  f.connection.afterConnect = [](Connection&) { throw DatabaseError("ORA-01979: missing or invalid password for role"); };
  EXPECT_THROW(f.connection.open(), DatabaseError);
  EXPECT_FALSE(f.connection.connected());
  EXPECT_EQ(f.db->closes, 1);
}

TEST(Connection, DriverMessagesPassAsTheyAreWhateverThePassword) {
  // Drivers build their messages without the password; nothing above them
  // rewrites a message, which would spell out a password that is a word of
  // it ("passw***rd").
  const char* const passwords[] = {"s3cr3t-pw", "o", "invalid", "table", "logon denied"};
  // "invalid" and "logon denied" occur in the refusal, "table" in the query error and "o" in both,
  // so masking the password would change a text compared below.
  for (const char* password : passwords) {
    SCOPED_TRACE(password);
    FakeConnection f;
    f.connection.params().set("Password", password);
    f.db->refuseWith = "ORA-01017: invalid username/password; logon denied";
    try {
      f.connection.open();
      FAIL() << "open should fail";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.message(), "ORA-01017: invalid username/password; logon denied");
    }
    // Without the refusal the same connection can open. No statement is registered in this
    // database, so preparing one raises the ORA-00942 error.
    f.db->refuseWith.clear();
    f.connection.open();
    Query q(&f.connection);
    q.setSqlText("select * from no_such_table");
    try {
      q.open();
      FAIL() << "the query should fail";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.message(), "ORA-00942: table or view does not exist");
    }
  }
  FakeConnection f;
  EXPECT_FALSE(f.connection.params().describeWithoutSecrets().contains("s3cr3t-pw"));
}

TEST(Connection, ClosingClosesItsQueriesWhichThenReportTheClosedConnection) {
  FakeConnection f;
  f.db->add("select 1 from dual", FakeResult{{floatColumn("1")}, {{1.0}}});
  f.connection.connectionName = "OracleConnection";
  f.connection.open();
  Query q(&f.connection);
  q.setSqlText("select 1 from dual");
  q.open();
  // The query is still open here. A fake statement lowers liveStatements in its destructor, so 0
  // means the statement was destroyed, not just marked inactive.
  f.connection.close();
  EXPECT_FALSE(q.active());
  EXPECT_EQ(f.db->liveStatements, 0);
  try {
    q.open();
    FAIL() << "open on a closed connection should fail";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.message(), "Connection 'OracleConnection' is not open");
  }
}

TEST(Connection, QueryOutlivingItsConnectionIsDetached) {
  auto q = std::make_unique<Query>();
  {
    FakeConnection f;
    // The connection dies at the end of this block while the query lives on, so the query's
    // pointer must be reset by then or it would dangle.
    q->setConnection(&f.connection);
  }
  EXPECT_EQ(q->connection(), nullptr);
  q->setSqlText("select 1 from dual");
  EXPECT_THROW(q->open(), DatabaseError);
}

}  // namespace
