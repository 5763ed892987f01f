#include "embedded_db/server/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QRandomGenerator>
#include <algorithm>
#include <utility>

#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

constexpr qsizetype kHashSize = 32;
constexpr qsizetype kSaltSize = 16;

// A buffer that held a secret, wiped when it goes out of scope. It must be
// the buffer's only owner (a QByteArray that shares its data is copied by
// data(), and the shared copy would be left as it was).
class Wiped {
 public:
  explicit Wiped(QByteArray& bytes) : bytes_(bytes) {}
  ~Wiped() { OPENSSL_cleanse(bytes_.data(), static_cast<std::size_t>(bytes_.size())); }
  Wiped(const Wiped&) = delete;
  Wiped& operator=(const Wiped&) = delete;

 private:
  QByteArray& bytes_;
};

}  // namespace

StoredHash::StoredHash(QByteArray s, QByteArray h, int n) : salt(std::move(s)), hash(std::move(h)), iterations(n) {}

StoredHash::~StoredHash() { const Wiped wipe(hash); }

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations) {
  QByteArray out(kHashSize, '\0');
  if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                        std::max(1, iterations), EVP_sha256(), static_cast<int>(out.size()),
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw serverError(msg::kCannotHashPassword);
  return out;
}

StoredHash hashPassword(const QString& password, int iterations) {
  StoredHash stored;
  stored.salt = QByteArray(kSaltSize, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(stored.salt.data()), kSaltSize / 4);
  stored.iterations = std::max(1, iterations);
  QByteArray utf8 = password.toUtf8();
  const Wiped wipeUtf8(utf8);
  stored.hash = pbkdf2Sha256(utf8, stored.salt, stored.iterations);
  return stored;
}

bool verifyPassword(const QString& password, const StoredHash& stored) {
  QByteArray utf8 = password.toUtf8();
  const Wiped wipeUtf8(utf8);
  QByteArray derived = pbkdf2Sha256(utf8, stored.salt, stored.iterations);
  const Wiped wipeDerived(derived);
  return derived.size() == stored.hash.size() &&
         CRYPTO_memcmp(derived.constData(), stored.hash.constData(), static_cast<std::size_t>(derived.size())) == 0;
}

}  // namespace embedded
