#pragma once
// The password hash of the accounts and the role: PBKDF2-HMAC-SHA256, one
// 32-byte block (RFC 8018 with HMAC-SHA256). Fewer than one iteration count
// as one. Every stored hash depends on this function: it must never change.
#include <QByteArray>

#include "embedded_db/Sha256.h"

namespace embedded {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        sha256::Compress compress = sha256::compress());

}  // namespace embedded
