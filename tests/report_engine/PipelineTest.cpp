// The pipeline over a client data set: a report reads the rows where they
// are, with the same pages as from the same rows held in memory.
#include <gtest/gtest.h>

#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/DataSet.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "data_access/drivers/embedded/EmbeddedDriver.h"
#include "report_engine/DataSetPipeline.h"
#include "tests/report_engine/ReportFixture.h"

using namespace report;
using rpt_test::ReportFixture;

TEST(DataSetPipeline, ReportOverAClientDataSetMatchesTheSameRowsInMemory) {
  data::registerDriver(data::embeddedDriverEntry());
  data::Connection connection;
  connection.params().set("Database", ":memory:");
  connection.params().set("User_Name", "kalmo");
  connection.params().set("Password", "pw");
  connection.open();
  data::Query query(&connection);
  query.setSqlText(
      "select 'A' produto, 'João' nome, 1.5 peso from dual union all "
      "select 'A', 'Zé', 2 from dual union all "
      "select 'B', 'Inês', 4 from dual union all "
      "select 'A', 'Luís', 8 from dual");
  data::Provider provider(&query);
  data::ClientDataSet cds;
  cds.setProvider(&provider);
  cds.open();
  data::DataSource source(&cds);
  DataSetPipeline pipeline(&source);

  ReportFixture fx;
  fx.report.setFixedPrintTime(platform::DateTime(45000));
  fx.boxesPerProduct = {{"A", 3}};
  fx.addRows({{"A", "João", 1.5}, {"A", "Zé", 2}, {"B", "Inês", 4}, {"A", "Luís", 8}});
  auto inMemory = fx.run();
  fx.report.setPipeline(&pipeline);
  auto fromDataSet = fx.run();
  ASSERT_EQ(fromDataSet.size(), inMemory.size());
  for (std::size_t i = 0; i < inMemory.size(); ++i) EXPECT_TRUE(fromDataSet[i] == inMemory[i]) << "page " << i + 1;

  // A closed data set reads as no data: one blank page.
  cds.close();
  auto closed = fx.run();
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_TRUE(closed[0].items.empty());
}
