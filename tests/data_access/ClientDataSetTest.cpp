// Client data sets fed by a provider: loading, packets, filter, index,
// bookmarks, local edits, command text and the controls' signals.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "FakeDriver.h"

using namespace data;
using namespace data::testing;
using platform::Value;

namespace {

const char* kSql = "select codigo, nome, peso from produto where empresa = :empresa";

class ClientDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection.setDriverFactory([db = db](const ConnectionParams&) { return std::make_unique<FakeDriver>(db); });
    connection.mapRules = {{DataType::FmtBCD, 0, 38, 1, 38, DataType::Double}, {DataType::BCD, 5, 8, 0, 0, DataType::Int32}};
    db->add(kSql, FakeResult{{numberColumn("CODIGO", 8), textColumn("NOME"), numberColumn("PESO", 12, 3)},
                             {{Value(30), Value("PICANHA"), Value(1.5)},
                              {Value(10), Value("ACEM"), Value(2.0)},
                              {Value(50), Value("MAMINHA"), Value()},
                              {Value(20), Value("CUPIM"), Value(3.25)},
                              {Value(40), Value("FRALDINHA"), Value(0.5)}}});
    connection.open();
    query.setConnection(&connection);
    query.setSqlText(kSql);
    query.paramByName("empresa").setAsFloat(1);
    provider.setDataSet(&query);
    cds.setProvider(&provider);
  }

  QStringList column(const QString& name) {
    QStringList out;
    for (cds.first(); !cds.eof(); cds.next()) out << cds.fieldByName(name).asString();
    return out;
  }

  std::shared_ptr<FakeDatabase> db = std::make_shared<FakeDatabase>();
  Connection connection;
  Query query;
  Provider provider;
  ClientDataSet cds;
};

TEST_F(ClientDataSetTest, OpenLoadsEveryRowAndCloseDiscardsThem) {
  cds.open();
  EXPECT_EQ(cds.recordCount(), 5);
  EXPECT_EQ(db->liveStatements, 0);  // all read: the statement is gone
  EXPECT_EQ(column("NOME"), (QStringList{"PICANHA", "ACEM", "MAMINHA", "CUPIM", "FRALDINHA"}));
  EXPECT_EQ(cds.fieldByName("codigo").dataType(), FieldType::Integer);
  EXPECT_EQ(cds.fieldByName("PESO").dataType(), FieldType::Float);
  cds.first();
  cds.next();
  cds.next();
  EXPECT_EQ(cds.recNo(), 3);
  EXPECT_TRUE(cds.fieldByName("PESO").isNull());
  EXPECT_EQ(cds.fieldByName("PESO").asFloat(), 0.0);
  EXPECT_THROW(cds.fieldByName("PRECO"), DatabaseError);

  cds.close();
  EXPECT_FALSE(cds.active());
  EXPECT_EQ(cds.recordCount(), 0);
  EXPECT_EQ(cds.fieldCount(), 0);

  query.paramByName("empresa").setAsFloat(2);
  cds.open();  // runs the query again with the parameters then set
  EXPECT_EQ(db->executed.size(), 2);
  EXPECT_EQ(db->bindsOfExecution.back().value("EMPRESA"), Value(2.0));
}

TEST_F(ClientDataSetTest, PacketsAreFetchedAsTheCursorMoves) {
  cds.setPacketRecords(2);
  cds.open();
  EXPECT_EQ(cds.recordCount(), 2);
  EXPECT_EQ(db->liveStatements, 1);
  EXPECT_TRUE(cds.getNextPacket());
  EXPECT_EQ(cds.recordCount(), 4);
  cds.next();
  cds.next();
  cds.next();  // past the fetched rows: the next packet comes
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "CUPIM");
  cds.next();
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "FRALDINHA");
  cds.next();
  EXPECT_TRUE(cds.eof());
  EXPECT_FALSE(cds.getNextPacket());
  EXPECT_EQ(cds.recordCount(), 5);
  EXPECT_EQ(db->liveStatements, 0);
}

TEST_F(ClientDataSetTest, FilterHidesRowsAndAnInvalidOneKeepsThePrevious) {
  cds.open();
  cds.setFilter("NOME LIKE '%NHA%'");
  EXPECT_EQ(cds.recordCount(), 5);  // not yet switched on
  cds.setFiltered(true);
  EXPECT_EQ(column("NOME"), (QStringList{"PICANHA", "MAMINHA", "FRALDINHA"}));
  EXPECT_THROW(cds.setFilter("CODIGO = ABC"), DatabaseError);
  EXPECT_THROW(cds.setFilter("CODIGO = 'ABC'"), DatabaseError);  // number field, not a number
  EXPECT_THROW(cds.setFilter("NOME LIKE '%A"), DatabaseError);
  EXPECT_EQ(cds.filter(), "NOME LIKE '%NHA%'");
  EXPECT_EQ(cds.recordCount(), 3);
  cds.setFilter("CODIGO = 20");
  EXPECT_EQ(column("NOME"), QStringList{"CUPIM"});
  cds.setFilter("CODIGO = 99");
  EXPECT_TRUE(cds.isEmpty());
  EXPECT_TRUE(cds.eof());
  EXPECT_TRUE(cds.fieldByName("NOME").isNull());
  cds.setFiltered(false);
  EXPECT_EQ(cds.recordCount(), 5);

  // Set while closed, the filter applies at the next open.
  cds.close();
  cds.setFilter("PESO > 1");
  cds.setFiltered(true);
  cds.open();
  EXPECT_EQ(column("CODIGO"), (QStringList{"30", "10", "20"}));
}

TEST_F(ClientDataSetTest, IndexOrdersRowsAndFindNearestGoesToTheFirstKeyAtOrAbove) {
  cds.open();
  EXPECT_THROW(cds.findNearest({Value(10)}), DatabaseError);
  EXPECT_THROW(cds.setIndexFieldNames("PRECO"), DatabaseError);
  cds.setIndexFieldNames("CODIGO");
  EXPECT_EQ(column("CODIGO"), (QStringList{"10", "20", "30", "40", "50"}));
  const struct {
    Value key;
    QString name;
  } cases[] = {
      {Value(30), "PICANHA"}, {Value(30.0), "PICANHA"}, {Value("30"), "PICANHA"},
      {Value(25), "PICANHA"}, {Value(1), "ACEM"},       {Value(999), "MAMINHA"},
  };
  for (const auto& c : cases) {
    cds.findNearest({c.key});
    EXPECT_EQ(cds.fieldByName("NOME").asString(), c.name) << c.key.toText().toStdString();
  }
  cds.setIndexFieldNames("PESO;NOME");  // nulls first
  EXPECT_EQ(column("NOME"), (QStringList{"MAMINHA", "FRALDINHA", "PICANHA", "ACEM", "CUPIM"}));
  cds.findNearest({Value(2.0), Value("B")});
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "CUPIM");
}

TEST_F(ClientDataSetTest, BookmarksReturnToARecord) {
  cds.open();
  cds.next();
  cds.next();
  const Bookmark mark = cds.getBookmark();
  cds.last();
  cds.gotoBookmark(mark);
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "MAMINHA");
  cds.freeBookmark(mark);
  // A bookmark names the record whatever order an index puts it in, also
  // after the index changes.
  for (const char* index : {"NOME", "PESO;NOME", "CODIGO"}) {
    cds.setIndexFieldNames(index);
    cds.first();
    cds.gotoBookmark(mark);
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "MAMINHA") << index;
  }
  cds.setIndexFieldNames("");
  cds.setFilter("CODIGO <> 50");
  cds.setFiltered(true);
  EXPECT_THROW(cds.gotoBookmark(mark), DatabaseError);  // hidden by the filter
  EXPECT_THROW(cds.gotoBookmark(99), DatabaseError);
}

TEST_F(ClientDataSetTest, LocalEditsChangeOnlyTheDataSet) {
  cds.open();
  const int statements = db->executed.size();
  EXPECT_THROW(cds.fieldByName("NOME").setValue("X"), DatabaseError);  // not in edit state
  cds.next();
  cds.edit();
  EXPECT_EQ(cds.state(), DataSetState::Edit);
  cds.fieldByName("NOME").setValue("ACEM ESPECIAL");
  cds.fieldByName("PESO").setValue(Value(7));
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "ACEM ESPECIAL");
  cds.cancel();
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "ACEM");
  cds.edit();
  cds.fieldByName("NOME").setValue("ACEM ESPECIAL");
  cds.fieldByName("CODIGO").setValue(Value(std::int64_t{123456789012}));  // wider than the column so far
  cds.post();
  cds.first();
  cds.next();
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "ACEM ESPECIAL");
  EXPECT_EQ(cds.fieldByName("CODIGO").asInteger(), 123456789012LL);
  cds.first();
  EXPECT_EQ(cds.fieldByName("CODIGO").asInteger(), 30);

  // Moving away posts, as the multi-select ticks do row after row.
  for (cds.first(); !cds.eof(); cds.next()) {
    cds.edit();
    cds.fieldByName("PESO").setValue(Value(1));
  }
  EXPECT_EQ(cds.state(), DataSetState::Browse);
  EXPECT_EQ(column("PESO"), (QStringList{"1", "1", "1", "1", "1"}));
  EXPECT_EQ(db->executed.size(), statements);  // nothing reached the database
}

// A reopening that the driver answers with a result it gave before takes
// that load again (its rows are not read: a driver here that gives other
// rows under the same identity shows it), keeping the rows' token; a load
// changed locally, read as other field types or of a result the driver let
// go is read anew.
TEST_F(ClientDataSetTest, AResultTheDriverGivesAgainIsTakenFromItsLoadUnlessItChanged) {
  const QString text = "select nome from produto where grupo = :grupo";
  FakeResult result{{textColumn("NOME")}, {{Value("ACEM")}, {Value("CUPIM")}}};
  result.identity = std::make_shared<int>(1);
  db->addHandler(text, [&result](const Binds&) { return result; });
  query.setSqlText(text);
  auto reopen = [&] {
    cds.close();
    cds.open();
    return column("NOME");
  };
  EXPECT_EQ(reopen(), (QStringList{"ACEM", "CUPIM"}));
  const std::shared_ptr<const void> token = cds.rowsToken();
  ASSERT_TRUE(token);
  result.rows = {{Value("PICANHA")}};  // what the driver would give if it were asked
  EXPECT_EQ(reopen(), (QStringList{"ACEM", "CUPIM"}));
  EXPECT_EQ(cds.rowsToken(), token);
  EXPECT_EQ(db->executed.count(text), 2);  // the query runs at every opening all the same

  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a row edited", [&] { cds.edit(); cds.fieldByName("NOME").setValue("X"); cds.post(); }},
      {"emptied", [&] { cds.emptyDataSet(); }},
      {"other field types", [&] { connection.mapRules.push_back({DataType::AnsiString, -1, -1, -1, -1, DataType::WideString}); }},
      {"the result let go", [&] { result.identity = std::make_shared<int>(2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    result.rows = {{Value("ACEM")}, {Value("CUPIM")}};
    reopen();
    const std::shared_ptr<const void> before = cds.rowsToken();
    c.change();
    result.rows = {{Value("PICANHA")}};
    EXPECT_EQ(reopen(), QStringList{"PICANHA"});
    EXPECT_NE(cds.rowsToken(), before);
  }

  // No token while what the data set gives is not the load as it came.
  const struct {
    const char* what;
    std::function<void()> set, unset;
  } views[] = {
      {"index", [&] { cds.setIndexFieldNames("NOME"); }, [&] { cds.setIndexFieldNames(""); }},
      {"filter", [&] { cds.setFilter("NOME = 'X'"); cds.setFiltered(true); }, [&] { cds.setFiltered(false); }},
      {"edit pending", [&] { cds.edit(); }, [&] { cds.cancel(); }},
      {"closed", [&] { cds.close(); }, [&] { cds.open(); }},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.what);
    const std::shared_ptr<const void> kept = cds.rowsToken();
    ASSERT_TRUE(kept);
    v.set();
    EXPECT_FALSE(cds.rowsToken());
    v.unset();
    EXPECT_EQ(cds.rowsToken(), kept);
  }
}

TEST_F(ClientDataSetTest, PostedRecordFollowsTheIndex) {
  cds.open();
  cds.setIndexFieldNames("NOME");
  cds.first();  // ACEM
  cds.edit();
  cds.fieldByName("NOME").setValue("ZEBU");
  cds.post();
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "ZEBU");
  EXPECT_EQ(cds.recNo(), 5);
}

TEST_F(ClientDataSetTest, EmptyDataSetKeepsTheFields) {
  cds.open();
  cds.emptyDataSet();
  EXPECT_TRUE(cds.active());
  EXPECT_TRUE(cds.isEmpty());
  EXPECT_EQ(cds.fieldCount(), 3);
  EXPECT_THROW(cds.edit(), DatabaseError);
}

TEST_F(ClientDataSetTest, DisabledControlsHearNothingUntilEnabled) {
  cds.open();
  DataSource source(&cds);
  QSignalSpy data(&source, &DataSource::dataChanged);
  QSignalSpy state(&source, &DataSource::stateChanged);
  QSignalSpy fields(&source, &DataSource::fieldChanged);
  cds.disableControls();
  cds.disableControls();
  for (cds.first(); !cds.eof(); cds.next()) {}
  cds.enableControls();
  EXPECT_EQ(data.count(), 0);
  cds.enableControls();
  EXPECT_EQ(data.count(), 1);
  source.edit();
  cds.fieldByName("NOME").setValue("X");
  EXPECT_EQ(state.count(), 1);
  ASSERT_EQ(fields.count(), 1);
  EXPECT_EQ(fields.at(0).at(0).toInt(), 1);
  cds.close();
  EXPECT_GE(data.count(), 2);
  EXPECT_EQ(source.state(), DataSetState::Inactive);
}

TEST_F(ClientDataSetTest, CommandTextRunsOnlyWhenTheProviderAllowsIt) {
  const QString text = "SELECT * FROM (select codigo, nome from produto)";
  db->add(text, FakeResult{{numberColumn("CODIGO", 8), textColumn("NOME")}, {{Value(1), Value("A")}}});
  cds.setCommandText(text);
  EXPECT_THROW(cds.open(), DatabaseError);
  EXPECT_FALSE(cds.active());
  provider.allowCommandText = true;
  cds.open();
  EXPECT_EQ(db->executed.back(), text);
  EXPECT_EQ(cds.fieldCount(), 2);
  EXPECT_EQ(cds.fieldByName("NOME").asString(), "A");
}

TEST_F(ClientDataSetTest, FailureWhileFetchingLeavesItClosed) {
  const QString text = "select ph from t";
  FakeResult result{{floatColumn("PH")}, {{Value(1.0)}, {Value(2.0)}, {Value(3.0)}}};
  result.failAfterRows = 2;
  db->add(text, result);
  query.setSqlText(text);
  try {
    cds.open();
    FAIL() << "open should fail";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.code(), 1427);
  }
  EXPECT_FALSE(cds.active());
  EXPECT_EQ(db->liveStatements, 0);
  EXPECT_THROW(cds.open(), DatabaseError);  // and can be opened again (and fail again)

  // In packets, a failure in a later packet closes the data set too: the
  // rows of the first packet must not pass for the whole result.
  cds.setPacketRecords(2);
  cds.open();
  EXPECT_EQ(cds.recordCount(), 2);
  EXPECT_THROW(cds.last(), DatabaseError);
  EXPECT_FALSE(cds.active());
  EXPECT_EQ(db->liveStatements, 0);
}

// Rows whose texts repeat hold each text once; numbers take the width they need.
TEST_F(ClientDataSetTest, RowsAreStoredCompactlyAndReadBackExactly) {
  const QString text = "select * from pesagem";
  FakeResult result{{textColumn("USUARIO"), textColumn("PRODUTO"), numberColumn("ID", 8), numberColumn("PESO", 12, 3),
                     dateColumn("DATA"), textColumn("P_PERIODO")},
                    {}};
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    result.rows.push_back({Value("KALMO"), Value("PRODUTO " + QString::number(i % 37)), Value(i * 1000 - 5000000),
                           Value(i * 0.125), i % 3 ? Value(platform::DateTime(45000 + i % 400)) : Value(), Value()});
  }
  result.rows[7][2] = Value("não é número");  // a cell that does not fit its column
  db->add(text, result);
  query.setSqlText(text);
  cds.open();
  ASSERT_EQ(cds.recordCount(), n);
  int row = 0;
  for (cds.first(); !cds.eof(); cds.next(), ++row) {
    const auto& want = result.rows[row];
    for (int c = 0; c < 6; ++c) {
      Value expected = c == 2 && row != 7 ? Value(want[c].toInt()) : c == 3 ? Value(want[c].toFloat()) : want[c];
      if (c == 3 && want[c].isNull()) expected = Value();
      ASSERT_EQ(cds.field(c).value(), expected) << "row " << row << " column " << c;
    }
  }
  const double perRow = static_cast<double>(cds.rowBytes()) / n;
  // 6 columns: three 1-byte text ids, a 4-byte integer and two doubles make
  // 23 bytes; the rest is allocation slack. A value per cell would be 200+.
  EXPECT_LT(perRow, 40.0);
}

}  // namespace
