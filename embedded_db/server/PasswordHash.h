#pragma once
// The password hashes of the accounts and the role: PBKDF2-HMAC-SHA256 (RFC
// 8018), one 32-byte block, on OpenSSL's libcrypto. A stored hash keeps its
// salt and its iteration count, so a hash made with an older count keeps
// verifying while new ones are made with the count asked for. The hash is
// compared in constant time, and every buffer of ours that held a password or
// a derived key is wiped before it is freed.
#include <QByteArray>
#include <QString>

namespace embedded {

// A hash as an account or the role keeps it. The hash is wiped when the
// value goes, so a value is never copied (a copy would share the bytes that
// the first one to go wipes).
struct StoredHash {
  QByteArray salt;
  QByteArray hash;
  int iterations = 0;

  StoredHash() = default;
  StoredHash(QByteArray salt, QByteArray hash, int iterations);
  ~StoredHash();
  StoredHash(StoredHash&&) noexcept = default;
  StoredHash(const StoredHash&) = delete;
  StoredHash& operator=(const StoredHash&) = delete;
};

// A hash of the password (as UTF-8) with a fresh random 16-byte salt.
// Fewer than one iteration count as one. Throws platform::DatabaseError.
StoredHash hashPassword(const QString& password, int iterations);

// Whether the password gives the stored hash. Throws platform::DatabaseError when
// the hash cannot be computed.
bool verifyPassword(const QString& password, const StoredHash& stored);

// The bare function over bytes, one block; fewer than one iteration count
// as one. The caller wipes the result when it is a secret.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);

}  // namespace embedded
