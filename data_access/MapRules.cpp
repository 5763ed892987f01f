// The data-type map rules of a connection and the field type of each data type.
#include "data_access/Connection.h"

namespace data {

namespace {

// A negative bound is open and both ends are inclusive: 1 to 9 accepts 9 and refuses 10, while 1
// to -1 accepts anything from 1 up.
bool inRange(int value, int min, int max) {
  if (min >= 0 && value < min) return false;
  if (max >= 0 && value > max) return false;
  return true;
}

}  // namespace

// The first rule that matches type, precision and scale wins, so a narrow rule must stand before a
// broader one for the same source type. Without a match the column keeps its own type.
DataType applyMapRules(const std::vector<MapRule>& rules, const ColumnInfo& column) {
  for (const MapRule& rule : rules) {
    if (rule.sourceType != column.sourceType) continue;
    if (!inRange(column.precision, rule.precisionMin, rule.precisionMax)) continue;
    if (!inRange(column.scale, rule.scaleMin, rule.scaleMax)) continue;
    return rule.targetType;
  }
  return column.sourceType;
}

// Provider compatibility changes two cases: SByte widens to SmallInt, and DateTimeStamp becomes
// DateTime. The switch has no default label, so compilers can warn about an enumerator left out.
FieldType fieldTypeFor(DataType type, bool providerCompatibility) {
  switch (type) {
    case DataType::Unknown: return FieldType::Unknown;
    case DataType::AnsiString: return FieldType::String;
    case DataType::WideString: return FieldType::WideString;
    case DataType::Memo: return FieldType::Memo;
    case DataType::SByte: return providerCompatibility ? FieldType::SmallInt : FieldType::ShortInt;
    case DataType::Int16: return FieldType::SmallInt;
    case DataType::Int32: return FieldType::Integer;
    case DataType::Int64: return FieldType::LargeInt;
    case DataType::Double: return FieldType::Float;
    case DataType::BCD: return FieldType::BCD;
    case DataType::FmtBCD: return FieldType::FMTBcd;
    case DataType::Date: return FieldType::Date;
    case DataType::DateTime: return FieldType::DateTime;
    case DataType::DateTimeStamp: return providerCompatibility ? FieldType::DateTime : FieldType::TimeStamp;
    case DataType::Blob: return FieldType::Blob;
    case DataType::Boolean: return FieldType::Boolean;
  }
  return FieldType::Unknown;
}

}  // namespace data
