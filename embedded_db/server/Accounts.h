#pragma once
// The server side kept inside the database file, in tables of its own that
// statements of the dialect can never name: the accounts (name and a salted
// PBKDF2-HMAC-SHA256 hash of the password), the role KALMO_USER with the hash
// of its password, and the companies each account may see. The hashes are
// made and checked by PasswordHash.h.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "embedded_db/server/ServerSetup.h"

struct sqlite3;

namespace embedded {

// Creates the server tables with the setup's account, role and grants.
// Throws platform::DatabaseError.
void createServerTables(sqlite3* db, const ServerSetup& setup);

// True when the database carries the server tables.
bool hasServerTables(sqlite3* db);

struct AccountGrants {
  bool allCompanies = false;
  std::vector<double> companies;  // sorted
};

// Checks an account's password. nullopt when the user is unknown or the
// password wrong (the same work is done in both cases).
std::optional<AccountGrants> verifyAccount(sqlite3* db, const QString& user, const QString& password);

enum class RoleCheck { Granted, UnknownRole, WrongPassword };
RoleCheck verifyRole(sqlite3* db, const QString& role, const QString& password);

}  // namespace embedded
