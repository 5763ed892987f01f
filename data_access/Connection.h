#pragma once
// A connection to a database through the driver that its parameters choose,
// with the data-type map rules that decide the field types of its queries.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "data_access/DataTypes.h"
#include "data_access/Driver.h"

namespace data {

class Query;

// One map rule: a source type whose precision and scale lie in the given
// ranges (-1 = any) becomes the target type.
struct MapRule {
  DataType sourceType = DataType::Unknown;
  int precisionMin = -1, precisionMax = -1;
  int scaleMin = -1, scaleMax = -1;
  DataType targetType = DataType::Unknown;
};

// The data type of a column after the rules (first matching rule wins); the
// column's own source type when none matches.
DataType applyMapRules(const std::vector<MapRule>& rules, const ColumnInfo& column);

// The field type that a data type presents. With compatibility for client
// data sets fed by providers, types that such data sets lack are widened
// (8-bit integers become 16-bit, time stamps date-times).
FieldType fieldTypeFor(DataType type, bool providerCompatibility);

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Settings.
  QString connectionName;
  QString driverId;            // informative ("Ora")
  bool loginPrompt = false;
  bool providerCompatibility = false;  // see fieldTypeFor
  std::vector<MapRule> mapRules;

  ConnectionParams& params() { return params_; }
  const ConnectionParams& params() const { return params_; }

  // Events: before the driver connects, and after it has (the second runs on
  // every open; an exception from it fails the open and closes again).
  std::function<void(Connection&)> beforeConnect;
  std::function<void(Connection&)> afterConnect;

  // Opens with the driver that the parameters choose (see DriverRegistry.h).
  // Nothing happens when already open. Throws DatabaseError.
  void open();
  void close();
  bool connected() const;

  // The open connection's driver; throws DatabaseError when not connected.
  Driver& driver();

  // Replaces the way a driver is chosen (tests use an in-memory database).
  using DriverFactory = std::function<std::unique_ptr<Driver>(const ConnectionParams&)>;
  void setDriverFactory(DriverFactory factory);

 private:
  friend class Query;
  // Queries on this connection: closed when it closes (their statements
  // belong to the driver), detached when it is destroyed.
  void attach(Query* query);
  void detach(Query* query);

  ConnectionParams params_;
  std::unique_ptr<Driver> driver_;
  DriverFactory factory_;
  std::vector<Query*> queries_;
};

}  // namespace data
