/*
 * Checks what the session module sends when its connection opens, using a recording driver in
 * place of a database. An open runs three statements in order: the role, the NLS parameters and
 * the company. Tests change connection parameters, environment variables or the script's failure
 * text, open the connection, and then read the recorded statements. Other tests cover offline
 * mode, which sends none of them, the parameters prepared for the second connection, and the rules
 * that map column types.
 */
#include <gtest/gtest.h>

#include "platform/FormatSettings.h"
#include "session/U_Global_Library.h"
#include "tests/session/RecordingDriver.h"
#include "tests/support/EnvironmentScope.h"

using testing_support::DriverScript;
using testing_support::EnvironmentScope;
using testing_support::RecordingDriver;

namespace {

const char kRolePassword[] = "ROLEPW29CHARSUPPERCASE0123456";

// The members are built in declaration order, so the environment variables and the script exist
// before the library, and the constructor body can then plug the recording driver in. Each test
// gets a fresh script.
class SessionSetup : public ::testing::Test {
 protected:
  SessionSetup() : env_({{"RASTREIO_ROLE_PASSWORD", kRolePassword}, {"RASTREIO_OFFLINE_PASSWORD", "offlinepw1234567"}}) {
    library_.DBXConnection.setDriverFactory(RecordingDriver::factory(script_));
    library_.DBXConnection.params().set("Database", "db");
  }
  QStringList executedSql() const {
    QStringList out;
    for (const auto& s : script_->executed) out << s.sql;
    return out;
  }
  // Returns the company bound to the recorded statement at this position, counting from 0, and
  // checks on the way that it is the single parameter and is passed as a float. An index beyond
  // the record throws.
  double boundCompany(int statement) const {
    const auto& params = script_->executed.at(statement).params;
    EXPECT_EQ(params.size(), 1u);
    EXPECT_EQ(params.at(0).first.toLower(), QString("empresa"));
    EXPECT_EQ(params.at(0).second.kind(), platform::ValueKind::Float);
    return params.at(0).second.toFloat();
  }

  EnvironmentScope env_;
  std::shared_ptr<DriverScript> script_ = std::make_shared<DriverScript>();
  TGlobal_Library library_;
};

}  // namespace

// After the first open the record holds statements 0 to 2, with the company in the last one.
TEST_F(SessionSetup, RoleNlsAndCompanyInThatOrderOnEveryOpen) {
  library_.DBXConnection.params().set("DEFAULT COMPANY", "12");
  library_.DBXConnection.open();
  const QStringList expected = {QString("SET ROLE KALMO_USER IDENTIFIED BY ") + kRolePassword,
                                "BEGIN KALMO.SET_NLS_PARAMETERS; END;",
                                "BEGIN KALMO.PKG_KALMO.SET_EMPRESA(:empresa); END;"};
  EXPECT_EQ(executedSql(), expected);
  EXPECT_EQ(boundCompany(2), 12.0);

  // SetEmpresa changes the session company but not the connection's
  // parameter: a reconnect sets the company of the connection text again.
  library_.SetEmpresa(7);
  EXPECT_EQ(executedSql().at(3), expected.at(2));
  EXPECT_EQ(boundCompany(3), 7.0);
  EXPECT_EQ(library_.DBXConnection.params().value("DEFAULT COMPANY"), QString("12"));
  // SetEmpresa added statement 3, so the second open fills 4 to 6 and its company is bound in
  // statement 6.
  library_.DBXConnection.close();
  library_.DBXConnection.open();
  EXPECT_EQ(executedSql().mid(4), expected);
  EXPECT_EQ(boundCompany(6), 12.0);
}

// With a comma as decimal separator "12,5" gives 12.5, while "12.5" is not a number and gives 0,
// as do absent, empty and non-numeric texts. Surrounding blanks are ignored.
TEST_F(SessionSetup, CompanyTextIsReadWithTheSystemDecimalSeparator) {
  platform::FormatSettings comma;
  comma.decimalSeparator = ',';
  comma.thousandSeparator = '.';
  platform::ScopedFormatSettings scoped(comma);
  struct Case { const char* text; double company; } cases[] = {
      {nullptr, 0}, {"", 0}, {"12", 12}, {"12,5", 12.5}, {"12.5", 0}, {"abc", 0}, {" 3 ", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(absent)");
    // The script outlives each open, so it is emptied to make the company statement number 2
    // again.
    script_->executed.clear();
    if (c.text) library_.DBXConnection.params().set("DEFAULT COMPANY", c.text);
    else library_.DBXConnection.params().remove("DEFAULT COMPANY");
    library_.DBXConnection.open();
    ASSERT_EQ(script_->executed.size(), 3u);
    EXPECT_EQ(boundCompany(2), c.company);
    library_.DBXConnection.close();
  }
}

// The recording driver appends the statement, and with it the role password, to the failure
// message. The password's absence from the caught error therefore shows that the session removes
// it.
TEST_F(SessionSetup, AFailingRoleStatementFailsTheOpenAndStopsTheSetUp) {
  script_->failWhenContains = "SET ROLE";
  script_->failureMessage = "ORA-01979: missing or invalid password for role 'KALMO_USER'";
  try {
    library_.DBXConnection.open();
    FAIL() << "the open should fail";
  } catch (const data::DatabaseError& e) {
    EXPECT_TRUE(e.message().contains("ORA-01979"));
    EXPECT_FALSE(e.message().contains(kRolePassword)) << "the role password leaked into the error";
  }
  // The failing statement is not recorded, so an empty list means that no later set-up statement
  // ran either.
  EXPECT_TRUE(script_->executed.empty());
  EXPECT_FALSE(library_.DBXConnection.connected());
}

// The password becomes part of the SET ROLE text, so values with blanks, quotes or semicolons must
// be refused before anything is sent. Letters, digits, _, $ and # pass; the last case is refused
// for its 32 characters.
TEST_F(SessionSetup, RolePasswordSettingMustBePresentAndSafe) {
  struct Case { const char* value; bool opens; } cases[] = {
      {nullptr, false},
      {"", false},
      {"ABC123", true},
      {"abc_$#9", true},
      {"X IDENTIFIED BY Y", false},
      {"PW; DROP TABLE t", false},
      {"PW'--", false},
      {"A1234567890123456789012345678901", false},  // longer than an identifier
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    // Overrides the fixture's value for one turn of the loop and puts it back at the end of the
    // turn. A null pointer unsets the variable.
    EnvironmentScope role({{"RASTREIO_ROLE_PASSWORD", c.value}});
    // Points the per-user configuration folder at a path meant not to exist, so that settings
    // stored there do not affect the result.
    EnvironmentScope noFile({{"XDG_CONFIG_HOME", "/nonexistent-rastreio-test"}});
    script_->executed.clear();
    if (c.opens) {
      EXPECT_NO_THROW(library_.DBXConnection.open());
      EXPECT_EQ(script_->executed.size(), 3u);
      library_.DBXConnection.close();
    } else {
      try {
        library_.DBXConnection.open();
        FAIL() << "the open should fail";
      } catch (const platform::Error& e) {
        EXPECT_TRUE(e.message().contains("RASTREIO_ROLE_PASSWORD"));
        // Every message contains the empty string, so this check makes sense only for a value with
        // text.
        if (c.value && *c.value) {
          EXPECT_FALSE(e.message().contains(c.value));
        }
      }
      EXPECT_TRUE(script_->executed.empty());
    }
  }
}

TEST_F(SessionSetup, OfflineModeRunsNoSetUp) {
  library_.SetePDVOFFLine(true);
  library_.DBXConnection.open();
  EXPECT_TRUE(script_->executed.empty());
  EXPECT_TRUE(library_.DBXConnection.connected());
}

// Calls the before-connect handler directly and inspects the parameters it leaves. Online, the
// second connection takes over the main connection's list whole; offline, it keeps its own list
// and has single values set in it.
TEST_F(SessionSetup, SecondConnectionIsConfiguredButNeverOpened) {
  EXPECT_FALSE(library_.SQLconectionThreads.connected());
  EXPECT_EQ(library_.SQLconectionThreads.params().value("RowsetSize"), QString("20"));
  library_.DBXConnection.params().set("User_Name", "kalmo");
  library_.DBXConnection.params().set("Password", "account-pw");
  library_.DBXConnection.params().set("DEFAULT COMPANY", "4");

  library_.SQLconectionThreadsBeforeConnect(library_.SQLconectionThreads);
  const data::ConnectionParams& online = library_.SQLconectionThreads.params();
  EXPECT_EQ(online.value("Database"), QString("db"));
  EXPECT_EQ(online.value("User_Name"), QString("kalmo"));
  EXPECT_EQ(online.value("DEFAULT COMPANY"), QString("4"));
  EXPECT_EQ(online.value("EnableBCD"), QString("False"));
  // RowsetSize was 20 before the handler ran and the main connection has none, so its absence
  // shows that the list was replaced rather than merged.
  EXPECT_FALSE(online.contains("RowsetSize"));  // replaced by a copy

  TGlobal_Library offline;
  offline.SetePDVOFFLine(true);
  offline.DBXConnection.params().set("Database", "db2");
  offline.DBXConnection.params().set("DEFAULT COMPANY", "9");
  offline.SQLconectionThreadsBeforeConnect(offline.SQLconectionThreads);
  const data::ConnectionParams& p = offline.SQLconectionThreads.params();
  EXPECT_EQ(p.value("DriverName"), QString("Oracle (Core Lab)"));
  EXPECT_EQ(p.value("ConnectionName"), QString("Oracle (Core Lab)"));
  EXPECT_EQ(p.value("LibraryName"), QString("dbexpoda.dll"));
  EXPECT_EQ(p.value("GetDriverFunc"), QString("getSQLDriverORA"));
  EXPECT_EQ(p.value("DATABASE"), QString("db2"));
  EXPECT_EQ(p.value("USER_NAME"), QString("KALMO$PDV"));
  EXPECT_EQ(p.value("PASSWORD"), QString("offlinepw1234567"));
  EXPECT_EQ(p.value("DEFAULT COMPANY"), QString("9"));
  EXPECT_EQ(p.value("RowsetSize"), QString("20"));  // its own parameters stay
  EXPECT_EQ(p.value("EnableBCD"), QString("False"));
  // The password is in the list, as checked above, but must not appear in the description.
  EXPECT_FALSE(p.describeWithoutSecrets().contains("offlinepw1234567"));
}

TEST_F(SessionSetup, ConnectionSettingsAndMapRules) {
  const data::Connection& c = library_.DBXConnection;
  EXPECT_EQ(c.connectionName, QString("OracleConnection"));
  EXPECT_EQ(c.driverId, QString("Ora"));
  EXPECT_FALSE(c.loginPrompt);
  EXPECT_TRUE(c.providerCompatibility);
  using data::DataType;
  // Decimals with a fraction become Double. Whole BCD numbers take an integer type that holds all
  // their digits: 99 fits SByte, 9999 fits Int16 and 99999999 fits Int32, but ten digits can
  // exceed the Int32 limit of 2147483647, so that column stays BCD.
  struct Case { DataType source; int precision, scale; DataType expected; } cases[] = {
      {DataType::FmtBCD, 12, 3, DataType::Double},  {DataType::FmtBCD, 38, 38, DataType::Double},
      {DataType::FmtBCD, 12, 0, DataType::FmtBCD},  {DataType::BCD, 2, 0, DataType::SByte},
      {DataType::BCD, 4, 0, DataType::Int16},       {DataType::BCD, 8, 0, DataType::Int32},
      {DataType::BCD, 10, 0, DataType::BCD},        {DataType::DateTime, 0, 0, DataType::DateTimeStamp},
      {DataType::AnsiString, 40, 0, DataType::AnsiString},
  };
  for (const auto& k : cases) {
    data::ColumnInfo column{"C", k.source, k.precision, k.scale};
    EXPECT_EQ(data::applyMapRules(c.mapRules, column), k.expected)
        << data::dataTypeName(k.source).toStdString() << "(" << k.precision << "," << k.scale << ")";
  }
}
