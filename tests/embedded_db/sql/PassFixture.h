#pragma once
// What the translator's passes are tested on: the suite's tables as the
// translator sees them, and a statement read and resolved, ready for the
// pass under test.
#include "embedded_db/sql/Parser.h"
#include "embedded_db/sql/Resolve.h"
#include "fuzz/SuiteCatalog.h"
#include "platform/Errors.h"

namespace testing_edb {

// The suite's tables, read from a bare connection (the fuzz targets' own).
using fuzzing::suiteCatalog;

inline embedded::StatementAst resolved(const char* sql) {
  embedded::StatementAst st = embedded::parseStatement(QString::fromUtf8(sql));
  embedded::resolveNamesAndTypes(st, suiteCatalog(), {});
  return st;
}

inline embedded::SelectCore& firstBlock(embedded::StatementAst& st) { return *st.query->terms[0].core; }

// The code of the error the call throws; 0 for none.
template <typename Fn>
int errorCode(Fn&& fn) {
  try {
    fn();
  } catch (const platform::DatabaseError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace testing_edb
