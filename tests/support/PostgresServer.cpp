/*
 * Brings up a throwaway PostgreSQL cluster and takes it down again. The constructor runs create(),
 * which looks for the installed programs, makes a folder, switches the process's environment, runs
 * initdb and goes through start() and launch() to a listening server, after which psql() makes the
 * test role and database. The steps share members: the first start() chooses port_ and later ones
 * keep it, and a failing step leaves its reason in error_. stop() and start() may then alternate,
 * and the destructor stops the server before it lets go of the environment.
 */
#include "tests/support/PostgresServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/EnvironmentScope.h"

namespace testing_support {
namespace {

// The superuser that initdb creates and psql() logs in as. It differs from kUser, which create()
// makes an ordinary role.
const char kAdmin[] = "admin";
// Names the section in odbcinst.ini and the Driver value in odbc.ini and connectionText(). The
// three must agree, or the driver manager finds no library.
const char kOdbcDriverName[] = "PostgreSQL ANSI (test)";

// PostgreSQL's program folder: Debian keeps each version under
// /usr/lib/postgresql/N/bin; elsewhere initdb is on the PATH.
QString serverBin() {
  QDir versions("/usr/lib/postgresql");
  QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Compares as numbers, newest first: as text, 9 would come before 16. A name that is no number
  // counts as 0 and goes last.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
  for (const QString& n : names) {
    const QString bin = versions.filePath(n + "/bin");
    // A version's folder may hold only client programs, so both server programs must be there
    // before it is chosen.
    if (QFileInfo(bin + "/initdb").isExecutable() && QFileInfo(bin + "/postgres").isExecutable()) return bin;
  }
  const QString initdb = QStandardPaths::findExecutable("initdb");
  return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

// PostgreSQL's ODBC driver in its ANSI build: texts pass as the UTF-8 of the
// database without a conversion through the process's locale.
QString odbcDriverLibrary() {
  QStringList folders{"/usr/lib/odbc", "/usr/local/lib/odbc", "/usr/lib64"};
  // Prepending puts multiarch folders, such as /usr/lib/x86_64-linux-gnu/odbc, ahead of the three
  // fixed ones in the search.
  for (const QString& arch : QDir("/usr/lib").entryList({"*-linux-gnu*"}, QDir::Dirs)) folders.prepend("/usr/lib/" + arch + "/odbc");
  for (const QString& folder : folders)
    if (QFileInfo::exists(folder + "/psqlodbca.so")) return folder + "/psqlodbca.so";
  return {};
}

// A port on the loopback address that nothing listens on now.
int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  // The braces leave sin_port at 0, so bind() lets the kernel pick a free port and getsockname()
  // reads it back. The socket is closed before returning, so the port is not reserved; start()
  // handles its loss. A result of 0 means failure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// A password of letters and digits with ODBC's special characters among
// them, so that the connection text must brace it.
QString madeUpPassword() {
  // Look-alikes (l, o, I, O, 0, 1) are left out. sizeof counts the closing zero byte, hence the -1
  // below, and bounded() excludes its limit.
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString password;
  for (int i = 0; i < 20; ++i)
    password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
  // The second position counts the ';' already inserted: 20 characters become 22, with ';' at
  // index 7 and '}' at 13. No quote or backslash can occur, which lets create() put the password
  // into an SQL literal as it is.
  password.insert(7, ';');
  password.insert(13, '}');
  return password;
}

bool writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

}  // namespace

PostgresServer::PostgresServer() {
  running_ = create();
  // create() can fail with the server already up, when psql() cannot make the role. The assignment
  // above has then overwritten the true that start() set, and the process must not linger behind a
  // fixture that reports it is not running.
  if (!running_ && server_.state() != QProcess::NotRunning) stop();
}

PostgresServer::~PostgresServer() {
  // The server has to be gone before its folder is. dir_ is declared ahead of environment_ and
  // server_, so it is destroyed after both.
  stop();
  environment_.reset();
}

QString PostgresServer::connectionText() const {
  return QStringLiteral("Driver=%1;Servername=127.0.0.1;Port=%2;Database=%3;SSLmode=disable")
      .arg(QLatin1String(kOdbcDriverName))
      .arg(port_)
      .arg(QLatin1String(kUser));
}

// Each failing return uses the comma operator: error_ takes the reason and the expression's value
// is false. The checks for installed programs come first, so a machine without them fails before a
// folder is made or the environment changes.
bool PostgresServer::create() {
  bin_ = serverBin();
  if (bin_.isEmpty()) return error_ = "PostgreSQL's server (initdb, postgres) is not installed", false;
  odbcDriver_ = odbcDriverLibrary();
  if (odbcDriver_.isEmpty()) return error_ = "PostgreSQL's ODBC driver (psqlodbca.so) is not installed", false;
  if (QStandardPaths::findExecutable("psql").isEmpty()) return error_ = "psql is not installed", false;

  dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/rastreio-pg-XXXXXX");
  if (!dir_->isValid()) return error_ = "no temporary folder", false;
  const QByteArray folder = QFile::encodeName(dir_->path());
  // A folder rastreio-pg-Ab12Cd gives rastreio_rastreiopgAb12Cd; the random ending keeps the names
  // of successive fixtures apart.
  dataSource_ = "rastreio_" + QFileInfo(dir_->path()).fileName().remove('-');
  asRoot_ = ::geteuid() == 0;
  // Null when there is no such user. giveToServer reads the ids through this pointer when running
  // as root, so it must not be called before the null check below.
  const passwd* serverUser = asRoot_ ? ::getpwnam("postgres") : nullptr;
  // As root, the server's user must own its folder and the files it reads.
  const auto giveToServer = [&](const QString& path) {
    return !asRoot_ || ::chown(QFile::encodeName(path).constData(), serverUser->pw_uid, serverUser->pw_gid) == 0;
  };
  if (asRoot_) {
    if (!serverUser) return error_ = "running as root, and there is no postgres user to run the server as", false;
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) return error_ = "setpriv is not installed", false;
    // QTemporaryDir opens the folder to its owner alone; without the change of owner the server's
    // user could not enter it.
    if (!giveToServer(dir_->path())) return error_ = "cannot give the folder to postgres", false;
  }

  // The fixture's own configuration for ODBC and libpq, before anything
  // connects; the ODBC data source is written when the port is known.
  const QByteArray odbcIni = QFile::encodeName(dir_->filePath("odbc.ini"));
  const QByteArray pgpass = QFile::encodeName(dir_->filePath("pgpass"));
  const QByteArray service = QFile::encodeName(dir_->filePath("pg_service.conf"));
  // This has to precede initdb and psql, since clientEnvironment() copies the process's
  // environment as it stands then. The pgpass and service files are named but not written by
  // create(), which is enough to keep libpq away from the user's own.
  environment_.reset(new EnvironmentScope({{"ODBCSYSINI", folder.constData()},
                                           {"ODBCINI", odbcIni.constData()},
                                           {"PGPASSFILE", pgpass.constData()},
                                           {"PGSERVICEFILE", service.constData()},
                                           {"PGSYSCONFDIR", folder.constData()},
                                           {"PGHOST", nullptr},
                                           {"PGHOSTADDR", nullptr},
                                           {"PGPORT", nullptr},
                                           {"PGUSER", nullptr},
                                           {"PGPASSWORD", nullptr},
                                           {"PGDATABASE", nullptr},
                                           {"PGSERVICE", nullptr},
                                           {"PGOPTIONS", nullptr},
                                           {"PGSSLMODE", nullptr},
                                           {"PGCONNECT_TIMEOUT", nullptr},
                                           {"PGCLIENTENCODING", nullptr}}));
  const QByteArray odbcinst = QStringLiteral("[%1]\nDriver = %2\n").arg(QLatin1String(kOdbcDriverName), odbcDriver_).toUtf8();
  if (!writeFile(dir_->filePath("odbcinst.ini"), odbcinst)) return error_ = "cannot write odbcinst.ini", false;

  // Without the two special characters, 20 letters and digits remain.
  adminPassword_ = madeUpPassword().remove(';').remove('}');
  password_ = madeUpPassword();
  const QString pwfile = dir_->filePath("admin.pw");
  if (!writeFile(pwfile, adminPassword_.toUtf8() + "\n") || !giveToServer(pwfile))
    return error_ = "cannot write the password file", false;
  QString output;
  // The -A method covers socket connections too, so psql() needs the password even there. The C
  // locale makes sort order independent of the machine, and --no-sync saves time on data that is
  // thrown away.
  const bool initialised =
      runAsServer(bin_ + "/initdb", {"-D", dir_->filePath("data"), "-U", kAdmin, "--pwfile=" + pwfile, "-A", "scram-sha-256",
                                     "-E", "UTF8", "--locale=C", "--no-sync"},
                  &output);
  // Removed before the result is looked at, so the password file goes on failure as well.
  QFile::remove(pwfile);
  if (!initialised) return error_ = "initdb failed: " + output.trimmed().right(2000), false;

  // Zero tells start() to choose a port instead of keeping one.
  port_ = 0;
  if (!start()) return false;
  // The test role (SCRAM, the server's default) owns the test database.
  if (!psql("postgres", QStringLiteral("create role %1 login password '%2';\ncreate database %1 owner %1;")
                            .arg(QLatin1String(kUser), password_)))
    return error_ = "cannot create the test role: " + error_, false;
  return true;
}

// Waits up to 120 seconds and succeeds only on a normal exit with status 0. The channels are
// merged so that `output` also holds what the program wrote to standard error. After a timeout,
// p's destructor kills the program.
bool PostgresServer::runAsServer(const QString& program, const QStringList& args, QString* output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setProcessEnvironment(clientEnvironment());
  // The postgres user may have no access to the folder the test was started in.
  p.setWorkingDirectory(dir_->path());
  if (asRoot_)
    p.start("setpriv", QStringList{"--reuid=postgres", "--regid=postgres", "--init-groups", "--", program} + args);
  else
    p.start(program, args);
  const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return ok;
}

QProcessEnvironment PostgresServer::clientEnvironment() const {
  // The process's environment is already the fixture's; the server's
  // programs also need the C locale's messages to be read back.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C");
  return env;
}

bool PostgresServer::start() {
  if (server_.state() != QProcess::NotRunning) return true;
  // A port chosen now may be taken by another run before the server binds
  // it: then take another (only on the first start; a restart keeps its
  // port, which the data source names).
  const bool keepPort = port_ != 0;
  // Up to five ports are tried on a first start; a restart leaves the loop after one failure.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!keepPort) port_ = freeLoopbackPort();
    if (port_ == 0) return error_ = "no free loopback port", false;
    // Rewritten on each attempt because the port may have changed. The two-argument arg() fills %1
    // and %2 in one pass, and the next calls take the lowest marks left, %3 and %4.
    const QByteArray source = QStringLiteral(
                                  "[%1]\nDriver = %2\nServername = 127.0.0.1\nPort = %3\nDatabase = %4\n"
                                  "SSLmode = disable\nUseDeclareFetch = 1\nFetch = 1000\n")
                                  .arg(dataSource_, QLatin1String(kOdbcDriverName))
                                  .arg(port_)
                                  .arg(QLatin1String(kUser))
                                  .toUtf8();
    if (!writeFile(dir_->filePath("odbc.ini"), source)) return error_ = "cannot write odbc.ini", false;
    if (launch()) return running_ = true;
    // Another port helps only when binding failed; for other failures the reason launch() left in
    // error_ stands.
    if (keepPort || !log().contains("could not bind")) return false;
  }
  return false;
}

bool PostgresServer::launch() {
  // The log grows across launches, so only text after this point counts. Otherwise the "ready"
  // line of an earlier run would let a restart succeed before the server listens.
  const qint64 logStart = QFileInfo(dir_->filePath("server.log")).size();
  // -k puts the socket where psql() connects. The three "off" settings for writing give up crash
  // safety for speed, and logging_collector=off keeps messages on standard error, which goes to
  // server.log, where the loop below looks for them.
  const QStringList args{bin_ + "/postgres",
                         "-D", dir_->filePath("data"),
                         "-k", dir_->path(),
                         "-h", "127.0.0.1",
                         "-p", QString::number(port_),
                         "-c", "fsync=off",
                         "-c", "synchronous_commit=off",
                         "-c", "full_page_writes=off",
                         "-c", "shared_buffers=16MB",
                         "-c", "max_connections=20",
                         "-c", "logging_collector=off"};
  server_.setProcessEnvironment(clientEnvironment());
  server_.setWorkingDirectory(dir_->path());
  server_.setStandardOutputFile(dir_->filePath("server.log"), QIODevice::Append);
  server_.setStandardErrorFile(dir_->filePath("server.log"), QIODevice::Append);
  if (asRoot_) {
    // setpriv execs the server, so the process is the server itself; the
    // parent-death signal is set after the change of user, which clears it.
    server_.start("setpriv", QStringList{"--reuid=postgres", "--regid=postgres", "--init-groups", "--pdeathsig", "INT", "--"} + args);
  } else {
    // Runs in the child between fork and exec, and the setting survives the exec. Linux sends the
    // signal when the thread that started the child ends, so start() must be called from a thread
    // that outlives the server's use.
    server_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGINT); });
    server_.start(args.first(), args.mid(1));
  }
  // This shows only that the program was executed; whether the server accepts connections is
  // learnt from its log.
  if (!server_.waitForStarted(10000)) return error_ = "postgres: " + server_.errorString(), false;
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    const QString text = log().mid(static_cast<int>(logStart));
    if (text.contains("ready to accept connections")) return true;
    if (server_.state() == QProcess::NotRunning || waited.elapsed() > 30000) {
      error_ = "postgres did not come up: " + text.trimmed().right(2000);
      // A server still alive after 30 seconds is killed, because a QProcess cannot be started
      // again while it runs.
      if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        server_.waitForFinished(5000);
      }
      return false;
    }
    QThread::msleep(20);
  }
}

bool PostgresServer::stop() {
  running_ = false;
  // Also guards the kill() below: without a process processId() is 0, and kill(0, ...) would
  // signal the test's own process group.
  if (server_.state() == QProcess::NotRunning) return true;
  // Fast shutdown: sessions are ended, the server stops cleanly.
  ::kill(static_cast<pid_t>(server_.processId()), SIGINT);
  if (!server_.waitForFinished(30000)) {
    server_.kill();
    server_.waitForFinished(5000);
  }
  return true;
}

// kUser is passed as the database name: the test role and its database are called the same.
bool PostgresServer::admin(const QString& sql, QString* output) { return psql(kUser, sql, output); }

// The password travels in PGPASSWORD, which keeps it off the command line. With ON_ERROR_STOP,
// psql ends with a failure status at the first bad statement; without it, it would carry on and
// exit with 0. -X skips the user's psqlrc.
bool PostgresServer::psql(const char* database, const QString& sql, QString* output) {
  QProcessEnvironment env = clientEnvironment();
  env.insert("PGPASSWORD", adminPassword_);
  QProcess p;
  p.setProcessEnvironment(env);
  // Statements from standard input run one by one (CREATE DATABASE cannot
  // run inside the one transaction of a -c text).
  p.start("psql", {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", dir_->path(), "-p", QString::number(port_), "-U",
                   kAdmin, "-d", database, "-f", "-"});
  p.write(sql.toUtf8() + "\n");
  // End of input is what makes psql finish; with the channel open it would wait for more
  // statements until the timeout.
  p.closeWriteChannel();
  const bool ok = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (output) *output = QString::fromUtf8(p.readAllStandardOutput());
  if (!ok) error_ = "psql: " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return ok;
}

// Empty when create() failed before making the folder, or when the server has not written a log
// yet.
QString PostgresServer::log() const {
  if (!dir_) return {};
  QFile f(dir_->filePath("server.log"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

}  // namespace testing_support
