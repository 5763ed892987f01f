// rastreio sql: runs statements on the suite's database in one session set up
// as the module sets up its own (role, national-language parameters,
// company; with --no-session, none of it), and prints each result as
// tab-separated text under a header line of the column names. The support
// tool for looking into a plant's database.
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "data_access/CellValues.h"
#include "data_access/Connection.h"
#include "data_access/Driver.h"
#include "host/Commands.h"
#include "host/CommonOptions.h"
#include "host/ConnectionValues.h"
#include "host/DatabaseSession.h"
#include "platform/Errors.h"
#include "session/U_Global_Library.h"

namespace host {
namespace {

constexpr Option kOptions[] = {
    kServerOption,
    kCompanyOption,
    {"--no-session", nullptr,
     "connect without the session set-up (for a server that is not the suite's, or one whose set-up fails)"},
    {"-e", "STATEMENT",
     "a statement to run; without -e, statements are read from standard input, one per line, or separated by lines "
     "holding only \"/\""},
};

QStringList readStatements(QTextStream& in) {
  QStringList lines;
  while (!in.atEnd()) lines << in.readLine();
  bool slashSeparated = false;
  for (const QString& l : lines)
    if (l.trimmed() == "/") slashSeparated = true;
  QStringList statements;
  if (!slashSeparated) {
    for (const QString& l : lines)
      if (!l.trimmed().isEmpty()) statements << l;
    return statements;
  }
  QStringList current;
  for (const QString& l : lines) {
    if (l.trimmed() == "/") {
      if (!current.join('\n').trimmed().isEmpty()) statements << current.join('\n');
      current.clear();
    } else {
      current << l;
    }
  }
  if (!current.join('\n').trimmed().isEmpty()) statements << current.join('\n');
  return statements;
}

// A cell as the database prints it, tabs and line breaks escaped.
QString escapedCellText(const data::CellView& c) {
  QString s = data::cellText(c);
  if (c.kind == platform::ValueKind::Text)
    s.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
  return s;
}

// Runs one statement through the connection's driver, so that every cell
// prints as the database gives it; a query's rows go to standard output.
void runStatement(data::Connection& connection, const QString& sql) {
  std::unique_ptr<data::DriverStatement> st = connection.driver().prepare(sql);
  st->execute();
  if (st->columnCount() == 0) return;
  QTextStream out(stdout);
  QStringList header;
  for (int i = 0; i < st->columnCount(); ++i) header << st->column(i).name;
  out << header.join('\t') << '\n';
  while (st->next()) {
    QStringList cells;
    for (int i = 0; i < st->columnCount(); ++i) cells << escapedCellText(st->cell(i));
    out << cells.join('\t') << '\n';
  }
  out.flush();
}

int run(const Arguments& args) {
  QStringList statements = args.values("-e");
  const bool fromArgs = args.has("-e");
  const bool noSession = args.has("--no-session");
  QString server, company;
  try {
    if (noSession && args.has("--company"))
      throw platform::Error("--company sets the session's company, which --no-session leaves unset");
    if (!noSession) company = companyOption(args);
    server = serverOption(args);
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio sql: %s\n", e.what());
    return 2;
  }

  try {
    if (!fromArgs) {
      QTextStream in(stdin);
      statements = readStatements(in);
    }
    // The module's own session module: the same connection settings, map
    // rules and session set-up (role, national-language parameters, company).
    TGlobal_Library session;
    data::Connection& connection = session.DBXConnection;
    connectSession(session, server, company, noSession ? SessionSetUp::Skip : SessionSetUp::Run);

    for (const QString& sql : statements) runStatement(connection, sql);
    connection.close();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastreio sql: %s\n", e.what());
    return 1;
  }
}

}  // namespace

const Command kSqlCommand{
    "sql",
    "run statements on the suite's database in one module session",
    "--server [--company] [--no-session] [-e]...",
    kOptions,
    "The session is set up as the module sets up its own (role, national-language parameters, company), unless "
    "--no-session; a failing step is named in the error. Results "
    "print as tab-separated text under a header line; errors go to standard error with exit status 1. The account "
    "comes from RASTREIO_USER / RASTREIO_PASSWORD and the role password from RASTREIO_ROLE_PASSWORD (environment, "
    "else {settings}).",
    run,
};

}  // namespace host
