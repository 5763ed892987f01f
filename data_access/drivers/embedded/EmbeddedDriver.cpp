#include "data_access/drivers/embedded/EmbeddedDriver.h"

#include "embedded_db/Database.h"
#include "embedded_db/Statement.h"
#include "platform/UserSettings.h"

namespace data {
namespace {

// Runs fn, turning the embedded database's errors into the layer's.
template <typename Fn>
auto guarded(Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const embedded::Error& e) {
    throw DatabaseError(e.message());
  }
}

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

class EmbeddedStatement : public DriverStatement {
 public:
  EmbeddedStatement(std::shared_ptr<embedded::Database> db, std::unique_ptr<embedded::Statement> st)
      : db_(std::move(db)), st_(std::move(st)) {
    for (const auto& c : st_->columns()) columns_.push_back(describe(c));
  }

  QStringList parameterNames() const override { return st_->parameterNames(); }

  void bind(const QString& name, const platform::Value& value, DataType type) override {
    platform::Value v = value;
    const bool dateType = type == DataType::Date || type == DataType::DateTime || type == DataType::DateTimeStamp;
    if (dateType && v.isNumber()) v = platform::Value(platform::DateTime(v.toFloat()));
    guarded([&] { st_->bind(name, v); });
  }

  void execute() override { guarded([&] { st_->execute(); }); }
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  ColumnInfo column(int index) const override { return columns_.at(index); }
  bool next() override { return guarded([&] { return st_->next(); }); }

  CellView cell(int column) const override {
    const embedded::Cell c = st_->cell(column);
    CellView v;
    switch (c.kind) {
      case embedded::Cell::Null: break;
      case embedded::Cell::Integer:
        v.kind = platform::ValueKind::Integer;
        v.integer = c.integer;
        break;
      case embedded::Cell::Float:
        v.kind = platform::ValueKind::Float;
        v.number = c.number;
        break;
      case embedded::Cell::Date:
        v.kind = platform::ValueKind::DateTime;
        v.number = c.number;
        break;
      case embedded::Cell::Text:
        v.kind = platform::ValueKind::Text;
        v.data = c.data;
        v.size = c.size;
        break;
      case embedded::Cell::Blob:
        v.kind = platform::ValueKind::Bytes;
        v.data = c.data;
        v.size = c.size;
        break;
    }
    return v;
  }

  std::int64_t rowsAffected() const override { return st_->rowsAffected(); }

 private:
  std::shared_ptr<embedded::Database> db_;  // keeps the connection while the statement lives
  std::unique_ptr<embedded::Statement> st_;
  std::vector<ColumnInfo> columns_;
};

}  // namespace

EmbeddedDriver::EmbeddedDriver() = default;

EmbeddedDriver::EmbeddedDriver(std::shared_ptr<embedded::Database> database)
    : database_(std::move(database)), external_(true) {}

EmbeddedDriver::~EmbeddedDriver() = default;

void EmbeddedDriver::open(const ConnectionParams& params) {
  if (external_) {
    if (!database_ || !database_->isOpen()) throw DatabaseError("ORA-03114: not connected to the database");
    return;
  }
  close();
  QString path = params.value("Database").trimmed();
  if (path.startsWith("embedded:", Qt::CaseInsensitive)) path = path.mid(9);
  const QString user = params.value("User_Name");
  const QString password = params.value("Password");
  guarded([&] {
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
  });
}

void EmbeddedDriver::close() {
  if (external_) return;
  if (database_) database_->close();
  database_.reset();
}

bool EmbeddedDriver::isOpen() const { return database_ && database_->isOpen(); }

std::unique_ptr<DriverStatement> EmbeddedDriver::prepare(const QString& sql) {
  if (!isOpen()) throw DatabaseError("ORA-03114: not connected to the database");
  return guarded([&]() -> std::unique_ptr<DriverStatement> {
    return std::make_unique<EmbeddedStatement>(database_, database_->prepare(sql));
  });
}

}  // namespace data
