#pragma once
// The support tools' connection to the suite's database: the module's own
// session module (its connection settings and map rules), the account from
// the settings, the company; opened with or without the session set-up.
// With it, a failing step of the set-up fails the connect with the step's
// name ("session set-up, role: ..."), so that an administrator knows which
// statement the server refused.
#include <QString>

class TGlobal_Library;

namespace host {

enum class SessionSetUp { Run, Skip };

// Connects `session.DBXConnection`; throws platform::Error (a missing
// setting) or data::DatabaseError.
void connectSession(TGlobal_Library& session, const QString& server, const QString& company, SessionSetUp setUp);

}  // namespace host
