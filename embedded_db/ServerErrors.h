#pragma once
// The embedded database's errors are the server's: a message that begins
// with its code, "ORA-00942: table or view does not exist".
#include <QString>

namespace embedded {

// The code of a message in the server's manner: the number of a leading
// "ORA-nnnnn", 6550 for a PL/SQL error ("PLS-nnnnn", which the server
// carries in an ORA-06550), else 0.
int serverErrorCode(const QString& message);

}  // namespace embedded
