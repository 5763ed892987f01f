#pragma once
// The data-type map rules of the module's session connection, for tests that
// read through a connection set up as the session's is.
#include <vector>

#include "data_access/Connection.h"

namespace data::testing {

inline std::vector<MapRule> sessionMapRules() {
  return {{DataType::FmtBCD, 0, 38, 1, 38, DataType::Double},
          {DataType::BCD, 0, 2, 0, 0, DataType::SByte},
          {DataType::BCD, 3, 4, 0, 0, DataType::Int16},
          {DataType::BCD, 5, 8, 0, 0, DataType::Int32},
          {DataType::DateTime, -1, -1, -1, -1, DataType::DateTimeStamp}};
}

}  // namespace data::testing
