// rastreio's settings for a whole plant: the server and the company from the
// system-wide file, under the user's file, the environment and the options;
// a password in the system-wide file refused by every command that would use
// it, naming the file and the setting and never the password.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/module/DemoDatabase.h"
#include "tests/support/TestFile.h"

using namespace testing_support;

namespace {

constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;
// The system-wide file is written with mode 0644 and the user's file with 0600, so each test file
// carries the permissions its place calls for.
constexpr QFile::Permissions kWorldReadable = kPrivate | QFile::ReadGroup | QFile::ReadOther;

const char kCompany[] = "select kalmo.pkg_kalmo.get_empresa from dual";

}  // namespace

TEST(HostSettings, ServerAndCompanyComeFromThePlantsFileUnderTheUsersFileTheEnvironmentAndTheOptions) {
  QTemporaryDir dir;
  writeTestFile(dir.filePath("system/rastreio/settings.conf"),
            "RASTREIO_SERVER=" + demoDatabase().toUtf8() + "\nRASTREIO_COMPANY=2\n", kWorldReadable);
  // Both configuration folders point into the temporary folder. Nothing has been written under
  // "user" yet, so the first run can take company 2 from the system file alone.
  const QStringList plant = {"XDG_CONFIG_DIRS=" + dir.filePath("system"), "XDG_CONFIG_HOME=" + dir.filePath("user")};

  ProcessResult r = runRastreio({"sql", "-e", kCompany}, plant);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.split('\n').value(1).toStdString(), "2");

  writeTestFile(dir.filePath("user/rastreio/settings.conf"), "RASTREIO_COMPANY=1\n", kPrivate);
  // Each case adds one layer over the files (system 2, user 1), and the expected company differs
  // from the layer just beneath: the user's 1 beats 2, the environment's 2 beats that 1, and the
  // option's 1 beats that 2.
  const struct {
    QStringList env, args;
    const char* company;
  } cases[] = {
      {{}, {}, "1"},
      {{"RASTREIO_COMPANY=2"}, {}, "2"},
      {{"RASTREIO_COMPANY=2"}, {"--company", "1"}, "1"},
  };
  for (const auto& c : cases) {
    r = runRastreio(QStringList{"sql", "-e", kCompany} + c.args, plant + c.env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.split('\n').value(1).toStdString(), c.company) << c.env.join(' ').toStdString();
  }

  // The module's session takes the plant's server too.
  r = runRastreio({"export", "--linha", "11", "--library", SHIPPED_LIBRARY, "--out", dir.filePath("r.pdf")}, plant);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // QFileInfo gives size 0 for a file that does not exist, so this catches a missing report as
  // well as an empty one.
  EXPECT_TRUE(QFileInfo(dir.filePath("r.pdf")).size() > 0);

  // The system file still holds a valid 2. Exit code 2 therefore shows that a bad value in a
  // higher layer stops the command instead of falling back to the layer below.
  writeTestFile(dir.filePath("user/rastreio/settings.conf"), "RASTREIO_COMPANY=um\n", kPrivate);
  r = runRastreio({"sql", "-e", kCompany}, plant);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("The setting RASTREIO_COMPANY needs a number")) << r.err.toStdString();
}

TEST(HostSettings, APasswordInTheSystemFileIsRefusedByEveryCommandThatWouldUseIt) {
  const struct {
    const char* setting;
    const char* value;
    bool exportReport;  // else sql
  } cases[] = {
      {"RASTREIO_PASSWORD", kTestPassword, false},
      {"RASTREIO_PASSWORD", kTestPassword, true},
      {"RASTREIO_ROLE_PASSWORD", kTestRolePassword, false},
      {"RASTREIO_ROLE_PASSWORD", kTestRolePassword, true},  // read by the module at the session's set-up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + (c.exportReport ? " export" : " sql"));
    // A new folder for each case keeps one case's settings or report from deciding the next.
    QTemporaryDir dir;
    const QString file = dir.filePath("system/rastreio/settings.conf");
    writeTestFile(file, QByteArray("RASTREIO_SERVER=") + demoDatabase().toUtf8() + "\n" + c.setting + "=" + c.value + "\n",
              kWorldReadable);
    const QStringList args =
        c.exportReport ? QStringList{"export", "--linha", "11", "--library", SHIPPED_LIBRARY, "--out", dir.filePath("r.pdf")}
                       : QStringList{"sql", "-e", kCompany};
    const ProcessResult r =
        runRastreio(args, {"XDG_CONFIG_DIRS=" + dir.filePath("system"), "XDG_CONFIG_HOME=" + dir.filePath("user")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.setting)) << r.err.toStdString();
    EXPECT_TRUE(freeOfSecrets(r.out + r.err));
    // This matters for the export cases, where the refusal must leave no report behind; the sql
    // cases name no output file, so it holds for them anyway.
    EXPECT_FALSE(QFile::exists(dir.filePath("r.pdf")));
  }
}
