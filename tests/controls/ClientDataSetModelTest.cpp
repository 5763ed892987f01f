// The grids' item model over a client data set: texts per field type, resets
// and packets, the current record both ways, and the tick column.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTableView>

#include "controls/ClientDataSetModel.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "tests/data_access/FakeDriver.h"
#include "tests/support/RecordingUi.h"

using namespace controls;
using namespace data;
using namespace data::testing;
using platform::DateTime;
using platform::Value;

namespace {

// Runs a ClientDataSetModel against five fixed rows that pass from a fake database through
// connection, query and provider into a client data set. SetUp only wires this chain and opens the
// connection; each test opens the client data set itself, so packet size, check field or spies can
// be in place before the first rows arrive. Changes made through the data set are then checked on
// the model, and changes made through the model or a view are checked on the data set. The result
// is registered under this statement text, the same text the query is given.
const char* kSql = "select sel, codigo, nome, peso, data from produto";

// The model holds a pointer to cds and is declared last, so it is destroyed first, while the data
// set it watches still exists.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda keeps its own shared pointer, so the driver and the test look at the same
    // FakeDatabase and its record of executed statements.
    connection.setDriverFactory([db = db](const ConnectionParams&) { return std::make_unique<FakeDriver>(db); });
    // With its 12,3 PESO falls in the ranges of the first rule and becomes Double; SEL with 1
    // digit and CODIGO with 8 fall in those of the second and become Int32.
    connection.mapRules = {{DataType::FmtBCD, 0, 38, 1, 38, DataType::Double}, {DataType::BCD, 1, 8, 0, 0, DataType::Int32}};
    const DateTime day = DateTime::fromDate(QDate(2024, 3, 5));
    const DateTime withTime = DateTime::fromDateAndTime(QDate(2024, 3, 5), QTime(14, 30, 0));
    // The rows are in neither code nor name order, so a sort shows. One row is already ticked and
    // has null PESO and DATA.
    db->add(kSql, FakeResult{{numberColumn("SEL", 1), numberColumn("CODIGO", 8), textColumn("NOME"),
                              numberColumn("PESO", 12, 3), dateColumn("DATA")},
                             {{Value(0), Value(30), Value("PICANHA"), Value(1.5), Value(day)},
                              {Value(0), Value(10), Value("ACEM"), Value(2.0), Value(withTime)},
                              {Value(1), Value(50), Value("MAMINHA"), Value(), Value()},
                              {Value(0), Value(20), Value("CUPIM"), Value(-3.25), Value(day)},
                              {Value(0), Value(40), Value("FRALDINHA"), Value(0.5), Value(day)}}});
    connection.open();
    query.setConnection(&connection);
    query.setSqlText(kSql);
    provider.setDataSet(&query);
    cds.setProvider(&provider);
  }

  QString text(int row, int column) { return model.data(model.index(row, column)).toString(); }
  // Reads column 2, NOME, in row order, so one comparison checks both which rows are present and
  // how they are sorted.
  QStringList names() {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << text(r, 2);
    return out;
  }

  std::shared_ptr<FakeDatabase> db = std::make_shared<FakeDatabase>();
  Connection connection;
  Query query;
  Provider provider;
  ClientDataSet cds;
  ClientDataSetModel model{&cds};
};

TEST_F(ModelTest, ShowsEachFieldAsTheGridWritesIt) {
  platform::FormatSettings comma;
  comma.decimalSeparator = ',';
  comma.thousandSeparator = '.';
  platform::ScopedFormatSettings scope(comma);
  EXPECT_EQ(model.rowCount(), 0);  // closed
  cds.open();
  ASSERT_EQ(model.rowCount(), 5);
  ASSERT_EQ(model.columnCount(), 5);
  // The separators come from the scoped settings above. 2.0 shows as 2 without a fraction, a null
  // shows as empty text, and a date at midnight shows no time while the one at 14:30 does.
  struct Case { int row, column; const char* text; } cases[] = {
      {0, 1, "30"},         {0, 2, "PICANHA"}, {0, 3, "1,5"},   {3, 3, "-3,25"},
      {1, 3, "2"},          {2, 3, ""},        {0, 4, "05/03/2024"},
      {1, 4, "05/03/2024 14:30:00"},           {2, 4, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.row, c.column), QString(c.text)) << c.row << "," << c.column;
  EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString("NOME"));
  model.setColumnCaption(2, "Descrição");
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString("Descrição"));
  // No check field is set here, so the model refuses edits in both ways: no editable flag, and
  // setData returns false.
  EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.setData(model.index(0, 2), "X"));
}

TEST_F(ModelTest, ResetsWithTheDataSetsRows) {
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  cds.open();
  EXPECT_EQ(names(), (QStringList{"PICANHA", "ACEM", "MAMINHA", "CUPIM", "FRALDINHA"}));
  cds.setFilter("NOME LIKE '%A%'");
  cds.setFiltered(true);
  // CUPIM is the one name without an A. The filter text was set first and takes effect with
  // setFiltered.
  EXPECT_EQ(names(), (QStringList{"PICANHA", "ACEM", "MAMINHA", "FRALDINHA"}));
  cds.setIndexFieldNames("NOME");
  EXPECT_EQ(names(), (QStringList{"ACEM", "FRALDINHA", "MAMINHA", "PICANHA"}));
  cds.setFilter("CODIGO > 30");  // same count, other rows
  // Codes 40 and 50 pass, so the four rows become two, still in name order.
  EXPECT_EQ(names(), (QStringList{"FRALDINHA", "MAMINHA"}));
  cds.emptyDataSet();
  EXPECT_EQ(model.rowCount(), 0);
  // Emptying removes the rows but keeps the fields, so the columns stay until the data set is
  // closed.
  EXPECT_EQ(model.columnCount(), 5);
  cds.close();
  EXPECT_EQ(model.columnCount(), 0);
  // Open, filter switched on, index, new filter, emptying and close make six; more resets are
  // allowed.
  EXPECT_GE(resets.count(), 6);
}

TEST_F(ModelTest, FetchesPacketsOnlyWhenAsked) {
  // With packets of two, the five rows arrive as 2, then 4, then 5.
  cds.setPacketRecords(2);
  cds.open();
  EXPECT_EQ(model.rowCount(), 2);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  ASSERT_TRUE(model.canFetchMore(QModelIndex()));
  model.fetchMore(QModelIndex());
  EXPECT_EQ(model.rowCount(), 4);
  // The packet is announced as inserted rows and not as a reset, which would cost an attached view
  // its selection.
  EXPECT_EQ(inserted.count(), 1);
  cds.last();  // navigation fetches the rest: the rows follow
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_FALSE(model.canFetchMore(QModelIndex()));
  EXPECT_EQ(text(4, 2), QString("FRALDINHA"));
}

// A packet the grid asks for fails (the connection was lost): the error is
// shown and the grid empties with the closed data set, rows fetched so far
// and all.
TEST_F(ModelTest, APacketThatFailsEmptiesTheGridAndShowsTheError) {
  FakeResult failing{{numberColumn("CODIGO", 8)}, {{Value(1)}, {Value(2)}, {Value(3)}}};
  // The first packet of two rows succeeds, and the third row, needed for the second packet, raises
  // the error.
  failing.failAfterRows = 2;
  db->add("select codigo from produto", failing);
  query.setSqlText("select codigo from produto");
  cds.setPacketRecords(2);
  cds.open();
  QTableView view;
  view.setModel(&model);
  view.show();
  ASSERT_EQ(model.rowCount(), 2);
  // The recorder must exist before the fetch so that it catches the message. The fetch is called
  // without a try: the error arrives as a message, not as an exception.
  testing_support::RecordingUi ui;
  model.fetchMore(QModelIndex());
  EXPECT_FALSE(cds.active());
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(view.model()->rowCount(), 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].text.contains("ORA-01427")) << ui.messages[0].text.toStdString();
}

TEST_F(ModelTest, CurrentRecordAndCurrentRowFollowEachOther) {
  QTableView view;
  view.setModel(&model);
  // This has to follow setModel, which gives the view a new selection model of its own and would
  // replace this one.
  view.setSelectionModel(model.selectionModel());
  cds.open();
  EXPECT_EQ(view.currentIndex().row(), 0);
  cds.next();
  cds.next();
  EXPECT_EQ(view.currentIndex().row(), 2);
  view.setCurrentIndex(model.index(3, 1));
  // Row 3 of the model is record 4, since recNo counts from 1.
  EXPECT_EQ(cds.recNo(), 4);
  EXPECT_EQ(cds.fieldByName("NOME").asString(), QString("CUPIM"));
  // A filter keeps the record current where it stays visible.
  cds.setFilter("CODIGO >= 20");
  cds.setFiltered(true);
  EXPECT_EQ(cds.fieldByName("NOME").asString(), QString("CUPIM"));
  // ACEM, code 10, has dropped out above CUPIM, which moves from row 3 to row 2; the row is
  // therefore asked of the view.
  EXPECT_EQ(model.data(model.index(view.currentIndex().row(), 2)).toString(), QString("CUPIM"));
}

TEST_F(ModelTest, TickColumnWritesTheRowLocally) {
  model.setCheckField("SEL");
  cds.open();
  ASSERT_EQ(model.checkColumn(), 0);
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_EQ(model.data(model.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  // The tick column gives no display text, so no 0 or 1 is drawn beside the box.
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole), QVariant());
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // Ticking a row makes it the current record, writes 1 to SEL and posts at once, as the next
  // checks show.
  ASSERT_TRUE(model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(cds.recNo(), 4);
  EXPECT_EQ(cds.state(), DataSetState::Browse);  // posted
  EXPECT_EQ(cds.fieldByName("SEL").asInteger(), 1);
  EXPECT_EQ(model.data(model.index(3, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_GE(changed.count(), 1);
  ASSERT_TRUE(model.setData(model.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
  QStringList ticks;
  for (cds.first(); !cds.eof(); cds.next()) ticks << cds.fieldByName("SEL").asString();
  // Row 3 was ticked and row 2, ticked in the fixture, was cleared.
  EXPECT_EQ(ticks, (QStringList{"0", "0", "0", "1", "0"}));
  EXPECT_EQ(db->executed.count(kSql), 1);  // nothing went back to the database
}

}  // namespace
