// rastreio check: a connection check for a plant's administrator. Connects
// through the driver that the server name chooses, says which driver and
// server answered, then runs each step of the module's session set-up (role,
// national-language parameters, company) on its own and says which passed
// and which failed, with the server's message. Exit status 0 only when the
// connect and every step pass.
#include <QTextStream>
#include <cstdio>

#include "data_access/Query.h"
#include "host/Commands.h"
#include "host/CommonOptions.h"
#include "host/ConnectionValues.h"
#include "host/DatabaseSession.h"
#include "platform/Errors.h"
#include "session/PassosDaSessao.h"
#include "session/U_Global_Library.h"

namespace host {
namespace {

constexpr Option kOptions[] = {kServerOption, kCompanyOption};

int run(const Arguments& args) {
  QString server, company;
  try {
    company = companyOption(args);
    server = serverOption(args);
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio check: %s\n", e.what());
    return 2;
  }

  QTextStream out(stdout);
  TGlobal_Library session;
  data::Connection& connection = session.DBXConnection;
  try {
    connectSession(session, server, company, SessionSetUp::Skip);
  } catch (const std::exception& e) {
    out << "connect: failed: " << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
  out << "connect: ok\n";
  out << "driver: " << connection.driver().name() << '\n';
  out << "server: " << connection.driver().serverDescription() << '\n';

  bool allPassed = true;
  for (const sessao::PassoDaSessao& step : sessao::PassosDaSessao()) {
    out << "session set-up, " << step.nome << ": ";
    try {
      if (!connection.connected()) throw data::DatabaseError("not run: the connection was lost");
      data::withTemporaryQuery(connection, [&](data::Query& q) { step.executa(q, connection); });
      out << "ok\n";
    } catch (const std::exception& e) {
      out << "failed: " << QString::fromUtf8(e.what()) << '\n';
      allPassed = false;
    }
    out.flush();
  }
  return allPassed ? 0 : 1;
}

}  // namespace

const Command kCheckCommand{
    "check",
    "check the connection to the suite's database and each step of the session set-up",
    "--server [--company]",
    kOptions,
    "Connects as the module does, prints which driver and server answered, then runs each step of the session "
    "set-up (role, national-language parameters, company) and prints \"ok\" or \"failed:\" with the server's "
    "message for each. Exit status 0 only when the connect and every step pass, else 1. {account} The role "
    "password comes from RASTREIO_ROLE_PASSWORD (environment, else {settings}).",
    run,
};

}  // namespace host
