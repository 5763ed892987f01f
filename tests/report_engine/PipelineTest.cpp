// The pipeline over a client data set: a report reads the rows where they
// are, with the same pages as from the same rows held in memory.
#include <gtest/gtest.h>

#include <QSignalSpy>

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

namespace {

void openMemoryDatabase(data::Connection& connection) {
  data::registerDriver(data::embeddedDriverEntry());
  connection.params().set("Database", ":memory:");
  connection.params().set("User_Name", "kalmo");
  connection.params().set("Password", "pw");
  connection.open();
}

}  // namespace

TEST(DataSetPipeline, ReportOverAClientDataSetMatchesTheSameRowsInMemory) {
  data::Connection connection;
  openMemoryDatabase(connection);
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

// A section's rows read from a client data set at once: its watchers hear
// of it once per section, not at every row, and the pages are those of the
// same rows in memory.
TEST(DataSetPipeline, SectionRowsAreReadWithTheirWatchersToldOnce) {
  data::Connection connection;
  openMemoryDatabase(connection);
  data::Query query(&connection);
  QStringList boxes;
  for (int i = 1; i <= 30; ++i) boxes << QStringLiteral("select 'A-%1' caixa from dual").arg(i);
  query.setSqlText(boxes.join(" union all "));
  data::Provider provider(&query);
  data::ClientDataSet cds;
  cds.setProvider(&provider);
  cds.open();
  data::DataSource source(&cds);
  DataSetPipeline pipeline(&source);

  ReportFixture fx;
  fx.report.setFixedPrintTime(platform::DateTime(45000));
  fx.boxesPerProduct = {{"A", 30}};
  fx.report.findBand("gf")->beforePrint = [&fx](Band&) { fx.loadBoxes("A"); };
  fx.addRows({{"A", "A1"}, {"B", "B1"}, {"C", "C1"}});
  const auto inMemory = fx.run();
  fx.section->child().setPipeline(&pipeline);
  QSignalSpy moves(&cds, &data::DataSet::recordChanged);
  const auto fromDataSet = fx.run();
  EXPECT_EQ(moves.count(), 3);
  ASSERT_EQ(fromDataSet.size(), inMemory.size());
  for (std::size_t i = 0; i < inMemory.size(); ++i) EXPECT_TRUE(fromDataSet[i] == inMemory[i]) << "page " << i + 1;
  EXPECT_TRUE(cds.eof());
}
