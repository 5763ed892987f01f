/*
 * Keeps one temporary folder and one demo database for the test process, and runs the rastreio
 * program or shell scripts with the test accounts. The environment built by rastreioEnvironment
 * serves both kinds of run. demoDatabase makes its file through runRastreio on the first call and
 * returns the same path afterwards, so tests that need other data work on a copy from
 * changedDemoDatabase.
 */
#include "tests/module/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_support {
namespace {

// Made on first use and removed with its contents when the process ends normally, so paths below
// it must not outlive the test program.
QTemporaryDir& workDir() {
  static QTemporaryDir dir;
  return dir;
}

}  // namespace

QProcessEnvironment rastreioEnvironment(const QStringList& extra) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("RASTREIO_USER", kTestUser);
  env.insert("RASTREIO_PASSWORD", kTestPassword);
  env.insert("RASTREIO_ROLE_PASSWORD", kTestRolePassword);
  env.insert("XDG_CONFIG_HOME", workDir().path() + "/config");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  for (const QString& entry : extra) {
    // Splits at the first =, so a value may contain more of them. The entry must have one: without
    // it the whole text would become both name and value.
    int eq = entry.indexOf('=');
    env.insert(entry.left(eq), entry.mid(eq + 1));
  }
  return env;
}

ProcessResult runRastreio(const QStringList& args, const QStringList& extraEnv) {
  return runProcess(RASTREIO_PROGRAM, args, rastreioEnvironment(extraEnv), workDir().path());
}

ProcessResult runShell(const QString& script, const QStringList& extraEnv) {
  QProcessEnvironment env = rastreioEnvironment(extraEnv);
  env.insert("RASTREIO", RASTREIO_PROGRAM);
  env.insert("DEMO_DB", demoDatabase());
  return runProcess("/bin/sh", {"-c", script}, env, workDir().path());
}

QString demoDatabase() {
  static QString path;
  if (path.isEmpty()) {
    QString file = workDir().path() + "/demo.db";
    ProcessResult r = runRastreio({"demo-db", "--out", file, "--weighings", "300", "--seed", "7"});
    // Marks the running test as failed without stopping it. The path is set all the same, so a
    // failed creation is not tried again.
    if (r.exitCode != 0) ADD_FAILURE() << "demo-db failed: " << r.err.toStdString();
    path = file;
  }
  return path;
}

bool changedDemoDatabase(const QString& path, const char* sqliteStatements) {
  if (!QFile::copy(demoDatabase(), path)) return false;
  sqlite3* handle = nullptr;
  bool done = sqlite3_open(path.toUtf8().constData(), &handle) == SQLITE_OK &&
              sqlite3_exec(handle, sqliteStatements, nullptr, nullptr, nullptr) == SQLITE_OK;
  // Also needed after a failed open, because SQLite can hand out a handle even then; closing a
  // null handle does nothing.
  sqlite3_close(handle);
  return done;
}

void useTestSettings() {
  qputenv("RASTREIO_USER", kTestUser);
  qputenv("RASTREIO_PASSWORD", kTestPassword);
  qputenv("RASTREIO_ROLE_PASSWORD", kTestRolePassword);
  qputenv("XDG_CONFIG_HOME", (workDir().path() + "/config").toUtf8());
}

bool freeOfSecrets(const QString& text) {
  for (const QString& secret : kTestSecrets)
    if (text.contains(secret)) return false;
  return true;
}

QString ordemDaLinha11() {
  ProcessResult r = runRastreio({"sql", "--server", demoDatabase(), "--company", "1", "-e",
                                 "select min(t.id_tabela_pcp) from kalmo_pcp.tabela_pcp t where t.id_linha_producao = 11 "
                                 "and exists (select 1 from kalmo_pcp.ordem_producao op, kalmo_pec.pesagem_desossa pd "
                                 "where op.id_tabela_pcp = t.id_tabela_pcp and pd.id_ordem_producao = op.id_ordem_producao)"});
  // The output starts with a header line, so the value is on the second. A failed run gives an
  // empty string.
  return r.out.split('\n').value(1).trimmed();
}

}  // namespace testing_support
