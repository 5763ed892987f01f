// The installed tree: `cmake --install` into a temporary prefix, the prefix
// moved elsewhere, and the installed rastreio run with no variable pointing
// at the build tree: it finds its module relative to its own folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/ProcessRun.h"

using testing_support::ProcessRun;
using testing_support::runProcess;

TEST(Installed, TheProgramOfARelocatedPrefixRunsItsCommands) {
  QTemporaryDir dir;
  const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
  const ProcessRun installed = runProcess(CMAKE_COMMAND, {"--install", BUILD_TREE, "--prefix", dir.filePath("staged")}, inherited, dir.path());
  ASSERT_EQ(installed.exitCode, 0) << installed.err.toStdString();
  ASSERT_TRUE(QDir().rename(dir.filePath("staged"), dir.filePath("moved")));
  const QString prefix = dir.filePath("moved");

  for (const char* file : {"share/man/man1/rastreio.1.gz", "share/applications/rastreio.desktop",
                           "share/applications/rastreio-reversa.desktop", "share/doc/rastreio/README.md",
                           "share/doc/rastreio/changelog.gz", "share/doc/rastreio/copyright"})
    EXPECT_TRUE(QFileInfo::exists(prefix + "/" + file)) << file;

  // Nothing of the build tree: a bare environment, the account made by
  // demo-db in a settings file of the test's own.
  QProcessEnvironment env;
  env.insert("PATH", "/usr/bin:/bin");
  env.insert("HOME", dir.path());
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("XDG_CONFIG_DIRS", dir.filePath("no-system-config"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const QString rastreio = prefix + "/bin/rastreio";

  ProcessRun r = runProcess(rastreio, {"--version"}, env, dir.path());
  EXPECT_EQ(r.out.toStdString(), "rastreio " PROJECT_VERSION "\n");
  r = runProcess(rastreio, {"demo-db", "--out", "demo.db", "--weighings", "2000"}, env, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  r = runProcess(rastreio, {"export", "--server", "demo.db", "--company", "1", "--linha", "11", "--out", "r.pdf"}, env, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QFile pdf(dir.filePath("r.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  r = runProcess("pdftotext", {"r.pdf", "-"}, env, dir.path());
  EXPECT_TRUE(r.out.contains("Rastreabilidade da Desossa"));
  r = runProcess(rastreio, {"sql", "--server", "demo.db", "-e", "select count(*) from kalmo_pec.pesagem_desossa"}, env, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.toStdString(), "COUNT(*)\n2000\n");
}
