// A database file cut short by another process while a query reads it: the
// query fails with a database error. (Reading through a memory map, the
// process would die of SIGBUS at the first page past the new end.)
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "SuiteFixture.h"
#include "host/DemoData.h"
#include "embedded_db/values/ServerErrors.h"

using namespace testing_edb;

TEST(DatabaseFile, AFileTruncatedUnderARunningQueryGivesAnErrorNotASignal) {
  QTemporaryDir dir;
  const QString path = dir.filePath("suite.db");
  host::DemoOptions options;
  options.weighings = 20000;
  options.server = fixtureSetup();
  host::generateDemoDatabase(path, options);
  for (qint64 keep : {qint64(0), qint64(3 * 4096)}) {
    SCOPED_TRACE(keep);
    QFile copy(path);
    const QString victim = dir.filePath(QStringLiteral("victim%1.db").arg(keep));
    ASSERT_TRUE(copy.copy(victim));
    auto db = embedded::Database::open(victim, kUser, kPassword);
    db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword);
    auto query = db->prepare("select * from kalmo_pec.pesagem_desossa");
    query->execute();
    ASSERT_TRUE(query->next());
    ASSERT_TRUE(QFile::resize(victim, keep));  // another process cuts the file short
    int rows = 1;
    EXPECT_THROW(
        while (query->next()) ++rows,
        platform::DatabaseError);
    EXPECT_LT(rows, 20000);
  }
}
