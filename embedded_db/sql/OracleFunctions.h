#pragma once
// The Oracle functions that the dialect knows, by the name a statement calls
// them (upper case, a package's function with its schema and package): what
// each is, how many arguments it takes and whether it aggregates. Functions
// of the server that the embedded database does not carry are known by name
// too, so that calling one is named as not supported rather than unknown.
// The resolution pass (Resolve.h) decides their types; the SQLite functions
// they become are the run-time's (embedded_db/functions/FunctionTable.h).
#include <QString>

#include "embedded_db/sql/Ast.h"

namespace embedded {

struct FunctionInfo {
  Function id;
  int minArgs;
  int maxArgs;  // -1: any
  bool aggregate;
};

// The function of that name; nullptr for none.
const FunctionInfo* oracleFunction(const QString& name);

// A function of the server that the embedded database does not carry.
bool unsupportedOracleFunction(const QString& name);

// ROW_NUMBER, RANK, LAG and the others that exist only as analytic functions.
bool isAnalyticOnly(Function f);

}  // namespace embedded
