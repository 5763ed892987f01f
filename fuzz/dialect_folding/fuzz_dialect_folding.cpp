// Differential fuzzing of the dialect translation: the input's bytes choose a
// query of the dialect over the suite's tables (filters with the shapes that
// folding simplifies, nvl, decode, BETWEEN, comparisons of columns with
// themselves, parameters used in several places) and the values bound to its
// parameters; the query then runs on the small hand-made suite database of
// the tests. A folded statement must return exactly the rows of the unfolded
// one (the same rows in any order, or the same error; see valueError for the
// errors that depend on the plan), and a result served from the result cache
// exactly the rows of the run it was kept from and of a run with caching off
// (in the same order, or the same error). Any difference aborts: it is a
// finding. Queries that the dialect refuses when prepared are skipped.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "embedded_db/sql/Catalog.h"
#include "fuzz/SuiteCatalog.h"
#include "embedded_db/server/Database.h"
#include "embedded_db/server/Statement.h"
#include "platform/DateTime.h"
#include "tests/embedded_db/SuiteFixture.h"

namespace {

// The input read as a stream of choices; past its end every choice is 0.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int pick(int n) { return n <= 1 ? 0 : (at_ < size_ ? data_[at_++] : 0) % n; }
  bool chance(int inEight) { return pick(8) < inEight; }
  bool exhausted() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

enum class Kind { Number, Text, Date };

struct Column {
  QString sql;  // alias.column
  Kind kind;
};

struct Table {
  const char* name;
  const char* alias;
  std::vector<Column> columns;
};

// The fixture's tables that hold rows, with their columns as the catalog
// declares them (large objects left out).
std::vector<Table> tablesFrom(const embedded::Catalog& catalog) {
  const std::pair<const char*, const char*> names[] = {
      {"KALMO_PEC.PESAGEM_DESOSSA", "pd"}, {"KALMO_PCP.ORDEM_PRODUCAO", "op"}, {"KALMO_PCP.TABELA_PCP", "t"},
      {"KALMO_PCP.LINHA_PRODUCAO", "l"},   {"KALMO_PEC.REGISTRO_ABATE", "ra"}, {"KALMO_PCP.LOTE_ENTRADA", "le"},
      {"KALMO_PCP.RECEPCAO_ITEM_RASTREADO", "ri"}, {"KALMO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM", "h"},
      {"KALMO_VEN.PRODUTO", "p"},
  };
  std::vector<Table> out;
  for (const auto& [name, alias] : names) {
    const embedded::CatalogTable* t = catalog.find(QString::fromLatin1(name));
    if (!t) continue;
    Table table{name, alias, {}};
    for (const embedded::CatalogColumn& c : t->columns) {
      const QString sql = QString::fromLatin1(alias) + "." + c.name.toLower();
      if (c.type.kind == embedded::OraType::Number) table.columns.push_back({sql, Kind::Number});
      else if (c.type.kind == embedded::OraType::Text) table.columns.push_back({sql, Kind::Text});
      else if (c.type.kind == embedded::OraType::Date) table.columns.push_back({sql, Kind::Date});
    }
    if (!table.columns.empty()) out.push_back(std::move(table));
  }
  return out;
}

// Values that parameters take: the classes folding tells apart (null, empty
// text, zero, other numbers, other values) and texts on their edges.
platform::Value parameterValue(Choices& in) {
  static const char* const texts[] = {"",  "0",   " 0 ", "00",   "-0",  "0.0", "7",     " 12 ", "abc", "1e3",
                                      "+5", ".5", "5.",  "inf",  "nan", "0x1", "  ",    "A",    "5,5", "-3.5",
                                      "05/03/2024", "2024-03-04", "Linha B", "00000000000001A", "1000"};
  switch (in.pick(6)) {
    case 0: return platform::Value();
    case 1: {
      const int choices[] = {0, 1, 2, 3, 5, 7, 10, 12, 100, 1000, 7001, -1};
      return platform::Value(choices[in.pick(12)]);
    }
    case 2: {
      const double choices[] = {0.0, -0.0, 0.5, 5.6, 10.5, 1e-9, -7.125, 1e300};
      return platform::Value(choices[in.pick(8)]);
    }
    case 3: {
      const int day = in.pick(8) - 4;
      const int quarter = in.pick(4);
      return platform::Value(platform::DateTime(45355.0 + day + quarter * 0.25));
    }
    default: return platform::Value(QString::fromLatin1(texts[in.pick(static_cast<int>(std::size(texts)))]));
  }
}

// The parts joined in the order written. The choices that make the parts
// are read in that order too (the elements of a braced list are evaluated
// in order; the operands of + are not), so that the same input makes the
// same statement whatever the compiler.
QString cat(std::initializer_list<QString> parts) {
  QString out;
  for (const QString& p : parts) out += p;
  return out;
}

class QueryWriter {
 public:
  QueryWriter(Choices& in, const std::vector<Table>& tables) : in_(in), tables_(tables) {}

  QString query() {
    from_.clear();
    const int tableCount = 1 + in_.pick(2);
    QStringList from;
    for (int i = 0; i < tableCount; ++i) {
      const Table& t = tables_[static_cast<std::size_t>(in_.pick(static_cast<int>(tables_.size())))];
      if (std::find(from_.begin(), from_.end(), &t) != from_.end()) continue;
      from_.push_back(&t);
      from << QString::fromLatin1(t.name) + " " + t.alias;
    }
    QStringList where;
    if (from_.size() == 2 && in_.chance(6)) where << join();
    const int filters = in_.pick(5);
    for (int i = 0; i < filters && !in_.exhausted(); ++i) where << filter(2);

    QStringList select;
    QStringList groupBy;
    const bool aggregate = in_.chance(2);
    const int columns = 1 + in_.pick(3);
    for (int i = 0; i < columns; ++i) {
      const Kind k = kind();
      const QString e = expr(k, 1);
      select << e;
      if (aggregate) groupBy << e;
    }
    if (aggregate) {
      select << "count(*)";
      const QString c = column(Kind::Number).sql;
      select << QString(in_.chance(4) ? "sum(%1)" : "max(%1)").arg(c);
    }
    QString sql = cat({"select ", in_.chance(1) ? "distinct " : "", select.join(", "), " from ", from.join(", ")});
    if (!where.isEmpty()) sql += " where " + where.join(" and ");
    if (aggregate) sql += " group by " + groupBy.join(", ");
    return sql;
  }

 private:
  Kind kind() { return static_cast<Kind>(in_.pick(3)); }

  const Column& column(Kind k) {
    // A column of that kind in a table of the query, or any column.
    std::vector<const Column*> fit, any;
    for (const Table* t : from_)
      for (const Column& c : t->columns) {
        any.push_back(&c);
        if (c.kind == k) fit.push_back(&c);
      }
    const std::vector<const Column*>& from = fit.empty() ? any : fit;
    return *from[static_cast<std::size_t>(in_.pick(static_cast<int>(from.size())))];
  }

  QString parameter() { return QString(":p%1").arg(in_.pick(4)); }

  QString literal(Kind k) {
    switch (k) {
      case Kind::Number: {
        const char* const numbers[] = {"0", "1", "2", "3", "10", "100", "1000", "7001", "10.5", "-1", "null"};
        return numbers[in_.pick(11)];
      }
      case Kind::Text: {
        const char* const texts[] = {"''", "'A'", "'B'", "' '", "'0'", "'7'", "'Linha B'", "'105001'", "null"};
        return texts[in_.pick(9)];
      }
      case Kind::Date: {
        const char* const dates[] = {"DATE '2024-03-04'", "DATE '2024-03-05'", "DATE '2024-02-28'",
                                     "to_date('05/03/2024 18:00', 'dd/mm/yyyy hh24:mi')", "null"};
        return dates[in_.pick(5)];
      }
    }
    return "null";
  }

  // An expression of about the kind k.
  QString expr(Kind k, int depth) {
    const int shapes = depth > 0 ? 9 : 3;
    switch (in_.pick(shapes)) {
      case 0: return column(k).sql;
      case 1: return literal(k);
      case 2: return parameter();
      case 3: return cat({"nvl(", expr(k, depth - 1), ", ", expr(k, depth - 1), ")"});
      case 4: {
        // decode(x, s1, r1, [s2, r2,] [default])
        const Kind sk = kind();
        QString sql = "decode(" + expr(sk, depth - 1);
        const int pairs = 1 + in_.pick(2);
        for (int i = 0; i < pairs; ++i) sql += cat({", ", expr(sk, depth - 1), ", ", expr(k, depth - 1)});
        if (in_.chance(5)) sql += ", " + expr(k, depth - 1);
        return sql + ")";
      }
      case 5: {
        // The report's switch: decode(nvl(:p, 0), 0, column, :p).
        const QString p = parameter();
        const QString c = column(k).sql;
        return "decode(nvl(" + p + ", 0), 0, " + c + ", " + p + ")";
      }
      case 6:
        switch (k) {
          case Kind::Number:
            return cat({"(", expr(k, depth - 1), in_.chance(4) ? " + " : " * ", expr(k, depth - 1), ")"});
          case Kind::Text: return cat({"(", expr(k, depth - 1), " || ", expr(k, depth - 1), ")"});
          case Kind::Date: return "trunc(" + expr(k, depth - 1) + ")";
        }
        return column(k).sql;
      case 7:
        switch (k) {
          case Kind::Number: return "to_number(" + expr(Kind::Text, depth - 1) + ")";
          case Kind::Text: return "to_char(" + expr(in_.chance(4) ? Kind::Number : Kind::Date, depth - 1) + ")";
          case Kind::Date: return "to_date(" + expr(Kind::Text, depth - 1) + ", 'dd/mm/yyyy')";
        }
        return column(k).sql;
      default: return cat({"nvl(", parameter(), ", ", column(k).sql, ")"});
    }
  }

  QString join() {
    const Kind k = kind();
    QString a, b;
    for (const Column& c : from_[0]->columns)
      if (c.kind == k && a.isEmpty() && in_.chance(3)) a = c.sql;
    for (const Column& c : from_[1]->columns)
      if (c.kind == k && b.isEmpty() && in_.chance(3)) b = c.sql;
    if (a.isEmpty() || b.isEmpty()) return "1 = 1";
    return a + " = " + b;
  }

  QString comparison() {
    const char* const ops[] = {"=", "<>", "<", "<=", ">", ">="};
    return ops[in_.pick(6)];
  }

  QString filter(int depth) {
    const Kind k = kind();
    const int shapes = depth > 0 ? 11 : 8;
    switch (in_.pick(shapes)) {
      case 0: {
        // column = decode(nvl(:p, 0), 0, column, :p), the report's filters.
        const Column& c = column(k);
        const QString p = parameter();
        return c.sql + " = decode(nvl(" + p + ", 0), 0, " + c.sql + ", " + p + ")";
      }
      case 1: {
        const Column& c = column(k);
        return cat({c.sql, " = nvl(", parameter(), ", ", c.sql, ")"});
      }
      case 2: {
        // The report's period: column between nvl(:a, column) and nvl(:b, column).
        const Column& c = column(k);
        return cat({c.sql, " between nvl(", parameter(), ", ", c.sql, ") and nvl(", parameter(), ", ", c.sql, ")"});
      }
      case 3: return cat({expr(k, 1), " ", comparison(), " ", expr(k, 1)});
      case 4: return cat({expr(k, 1), in_.chance(4) ? " is null" : " is not null"});
      case 5: return cat({expr(k, 1), " between ", expr(k, 1), " and ", expr(k, 1)});
      case 6: return cat({expr(Kind::Text, 1), " like ", in_.chance(4) ? parameter() : QString("'%1%'").arg(in_.pick(10))});
      case 7: return cat({expr(k, 1), " in (", expr(k, 0), ", ", expr(k, 0), ")"});
      case 8: return "not (" + filter(depth - 1) + ")";
      case 9: return cat({"(", filter(depth - 1), " or ", filter(depth - 1), ")"});
      default: return cat({"(", parameter(), " is null or ", column(k).sql, " = ", expr(k, 0), ")"});
    }
  }

  Choices& in_;
  const std::vector<Table>& tables_;
  std::vector<const Table*> from_;
};

// A cell as text that tells every value apart: kind, exact number, bytes.
QString cellText(const embedded::Cell& c) {
  switch (c.kind) {
    case embedded::Cell::Null: return "null";
    case embedded::Cell::Integer: return "n:" + QString::number(static_cast<double>(c.integer), 'g', 17);
    case embedded::Cell::Float: return "n:" + QString::number(c.number, 'g', 17);
    case embedded::Cell::Date: return "d:" + QString::number(c.number, 'g', 17);
    case embedded::Cell::Text: return "t:" + QString::fromUtf8(c.data, c.size);
    case embedded::Cell::Blob: return "b:" + QByteArray(c.data, c.size).toHex();
  }
  return "?";
}

// The rows of one run, or its error's code.
struct Outcome {
  QStringList rows;
  QString error;    // its ORA- code, or the whole message when it has none
  QString message;  // shown with a finding
  QString sqlite;   // the SQLite text run, shown with a finding
  bool operator==(const Outcome& o) const { return rows == o.rows && error == o.error; }
  QString text() const { return error.isEmpty() ? rows.join("\n") : "error " + message; }
};

Outcome run(embedded::Statement& st) {
  Outcome out;
  try {
    st.execute();
    out.sqlite = st.sqliteSql();
    while (st.next()) {
      QStringList cells;
      for (int i = 0; i < static_cast<int>(st.columns().size()); ++i) cells << cellText(st.cell(i));
      out.rows << cells.join(" | ");
    }
  } catch (const platform::DatabaseError& e) {
    const QString m = e.message();
    out.error = m.startsWith("ORA-") ? m.left(9) : m;
    out.message = m;
    if (out.sqlite.isEmpty()) out.sqlite = st.sqliteSql();
    out.rows.clear();
  }
  st.reset();
  return out;
}

// An error of a value met while rows are evaluated: a text that is no
// number or no date, a number out of range, a bound value of another type
// than its place takes. Whether a run meets one depends on its plan (a
// filter answered by an index never evaluates the other filters on the rows
// it skips; the embedded database converts a bound value where it is used),
// so a form that meets one where the other does not is no finding; any
// other error is.
bool valueError(const Outcome& o) {
  return o.error == "ORA-01722" || o.error == "ORA-00932" || o.error.startsWith("ORA-014") ||
         o.error.startsWith("ORA-018");
}

// Whether the folded run agrees with the unfolded one: the same rows in any
// order, or a value error on a side that failed.
bool sameResult(Outcome folded, Outcome unfolded) {
  if (!folded.error.isEmpty() || !unfolded.error.isEmpty()) {
    if (folded.error == unfolded.error) return true;
    return (folded.error.isEmpty() || valueError(folded)) && (unfolded.error.isEmpty() || valueError(unfolded));
  }
  folded.rows.sort();
  unfolded.rows.sort();
  return folded.rows == unfolded.rows;
}

[[noreturn]] void finding(const char* what, const QString& sql, const QStringList& parameters, const Outcome& a,
                          const Outcome& b) {
  std::fprintf(stderr, "%s\n%s\nparameters: %s\n--- first: %s\n%s\n--- second: %s\n%s\n", what,
               sql.toUtf8().constData(), parameters.join(", ").toUtf8().constData(), a.sqlite.toUtf8().constData(),
               a.text().toUtf8().constData(), b.sqlite.toUtf8().constData(), b.text().toUtf8().constData());
  std::abort();
}

embedded::Database& database() {
  static std::unique_ptr<embedded::Database> db = testing_edb::fixtureDatabase();
  return *db;
}

const std::vector<Table>& tables() {
  static const std::vector<Table> t = tablesFrom(fuzzing::suiteCatalog());
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (tables().empty()) std::abort();
  Choices in(data, size);
  const QString sql = QueryWriter(in, tables()).query();
  embedded::Database& db = database();
  std::unique_ptr<embedded::Statement> st;
  try {
    st = db.prepare(sql);
  } catch (const platform::DatabaseError&) {
    return 0;
  }
  QStringList parameters;
  for (const QString& name : st->parameterNames()) {
    const platform::Value value = parameterValue(in);
    st->bind(name, value);
    parameters << QString(":%1 = %2 (kind %3)").arg(name, value.toText()).arg(static_cast<int>(value.kind()));
  }

  db.setResultCaching(true);
  st->setFolding(true);
  const Outcome folded = run(*st);
  const Outcome again = run(*st);  // served from the cache when it could be kept
  db.setResultCaching(false);
  const Outcome uncached = run(*st);
  st->setFolding(false);
  const Outcome unfolded = run(*st);
  db.setResultCaching(true);

  if (again != folded) finding("a cached result differs from the run it was kept from", sql, parameters, folded, again);
  if (uncached != folded) finding("a run with caching off differs from the cached one", sql, parameters, folded, uncached);
  if (!sameResult(folded, unfolded))
    finding("folding changed the result", sql, parameters, folded, unfolded);
  return 0;
}
