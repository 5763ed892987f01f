// The password hash of the accounts and the role: the SHA-256 compressions
// against the published vectors, and PBKDF2-HMAC-SHA256 against the published
// vectors and against the Qt-based function that made every stored hash so far.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <vector>

#include "embedded_db/Pbkdf2.h"
#include "embedded_db/Sha256.h"

namespace {

using embedded::sha256::Compress;

// Every compression this processor runs: the portable one always, the one on
// the SHA extensions when the processor has them.
std::vector<std::pair<const char*, Compress>> compressions() {
  std::vector<std::pair<const char*, Compress>> out = {{"portable", embedded::sha256::compressPortable}};
  if (Compress hw = embedded::sha256::compressHardware()) out.push_back({"sha-extensions", hw});
  return out;
}

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

QByteArray hex(const embedded::sha256::Digest& d) {
  return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size())).toHex();
}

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

TEST(Sha256Test, PublishedVectors) {
  const struct {
    QByteArray message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
       "rstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [name, fn] : compressions()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << name << ", " << c.message.size() << " bytes");
      EXPECT_EQ(hex(embedded::sha256::hash(bytes(c.message), c.message.size(), fn)), c.digest);
    }
  }
}

// Every length around the padding's edges (55/56 bytes, whole blocks), and
// messages handed over in uneven pieces, against Qt's SHA-256.
TEST(Sha256Test, AgreesWithQtForEveryLengthAndPiecing) {
  QByteArray message;
  for (int i = 0; i < 300; ++i) message.append(static_cast<char>(i * 7 + 3));
  for (const auto& [name, fn] : compressions()) {
    for (qsizetype n = 0; n <= 200; ++n) {
      SCOPED_TRACE(testing::Message() << name << ", " << n << " bytes");
      const QByteArray expected = QCryptographicHash::hash(message.left(n), QCryptographicHash::Sha256).toHex();
      ASSERT_EQ(hex(embedded::sha256::hash(bytes(message), n, fn)), expected);
    }
    embedded::sha256::Hasher h(fn);
    qsizetype at = 0;
    for (qsizetype piece : {1, 0, 63, 65, 64, 7, 99}) {
      h.add(bytes(message) + at, piece);
      at += piece;
    }
    EXPECT_EQ(hex(h.finish()), QCryptographicHash::hash(message.left(at), QCryptographicHash::Sha256).toHex()) << name;
  }
}

TEST(Pbkdf2Test, PublishedVectors) {
  // The first 32 bytes of the PBKDF2-HMAC-SHA256 vectors published with scrypt.
  const struct {
    QByteArray password, salt;
    int iterations;
    const char* hash;
  } cases[] = {
      {"passwd", "salt", 1, "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
      {"Password", "NaCl", 80000, "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"},
  };
  for (const auto& [name, fn] : compressions()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << name << ", " << c.iterations << " iterations");
      EXPECT_EQ(embedded::pbkdf2Sha256(c.password, c.salt, c.iterations, fn).toHex(), c.hash);
    }
  }
}

// Keys shorter than, as long as and longer than a block (hashed first), empty
// salts and salts that end the first block exactly, and counts below one
// (taken as one): the same hashes as the function the stored ones came from.
TEST(Pbkdf2Test, AgreesWithTheQtBasedHash) {
  QByteArray longText;
  for (int i = 0; i < 200; ++i) longText.append(static_cast<char>(0x20 + (i * 13) % 95));
  const QByteArray salts[] = {QByteArray(), QByteArray::fromHex("00112233445566778899aabbccddeeff"), longText.left(60)};
  for (const auto& [name, fn] : compressions()) {
    for (qsizetype keySize : {0, 1, 63, 64, 65, 200}) {
      for (const QByteArray& salt : salts) {
        for (int iterations : {0, 1, 2, 3, 1000}) {
          SCOPED_TRACE(testing::Message() << name << ", key " << keySize << ", salt " << salt.size() << ", "
                                          << iterations << " iterations");
          const QByteArray key = longText.left(keySize);
          EXPECT_EQ(embedded::pbkdf2Sha256(key, salt, iterations, fn).toHex(), qtPbkdf2(key, salt, iterations).toHex());
        }
      }
    }
  }
}

}  // namespace
