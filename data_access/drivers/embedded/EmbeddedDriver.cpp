/*
 * Runs a client's SQL on the embedded database behind the general driver interface. open() opens
 * or creates the database from the connection parameters, prepare() wraps one of its statements in
 * an EmbeddedStatement, and that wrapper translates column descriptions, bound values and cells
 * between the two sides. The driver and its statements share one pool: a closed query hands its
 * statement back there, and the next prepare() of the same text takes it out again. The wrappers
 * hold the pool weakly and the database strongly, so closing the driver ends the reuse while a
 * query still alive keeps its database object.
 */
#include "data_access/drivers/embedded/EmbeddedDriver.h"

#include <sys/stat.h>

#include <iterator>
#include <vector>

#include "embedded_db/server/Database.h"
#include "embedded_db/values/ServerErrors.h"
#include "embedded_db/server/Statement.h"
#include "platform/FileName.h"
#include "platform/UserSettings.h"

namespace data {
namespace {

// A number without precision becomes Double. A whole number of up to 18 digits becomes BCD, which
// still fits a 64-bit integer, and other numbers become FmtBCD: precision 10 with scale 0 gives
// BCD, while 10 with scale 2, or 20 with scale 0, gives FmtBCD.
ColumnInfo describe(const embedded::ResultColumn& c) {
  ColumnInfo info;
  info.name = c.name;
  const embedded::OraType& t = c.type;
  switch (t.kind) {
    case embedded::OraType::Number:
      if (t.precision == 0) {
        info.sourceType = DataType::Double;
      } else {
        info.sourceType = (t.scale == 0 && t.precision <= 18) ? DataType::BCD : DataType::FmtBCD;
        info.precision = t.precision;
        info.scale = t.scale;
      }
      break;
    case embedded::OraType::Date: info.sourceType = DataType::DateTime; break;
    case embedded::OraType::Blob: info.sourceType = DataType::Blob; break;
    default:
      info.sourceType = DataType::AnsiString;
      info.precision = t.length;
      break;
  }
  return info;
}

}  // namespace

// Statements of closed queries, kept for preparing the same text again. A
// text is translated against the tables the session may use, so a kept
// statement serves only while the role is as it was then.
struct EmbeddedStatementPool {
  struct Idle {
    QString sql;
    bool roleEnabled;
    std::unique_ptr<embedded::Statement> statement;
  };
  // Beyond this many, giveBack() drops the statement that has waited longest.
  static constexpr std::size_t kMaxIdle = 16;
  std::vector<Idle> idle;  // the one given back last at the end

  // Searches from the end, so the statement given back last is found first, and removes it from
  // the list: a statement serves one query at a time, and a second query open with the same text
  // gets another. Returns null when no entry matches both the text and the role state.
  std::unique_ptr<embedded::Statement> take(const QString& sql, bool roleEnabled) {
    for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
      if (it->roleEnabled != roleEnabled || it->sql != sql) continue;
      std::unique_ptr<embedded::Statement> st = std::move(it->statement);
      // The base() of a reverse iterator is the element after the one it points to, hence the step
      // forward. With three entries and a match on the last, it.base() is end() and
      // std::next(it).base() is index 2, the match.
      idle.erase(std::next(it).base());
      return st;
    }
    return nullptr;
  }
  void giveBack(QString sql, bool roleEnabled, std::unique_ptr<embedded::Statement> st) {
    if (idle.size() >= kMaxIdle) idle.erase(idle.begin());
    idle.push_back({std::move(sql), roleEnabled, std::move(st)});
  }
};

namespace {

// The value kind of each embedded cell kind, indexed by embedded::Cell::Kind.
constexpr platform::ValueKind kCellKinds[] = {platform::ValueKind::Null,  platform::ValueKind::Integer,
                                              platform::ValueKind::Float, platform::ValueKind::Text,
                                              platform::ValueKind::DateTime, platform::ValueKind::Bytes};
// The table is indexed by the number of the cell kind, so renumbering a kind must stop the build
// here instead of mislabelling cells.
static_assert(embedded::Cell::Null == 0 && embedded::Cell::Integer == 1 && embedded::Cell::Float == 2 &&
              embedded::Cell::Text == 3 && embedded::Cell::Date == 4 && embedded::Cell::Blob == 5 &&
              std::size(kCellKinds) == 6);

class EmbeddedStatement : public DriverStatement {
 public:
  EmbeddedStatement(std::shared_ptr<embedded::Database> db, std::unique_ptr<embedded::Statement> st,
                    std::weak_ptr<EmbeddedStatementPool> pool, QString sql, bool roleEnabled)
      : db_(std::move(db)), st_(std::move(st)), pool_(std::move(pool)), sql_(std::move(sql)), roleEnabled_(roleEnabled) {
    // Taken once at preparation, so columnCount() and column() answer before execute() as well as
    // after it.
    for (const auto& c : st_->columns()) columns_.push_back(describe(c));
  }
  // A query goes back to its driver's pool, its cursor closed and its
  // parameters unbound, while the driver is still connected.
  ~EmbeddedStatement() override {
    // lock() gives null once the driver has closed or gone. The statement then ends with this
    // object, as it does for anything but a query.
    const std::shared_ptr<EmbeddedStatementPool> pool = pool_.lock();
    if (!pool || !st_->isQuery() || !db_->isOpen()) return;
    st_->reset();
    st_->clearBindings();
    pool->giveBack(std::move(sql_), roleEnabled_, std::move(st_));
  }

  QStringList parameterNames() const override { return st_->parameterNames(); }

  // A plain number bound as a date is taken as a day count, so that the statement receives a date.
  // The change is made to a copy; the caller's value stays as it is.
  void bind(const QString& name, const platform::Value& value, DataType type) override {
    platform::Value v = value;
    const bool dateType = type == DataType::Date || type == DataType::DateTime || type == DataType::DateTimeStamp;
    if (dateType && v.isNumber()) v = platform::Value(platform::DateTime(v.toFloat()));
    st_->bind(name, v);
  }

  void execute() override { st_->execute(); }
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  ColumnInfo column(int index) const override { return columns_.at(index); }
  bool next() override { return st_->next(); }

  // Every field of the cell is copied as it stands (the embedded cell leaves
  // the ones its kind does not use at zero, as a CellView expects): only the
  // kind is translated, by table.
  CellView cell(int column) const override {
    const embedded::Cell c = st_->cell(column);
    CellView v;
    // A kind beyond the table reads as null instead of indexing past its end.
    v.kind = c.kind < std::size(kCellKinds) ? kCellKinds[c.kind] : platform::ValueKind::Null;
    v.integer = c.integer;
    v.number = c.number;
    v.data = c.data;
    v.size = c.size;
    return v;
  }

  std::int64_t rowsAffected() const override { return st_->rowsAffected(); }
  std::shared_ptr<const void> resultIdentity() const override { return st_->keptResult(); }

 private:
  std::shared_ptr<embedded::Database> db_;  // keeps the connection while the statement lives
  // Declared after db_, so it is destroyed before the database reference is let go.
  std::unique_ptr<embedded::Statement> st_;
  std::weak_ptr<EmbeddedStatementPool> pool_;
  // Together with roleEnabled_ the key under which the statement returns to the pool: the role
  // state at preparation, not at closing.
  QString sql_;
  bool roleEnabled_;
  std::vector<ColumnInfo> columns_;
};

}  // namespace

EmbeddedDriver::EmbeddedDriver() = default;

EmbeddedDriver::EmbeddedDriver(std::shared_ptr<embedded::Database> database)
    : database_(std::move(database)), external_(true) {}

EmbeddedDriver::~EmbeddedDriver() = default;

void EmbeddedDriver::open(const ConnectionParams& params) {
  if (external_) {
    if (!database_ || !database_->isOpen()) throw embedded::serverError(embedded::msg::kNotConnected);
    return;
  }
  // An owned database is closed first, so a second open() starts a new session, and when opening
  // throws the driver stays closed.
  close();
  QString path = params.value("Database").trimmed();
  // The prefix has nine characters: "embedded::memory:" leaves ":memory:", which the test below
  // recognises.
  if (path.startsWith("embedded:", Qt::CaseInsensitive)) path = path.mid(9);
  const QString user = params.value("User_Name");
  const QString password = params.value("Password");
  if (path == ":memory:") {
    embedded::ServerSetup setup;
    setup.user = user;
    setup.password = password;
    // Nothing of a memory database outlives the process: no stretching.
    setup.hashIterations = 1;
    if (params.contains("Role_Password")) setup.rolePassword = params.value("Role_Password");
    else setup.rolePassword = platform::readSetting(platform::kSettingRolePassword).value_or(password);
    database_ = embedded::Database::create(":memory:", setup);
  } else {
    database_ = embedded::Database::open(path, user, password);
  }
}

void EmbeddedDriver::close() {
  // The idle statements go before their database closes. Queries still alive find the pool gone
  // and keep their statements to themselves. This holds for a database handed in from outside too,
  // though that one stays open.
  pool_.reset();
  if (external_) return;
  if (database_) database_->close();
  database_.reset();
}

bool EmbeddedDriver::isOpen() const { return database_ && database_->isOpen(); }

QStringList EmbeddedDriver::databaseFiles() const {
  if (!isOpen() || database_->path() == ":memory:") return {};
  const QString file = database_->path();
  // Built from the path without looking at the disk, so a listed file need not exist.
  return {file, file + "-journal", file + "-wal", file + "-shm"};
}

QString EmbeddedDriver::serverDescription() const {
  return isOpen() ? "the embedded suite database " + database_->path() : QString();
}

std::unique_ptr<DriverStatement> EmbeddedDriver::prepare(const QString& sql) {
  if (!isOpen()) throw embedded::serverError(embedded::msg::kNotConnected);
  if (!pool_) pool_ = std::make_shared<EmbeddedStatementPool>();
  // Read before the lookup and passed on to the new object, so that the statement later returns to
  // the pool under the role state it was translated for.
  const bool roleEnabled = database_->roleEnabled();
  std::unique_ptr<embedded::Statement> st = pool_->take(sql, roleEnabled);
  if (!st) st = database_->prepare(sql);
  return std::make_unique<EmbeddedStatement>(database_, std::move(st), pool_, sql, roleEnabled);
}

DriverEntry embeddedDriverEntry() {
  DriverEntry entry;
  entry.name = "embedded";
  entry.prefix = "embedded:";
  // A name ending in ".db" is accepted even when no such file exists yet. Other names, ":memory:"
  // apart, must lead to a regular file, which rules out a directory.
  entry.serves = [](const QString& database) {
    // The name as the system's bytes, whatever their encoding.
    struct stat st {};
    const bool file = ::stat(platform::fileNameBytes(database).constData(), &st) == 0 && S_ISREG(st.st_mode);
    return database == ":memory:" || database.endsWith(".db", Qt::CaseInsensitive) || file;
  };
  entry.create = []() -> std::unique_ptr<Driver> { return std::make_unique<EmbeddedDriver>(); };
  return entry;
}

}  // namespace data
