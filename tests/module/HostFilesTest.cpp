// The files of rastreio export and recall on the host: file names that are
// not UTF-8 are the system's bytes, a full disk is said as such and costs
// the previous file nothing, and a signal that ends an export leaves no
// temporary file (and removes no other run's).
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/module/DemoDatabase.h"

using namespace testing_support;

namespace {

// The names in a folder as the system's bytes, sorted, one a line.
std::string entries(const QString& folder) {
  QProcess ls;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C");  // byte order
  ls.setProcessEnvironment(env);
  ls.start("ls", {"-A", folder});
  ls.waitForFinished(10000);
  return ls.readAllStandardOutput().trimmed().toStdString();
}

// True when a thread of the process is blocked opening a pipe for writing,
// waiting for a reader to open it too.
bool waitsForAReaderOfAPipe(qint64 pid) {
  const QDir tasks(QString("/proc/%1/task").arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile wchan(tasks.filePath(task + "/wchan"));
    if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().trimmed() == "wait_for_partner") return true;
  }
  return false;
}

bool userNamespaces() { return runShell("unshare --user --map-root-user --mount true").exitCode == 0; }

}  // namespace

TEST(HostFiles, FileNamesThatAreNotUtf8AreTheSystemsBytes) {
  // A Latin-1 "é" (byte E9) in the database's name and in every output's:
  // each file is written under exactly those bytes, and read back by them.
  QTemporaryDir dir;
  const QString folder = dir.path();
  const ProcessResult run = runShell(QString("set -- '%1' '%2'; ").arg(folder, SHIPPED_LIBRARY) +
                                     "cd \"$1\" && cp \"$DEMO_DB\" \"$(printf 'd\\351mo.db')\" && "
                                     "db=\"$(printf 'd\\351mo.db')\" && "
                                     "for f in pdf archive csv xlsx; do "
                                     "\"$RASTREIO\" export --server \"$db\" --company 1 --linha 11 --library \"$2\" "
                                     "--out \"$(printf 'r\\351l').$f\" --format $f || exit 1; done && "
                                     "\"$RASTREIO\" recall --server \"embedded:$db\" --company 1 "
                                     "--periodo-abate 01/01/2000:31/12/2030 --library \"$2\" "
                                     "--out \"$(printf 'rec\\351').csv\" --format csv && "
                                     "\"$RASTREIO\" convert \"$(printf 'r\\351l').archive\" --out \"$(printf 'c\\351').pdf\"");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(freeOfSecrets(run.out + run.err));
  EXPECT_EQ(entries(folder), "c\xe9.pdf\nd\xe9mo.db\nrec\xe9.csv\nr\xe9l.archive\nr\xe9l.csv\nr\xe9l.pdf\nr\xe9l.xlsx");
  struct stat st {};
  for (const char* name : {"c\xe9.pdf", "rec\xe9.csv", "r\xe9l.pdf", "r\xe9l.xlsx"}) {
    ASSERT_EQ(::stat((folder.toUtf8() + "/" + name).constData(), &st), 0) << name;
    EXPECT_GT(st.st_size, 100) << name;
  }
}

TEST(HostFiles, AFullDiskIsSaidAndLeavesThePreviousFile) {
  // A private file system of 8 KB (in a mount namespace of the test's own)
  // is full long before any of these files is written.
  if (!userNamespaces()) GTEST_SKIP() << "user and mount namespaces are not available here";
  QTemporaryDir dir;
  for (const char* format : {"pdf", "archive", "csv", "xlsx"}) {
    SCOPED_TRACE(format);
    const ProcessResult r = runShell(
        QString("set -- '%1' '%2' '%3'; ").arg(dir.path(), SHIPPED_LIBRARY, format) +
        "unshare --user --map-root-user --mount sh -c '"
        "mount -t tmpfs -o size=8k none \"$1\" && printf previous > \"$1/r.$3\" && "
        "\"$RASTREIO\" export --server \"$DEMO_DB\" --company 1 --linha 11 --library \"$2\" --out \"$1/r.$3\" "
        "--format $3; echo \"status=$?\"; ls -A \"$1\"; cat \"$1/r.$3\"' sh \"$1\" \"$2\" \"$3\"");
    const QString expected = QString("Cannot write the file %1/r.%2: no space left on the device").arg(dir.path(), format);
    EXPECT_TRUE(r.err.contains(expected)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("[ERROR]")) << r.err.toStdString();
    EXPECT_EQ(r.out, QString("status=1\nr.%1\nprevious").arg(format));
  }
}

TEST(HostFiles, ASignalEndingAnXlsxExportLeavesNoTemporaryFile) {
  // The export writes the workbook to a temporary file beside the target,
  // then copies it over the target: a pipe here, where it waits for a reader
  // with the temporary file complete. A signal then removes that file, and
  // only that one: another run's temporary file beside it stays.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    QTemporaryDir dir;
    const QString out = dir.filePath("r.xlsx");
    ASSERT_EQ(::mkfifo(out.toUtf8().constData(), 0600), 0);
    {
      QFile other(dir.filePath(".rastreio-Other1.xlsx"));
      ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    QProcess p;
    p.setProcessEnvironment(rastreioEnvironment());
    p.start(RASTREIO_PROGRAM, {"export", "--server", demoDatabase(), "--company", "1", "--linha", "11", "--library",
                               SHIPPED_LIBRARY, "--out", out, "--format", "xlsx"});
    ASSERT_TRUE(p.waitForStarted());
    QDeadlineTimer deadline(60000);
    auto temporary = [&] {
      for (const QString& name : QString::fromStdString(entries(dir.path())).split('\n'))
        if (name.startsWith(".rastreio-") && name != ".rastreio-Other1.xlsx") return true;
      return false;
    };
    // The workbook is complete (the library's own files are gone) once the
    // export waits for a reader of the pipe.
    while (!waitsForAReaderOfAPipe(p.processId()) && !deadline.hasExpired()) QThread::msleep(20);
    ASSERT_TRUE(waitsForAReaderOfAPipe(p.processId())) << "the export never came to write the target";
    ASSERT_TRUE(temporary()) << "the export made no temporary file";
    ::kill(static_cast<pid_t>(p.processId()), signal);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(entries(dir.path()), ".rastreio-Other1.xlsx\nr.xlsx");
  }
}
