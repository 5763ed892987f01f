/*
 * Runs a private CUPS scheduler in a temporary folder and reads back what is printed to it.
 * start() writes the queue description, the backend and the configuration, launches cupsd and
 * points this process and its children at the new socket, so the tools started by run() reach it.
 * The queues of addQueue() share one device folder, out/, where the backend leaves each job;
 * waitForJobs() polls it through writtenJobs(). The free functions at the end read a job's PDF
 * with poppler's tools, and the destructor ends the scheduler and restores the earlier server
 * setting.
 */
#include "tests/support/PrintSpooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace testing_support {
namespace {

// The queues' description: PDF in, PDF out (the spooler's pdftopdf filter
// makes the copies, *cupsManualCopies), A4 by default, no margins.
const char kPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TESTPDF.PPD"
*Manufacturer: "Test"
*Product: "(Test PDF queue)"
*ModelName: "Test PDF queue"
*ShortNickName: "Test PDF queue"
*NickName: "Test PDF queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsManualCopies: True
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/US Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
)PPD";

// The backend: the job's document into the folder its device URI names, as
// job-N.pdf, with job-N.info (title, queue) written first, so that a job is
// complete once its PDF exists.
const char kBackend[] = R"SH(#!/bin/sh
if [ $# -eq 0 ]; then echo 'file testpdf "Unknown" "Test PDF files"'; exit 0; fi
umask 022
dir=${DEVICE_URI#testpdf:}
name="$dir/job-$1"
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$name.part" || exit 1
printf '%s\n%s\n' "$3" "$PRINTER" > "$name.info" || exit 1
mv "$name.part" "$name.pdf"
)SH";

// The permissions are set last and explicitly, because those of a newly created file depend on the
// process's umask.
bool writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) return false;
  f.close();
  return f.setPermissions(permissions);
}

constexpr QFile::Permissions kReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
// Mode 0755, against 0644 for plain files. CUPS runs a backend under its unprivileged account only
// when group and others may execute it.
constexpr QFile::Permissions kProgram = kReadable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// Where the spooler's programs (filters, helpers) are installed.
QString serverBin() {
  // pdftopdf is the probe because the queues rely on it for copies; the first folder that has it
  // wins.
  for (const char* folder : {"/usr/lib/cups", "/usr/libexec/cups"})
    if (QFileInfo(QString::fromLatin1(folder) + "/filter/pdftopdf").isExecutable()) return QString::fromLatin1(folder);
  return {};
}

}  // namespace

PrintSpooler::PrintSpooler() {
  // Saved before start() overwrites the variable. Presence is kept apart from the value, since
  // qgetenv() returns an empty array both for an unset variable and for an empty one.
  hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
  previousServer_ = qgetenv("CUPS_SERVER");
  running_ = start();
  // start() can give up while cupsd is still alive, when it does not answer in time.
  if (!running_ && cupsd_.state() != QProcess::NotRunning) {
    cupsd_.kill();
    cupsd_.waitForFinished(5000);
  }
}

PrintSpooler::~PrintSpooler() {
  // The scheduler gets 15 seconds to end by itself before it is killed, and this happens ahead of
  // the members' destruction, while its folder still exists.
  if (cupsd_.state() != QProcess::NotRunning) {
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(15000)) {
      cupsd_.kill();
      cupsd_.waitForFinished(5000);
    }
  }
  if (hadServer_) qputenv("CUPS_SERVER", previousServer_);
  else qunsetenv("CUPS_SERVER");
  // Null makes libcups drop the fixture's socket and look up its default again, so the variable is
  // restored first.
  cupsSetServer(nullptr);
}

// The one source of the socket's path, used for Listen, CUPS_SERVER and the connection attempts
// alike; empty until start() has made the folder.
QString PrintSpooler::server() const { return dir_ ? dir_->filePath("cups.sock") : QString(); }

bool PrintSpooler::start() {
  // The system folders are named because they are often missing from an ordinary user's PATH.
  const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
  if (cupsd.isEmpty()) return error_ = "cupsd is not installed", false;
  const QString bin = serverBin();
  if (bin.isEmpty()) return error_ = "the spooler's filters (pdftopdf) are not installed", false;
  for (const char* tool : {"lpadmin", "lpstat", "cupsreject"})
    if (QStandardPaths::findExecutable(tool).isEmpty() &&
        QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin"}).isEmpty())
      return error_ = QStringLiteral("%1 is not installed").arg(tool), false;

  dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/rastreio-spooler-XXXXXX");
  if (!dir_->isValid()) return error_ = "no temporary folder", false;
  const QDir d(dir_->path());
  // The spooler drops to `lp` for filters and backends: they must reach the
  // folder, and the backend must write into out/.
  chmod(QFile::encodeName(d.path()).constData(), 0755);
  for (const char* sub : {"conf", "spool", "cache", "state", "log", "out", "bin", "bin/backend"})
    if (!d.mkpath(sub)) return error_ = QStringLiteral("cannot make %1").arg(sub), false;
  // mkpath() is subject to the umask, so the mode that lets another user write here is set
  // afterwards.
  chmod(QFile::encodeName(d.filePath("out")).constData(), 0777);
  // Its own program folder: the installed filters and helpers, and the
  // fixture's backend as the only backend.
  for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
    QFile::link(bin + "/" + sub, d.filePath(QStringLiteral("bin/") + sub));
  // The backend's file name is the scheme of the device URIs: for testpdf:/tmp/x/out the scheduler
  // runs bin/backend/testpdf, and the script strips the scheme to get the folder. Renaming one
  // means renaming it in addQueue() and the script too.
  if (!writeFile(d.filePath("bin/backend/testpdf"), kBackend, kProgram) ||
      !writeFile(d.filePath("queue.ppd"), kPpd, kReadable))
    return error_ = "cannot write the backend or the queue description", false;

  const QString socket = server();
  // Administration is open without a password so that lpadmin and cupsreject work unattended; the
  // only listener is the socket. PreserveJobHistory keeps finished jobs in the list that
  // jobsKnown() counts.
  const QByteArray cupsdConf = QStringLiteral(
                                   "Listen %1\n"
                                   "LogLevel info\n"
                                   "DefaultAuthType None\n"
                                   "WebInterface No\n"
                                   "Browsing No\n"
                                   "PreserveJobHistory Yes\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                   "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n")
                                   .arg(socket)
                                   .toUtf8();
  // One arg() call replaces every %1, which puts all of these paths under the fixture's folder.
  const QByteArray filesConf = QStringLiteral(
                                   "ServerRoot %1/conf\n"
                                   "ServerBin %1/bin\n"
                                   "RequestRoot %1/spool\n"
                                   "TempDir %1/spool\n"
                                   "CacheDir %1/cache\n"
                                   "StateDir %1/state\n"
                                   "ErrorLog %1/log/error_log\n"
                                   "AccessLog %1/log/access_log\n"
                                   "PageLog %1/log/page_log\n"
                                   "Sandboxing Relaxed\n")
                                   .arg(d.path())
                                   .toUtf8();
  if (!writeFile(d.filePath("conf/cupsd.conf"), cupsdConf, kReadable) ||
      !writeFile(d.filePath("conf/cups-files.conf"), filesConf, kReadable))
    return error_ = "cannot write the spooler's configuration", false;

  // Merged so that the message for a failed start includes what cupsd wrote to standard error.
  cupsd_.setProcessChannelMode(QProcess::MergedChannels);
  // Should the test die, the spooler goes with it.
  cupsd_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // -f keeps cupsd in the foreground. If it detached, QProcess would see its child exit, and the
  // fixture could neither watch nor stop the scheduler.
  cupsd_.start(cupsd, {"-f", "-c", d.filePath("conf/cupsd.conf"), "-s", d.filePath("conf/cups-files.conf")});
  if (!cupsd_.waitForStarted(10000)) return error_ = "cupsd: " + cupsd_.errorString(), false;

  // Everything from here on prints to this spooler.
  qputenv("CUPS_SERVER", QFile::encodeName(socket));
  // The variable reaches the programs started later; this call covers libcups inside this process,
  // which may already have settled on another server.
  cupsSetServer(QFile::encodeName(socket).constData());

  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (cupsd_.state() == QProcess::NotRunning || waited.elapsed() > 20000) {
      error_ = QStringLiteral("cupsd did not come up: %1 %2")
                   .arg(QString::fromLocal8Bit(cupsd_.readAll()).trimmed(), log().trimmed());
      return false;
    }
    // The socket file alone does not prove that the scheduler answers, so a connection is tried,
    // for up to 1000 ms each time. httpConnect2() takes a name starting with a slash as a local
    // socket, and the port is unused.
    if (QFileInfo::exists(socket)) {
      if (http_t* http = httpConnect2(QFile::encodeName(socket).constData(), 0, nullptr, AF_UNSPEC,
                                      HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
        httpClose(http);
        return true;
      }
    }
    QThread::msleep(50);
  }
}

// Meant for use after start(), since the tool finds the scheduler through the inherited
// CUPS_SERVER. On a timeout or a nonzero status, error_ gets the command with its output.
bool PrintSpooler::run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) path = QStandardPaths::findExecutable(program, {"/usr/sbin", "/sbin"});
  p.start(path, args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    error_ = QStringLiteral("%1 %2: %3").arg(program, args.join(' '), QString::fromLocal8Bit(p.readAll()).trimmed());
    return false;
  }
  return true;
}

bool PrintSpooler::addQueue(const QString& name, bool makeDefault) {
  // After -p, -E enables the queue and makes it accept jobs; placed before, it would ask for
  // encryption. The abort-job policy drops a failed job, so the queue stays usable for the next
  // one.
  if (!run("lpadmin", {"-p", name, "-E", "-v", "testpdf:" + dir_->filePath("out"), "-P", dir_->filePath("queue.ppd"),
                       "-o", "printer-error-policy=abort-job"}))
    return false;
  // Counted only once lpadmin has succeeded. The first queue becomes the default whatever
  // makeDefault says; a later one does so only on request.
  return (++queues_ == 1 || makeDefault) ? run("lpadmin", {"-d", name}) : true;
}

// The queue stays in place and refuses new jobs, giving `reason` as its state message.
bool PrintSpooler::rejectJobs(const QString& queue, const QString& reason) {
  return run("cupsreject", {"-r", reason, queue});
}

// cupsUser() is the name libcups sends with this process's requests, so the rule hits the test's
// own jobs.
bool PrintSpooler::denyCurrentUser(const QString& queue) {
  return run("lpadmin", {"-p", queue, "-u", QStringLiteral("deny:%1").arg(QString::fromLocal8Bit(cupsUser()))});
}

std::vector<PrintSpooler::Job> PrintSpooler::writtenJobs() const {
  std::vector<Job> jobs;
  if (!dir_) return jobs;
  const QDir out(dir_->filePath("out"));
  const QRegularExpression name(R"(^job-(\d+)\.pdf$)");
  // The pattern here is loose; the regular expression then insists on a numeric id. Unfinished
  // job-N.part files do not match, and a PDF in place means its .info file was already written.
  for (const QString& file : out.entryList({"job-*.pdf"}, QDir::Files)) {
    const QRegularExpressionMatch m = name.match(file);
    if (!m.hasMatch()) continue;
    Job job;
    job.id = m.captured(1).toInt();
    job.pdf = out.filePath(file);
    QFile info(out.filePath(QStringLiteral("job-%1.info").arg(job.id)));
    if (info.open(QIODevice::ReadOnly)) {
      const QStringList lines = QString::fromUtf8(info.readAll()).split('\n');
      // value() yields an empty string for a missing line, so a short .info file leaves fields
      // empty instead of failing.
      job.title = lines.value(0);
      job.queue = lines.value(1);
    }
    jobs.push_back(job);
  }
  // Sorts by number, because the listing is by name and would put job-10 before job-2.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return jobs;
}

// Returns what is there when `count` is reached or the time is up. The list may therefore be
// shorter than asked for, or longer, and callers must check its size.
std::vector<PrintSpooler::Job> PrintSpooler::waitForJobs(int count, int timeoutMs) const {
  QElapsedTimer waited;
  waited.start();
  std::vector<Job> jobs = writtenJobs();
  while (static_cast<int>(jobs.size()) < count && waited.elapsed() < timeoutMs) {
    QThread::msleep(100);
    jobs = writtenJobs();
  }
  return jobs;
}

int PrintSpooler::jobsKnown() const {
  cups_job_t* jobs = nullptr;
  // A null name means all queues, 0 the jobs of all users, and ALL includes finished ones. Jobs
  // that left no PDF, such as aborted ones, are thus counted too. On failure the count is -1 and
  // is passed on.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  return count;
}

// Reads the ErrorLog named in cups-files.conf; start() adds it to its message when cupsd does not
// come up.
QString PrintSpooler::log() const {
  if (!dir_) return {};
  QFile f(dir_->filePath("log/error_log"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

namespace {
// Finds the line "key: value" in pdfinfo's output, so "Pages:   3" gives "3" for the key Pages.
// The key goes into the pattern unescaped and must hold no special characters. The result is empty
// when there is no such line or pdfinfo printed nothing.
QString pdfInfo(const QString& path, const QString& key) {
  QProcess p;
  p.start("pdfinfo", {path});
  p.waitForFinished(60000);
  const QRegularExpressionMatch m =
      QRegularExpression("^" + key + R"(:\s+(.*)$)", QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}
}  // namespace

QString jobText(const PrintSpooler::Job& job) {
  QProcess p;
  // -layout keeps the text placed as on the page, and the final "-" sends it to standard output.
  p.start("pdftotext", {"-layout", job.pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int jobPages(const PrintSpooler::Job& job) {
  bool ok = false;
  const int pages = pdfInfo(job.pdf, "Pages").toInt(&ok);
  // An empty or non-numeric answer converts to 0, so `ok` is needed to report an unreadable file
  // as -1.
  return ok ? pages : -1;
}

// Poppler's own wording, for instance "595 x 842 pts (A4)"; empty if it cannot be read.
QString jobPageSize(const PrintSpooler::Job& job) { return pdfInfo(job.pdf, "Page size"); }

}  // namespace testing_support
