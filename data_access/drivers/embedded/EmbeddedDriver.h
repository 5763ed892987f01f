#pragma once
// The driver of the embedded suite database (embedded_db/): statements in the
// module's Oracle dialect, run on a SQLite file that plays the server.
//
// Connection parameters:
//   Database    the file ("embedded:<path>" or a plain path), or ":memory:"
//               for a new, empty suite database in memory whose one account
//               is User_Name / Password and whose role password is the
//               parameter Role_Password, else the setting
//               RASTREIO_ROLE_PASSWORD, else the account's password;
//   User_Name, Password  the account (a wrong one refuses the connection).
//
// Columns are described as the server describes them (see DataTypes.h);
// cells point into SQLite's own buffers until the next row (no copies).
//
// A query's statement is not thrown away when its query closes: the driver
// keeps a few of them, and preparing the same text again takes one back
// (reset, its parameters unbound) instead of translating the text anew, as
// a report does that reruns one query with new parameters many times.
#include <memory>

#include "data_access/Driver.h"
#include "data_access/DriverRegistry.h"

namespace embedded {
class Database;
}

namespace data {

struct EmbeddedStatementPool;

class EmbeddedDriver : public Driver {
 public:
  EmbeddedDriver();
  // A driver over a database that is already open (tests, tools); open()
  // then only checks that it still is.
  explicit EmbeddedDriver(std::shared_ptr<embedded::Database> database);
  ~EmbeddedDriver() override;

  void open(const ConnectionParams& params) override;
  void close() override;
  bool isOpen() const override;
  std::unique_ptr<DriverStatement> prepare(const QString& sql) override;
  QString name() const override { return "embedded"; }
  // The database file and its rollback journal, write-ahead log and its index.
  QStringList databaseFiles() const override;
  // "the embedded suite database <file>"
  QString serverDescription() const override;

  // The open database (nullptr when closed).
  embedded::Database* database() const { return database_.get(); }

 private:
  std::shared_ptr<embedded::Database> database_;
  std::shared_ptr<EmbeddedStatementPool> pool_;
  bool external_ = false;
};

// The driver's registry entry: "embedded:<path>", and without the prefix
// ":memory:", a path ending in ".db" or the path of an existing file.
DriverEntry embeddedDriverEntry();

}  // namespace data
