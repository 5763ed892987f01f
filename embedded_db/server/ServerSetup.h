#pragma once
// What a new suite database is created with: the one account that may log
// on, the password of the role KALMO_USER, and the companies the account may
// see (an empty list grants every company present in KALMO_FIS.EMPRESA).
// Passwords are stored only as salted hashes; these values are secrets.
#include <QList>
#include <QString>

namespace embedded {

// The iterations of a new password hash (PBKDF2-HMAC-SHA256): current
// guidance for the function. A stored hash keeps the count it was made with.
inline constexpr int kDefaultHashIterations = 600000;

struct ServerSetup {
  QString user = "KALMO";
  QString password;
  QString rolePassword;
  QList<double> grantedCompanies;
  // Key-stretching rounds of the stored password hashes. Tests that make
  // many databases lower it.
  int hashIterations = kDefaultHashIterations;
};

}  // namespace embedded
