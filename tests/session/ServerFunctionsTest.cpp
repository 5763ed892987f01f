// The server clock and the company logo against the embedded suite database.
#include <QBuffer>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data_access/Query.h"
#include "host/DemoData.h"
#include "session/UFuncoesServidor.h"
#include "session/U_Global_Library.h"
#include "tests/support/EnvironmentScope.h"

using testing_support::EnvironmentScope;

namespace {

const char kRolePassword[] = "ROLEPWCLOCK1";

// One small demo database for the whole program: company 1 has a bitmap
// logo, company 2 none.
QString demoDatabase() {
  static QTemporaryDir dir;
  static QString path;
  // The static path is empty only on the first call, so later tests share the file and see what
  // earlier ones stored in it.
  if (path.isEmpty()) {
    host::DemoOptions options;
    options.weighings = 50;
    options.server.user = "clock_tester";
    options.server.password = "clock-pw";
    options.server.rolePassword = kRolePassword;
    options.server.hashIterations = 1;
    path = dir.path() + "/demo.db";
    host::generateDemoDatabase(path, options);
  }
  return path;
}

// Connects a session for company 1 to the demo database. The environment scope is declared before
// the library, so the role password is set before the library is built and restored after it is
// gone.
class ServerFunctions : public ::testing::Test {
 protected:
  ServerFunctions() : env_({{"RASTREIO_ROLE_PASSWORD", kRolePassword}}) {
    Global_Library = &library_;
    data::ConnectionParams& p = library_.DBXConnection.params();
    p.set("Database", demoDatabase());
    p.set("User_Name", "clock_tester");
    p.set("Password", "clock-pw");
    p.set("DEFAULT COMPANY", "1");
    library_.DBXConnection.open();
  }
  // Runs before the members are destroyed, so the global pointer never refers to a dead library.
  ~ServerFunctions() override { Global_Library = nullptr; }

  // Stores the content as the logo of company 2 only; company 1 keeps its bitmap for the other
  // tests.
  void setLogo(const platform::Value& content) {
    data::withTemporaryQuery(library_.DBXConnection, [&](data::Query& q) {
      q.setSqlText("UPDATE KALMO_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 2");
      q.paramByName("logo").setValue(content);
      q.params().findParam("logo")->setDataType(data::FieldType::Blob);
      q.execSql();
    });
  }

  EnvironmentScope env_;
  TGlobal_Library library_;
};

QByteArray png() {
  QImage image(3, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// The two clocks are read one after the other, so up to four whole seconds of difference either
// way are accepted.
TEST_F(ServerFunctions, ClockHasWholeSecondsNearTheLocalClock) {
  platform::DateTime server = DataHoraServidor();
  QDateTime local = QDateTime::currentDateTime();
  EXPECT_EQ(server.time().msec(), 0);
  EXPECT_LT(std::abs(server.toQDateTime().secsTo(local)), 5);
}

TEST_F(ServerFunctions, LogoOfTheSessionCompany) {
  std::unique_ptr<QImage> logo = LogotipoEmpresa();
  ASSERT_NE(logo, nullptr);
  EXPECT_FALSE(logo->isNull());

  // The order matters: the null column case needs company 2 without a logo, and the later cases
  // overwrite that row. Company 99 has no row at all.
  struct Case { const char* name; double company; platform::Value content; bool setContent; } cases[] = {
      {"null column", 2, platform::Value(), false},
      {"no row", 99, platform::Value(), false},
      {"a PNG picture", 2, platform::Value(png()), true},
      {"bytes that are no picture", 2, platform::Value(QByteArray("BM-not-really")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setContent) setLogo(c.content);
    // LogotipoEmpresa takes no argument, so the company has to be chosen through the session
    // first.
    library_.SetEmpresa(c.company);
    EXPECT_EQ(LogotipoEmpresa(), nullptr);
  }
}

// The same lost connection surfaces in two ways: the clock throws, while the logo lookup returns
// null as it does for a company without a logo.
TEST_F(ServerFunctions, ClosedConnectionFailsTheClockButNotTheLogo) {
  library_.DBXConnection.close();
  EXPECT_THROW(DataHoraServidor(), std::exception);
  EXPECT_EQ(LogotipoEmpresa(), nullptr);
}
