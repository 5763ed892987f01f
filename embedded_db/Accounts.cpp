/*
 * Keeps accounts and roles as salted PBKDF2 hashes in sys_ tables of the SQLite database, and
 * checks passwords against them. createServerTables makes the tables, hashes both passwords
 * through insertHashed and records which companies the account may see. verifyAccount and
 * verifyRole go the other way: readHash fetches the salt, hash and iteration count, the given
 * password is hashed with them, and the two results are compared. Account names are trimmed and
 * upper-cased on both paths, so the two must stay in step. The tables are created without IF NOT
 * EXISTS, so setting up a second time throws; hasServerTables tells whether they are there.
 */
#include "embedded_db/Accounts.h"

#include <sqlite3.h>

#include <QRandomGenerator>
#include <algorithm>

#include "embedded_db/Error.h"
#include "embedded_db/Pbkdf2.h"

namespace embedded {
namespace {

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // The text is copied into the QString before sqlite3_free releases SQLite's buffer. The
    // connection's own message stands in when SQLite gave none.
    QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    throw Error("Cannot create the server tables: " + text);
  }
}

// The 16 bytes are filled as four 32-bit numbers, so the salt size must stay a multiple of 4; a
// size of 18 would leave the last two bytes zero.
QByteArray randomSalt() {
  QByteArray salt(16, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
  return salt;
}

// Collects the differences of all bytes instead of stopping at the first one, so the time taken
// does not show how many leading bytes matched. One pair 0x41 and 0x43 leaves 0x02 in diff, which
// no later byte can clear.
bool equalConstantTime(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

struct StoredHash {
  QByteArray salt, hash;
  int iterations = 0;
};

// The statement must select salt, hash and iterations in this order and take the name as ?1. No
// row gives nullopt; a failing read throws.
std::optional<StoredHash> readHash(sqlite3* db, const char* sql, const QString& key) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw Error(QString("Cannot read the accounts: %1").arg(sqlite3_errmsg(db)));
  QByteArray k = key.toUtf8();
  sqlite3_bind_text(st, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
  std::optional<StoredHash> out;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    StoredHash h;
    // Copied, because SQLite's column pointers end with the statement.
    h.salt = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    h.hash = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
    h.iterations = sqlite3_column_int(st, 2);
    out = h;
  } else if (rc != SQLITE_DONE) {
    QString m = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    throw Error("Cannot read the accounts: " + m);
  }
  sqlite3_finalize(st);
  return out;
}

// The statement takes name, salt, hash and iterations as ?1 to ?4. The count is stored with the
// row, so a later change of the setting leaves older rows verifiable. A name already there breaks
// the primary key and throws.
void insertHashed(sqlite3* db, const char* sql, const QString& name, const QString& password, int iterations) {
  const QByteArray salt = randomSalt();
  const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  QByteArray n = name.toUtf8();
  sqlite3_bind_text(st, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(st, 2, salt.constData(), static_cast<int>(salt.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(st, 3, hash.constData(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 4, iterations);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw Error(QString("Cannot store the account %1: %2").arg(name, sqlite3_errmsg(db)));
}

}  // namespace

void createServerTables(sqlite3* db, const ServerSetup& setup) {
  if (setup.user.trimmed().isEmpty()) throw Error("The account name is empty");
  exec(db,
       "CREATE TABLE sys_account (name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL);"
       "CREATE TABLE sys_role (name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL);"
       "CREATE TABLE sys_company_grant (account TEXT NOT NULL, codigo_empresa REAL NOT NULL, PRIMARY KEY (account, codigo_empresa));"
       "CREATE TABLE sys_all_companies (account TEXT PRIMARY KEY);");
  const int iterations = std::max(1, setup.hashIterations);
  insertHashed(db, "INSERT INTO sys_account VALUES (?1, ?2, ?3, ?4)", setup.user.trimmed().toUpper(), setup.password, iterations);
  insertHashed(db, "INSERT INTO sys_role VALUES (?1, ?2, ?3, ?4)", "KALMO_USER", setup.rolePassword, iterations);
  sqlite3_stmt* st = nullptr;
  const QByteArray user = setup.user.trimmed().toUpper().toUtf8();
  // An empty list means every company, not none: one row in sys_all_companies stands for it and no
  // single grants are written.
  if (setup.grantedCompanies.isEmpty()) {
    sqlite3_prepare_v2(db, "INSERT INTO sys_all_companies VALUES (?1)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, user.constData(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    return;
  }
  // OR IGNORE lets a company appear twice in the list: 1, 1, 2 stores two rows. The one statement
  // serves all rows, so it must be reset before it is bound again.
  sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO sys_company_grant VALUES (?1, ?2)", -1, &st, nullptr);
  for (double company : setup.grantedCompanies) {
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, user.constData(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 2, company);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
}

// True only when both tables exist; one without the other counts as not set up.
bool hasServerTables(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('sys_account', 'sys_role')",
                         -1, &st, nullptr) != SQLITE_OK)
    throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    QString m = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    throw Error(m);
  }
  bool ok = sqlite3_column_int(st, 0) == 2;
  sqlite3_finalize(st);
  return ok;
}

// An unknown user and a wrong password both give nullopt, so the caller cannot tell them apart. "
// ana " finds the account ANA.
std::optional<AccountGrants> verifyAccount(sqlite3* db, const QString& user, const QString& password) {
  const QString name = user.trimmed().toUpper();
  auto stored = readHash(db, "SELECT salt, hash, iterations FROM sys_account WHERE name = ?1", name);
  // An unknown user costs the same work as a wrong password.
  const StoredHash h = stored ? *stored : StoredHash{QByteArray(16, 'x'), QByteArray(32, 'x'), 60000};
  const bool good = equalConstantTime(pbkdf2Sha256(password.toUtf8(), h.salt, h.iterations), h.hash);
  if (!stored || !good) return std::nullopt;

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
  // The query has no ORDER BY, so the ascending order of the companies comes from here.
  std::sort(grants.companies.begin(), grants.companies.end());
  return grants;
}

// The role name is looked up exactly as given, without the trimming and upper-casing of account
// names. Unlike verifyAccount, the result tells an unknown role from a wrong password.
RoleCheck verifyRole(sqlite3* db, const QString& role, const QString& password) {
  auto stored = readHash(db, "SELECT salt, hash, iterations FROM sys_role WHERE name = ?1", role);
  if (!stored) return RoleCheck::UnknownRole;
  return equalConstantTime(pbkdf2Sha256(password.toUtf8(), stored->salt, stored->iterations), stored->hash)
             ? RoleCheck::Granted
             : RoleCheck::WrongPassword;
}

}  // namespace embedded
