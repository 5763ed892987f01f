// Dates before 30/12/1899 with a time of day: the day count is negative while
// the time counts forward, so the client data set's index and filter must
// compare the moments, not the numbers.
#include <gtest/gtest.h>

#include "FakeClientDataSet.h"

using namespace data;
using namespace data::testing;
using platform::DateTime;
using platform::Value;

namespace {

TEST(DatesBeforeDayZero, IndexAndFilterFollowTheMoments) {
  auto db = std::make_shared<FakeDatabase>();
  const QString sql = "select nome, data from abate";
  const auto at = [](int day, int hour) { return Value(DateTime::fromDateAndTime(QDate(1899, 12, day), QTime(hour, 0))); };
  db->add(sql, FakeResult{{textColumn("NOME"), dateColumn("DATA")},
                          {{Value("29 18h"), at(29, 18)},
                           {Value("30 06h"), Value(DateTime(-0.25))},
                           {Value("29 06h"), at(29, 6)},
                           {Value("31 00h"), at(31, 0)},
                           {Value("28 23h"), at(28, 23)},
                           {Value("29 00h"), at(29, 0)}}});
  FakeClientDataSet data(db, sql);
  ClientDataSet& cds = data.cds;
  cds.open();
  auto names = [&] {
    QStringList out;
    for (cds.first(); !cds.eof(); cds.next()) out << cds.fieldByName("NOME").asString();
    return out.join(", ").toStdString();
  };

  cds.setIndexFieldNames("DATA");
  EXPECT_EQ(names(), "28 23h, 29 00h, 29 06h, 29 18h, 30 06h, 31 00h");
  cds.setFilter("DATA > '29/12/1899 12:00:00' AND DATA <= '30/12/1899 06:00:00'");
  cds.setFiltered(true);
  EXPECT_EQ(names(), "29 18h, 30 06h");
}

}  // namespace
