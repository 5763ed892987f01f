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

// A pipeline over a client data set loaded with the rows of a query on an
// embedded database in memory.
struct LoadedPipeline {
  data::Connection connection;
  data::Query query{&connection};
  data::Provider provider{&query};
  data::ClientDataSet cds;
  data::DataSource source{&cds};
  DataSetPipeline pipeline{&source};

  explicit LoadedPipeline(const QString& sql) {
    data::registerDriver(data::embeddedDriverEntry());
    connection.params().set("Database", ":memory:");
    connection.params().set("User_Name", "kalmo");
    connection.params().set("Password", "pw");
    connection.open();
    query.setSqlText(sql);
    cds.setProvider(&provider);
    cds.open();
  }
};

void expectSamePages(const std::vector<Page>& actual, const std::vector<Page>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(actual[i] == expected[i]) << "page " << i + 1;
}

}  // namespace

TEST(DataSetPipeline, ReportOverAClientDataSetMatchesTheSameRowsInMemory) {
  LoadedPipeline loaded(
      "select 'A' produto, 'João' nome, 1.5 peso from dual union all "
      "select 'A', 'Zé', 2 from dual union all "
      "select 'B', 'Inês', 4 from dual union all "
      "select 'A', 'Luís', 8 from dual");

  ReportFixture fx;
  fx.report.setFixedPrintTime(platform::DateTime(45000));
  fx.boxesPerProduct = {{"A", 3}};
  fx.addRows({{"A", "João", 1.5}, {"A", "Zé", 2}, {"B", "Inês", 4}, {"A", "Luís", 8}});
  auto inMemory = fx.run();
  fx.report.setPipeline(&loaded.pipeline);
  expectSamePages(fx.run(), inMemory);

  // A closed data set reads as no data: one blank page.
  loaded.cds.close();
  auto closed = fx.run();
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_TRUE(closed[0].items.empty());
}

// A section's rows read from a client data set at once: its watchers hear
// of it once per section, not at every row, and the pages are those of the
// same rows in memory.
TEST(DataSetPipeline, SectionRowsAreReadWithTheirWatchersToldOnce) {
  QStringList boxes;
  for (int i = 1; i <= 30; ++i) boxes << QStringLiteral("select 'A-%1' caixa from dual").arg(i);
  LoadedPipeline loaded(boxes.join(" union all "));

  ReportFixture fx;
  fx.report.setFixedPrintTime(platform::DateTime(45000));
  fx.boxesPerProduct = {{"A", 30}};
  fx.report.findBand("gf")->beforePrint = [&fx](Band&) { fx.loadBoxes("A"); };
  fx.addRows({{"A", "A1"}, {"B", "B1"}, {"C", "C1"}});
  const auto inMemory = fx.run();
  fx.section->child().setPipeline(&loaded.pipeline);
  QSignalSpy moves(&loaded.cds, &data::DataSet::recordChanged);
  expectSamePages(fx.run(), inMemory);
  EXPECT_EQ(moves.count(), 3);
  EXPECT_TRUE(loaded.cds.eof());
}
