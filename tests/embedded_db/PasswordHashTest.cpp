// The password hash of the accounts and the role: PBKDF2-HMAC-SHA256 against
// the published vectors and against the Qt-based function that made the
// first stored hashes; the accounts' hashes as they are stored, old ones
// included.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>

#include "embedded_db/server/Database.h"
#include "embedded_db/server/PasswordHash.h"
#include "embedded_db/server/Statement.h"

namespace {

// The password hash as it was first written, on Qt's HMAC: the reference that
// the stored hashes of existing databases were made with.
QByteArray qtPbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
  mac.addData(salt);
  mac.addData(QByteArray("\x00\x00\x00\x01", 4));
  QByteArray u = mac.result();
  QByteArray out = u;
  for (int i = 1; i < iterations; ++i) {
    mac.reset();
    mac.addData(u);
    u = mac.result();
    for (qsizetype k = 0; k < out.size(); ++k) out[k] = static_cast<char>(out[k] ^ u[k]);
  }
  return out;
}

TEST(Pbkdf2Test, PublishedVectors) {
  // The first 32 bytes of the PBKDF2-HMAC-SHA256 vectors published with
  // scrypt (RFC 7914).
  const struct {
    QByteArray password, salt;
    int iterations;
    const char* hash;
  } cases[] = {
      {"passwd", "salt", 1, "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
      {"Password", "NaCl", 80000, "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iterations << " iterations");
    EXPECT_EQ(embedded::pbkdf2Sha256(c.password, c.salt, c.iterations).toHex(), c.hash);
  }
}

// Keys shorter than, as long as and longer than a block (hashed first), empty
// salts and salts that end the first block exactly, and counts below one
// (taken as one): the same hashes as the function the stored ones came from.
TEST(Pbkdf2Test, AgreesWithTheQtBasedHash) {
  QByteArray longText;
  for (int i = 0; i < 200; ++i) longText.append(static_cast<char>(0x20 + (i * 13) % 95));
  const QByteArray salts[] = {QByteArray(), QByteArray::fromHex("00112233445566778899aabbccddeeff"), longText.left(60)};
  for (qsizetype keySize : {0, 1, 63, 64, 65, 200}) {
    for (const QByteArray& salt : salts) {
      for (int iterations : {0, 1, 2, 3, 1000}) {
        SCOPED_TRACE(testing::Message() << "key " << keySize << ", salt " << salt.size() << ", " << iterations
                                        << " iterations");
        const QByteArray key = longText.left(keySize);
        EXPECT_EQ(embedded::pbkdf2Sha256(key, salt, iterations).toHex(), qtPbkdf2(key, salt, iterations).toHex());
      }
    }
  }
}

TEST(Pbkdf2Test, AStoredHashVerifiesOnlyItsOwnPassword) {
  const embedded::StoredHash stored = embedded::hashPassword(QStringLiteral("senha-çã"), 3);
  EXPECT_EQ(stored.salt.size(), 16);
  EXPECT_EQ(stored.iterations, 3);
  EXPECT_TRUE(embedded::verifyPassword(QStringLiteral("senha-çã"), stored));
  EXPECT_FALSE(embedded::verifyPassword(QStringLiteral("senha-ca"), stored));
  EXPECT_FALSE(embedded::verifyPassword(QString(), stored));
  // A fresh salt each time: the same password never gives the same hash.
  EXPECT_NE(embedded::hashPassword(QStringLiteral("senha-çã"), 3).hash, stored.hash);
}

// The rows of sys_account and sys_role: name, iterations.
std::vector<std::pair<std::string, int>> storedCounts(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, iterations FROM sys_account UNION ALL SELECT name, iterations FROM sys_role",
                     -1, &st, nullptr);
  std::vector<std::pair<std::string, int>> out;
  while (sqlite3_step(st) == SQLITE_ROW)
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int(st, 1));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

embedded::ServerSetup setupOf(const char* password, const char* rolePassword) {
  embedded::ServerSetup setup;
  setup.user = "operador";
  setup.password = password;
  setup.rolePassword = rolePassword;
  return setup;
}

TEST(AccountHashTest, ANewDatabaseRecordsTheDefaultCountAndLogsOn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("novo.db");
  embedded::Database::create(path, setupOf("senha-nova", "ROLENOVA1"));
  const std::vector<std::pair<std::string, int>> expected = {{"OPERADOR", 600000}, {"KALMO_USER", 600000}};
  EXPECT_EQ(storedCounts(path), expected);
  auto db = embedded::Database::open(path, "operador", "senha-nova");
  EXPECT_NO_THROW(db->execute("SET ROLE KALMO_USER IDENTIFIED BY ROLENOVA1"));
  EXPECT_TRUE(db->roleEnabled());
}

// A database made when new hashes took 60,000 iterations: its account and
// role rows, as that version stored them, still log on, and only with their
// own passwords.
TEST(AccountHashTest, AnOld60000IterationHashStillVerifies) {
  QTemporaryDir dir;
  const QString path = dir.filePath("antigo.db");
  embedded::ServerSetup setup = setupOf("provisoria", "PROVISORIA1");
  setup.hashIterations = 1;
  embedded::Database::create(path, setup);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const char* sql =
        "UPDATE sys_account SET salt = x'5a1e0f3c9b7d2e4188c6a0f1d3b5e7a9', iterations = 60000, "
        "hash = x'8e5de241b94c5097c39f029acee5bc5df3c9063ba3a7b33b8d2114ca5644a204';"
        "UPDATE sys_role SET salt = x'5a1e0f3c9b7d2e4188c6a0f1d3b5e7a9', iterations = 60000, "
        "hash = x'b63f147e2afdf955ef48248eb3b8193cb458831711c4e70e0186e4d96773c8a2';";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  EXPECT_THROW(embedded::Database::open(path, "operador", "provisoria"), platform::DatabaseError);
  auto db = embedded::Database::open(path, "operador", "senha-de-2023");
  EXPECT_THROW(db->execute("SET ROLE KALMO_USER IDENTIFIED BY PROVISORIA1"), platform::DatabaseError);
  EXPECT_NO_THROW(db->execute("SET ROLE KALMO_USER IDENTIFIED BY ROLE2023PW"));
  EXPECT_TRUE(db->roleEnabled());
}

}  // namespace
