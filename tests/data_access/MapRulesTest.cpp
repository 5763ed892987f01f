// Field types of Oracle columns after the session connection's map rules.
#include <gtest/gtest.h>

#include "data_access/Connection.h"
#include "FakeDriver.h"

using namespace data;
using namespace data::testing;

namespace {

// Each rule gives the source type, the lowest and highest precision, the lowest and highest scale,
// and the target type; -1 leaves a bound open. The FmtBCD rule needs a scale of at least 1, so
// NUMBER(20), with scale 0, keeps its type.
std::vector<MapRule> sessionRules() {
  return {
      {DataType::FmtBCD, 0, 38, 1, 38, DataType::Double},
      {DataType::BCD, 0, 2, 0, 0, DataType::SByte},
      {DataType::BCD, 3, 4, 0, 0, DataType::Int16},
      {DataType::BCD, 5, 8, 0, 0, DataType::Int32},
      {DataType::DateTime, -1, -1, -1, -1, DataType::DateTimeStamp},
  };
}

// A column with the field type expected for each value of the compatibility flag that fieldTypeFor
// takes.
struct Case {
  const char* what;
  ColumnInfo column;
  FieldType withCompatibility;
  FieldType withoutCompatibility;
};

TEST(MapRules, OracleColumnsGetTheFieldTypesTheModuleReads) {
  const Case cases[] = {
      {"NUMBER(12,3) weight", numberColumn("PESO", 12, 3), FieldType::Float, FieldType::Float},
      {"NUMBER(38,38) edge of the FmtBCD rule", numberColumn("X", 38, 38), FieldType::Float, FieldType::Float},
      {"NUMBER(8) id", numberColumn("ID", 8), FieldType::Integer, FieldType::Integer},
      {"NUMBER(5) lowest Int32", numberColumn("ID", 5), FieldType::Integer, FieldType::Integer},
      {"NUMBER(4)", numberColumn("N", 4), FieldType::SmallInt, FieldType::SmallInt},
      {"NUMBER(3)", numberColumn("N", 3), FieldType::SmallInt, FieldType::SmallInt},
      {"NUMBER(2) is an 8-bit integer, widened", numberColumn("N", 2), FieldType::SmallInt, FieldType::ShortInt},
      {"NUMBER(9) matches no rule", numberColumn("N", 9), FieldType::BCD, FieldType::BCD},
      {"NUMBER(20) exact decimal", numberColumn("N", 20), FieldType::FMTBcd, FieldType::FMTBcd},
      {"unconstrained numeric expression", floatColumn("NVL(X,0)"), FieldType::Float, FieldType::Float},
      {"DATE becomes a time stamp, narrowed back", dateColumn("DATA"), FieldType::DateTime, FieldType::TimeStamp},
      {"VARCHAR2", textColumn("NOME"), FieldType::String, FieldType::String},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two steps are tested together. NUMBER(8) arrives as BCD with precision 8, the 5 to 8 rule
    // makes it Int32, and that gives an Integer field; NUMBER(9) lies outside that range and stays
    // BCD.
    const DataType mapped = applyMapRules(sessionRules(), c.column);
    EXPECT_EQ(fieldTypeFor(mapped, true), c.withCompatibility);
    EXPECT_EQ(fieldTypeFor(mapped, false), c.withoutCompatibility);
  }
}

TEST(MapRules, FirstMatchingRuleWinsAndNoRuleKeepsTheSourceType) {
  // NUMBER(4) fits both rules, and the first wins although the second is narrower, so the order of
  // a rule list matters.
  std::vector<MapRule> rules = {{DataType::BCD, 0, 10, -1, -1, DataType::Int64}, {DataType::BCD, 0, 4, 0, 0, DataType::Int16}};
  EXPECT_EQ(applyMapRules(rules, numberColumn("N", 4)), DataType::Int64);
  EXPECT_EQ(applyMapRules({}, numberColumn("N", 4)), DataType::BCD);
}

}  // namespace
