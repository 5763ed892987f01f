/*
 * Sets the role password and the global pointer before opening the session connection.
 */
#include "bench/demo_order/DemoSession.h"

#include "session/U_Global_Library.h"

namespace bench {

void connectLibrary(TGlobal_Library& library, const QString& path, const BenchAccount& account) {
  qputenv("RASTREIO_ROLE_PASSWORD", account.rolePassword);
  // Only the address is kept, so callers reset the pointer before the library goes.
  Global_Library = &library;
  data::ConnectionParams& p = library.DBXConnection.params();
  p.set("Database", path);
  p.set("User_Name", account.user);
  p.set("Password", account.password);
  p.set("DEFAULT COMPANY", "1");
  library.DBXConnection.open();
}

}  // namespace bench
