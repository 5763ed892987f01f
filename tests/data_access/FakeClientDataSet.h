#pragma once
// A client data set over one statement of a fake database, wired through the
// connection, query and provider it reads with. It is not opened: settings
// that must come first (packet size, index) are made, then open().
#include "FakeDriver.h"
#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"

namespace data::testing {

struct FakeClientDataSet {
  FakeClientDataSet(std::shared_ptr<FakeDatabase> db, const QString& sql) {
    connection.setDriverFactory([db](const ConnectionParams&) { return std::make_unique<FakeDriver>(db); });
    connection.open();
    query.setConnection(&connection);
    query.setSqlText(sql);
    provider.setDataSet(&query);
    cds.setProvider(&provider);
  }

  Connection connection;
  Query query;
  Provider provider;
  ClientDataSet cds;
};

}  // namespace data::testing
