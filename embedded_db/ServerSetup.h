#pragma once
// What a new suite database is created with: the one account that may log
// on, the password of the role KALMO_USER, and the companies the account may
// see (an empty list grants every company present in KALMO_FIS.EMPRESA).
// Passwords are stored only as salted hashes; these values are secrets.
#include <QList>
#include <QString>

namespace embedded {

struct ServerSetup {
  QString user = "KALMO";
  QString password;
  QString rolePassword;
  QList<double> grantedCompanies;
  // Key-stretching rounds of the stored password hashes. Tests lower it.
  int hashIterations = 60000;
};

}  // namespace embedded
