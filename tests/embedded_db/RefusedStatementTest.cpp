// A statement refused while it is being prepared leaves nothing behind on its
// session: the statements that follow run, and closing the database (which
// finalizes every statement still prepared) does not touch the refused one.
#include <gtest/gtest.h>

#include "SuiteFixture.h"
#include "embedded_db/values/ServerErrors.h"

using namespace testing_edb;

namespace {

TEST(RefusedStatement, LeavesNothingForCloseToFinalize) {
  const char* const refused[] = {
      "select date '2024-02-30' from dual",  // a day the month lacks
      "select date '2024/02/01' from dual",  // not a DATE literal's form
      "select 1 from dual where sysdate > date '1900-02-29'",
  };
  for (const char* sql : refused) {
    SCOPED_TRACE(sql);
    auto db = fixtureDatabase();
    auto kept = db->prepare("select count(*) from kalmo_ven.produto");
    EXPECT_THROW(db->prepare(QString::fromUtf8(sql)), platform::DatabaseError);
    kept->execute();
    EXPECT_EQ(rows(*kept).join(',').toStdString(), "2");
    db->close();  // finalizes what is still prepared
    EXPECT_THROW(kept->execute(), platform::DatabaseError);
  }
}

}  // namespace
