/*
 * Gives the data types and field types their "dt" and "ft" names, each through a stateless switch
 * with a fallback behind it.
 */
#include "data_access/DataTypes.h"

namespace data {

QString dataTypeName(DataType type) {
  // Without a default label, a compiler that warns about unhandled enumerators can point here when
  // DataType grows.
  switch (type) {
    case DataType::Unknown: return "dtUnknown";
    case DataType::AnsiString: return "dtAnsiString";
    case DataType::WideString: return "dtWideString";
    case DataType::Memo: return "dtMemo";
    case DataType::SByte: return "dtSByte";
    case DataType::Int16: return "dtInt16";
    case DataType::Int32: return "dtInt32";
    case DataType::Int64: return "dtInt64";
    case DataType::Double: return "dtDouble";
    case DataType::BCD: return "dtBCD";
    case DataType::FmtBCD: return "dtFmtBCD";
    case DataType::Date: return "dtDate";
    case DataType::DateTime: return "dtDateTime";
    case DataType::DateTimeStamp: return "dtDateTimeStamp";
    case DataType::Blob: return "dtBlob";
    case DataType::Boolean: return "dtBoolean";
  }
  // Reached only by a number outside the enumerators, such as 16 cast to DataType, one past
  // Boolean.
  return "dtUnknown";
}

QString fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Unknown: return "ftUnknown";
    case FieldType::String: return "ftString";
    case FieldType::WideString: return "ftWideString";
    case FieldType::Memo: return "ftMemo";
    // The text is not always the enumerator with a prefix: ShortInt, SmallInt and LargeInt have a
    // lower-case "int" here, which matters to case-sensitive comparisons.
    case FieldType::ShortInt: return "ftShortint";
    case FieldType::SmallInt: return "ftSmallint";
    case FieldType::Integer: return "ftInteger";
    case FieldType::LargeInt: return "ftLargeint";
    case FieldType::Float: return "ftFloat";
    case FieldType::BCD: return "ftBCD";
    case FieldType::FMTBcd: return "ftFMTBcd";
    case FieldType::Date: return "ftDate";
    case FieldType::DateTime: return "ftDateTime";
    case FieldType::TimeStamp: return "ftTimeStamp";
    case FieldType::Blob: return "ftBlob";
    case FieldType::Boolean: return "ftBoolean";
  }
  // As above, an out-of-range value reads the same as Unknown.
  return "ftUnknown";
}

}  // namespace data
