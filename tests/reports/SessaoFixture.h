#pragma once
// The session module, as Global_Library, connected (company 1) to a copy of
// a suite database file made once per test program: the hand-made suite
// database, with whatever extra statements the caller adds to it.
#include <QStringList>
#include <QTemporaryDir>

#include "session/U_Global_Library.h"
#include "tests/support/EnvironmentScope.h"

namespace reports_test {

// Makes `library` the global session module and connects it (company 1) to
// the suite database file at `path` under the account; the session's
// set-up takes the role password from the environment.
void conectaSessao(TGlobal_Library& library, const QString& path, const char* user, const char* password);

class SessaoDeTeste {
 public:
  // `extras` run once on the shared file after the fixture is loaded; the
  // same list always gives the same file.
  explicit SessaoDeTeste(const QStringList& extras = {});
  ~SessaoDeTeste();

  TGlobal_Library& library() { return library_; }
  void exec(const QString& sql);

 private:
  testing_support::EnvironmentScope env_;
  QTemporaryDir dir_;
  TGlobal_Library library_;
};

}  // namespace reports_test
