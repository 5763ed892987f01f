#pragma once
// A small demo database for tests that load the module or run the host: made
// once per test program with `rastreio demo-db`, with fixed test accounts.
// The settings (account, role password) are put in the environment of the
// test process, where the module reads them.
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/ProcessRun.h"

namespace testing_support {

inline constexpr char kTestUser[] = "kalmo_teste";
inline constexpr char kTestPassword[] = "Acct-pw-Q7x9Z";
inline constexpr char kTestRolePassword[] = "ROLEPWTESTE7Q2";
// Every secret a test might see leak.
inline const QStringList kTestSecrets = {kTestPassword, kTestRolePassword, "WRONGROLEPW99", "wrong-acct-pw"};

using ProcessResult = ProcessRun;

// The environment of a run of the rastreio program: the test accounts, a
// settings folder of the test's own, the headless platform, plus extra
// "NAME=value" entries, which override.
QProcessEnvironment rastreioEnvironment(const QStringList& extraEnv = {});

// Runs the rastreio program with the test accounts in its environment (plus
// extra "NAME=value" entries, which override).
ProcessResult runRastreio(const QStringList& args, const QStringList& extraEnv = {});

// Runs a shell script in that environment, for arguments that are no text
// (bytes that are not UTF-8) and runs in namespaces of their own; the script
// finds the program in $RASTREIO and the demo database in $DEMO_DB.
ProcessResult runShell(const QString& script, const QStringList& extraEnv = {});

// Path of the demo database (made on first use).
QString demoDatabase();

// A copy of the demo database at path, changed by the SQLite statements
// given (on its own tables, "kalmo_pec__registro_abate"); false when the
// copy or a statement fails.
bool changedDemoDatabase(const QString& path, const char* sqliteStatements);

// A production order (id_tabela_pcp) of line 11 of the demo database that
// has weighings.
QString ordemDaLinha11();

// Puts the test settings into this process's environment.
void useTestSettings();

// True when the text contains none of the test secrets.
bool freeOfSecrets(const QString& text);

}  // namespace testing_support
