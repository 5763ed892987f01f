// The administrator's tools against a real server: `rastreio check` says which
// driver and server answered and which step of the session set-up failed, on
// a PostgreSQL server (where the suite's own steps cannot run) and on the
// embedded suite database; `rastreio sql --no-session` runs plain statements
// on the server. No output shows a password.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/PostgresServer.h"
#include "tests/support/ProcessRun.h"

using testing_support::PostgresServer;

namespace {

const char kRolePassword[] = "PAPEL_DE_TESTE_7";

using Result = testing_support::ProcessRun;

class ServerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_POSTGRES(pg);
    env = QProcessEnvironment::systemEnvironment();  // with the server's ODBC files
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("RASTREIO_USER", PostgresServer::kUser);
    env.insert("RASTREIO_PASSWORD", pg.password());
    env.insert("RASTREIO_ROLE_PASSWORD", kRolePassword);
  }

  Result rastreio(const QStringList& args, const QProcessEnvironment& environment) {
    const Result r = testing_support::runProcess(RASTREIO_PROGRAM, args, environment, dir.path());
    for (const QString& text : {r.out, r.err}) {
      EXPECT_FALSE(text.contains(pg.password())) << text.toStdString();
      EXPECT_FALSE(text.contains(kRolePassword)) << text.toStdString();
    }
    return r;
  }
  Result rastreio(const QStringList& args) { return rastreio(args, env); }

  PostgresServer pg;
  QTemporaryDir dir;
  QProcessEnvironment env;
};

TEST_F(ServerCheck, SaysWhatAnsweredAndWhichStepOfTheSessionSetUpFailed) {
  // The embedded demo database of the same account, with its role.
  const Result made = rastreio({"demo-db", "--out", "demo.db", "--weighings", "200"});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  QProcessEnvironment wrongRole = env;
  wrongRole.insert("RASTREIO_ROLE_PASSWORD", "OUTRO_PAPEL");

  const struct {
    const char* what;
    QString server;
    QProcessEnvironment environment;
    int exitCode;
    QStringList lines;  // lines the output must hold, in this order
  } cases[] = {
      {"PostgreSQL", pg.database(), env, 1,
       {"connect: ok", "driver: odbc", "server: PostgreSQL 15",
        "session set-up, role: failed: The database refused to enable the role KALMO_USER ([42601]); the role's "
        "password is the setting RASTREIO_ROLE_PASSWORD",
        "session set-up, national-language parameters: failed: Statement failed: [42601] ERROR: syntax error at or "
        "near \"KALMO\"",
        "session set-up, company: failed: Statement failed: [42601] ERROR: syntax error at or near \"KALMO\""}},
      {"embedded", "demo.db", env, 0,
       {"connect: ok", "driver: embedded", "server: the embedded suite database ", "session set-up, role: ok",
        "session set-up, national-language parameters: ok", "session set-up, company: ok"}},
      {"embedded, wrong role password", "demo.db", wrongRole, 1,
       {"connect: ok", "session set-up, role: failed: The database refused to enable the role KALMO_USER",
        "session set-up, national-language parameters: ok", "session set-up, company: ok"}},
      {"server not running", "odbc:" + QString(pg.connectionText()).replace(QString("Port=%1").arg(pg.port()), "Port=1"), env, 1,
       {"connect: failed: Cannot connect to the database: [08001]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = rastreio({"check", "--server", c.server, "--company", "1"}, c.environment);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out.toStdString() << r.err.toStdString();
    qsizetype from = 0;
    for (const QString& line : c.lines) {
      const qsizetype at = r.out.indexOf(line, from);
      EXPECT_GE(at, from) << "missing \"" << line.toStdString() << "\" in:\n" << r.out.toStdString();
      if (at >= 0) from = at + line.size();
    }
  }
}

TEST_F(ServerCheck, SqlWithoutTheSessionRunsPlainStatements) {
  Result r = rastreio({"sql", "--no-session", "--server", pg.database(), "-e", "select 1 + 1 as dois", "-e",
                       "create table t (a varchar(20), d timestamp)", "-e",
                       "insert into t values ('ação 😀', timestamp '1850-03-01 13:45:30')", "-e", "select a, d from t"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QString::fromUtf8("dois\n2\na\td\nação 😀\t01/03/1850 13:45:30\n"));

  // With the session, the suite's first step stops it, and says so.
  r = rastreio({"sql", "--server", pg.database(), "-e", "select 1 from t"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.startsWith("rastreio sql: session set-up, role: The database refused to enable the role"))
      << r.err.toStdString();
  EXPECT_EQ(r.out, "");

  r = rastreio({"sql", "--no-session", "--company", "1", "--server", pg.database(), "-e", "select 1"});
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
