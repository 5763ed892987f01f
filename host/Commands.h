#pragma once
// Subcommands of the rastreio program. Each takes the arguments after its
// name and returns the process exit status; errors are printed to standard
// error with their message.
#include <QStringList>

namespace host {

int runDemoDb(const QStringList& args);  // rastreio demo-db
int runSql(const QStringList& args);     // rastreio sql
int runOpen(const QStringList& args);    // rastreio open
int runExport(const QStringList& args);  // rastreio export
int runConvert(const QStringList& args);  // rastreio convert
int runRecall(const QStringList& args);   // rastreio recall

}  // namespace host
