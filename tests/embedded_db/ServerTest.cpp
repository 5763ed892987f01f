// The server side of the embedded database: logon, the role, the session's
// procedures and functions, and the database file's safety.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "SuiteFixture.h"
#include "embedded_db/values/ServerErrors.h"

using namespace testing_edb;

namespace {

QByteArray fileHash(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Gives the message as text so that a failed comparison prints it. Only DatabaseError is caught:
// an exception of another type leaves this function and fails the test. The fixed text for no
// error makes a missing exception fail against an expected message.
std::string errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const platform::DatabaseError& e) {
    return e.message().toStdString();
  }
  return "(no error)";
}

// 0 stands for no error. The codes are the numbers of the ORA messages, such as 942 for ORA-00942.
int codeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const platform::DatabaseError& e) {
    return e.code();
  }
  return 0;
}

// Each test gets a fixture database file of its own in a temporary folder, so a test may lock it,
// change it or take away its permissions without touching the others.
class ServerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.filePath("suite.db");
    writeFixtureFile(path_);
  }
  QTemporaryDir dir_;
  QString path_;
};

TEST_F(ServerFileTest, LogonChecksUserAndPassword) {
  EXPECT_NO_THROW(embedded::Database::open(path_, "TESTER", kPassword));
  EXPECT_NO_THROW(embedded::Database::open(path_, "tester", kPassword));  // names ignore case
  const std::string refused = "ORA-01017: invalid username/password; logon denied";
  // A wrong password and an unknown user must give the very same message, so that the reply does
  // not tell which accounts exist.
  EXPECT_EQ(errorOf([&] { embedded::Database::open(path_, "TESTER", "PW-TESTER"); }), refused);
  EXPECT_EQ(errorOf([&] { embedded::Database::open(path_, "outro", kPassword); }), refused);
}

TEST_F(ServerFileTest, PasswordsAreStoredOnlyAsSaltedHashes) {
  QFile f(path_);
  // The raw bytes of the whole file are searched, so a password in clear text would be found in
  // whichever table or page it was stored.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray content = f.readAll();
  EXPECT_FALSE(content.contains(kPassword));
  EXPECT_FALSE(content.contains(kRolePassword));
  // The same password twice gives different hashes (random salt).
  QString second = dir_.filePath("second.db");
  writeFixtureFile(second);
  auto a = embedded::Database::open(path_, kUser, kPassword);
  EXPECT_NE(fileHash(path_), fileHash(second));
}

TEST_F(ServerFileTest, SuiteTablesNeedTheRole) {
  auto db = embedded::Database::open(path_, kUser, kPassword);
  // Logon alone does not enable the role. Without it the table is reported as not existing, and
  // already by prepare, before anything runs.
  EXPECT_EQ(codeOf([&] { db->prepare("select * from kalmo_ven.produto"); }), 942);
  EXPECT_EQ(errorOf([&] { db->execute("SET ROLE KALMO_USER IDENTIFIED BY WRONG"); }),
            "ORA-01979: missing or invalid password for role 'KALMO_USER'");
  // The failed attempt must leave the role off, and the correct password is still accepted further
  // down.
  EXPECT_FALSE(db->roleEnabled());
  EXPECT_EQ(errorOf([&] { db->execute("SET ROLE OTHER_ROLE IDENTIFIED BY X"); }), "ORA-01919: role 'OTHER_ROLE' does not exist");
  // A malformed statement never echoes the password.
  std::string malformed = errorOf([&] { db->execute("SET ROLE KALMO_USER IDENTIFIED SECRET99"); });
  EXPECT_EQ(malformed.find("SECRET99"), std::string::npos) << malformed;
  db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY %1").arg(kRolePassword));
  EXPECT_TRUE(db->roleEnabled());
  EXPECT_EQ(rows(*db, "select count(*) from kalmo_ven.produto").join(',').toStdString(), "2");
}

TEST_F(ServerFileTest, MissingCorruptAndForeignFilesAreRefusedUntouched) {
  const QString missing = dir_.filePath("missing.db");
  EXPECT_EQ(errorOf([&] { embedded::Database::open(missing, kUser, kPassword); }),
            QString("The database file %1 does not exist").arg(missing).toStdString());
  // SQLite creates a missing file when opened with its default flags, so the refusal must also
  // leave no new file behind.
  EXPECT_FALSE(QFile::exists(missing));

  const QString corrupt = dir_.filePath("corrupt.db");
  {
    // The inner block closes the file, which writes out its buffered bytes before the hash is
    // taken.
    QFile f(corrupt);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(4096, 'z'));
  }
  const QByteArray before = fileHash(corrupt);
  std::string message = errorOf([&] { embedded::Database::open(corrupt, kUser, kPassword); });
  EXPECT_NE(message.find("is not a suite database"), std::string::npos) << message;
  EXPECT_EQ(fileHash(corrupt), before);

  // A loop of links is no missing file.
  const QString loop = dir_.filePath("loop.db");
  // A link to itself leads to no file, so a plain existence check cannot tell it from a missing
  // one. The system's own reason has to reach the message.
  ASSERT_TRUE(QFile::link(loop, loop));
  EXPECT_EQ(errorOf([&] { embedded::Database::open(loop, kUser, kPassword); }),
            QString("Cannot open the database file %1: Too many levels of symbolic links").arg(loop).toStdString());
}

TEST_F(ServerFileTest, AFileLockedByAnotherProcessIsSaidToBeLocked) {
  // Another connection keeps the file's lock (past the busy wait of five
  // seconds): the file is a suite database all the same.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &other), SQLITE_OK);
  // Under the write-ahead log BEGIN EXCLUSIVE alone would still let readers in; with the exclusive
  // locking mode they are kept out under either kind of journal. The transaction stays open while
  // the logon below is tried.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE held (x);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(errorOf([&] { embedded::Database::open(path_, kUser, kPassword); }),
            QString("ORA-00054: resource busy: the database file %1 is locked by another process")
                .arg(path_)
                .toStdString());
  // Closing rolls back the open transaction, so the table held never comes to exist, and frees the
  // lock. The next logon shows that the file itself was not the problem.
  sqlite3_close(other);
  EXPECT_NO_THROW(embedded::Database::open(path_, kUser, kPassword));
}

TEST_F(ServerFileTest, ReadersGoOnWhileAnotherProcessWrites) {
  // Opened in a folder that may be written, the file takes the write-ahead
  // log: a reader then never waits for a writer's transaction, which with the
  // rollback journal locked it out (ORA-00054 after five seconds).
  embedded::Database::open(path_, kUser, kPassword).reset();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &other), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  // The write-ahead mode is recorded in the file, which is why a plain SQLite connection sees what
  // an earlier, closed connection set.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  // Plain SQLite needs the stored name of the table, with two underscores in place of the dot. The
  // update changes both products and is left uncommitted.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE kalmo_ven__produto SET descricao = 'nova'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // Logon and role also have to work beside the open write transaction, not just the query.
  auto db = embedded::Database::open(path_, kUser, kPassword);
  db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY %1").arg(kRolePassword));
  // Still 2 rows with the old text: the reader sees the last committed state. After the COMMIT the
  // same connection must find 2 with the new one.
  EXPECT_EQ(rows(*db, "select count(*) from kalmo_ven.produto where descricao <> 'nova'").join(',').toStdString(), "2");
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(rows(*db, "select count(*) from kalmo_ven.produto where descricao = 'nova'").join(',').toStdString(), "2");
  sqlite3_close(other);
}

TEST_F(ServerFileTest, ReadOnlyFileServesQueriesAndRefusesChanges) {
  // A file without write permission opens read-only; as root (who writes
  // any file) the read-only open is asked for explicitly.
  QFile::setPermissions(path_, QFile::ReadOwner);
  // Still writable without the write permission means the test runs as root; only then is the
  // read-only open requested, otherwise the server has to find it out from the file.
  const bool asked = QFileInfo(path_).isWritable();
  const QByteArray before = fileHash(path_);
  auto db = embedded::Database::open(path_, kUser, kPassword, asked);
  EXPECT_TRUE(db->readOnly());
  db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY %1").arg(kRolePassword));
  EXPECT_EQ(rows(*db, "select count(*) from kalmo_ven.produto").join(',').toStdString(), "2");
  EXPECT_EQ(codeOf([&] { db->execute("delete from kalmo_ven.produto"); }), 16000);
  // Closed before the hash is taken, so that anything written on closing would count as a change
  // too.
  db.reset();
  EXPECT_EQ(fileHash(path_), before);
}

TEST(ServerSessionTest, SessionProceduresAndFunctions) {
  auto db = fixtureDatabase();
  db->execute("BEGIN KALMO.SET_NLS_PARAMETERS; END;");
  EXPECT_TRUE(db->nlsParametersSet());
  auto set = db->prepare("BEGIN KALMO.PKG_KALMO.SET_EMPRESA(:empresa); END;");
  set->bind("empresa", 2.0);
  set->execute();
  // The fixture had set company 1, so 2 can only come from this call.
  EXPECT_EQ(db->company(), 2.0);
  // With and without parentheses; grants per account (3 is not granted).
  EXPECT_EQ(rows(*db, "select KALMO.PKG_KALMO.GET_EMPRESA, kalmo.pkg_kalmo.get_empresa(), KALMO.PERMISSAO_EMPRESA(1), "
                      "KALMO.PERMISSAO_EMPRESA(3), trim(user) from dual")
                .join(',')
                .toStdString(),
            "2|2|1|0|TESTER");
}

TEST(ServerSessionTest, SysdateHasWholeSecondsOfTheLocalClock) {
  auto db = fixtureDatabase();
  auto st = db->prepare("SELECT SYSDATE \"Data\" FROM DUAL");
  st->execute();
  ASSERT_TRUE(st->next());
  // A quoted alias keeps its case, where an unquoted one would be turned to upper case as in
  // Oracle.
  EXPECT_EQ(st->columns()[0].name.toStdString(), "Data");
  const embedded::Cell c = st->cell(0);
  ASSERT_EQ(c.kind, embedded::Cell::Date);
  const double seconds = c.number * 86400.0;
  // The cell counts days, so a whole second is seldom an exact double and a small tolerance is
  // needed. A time carrying half a second would be off by 0.5 and fail.
  EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
  // The five seconds allow for a slow run, but not for a clock in UTC, which is off by whole hours
  // in most time zones.
  EXPECT_LT(std::fabs(c.number - platform::DateTime::now().days()) * 86400.0, 5.0);
}

TEST(ServerSessionTest, ClosedConnectionFailsClearly) {
  auto db = fixtureDatabase();
  // Prepared before the close on purpose: a statement that outlives its connection must report the
  // lost connection, just as a new prepare does.
  auto st = db->prepare("select 1 from dual");
  db->close();
  EXPECT_EQ(errorOf([&] { st->execute(); }), "ORA-03114: not connected to the database");
  EXPECT_EQ(errorOf([&] { db->prepare("select 1 from dual"); }), "ORA-03114: not connected to the database");
}

}  // namespace
