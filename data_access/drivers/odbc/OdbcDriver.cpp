/*
 * Runs SQL on a server through ODBC and returns rows in the client's own column types and cells.
 * open() connects and fills a Handles object, which the driver shares with the statements it
 * prepares; its connected flag tells them all whether their handles still exist. A statement is
 * prepared with "?" marks, takes its values through bind(), sends them in execute(), and next()
 * then reads a whole row into buffers that cell() points into. Failures go through
 * Handles::fail(), which throws and, when the connection is lost, closes the session for every
 * statement at once.
 */
#include "data_access/drivers/odbc/OdbcDriver.h"

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QTime>
#include <cstring>
#include <vector>

#include "data_access/SqlParameters.h"
#include "data_access/drivers/odbc/OdbcConnectionString.h"

namespace data {

struct OdbcDriver::Handles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;

  // Ends the session and frees the handles (the statements' with them).
  void disconnect();
  // Throws the failure of a call on `handle`. When the connection has gone
  // (the driver says it is dead, or the failure is a connection error of
  // SQLSTATE class 08), the driver closes, so that the connection reads as
  // closed, and the message says that it was lost.
  [[noreturn]] void fail(const QString& what, SQLSMALLINT type, SQLHANDLE handle);
};

namespace {

using Handles = OdbcDriver::Handles;

// SQL_SUCCESS_WITH_INFO counts as success: the call did its work and left a warning, such as a
// truncated text, which readCell() examines for itself.
bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The diagnostic records of a handle, "[state] message" each, as the driver
// gives them, and the native error number of the first (the server's code).
// The password reaches the driver only in the connection text, which its
// messages do not repeat.
struct Diagnostics {
  QString text;
  int code = 0;
  bool connectionError = false;  // a record of SQLSTATE class 08
};

// Reads at most eight records, numbered from 1, and stops at the first one the driver does not
// have. The records belong to the last call on the handle, so this must run before another call on
// it or before it is freed.
Diagnostics diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  Diagnostics d;
  QStringList lines;
  for (SQLSMALLINT i = 1; i <= 8; ++i) {
    // An SQLSTATE has five characters; the sixth byte is the terminating zero.
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length))) break;
    const QString code = QString::fromLatin1(reinterpret_cast<char*>(state));
    if (code.startsWith("08")) d.connectionError = true;
    if (i == 1) d.code = static_cast<int>(native);
    lines << QString("[%1] %2").arg(code, QString::fromUtf8(reinterpret_cast<char*>(text)).trimmed());
  }
  d.text = lines.isEmpty() ? QString("unknown ODBC error") : lines.join("; ");
  return d;
}

// An attribute that cannot be read counts as a living connection, so a driver without it does not
// cause a disconnect.
bool connectionDead(SQLHDBC dbc) {
  SQLUINTEGER dead = SQL_CD_FALSE;
  return succeeded(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE;
}

// How a result column is read.
enum class Fetch { Integer, Double, Timestamp, Text, Binary };

// Chooses the client type of a column and, through fetch, the C type in which readCell() asks for
// it. The two must agree: a BCD column is fetched as an integer, an FmtBCD column as a double.
ColumnInfo describeAsOracle(const QString& name, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, Fetch* fetch) {
  ColumnInfo c;
  c.name = name;
  // A very large reported size is taken as no precision at all, which also keeps the conversion to
  // int in range.
  const int precision = static_cast<int>(size > 1000000 ? 0 : size);
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
      c.sourceType = DataType::AnsiString;
      c.precision = precision;
      *fetch = Fetch::Text;
      break;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      c.sourceType = DataType::WideString;
      c.precision = precision;
      *fetch = Fetch::Text;
      break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      c.sourceType = DataType::Memo;
      *fetch = Fetch::Text;
      break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      // DECIMAL(10,0) becomes BCD and is read as a 64-bit integer, which holds any 18 digits.
      // DECIMAL(12,2) becomes FmtBCD with scale 2, and so does DECIMAL(38,0) with scale 0, because
      // its digits may not fit; both are read as doubles.
      if (precision == 0 || digits < 0) {
        c.sourceType = DataType::Double;  // NUMBER without precision
        *fetch = Fetch::Double;
      } else if (digits == 0 && precision <= 18) {
        c.sourceType = DataType::BCD;
        c.precision = precision;
        *fetch = Fetch::Integer;
      } else {
        c.sourceType = DataType::FmtBCD;
        c.precision = precision;
        c.scale = digits;
        *fetch = Fetch::Double;
      }
      break;
    case SQL_TINYINT:
    case SQL_SMALLINT:
      c.sourceType = DataType::Int16;
      *fetch = Fetch::Integer;
      break;
    case SQL_INTEGER:
      c.sourceType = DataType::Int32;
      *fetch = Fetch::Integer;
      break;
    case SQL_BIGINT:
      c.sourceType = DataType::Int64;
      *fetch = Fetch::Integer;
      break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      c.sourceType = DataType::Double;
      *fetch = Fetch::Double;
      break;
    case SQL_BIT:
      c.sourceType = DataType::Boolean;
      *fetch = Fetch::Integer;
      break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
      // Oracle's DATE carries a time of day.
      c.sourceType = DataType::DateTime;
      *fetch = Fetch::Timestamp;
      break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      c.sourceType = DataType::Blob;
      c.precision = precision;
      *fetch = Fetch::Binary;
      break;
    // An unknown type is read as text, a form ODBC drivers can convert other types to.
    default:
      c.sourceType = DataType::AnsiString;
      c.precision = precision;
      *fetch = Fetch::Text;
      break;
  }
  return c;
}

// Before 30/12/1899 the day count is negative while the time of day counts
// forward: the platform's own conversion knows how the two combine.
double dayCount(const SQL_TIMESTAMP_STRUCT& ts) {
  const QDate date(ts.year, ts.month, ts.day);
  // A date outside the calendar gives day 0 instead of failing the row.
  if (!date.isValid()) return 0.0;
  // ODBC counts the fraction in nanoseconds and QTime in milliseconds: 123456789 becomes 123, and
  // the rest is dropped.
  const QTime time(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000u));
  return platform::DateTime::fromDateAndTime(date, time).days();
}

SQL_TIMESTAMP_STRUCT timestampOf(platform::DateTime value) {
  SQL_TIMESTAMP_STRUCT ts{};
  QDate d = value.date();
  QTime t = value.time();
  ts.year = static_cast<SQLSMALLINT>(d.year());
  ts.month = static_cast<SQLUSMALLINT>(d.month());
  ts.day = static_cast<SQLUSMALLINT>(d.day());
  ts.hour = static_cast<SQLUSMALLINT>(t.hour());
  ts.minute = static_cast<SQLUSMALLINT>(t.minute());
  ts.second = static_cast<SQLUSMALLINT>(t.second());
  // The reverse of the step in dayCount(): 250 ms become 250000000 ns.
  ts.fraction = static_cast<SQLUINTEGER>(t.msec()) * 1000000u;
  return ts;
}

// One prepared statement. It keeps the Handles of the session it was prepared in, so after the
// driver reopens it still sees its own session as closed and does not touch the new one.
class OdbcStatement : public DriverStatement {
 public:
  OdbcStatement(std::shared_ptr<Handles> h, const QString& sql) : h_(std::move(h)) {
    // ":name" marks become "?"; the rest goes to the server as written.
    QString text;
    int from = 0;
    // Each mark is replaced by "?", while names_ keeps each name once, whatever its case, and
    // markNames_ records which name stands at each "?". For "a = :id or b = :ID or c = :x" the
    // text becomes "a = ? or b = ? or c = ?", names_ holds id and x, and markNames_ holds 0, 0, 1.
    for (const ParamMark& mark : findParamMarks(sql)) {
      text += sql.mid(from, mark.start - from) + "?";
      from = mark.start + mark.length;
      int index = -1;
      for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(mark.name, Qt::CaseInsensitive) == 0) index = i;
      if (index < 0) {
        names_ << mark.name;
        index = static_cast<int>(names_.size() - 1);
      }
      markNames_.push_back(index);
    }
    text += sql.mid(from);
    // Until bind() is called a name has a default value and the type Unknown, for which bindAll()
    // picks a type from the value.
    values_.resize(names_.size());
    types_.resize(names_.size(), DataType::Unknown);

    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &stmt_)))
      h_->fail("Cannot create a statement", SQL_HANDLE_DBC, h_->dbc);
    QByteArray utf8 = text.toUtf8();
    if (!succeeded(SQLPrepare(stmt_, reinterpret_cast<SQLCHAR*>(utf8.data()), static_cast<SQLINTEGER>(utf8.size())))) {
      // No destructor runs for a constructor that throws.
      try {
        h_->fail("Statement failed", SQL_HANDLE_STMT, stmt_);
      } catch (...) {
        // fail() may have disconnected, and then the statement handle is already freed; only with
        // the session still open is it released here.
        if (h_->connected) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        throw;
      }
    }
  }

  ~OdbcStatement() override {
    // A disconnect has already freed the statements of the connection.
    if (stmt_ != SQL_NULL_HSTMT && h_->connected) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
  }

  QStringList parameterNames() const override { return names_; }

  // Only stores the value. One call serves every mark of that name, and the value stays for later
  // executions until it is bound again.
  void bind(const QString& name, const platform::Value& value, DataType type) override {
    for (int i = 0; i < names_.size(); ++i) {
      if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
        values_[i] = value;
        types_[i] = type;
        return;
      }
    }
    throw DatabaseError("Parameter '" + name + "' not found in the statement");
  }

  // The order matters: the old cursor is closed before the statement runs again, and the old
  // bindings are dropped before bindAll() frees the buffers they point to.
  void execute() override {
    checkConnected();
    SQLFreeStmt(stmt_, SQL_CLOSE);
    SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
    bindAll();
    SQLRETURN rc = SQLExecute(stmt_);
    // SQL_NO_DATA is no failure here: ODBC 3 returns it for an update or delete that touched no
    // row.
    if (!succeeded(rc) && rc != SQL_NO_DATA) h_->fail("Statement failed", SQL_HANDLE_STMT, stmt_);
    describe();
    SQLLEN rows = 0;
    // Drivers may report -1 when the count is not known, as for a query; that and a failed call
    // both read as 0.
    rowsAffected_ = succeeded(SQLRowCount(stmt_, &rows)) && rows > 0 ? rows : 0;
  }

  int columnCount() const override {
    // The columns are fetched on first demand, also before execute(), hence the cast in a method
    // that is const to its callers.
    const_cast<OdbcStatement*>(this)->describe();
    return static_cast<int>(columns_.size());
  }

  ColumnInfo column(int index) const override {
    const_cast<OdbcStatement*>(this)->describe();
    if (index < 0 || index >= static_cast<int>(columns_.size())) throw DatabaseError("Column index out of range");
    return columns_[index];
  }

  bool next() override {
    checkConnected();
    // Without columns there is no result set, and SQLFetch would report an error instead of an
    // end.
    if (columns_.empty()) return false;
    SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) return false;
    if (!succeeded(rc)) h_->fail("Cannot read the next row", SQL_HANDLE_STMT, stmt_);
    // The whole row is read at once, in column order, because many drivers let SQLGetData go only
    // from left to right. Callers may then take the cells in any order and more than once.
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) readCell(i);
    return true;
  }

  CellView cell(int column) const override {
    if (column < 0 || column >= static_cast<int>(cells_.size())) return CellView{};
    CellView v = cells_[column];
    // The pointer is set here and not in readCell(), since only the finished buffer has a settled
    // address. It holds until next() reads another row.
    if (v.kind == platform::ValueKind::Text || v.kind == platform::ValueKind::Bytes) v.data = buffers_[column].data();
    return v;
  }

  std::int64_t rowsAffected() const override { return rowsAffected_; }

 private:
  void checkConnected() const {
    if (!h_->connected) throw DatabaseError("The ODBC connection is closed");
  }

  // Fills the column list once and keeps it for later executions. It may run from columnCount() or
  // column() before the statement has been executed, or from execute().
  void describe() {
    if (described_) return;
    checkConnected();
    SQLSMALLINT count = 0;
    // A server that checks a statement when it is described (PostgreSQL)
    // reports the statement's own errors here.
    if (!succeeded(SQLNumResultCols(stmt_, &count))) h_->fail("Statement failed", SQL_HANDLE_STMT, stmt_);
    // described_ stays false, so the question is asked again on the next call. A statement without
    // a result set thus asks each time and still has no columns.
    if (count == 0) return;  // perhaps only known after execution
    described_ = true;
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
      SQLCHAR name[512] = {0};
      SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      if (!succeeded(SQLDescribeCol(stmt_, i, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable)))
        h_->fail("Cannot describe a column", SQL_HANDLE_STMT, stmt_);
      Fetch fetch = Fetch::Text;
      columns_.push_back(describeAsOracle(QString::fromUtf8(reinterpret_cast<char*>(name)), sqlType, size, digits, &fetch));
      fetch_.push_back(fetch);
    }
    // columns_, fetch_, cells_ and buffers_ run in parallel, one element per column, and
    // readCell() relies on their equal length.
    cells_.assign(columns_.size(), CellView{});
    buffers_.assign(columns_.size(), std::vector<char>());
  }

  void readCell(int i) {
    CellView& v = cells_[i];
    // Cleared first, so that each early return below for a null value leaves an empty cell and not
    // the one of the row before.
    v = CellView{};
    const auto col = static_cast<SQLUSMALLINT>(i + 1);
    SQLLEN indicator = 0;
    auto check = [&](SQLRETURN rc) {
      if (!succeeded(rc)) h_->fail("Cannot read column " + columns_[i].name, SQL_HANDLE_STMT, stmt_);
    };
    switch (fetch_[i]) {
      case Fetch::Integer: {
        SQLBIGINT x = 0;
        check(SQLGetData(stmt_, col, SQL_C_SBIGINT, &x, sizeof x, &indicator));
        if (indicator == SQL_NULL_DATA) return;
        v.kind = platform::ValueKind::Integer;
        v.integer = x;
        return;
      }
      case Fetch::Double: {
        double x = 0;
        check(SQLGetData(stmt_, col, SQL_C_DOUBLE, &x, sizeof x, &indicator));
        if (indicator == SQL_NULL_DATA) return;
        v.kind = platform::ValueKind::Float;
        v.number = x;
        return;
      }
      case Fetch::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        check(SQLGetData(stmt_, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator));
        if (indicator == SQL_NULL_DATA) return;
        v.kind = platform::ValueKind::DateTime;
        v.number = dayCount(ts);
        return;
      }
      case Fetch::Text:
      case Fetch::Binary: {
        const bool text = fetch_[i] == Fetch::Text;
        const SQLSMALLINT cType = text ? SQL_C_CHAR : SQL_C_BINARY;
        const std::size_t terminator = text ? 1 : 0;
        std::vector<char>& buf = buffers_[i];
        // The buffer grows and is never shrunk, so a column with long values soon stops allocating
        // from row to row.
        if (buf.size() < 256) buf.resize(256);
        std::size_t used = 0;
        // SQLGetData hands a long value over in pieces, each call going on where the last one
        // stopped. A text of 1000 bytes first fills 255 of the 256 bytes, the last being the
        // terminator, and reports 1000. used becomes 255, the buffer grows to 1002, and the second
        // call reports the remaining 745, which makes used 1000.
        for (;;) {
          SQLRETURN rc = SQLGetData(stmt_, col, cType, buf.data() + used, static_cast<SQLLEN>(buf.size() - used), &indicator);
          // The pieces already read were the whole value.
          if (rc == SQL_NO_DATA) break;
          check(rc);
          if (indicator == SQL_NULL_DATA) return;
          // The terminating zero of a text takes one byte of each piece, and the next piece is
          // written over it.
          const std::size_t room = buf.size() - used - terminator;
          // A warning other than truncation also gives SQL_SUCCESS_WITH_INFO, so the reported
          // length decides: when it fits into the room, the value is complete.
          if (rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) <= room)) {
            used += static_cast<std::size_t>(indicator);
            break;
          }
          // Truncated: keep what came and make room for the rest.
          used += room;
          // The indicator tells what was left before this call, so the room just filled is
          // subtracted. A driver that cannot tell the length gives SQL_NO_TOTAL, and the buffer
          // doubles until the value ends.
          std::size_t want = indicator == SQL_NO_TOTAL ? buf.size() * 2 : used + static_cast<std::size_t>(indicator) - room + terminator + 1;
          buf.resize(std::max(want, buf.size() * 2));
        }
        if (text && used == 0) return;  // an empty text is null, as on the server
        // An empty binary value, unlike an empty text, stays a value of size 0.
        v.kind = text ? platform::ValueKind::Text : platform::ValueKind::Bytes;
        v.size = static_cast<int>(used);
        return;
      }
    }
  }

  // The memory one "?" is bound to. SQLBindParameter keeps addresses and the driver reads them
  // only in SQLExecute, so the buffers must outlive bindAll() and must not move.
  struct ParamBuffer {
    std::int64_t integer = 0;
    double number = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    QByteArray bytes;
    SQLLEN indicator = 0;
  };

  // Binds one buffer per "?", not per name: a name used twice is bound twice with the same value,
  // since ODBC counts parameters by position, from 1.
  void bindAll() {
    params_.clear();
    params_.resize(markNames_.size());  // stable addresses until the next execute
    for (std::size_t m = 0; m < markNames_.size(); ++m) {
      const int n = markNames_[m];
      const platform::Value& value = values_[n];
      DataType type = types_[n];
      ParamBuffer& p = params_[m];
      const auto number = static_cast<SQLUSMALLINT>(m + 1);
      // No type was given, so the kind of the value decides. A null has no kind to go by and is
      // sent as a text null.
      if (type == DataType::Unknown) {
        switch (value.kind()) {
          case platform::ValueKind::Integer: type = DataType::Int64; break;
          case platform::ValueKind::Float: type = DataType::Double; break;
          case platform::ValueKind::DateTime: type = DataType::DateTime; break;
          case platform::ValueKind::Bytes: type = DataType::Blob; break;
          default: type = DataType::AnsiString; break;
        }
      }
      SQLRETURN rc = SQL_SUCCESS;
      const bool isNull = value.isNull();
      // For fixed-size types the indicator only tells null from not null; the binary and text
      // cases below replace the 0 with the length in bytes.
      p.indicator = isNull ? SQL_NULL_DATA : 0;
      switch (type) {
        case DataType::SByte:
        case DataType::Int16:
        case DataType::Int32:
        case DataType::Int64:
        case DataType::BCD:
        case DataType::Boolean:
          // A BCD parameter goes as a 64-bit integer, to match the whole-number columns that
          // describeAsOracle() gives this type; values with decimals belong to FmtBCD or Double
          // below.
          p.integer = value.toInt();
          rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &p.integer, 0, &p.indicator);
          break;
        case DataType::Double:
        case DataType::FmtBCD:
          p.number = value.toFloat();
          rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &p.number, 0, &p.indicator);
          break;
        case DataType::Date:
        case DataType::DateTime:
        case DataType::DateTimeStamp:
          p.timestamp = timestampOf(value.toDateTime());
          rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                &p.timestamp, sizeof p.timestamp, &p.indicator);
          break;
        case DataType::Blob:
          p.bytes = value.toBytes();
          if (!isNull) p.indicator = static_cast<SQLLEN>(p.bytes.size());
          // The column size is kept at 1 or more, because drivers may refuse a size of 0 for an
          // empty or null value. The true length is in the indicator.
          rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                                static_cast<SQLULEN>(std::max<qsizetype>(p.bytes.size(), 1)), 0, p.bytes.data(),
                                static_cast<SQLLEN>(p.bytes.size()), &p.indicator);
          break;
        default:
          // Text is sent as UTF-8, as the statement itself is, with its length counted in bytes
          // and not in characters.
          p.bytes = value.toText().toUtf8();
          if (!isNull) p.indicator = static_cast<SQLLEN>(p.bytes.size());
          rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                static_cast<SQLULEN>(std::max<qsizetype>(p.bytes.size(), 1)), 0, p.bytes.data(),
                                static_cast<SQLLEN>(p.bytes.size()), &p.indicator);
          break;
      }
      if (!succeeded(rc)) h_->fail("Cannot bind parameter '" + names_[n] + "'", SQL_HANDLE_STMT, stmt_);
    }
  }

  // Shared, so the connected flag can still be read after the driver is gone.
  std::shared_ptr<Handles> h_;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  QStringList names_;               // distinct names, first appearance first
  std::vector<int> markNames_;      // the name of each "?" in order
  std::vector<platform::Value> values_;
  std::vector<DataType> types_;
  // Filled anew by each execute().
  std::vector<ParamBuffer> params_;
  bool described_ = false;
  std::vector<ColumnInfo> columns_;
  std::vector<Fetch> fetch_;
  std::vector<CellView> cells_;
  std::vector<std::vector<char>> buffers_;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace

void Handles::disconnect() {
  if (!connected) return;
  // Set before the handles go, so that statements destroyed later do not free handles that went
  // with the connection. It also makes a second call return at once.
  connected = false;
  // A transaction the driver still holds open would refuse the disconnect.
  if (!succeeded(SQLDisconnect(dbc))) {
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    SQLDisconnect(dbc);
  }
  // ODBC wants the connection freed before the environment it belongs to.
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  dbc = SQL_NULL_HDBC;
  env = SQL_NULL_HENV;
}

void Handles::fail(const QString& what, SQLSMALLINT type, SQLHANDLE handle) {
  // The records are read first, since disconnect() below frees the handle they hang on.
  const Diagnostics d = diagnostics(type, handle);
  // A record such as 08S01 belongs to class 08 and is enough by itself; otherwise the driver is
  // asked. After the disconnect, other statements of the session report a closed connection on
  // their next call.
  if (connected && (d.connectionError || connectionDead(dbc))) {
    disconnect();
    throw DatabaseError("The connection to the database was lost: " + d.text, d.code);
  }
  throw DatabaseError(what + ": " + d.text, d.code);
}

// Only a whole number above zero counts: "15" gives 15, while an absent value, "abc", "0" or "-5"
// gives the default.
int loginTimeoutSeconds(const ConnectionParams& params) {
  bool ok = false;
  const int seconds = params.value("LoginTimeout").trimmed().toInt(&ok);
  return ok && seconds > 0 ? seconds : kDefaultLoginTimeoutSeconds;
}

// h_ is set from the start and only ever replaced, so the other methods use it without a null
// check.
OdbcDriver::OdbcDriver() : h_(std::make_shared<Handles>()) {}

// Statements may outlive the driver; they keep the Handles object, see it as disconnected and
// leave the freed handles alone.
OdbcDriver::~OdbcDriver() { close(); }

void OdbcDriver::open(const ConnectionParams& params) {
  // An open session is kept and the new parameters are ignored; close() must come first to change
  // them.
  if (h_->connected) return;
  // Statements of an earlier session keep the old handles; start afresh.
  h_ = std::make_shared<Handles>();
  // Built before a handle is allocated, so an empty Database parameter throws with nothing to
  // free.
  QString text = odbcConnectionString(params);
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h_->env)))
    throw DatabaseError("Cannot initialise ODBC");
  // The environment needs its version before a connection can be allocated from it.
  SQLSetEnvAttr(h_->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, h_->env, &h_->dbc))) {
    SQLFreeHandle(SQL_HANDLE_ENV, h_->env);
    h_->env = SQL_NULL_HENV;
    throw DatabaseError("Cannot initialise an ODBC connection");
  }
  // A server that takes the connection and never answers must not hold the
  // caller (the host's window) for ever.
  const auto timeout = static_cast<SQLULEN>(loginTimeoutSeconds(params));
  // Must be set before connecting. The result is not checked, so a driver that refuses the
  // attribute still connects, without this limit.
  SQLSetConnectAttr(h_->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
  // The text holds the password: only its UTF-8 copy goes on, wiped as soon
  // as the connect returns.
  QByteArray utf8 = text.toUtf8();
  text.fill(QChar(0));
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  // SQL_DRIVER_NOPROMPT makes missing details an error instead of opening a dialog of the driver.
  SQLRETURN rc = SQLDriverConnect(h_->dbc, nullptr, reinterpret_cast<SQLCHAR*>(utf8.data()),
                                  static_cast<SQLSMALLINT>(utf8.size()), out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
  std::memset(out, 0, sizeof out);  // the completed text may hold the password
  utf8.fill('\0');
  if (!succeeded(rc)) {
    // The message is fetched before the handles are freed. They are freed by hand because
    // disconnect() does nothing while connected is false.
    const Diagnostics d = diagnostics(SQL_HANDLE_DBC, h_->dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, h_->dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, h_->env);
    h_->dbc = SQL_NULL_HDBC;
    h_->env = SQL_NULL_HENV;
    throw DatabaseError("Cannot connect to the database: " + d.text, d.code);
  }
  // Set last, so isOpen() and the statements see a session only after the connect has succeeded.
  h_->connected = true;
}

void OdbcDriver::close() { h_->disconnect(); }

bool OdbcDriver::isOpen() const { return h_->connected; }

QString OdbcDriver::serverDescription() const {
  if (!h_->connected) return {};
  // A detail the driver does not give shows as "?", so one failed query does not spoil the whole
  // description.
  const auto info = [&](SQLUSMALLINT type) {
    SQLCHAR text[256] = {0};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfo(h_->dbc, type, text, sizeof text, &length))) return QString("?");
    return QString::fromUtf8(reinterpret_cast<char*>(text)).trimmed();
  };
  return QString("%1 %2 through the ODBC driver %3 %4")
      .arg(info(SQL_DBMS_NAME), info(SQL_DBMS_VER), info(SQL_DRIVER_NAME), info(SQL_DRIVER_VER));
}

std::unique_ptr<DriverStatement> OdbcDriver::prepare(const QString& sql) {
  if (!h_->connected) throw DatabaseError("The ODBC connection is closed");
  return std::make_unique<OdbcStatement>(h_, sql);
}

DriverEntry odbcDriverEntry() {
  DriverEntry entry;
  entry.name = "odbc";
  entry.prefix = "odbc:";
  entry.fallback = true;
  entry.create = []() -> std::unique_ptr<Driver> { return std::make_unique<OdbcDriver>(); };
  return entry;
}

}  // namespace data
