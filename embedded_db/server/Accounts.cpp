/*
 * Writes the account, role and company grants when a database is made, and reads them back when
 * somebody logs on or enables the role. Accounts and roles share one row layout, so the same two
 * helpers store and fetch both, and the password functions do the hashing and comparing. Account
 * names are trimmed and upper-cased on the way in and again on lookup, which is what makes the two
 * sides meet. On a session's connection the authorizer denies sys_ tables unless internalDepth is
 * above zero, so callers there need internal access first.
 */
#include "embedded_db/server/Accounts.h"

#include <sqlite3.h>

#include <algorithm>

#include "embedded_db/server/ExecScript.h"
#include "embedded_db/values/ServerErrors.h"
#include "embedded_db/server/PasswordHash.h"

namespace embedded {
namespace {

// The query must take the key as its one parameter and yield salt, hash and iterations in that
// order. The key is matched exactly as given; no row gives nullopt, while an SQLite failure
// throws, so an unreadable table is not taken for an unknown name.
std::optional<StoredHash> readHash(sqlite3* db, const char* sql, const QString& key) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw serverError(msg::kCannotReadAccounts, sqlite3_errmsg(db));
  QByteArray k = key.toUtf8();
  sqlite3_bind_text(st, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
  std::optional<StoredHash> out;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    // The byte arrays copy the column data, which SQLite frees when the statement is finalized
    // below.
    out.emplace(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0)),
                QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1)),
                sqlite3_column_int(st, 2));
  } else if (rc != SQLITE_DONE) {
    QString m = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    throw serverError(msg::kCannotReadAccounts, m);
  }
  sqlite3_finalize(st);
  return out;
}

// The iteration count is stored with each row, so a hash can still be checked after the default
// count changes. A name already present breaks the primary key and ends in the throw.
void insertHashed(sqlite3* db, const char* sql, const QString& name, const QString& password, int iterations) {
  const StoredHash stored = hashPassword(password, iterations);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  QByteArray n = name.toUtf8();
  sqlite3_bind_text(st, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(st, 2, stored.salt.constData(), static_cast<int>(stored.salt.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(st, 3, stored.hash.constData(), static_cast<int>(stored.hash.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 4, stored.iterations);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw serverError(msg::kCannotStoreAccount, name, sqlite3_errmsg(db));
}

}  // namespace

// A blank name is refused before any table exists. Database::create calls this inside its
// transaction.
void createServerTables(sqlite3* db, const ServerSetup& setup) {
  if (setup.user.trimmed().isEmpty()) throw serverError(msg::kAccountNameEmpty);
  execScript(db,
             "CREATE TABLE sys_account (name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL);"
             "CREATE TABLE sys_role (name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL);"
             "CREATE TABLE sys_company_grant (account TEXT NOT NULL, codigo_empresa REAL NOT NULL, PRIMARY KEY (account, codigo_empresa));"
             "CREATE TABLE sys_all_companies (account TEXT PRIMARY KEY);",
             msg::kCannotCreateServerTables);
  insertHashed(db, "INSERT INTO sys_account VALUES (?1, ?2, ?3, ?4)", setup.user.trimmed().toUpper(), setup.password,
               setup.hashIterations);
  // The role name is stored in exactly this spelling, and verifyRole looks it up without changing
  // case.
  insertHashed(db, "INSERT INTO sys_role VALUES (?1, ?2, ?3, ?4)", "KALMO_USER", setup.rolePassword,
               setup.hashIterations);
  sqlite3_stmt* st = nullptr;
  const QByteArray user = setup.user.trimmed().toUpper().toUtf8();
  // An empty list means every company, not none: it leaves one marker row and no grant rows.
  if (setup.grantedCompanies.isEmpty()) {
    sqlite3_prepare_v2(db, "INSERT INTO sys_all_companies VALUES (?1)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, user.constData(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    return;
  }
  // A company listed twice would break the primary key; with OR IGNORE the list 3, 3, 7 leaves two
  // rows.
  sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO sys_company_grant VALUES (?1, ?2)", -1, &st, nullptr);
  for (double company : setup.grantedCompanies) {
    // SQLite refuses new bindings on a statement that has been stepped, so each pass resets it
    // first.
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, user.constData(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 2, company);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
}

bool hasServerTables(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('sys_account', 'sys_role')",
                         -1, &st, nullptr) != SQLITE_OK)
    throw serverError(msg::kSqliteFailure, sqlite3_errmsg(db));
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    QString m = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    throw serverError(msg::kSqliteFailure, m);
  }
  // Both tables must be there; just one gives a count of 1 and so false.
  bool ok = sqlite3_column_int(st, 0) == 2;
  sqlite3_finalize(st);
  return ok;
}

// Grants are read only after the password has matched.
std::optional<AccountGrants> verifyAccount(sqlite3* db, const QString& user, const QString& password) {
  const QString name = user.trimmed().toUpper();
  const std::optional<StoredHash> stored =
      readHash(db, "SELECT salt, hash, iterations FROM sys_account WHERE name = ?1", name);
  if (!stored) {
    // An unknown user costs the work of a wrong password for an account made
    // today.
    verifyPassword(password, StoredHash(QByteArray(16, 'x'), QByteArray(32, 'x'), kDefaultHashIterations));
    return std::nullopt;
  }
  if (!verifyPassword(password, *stored)) return std::nullopt;

  AccountGrants grants;
  sqlite3_stmt* st = nullptr;
  const QByteArray n = name.toUtf8();
  sqlite3_prepare_v2(db, "SELECT count(*) FROM sys_all_companies WHERE account = ?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) grants.allCompanies = sqlite3_column_int(st, 0) > 0;
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT codigo_empresa FROM sys_company_grant WHERE account = ?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) grants.companies.push_back(sqlite3_column_double(st, 0));
  sqlite3_finalize(st);
  // The query sets no order, so the sorting promised by AccountGrants is done here.
  std::sort(grants.companies.begin(), grants.companies.end());
  return grants;
}

// The role name is compared as passed, so "kalmo_user" gives UnknownRole.
RoleCheck verifyRole(sqlite3* db, const QString& role, const QString& password) {
  const std::optional<StoredHash> stored =
      readHash(db, "SELECT salt, hash, iterations FROM sys_role WHERE name = ?1", role);
  if (!stored) return RoleCheck::UnknownRole;
  return verifyPassword(password, *stored) ? RoleCheck::Granted : RoleCheck::WrongPassword;
}

}  // namespace embedded
