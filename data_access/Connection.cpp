#include "data_access/Connection.h"

#include <algorithm>

#include "data_access/DriverRegistry.h"
#include "data_access/Query.h"

namespace data {

Connection::Connection() = default;

Connection::~Connection() {
  close();
  for (Query* query : queries_) query->connection_ = nullptr;
}

void Connection::open() {
  if (connected()) return;
  // A driver that lost its connection: its queries close with it first.
  close();
  // The event may still change the parameters that choose the driver.
  if (beforeConnect) beforeConnect(*this);
  // Drivers build their messages without the password (see Driver.h), so
  // their errors pass as they are.
  std::unique_ptr<Driver> driver = factory_ ? factory_(params_) : createDriverFor(params_);
  if (!driver) throw DatabaseError("No database driver for this connection");
  driver->open(params_);
  driver_ = std::move(driver);
  if (afterConnect) {
    try {
      afterConnect(*this);
    } catch (...) {
      close();
      throw;
    }
  }
}

void Connection::close() {
  if (!driver_) return;
  // Statements belong to the driver: close the queries before it goes.
  std::vector<Query*> queries = queries_;
  for (Query* query : queries) query->close();
  driver_->close();
  driver_.reset();
}

bool Connection::connected() const { return driver_ && driver_->isOpen(); }

Driver& Connection::driver() {
  if (!connected()) {
    QString name = connectionName.isEmpty() ? QString() : " '" + connectionName + "'";
    throw DatabaseError("Connection" + name + " is not open");
  }
  return *driver_;
}

void Connection::setDriverFactory(DriverFactory factory) { factory_ = std::move(factory); }

void Connection::attach(Query* query) {
  if (std::find(queries_.begin(), queries_.end(), query) == queries_.end()) queries_.push_back(query);
}

void Connection::detach(Query* query) {
  queries_.erase(std::remove(queries_.begin(), queries_.end(), query), queries_.end());
}

}  // namespace data
