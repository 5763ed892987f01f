// The drivers the session module registers, and which one a connection's
// Database parameter chooses.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "data_access/DriverRegistry.h"
#include "session/DatabaseDrivers.h"

namespace {

// Runs each Database value through driverFor, which gives the registry entry, and createDriverFor,
// which gives the driver object, and expects the same name from both.
TEST(DriverSelection, DatabaseParameterChoosesTheDriver) {
  registerDatabaseDrivers();
  QTemporaryDir dir;
  const QString existing = dir.filePath("suite");
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The file made above has no extension, so its existence is what makes it embedded. An explicit
  // odbc: prefix wins over a .db ending, and a bare name such as KALMOPRD falls to odbc.
  const struct {
    QString database;
    const char* driver;
  } cases[] = {
      {":memory:", "embedded"},
      {"/var/lib/rastreio/demo.db", "embedded"},
      {"embedded:/tmp/any", "embedded"},
      {existing, "embedded"},
      {"odbc:DSN=KALMO", "odbc"},
      {"odbc:/tmp/looks-like.db", "odbc"},
      {"KALMOPRD", "odbc"},
  };
  for (const auto& c : cases) {
    data::ConnectionParams params;
    params.set("database", c.database);
    const data::DriverEntry* entry = data::driverFor(params);
    ASSERT_NE(entry, nullptr) << c.database.toStdString();
    EXPECT_EQ(entry->name, c.driver) << c.database.toStdString();
    EXPECT_EQ(data::createDriverFor(params)->name(), c.driver) << c.database.toStdString();
  }
}

}  // namespace
