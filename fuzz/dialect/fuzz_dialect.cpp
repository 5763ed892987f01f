// Fuzzes the translation of the Oracle dialect: every pass of the translator
// and the SQLite text written with and without folding, against
// the suite's schema. A statement may be refused with platform::DatabaseError; any
// other exception, a crash, or a translation that SQLite refuses is a
// finding. Nothing is executed.
#include <sqlite3.h>

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "embedded_db/server/Database.h"
#include "embedded_db/sql/Translator.h"
#include "fuzz/SuiteCatalog.h"

namespace {

embedded::Database& database() {
  static std::unique_ptr<embedded::Database> db = [] {
    embedded::ServerSetup setup;
    setup.password = "fuzz";
    setup.rolePassword = "FUZZ";
    setup.hashIterations = 1;
    auto d = embedded::Database::create(":memory:", setup);
    d->execute("SET ROLE KALMO_USER IDENTIFIED BY FUZZ");
    return d;
  }();
  return *db;
}

// SQLite may refuse a translation only for its own size limits.
bool acceptableRefusal(const char* message) {
  const QString m = QString::fromUtf8(message);
  return m.contains("too many") || m.contains("too large") || m.contains("too deep") || m.contains("parser stack");
}

void checkWithSqlite(const QString& sql) {
  if (sql.isEmpty()) return;
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(database().nativeHandle(), utf8.constData(), static_cast<int>(utf8.size()), &st, nullptr);
  if (rc != SQLITE_OK && !acceptableRefusal(sqlite3_errmsg(database().nativeHandle()))) {
    std::fprintf(stderr, "SQLite refused the translation: %s\n%s\n", sqlite3_errmsg(database().nativeHandle()), utf8.constData());
    std::abort();
  }
  sqlite3_finalize(st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the parameter classes of the folded translation.
  const std::uint8_t pattern = data[0];
  const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  try {
    const embedded::StatementAst ast = embedded::translate(sql, fuzzing::suiteCatalog(), {});
    checkWithSqlite(embedded::sqliteText(ast));
    std::vector<embedded::ParamClass> classes;
    for (int i = 0; i < ast.parameterNames.size(); ++i)
      classes.push_back(static_cast<embedded::ParamClass>(((pattern >> (i % 4 * 2)) + i) % 5));
    if (!classes.empty()) checkWithSqlite(embedded::sqliteText(ast, classes));
  } catch (const platform::DatabaseError&) {
  }
  return 0;
}
