#pragma once
// Type vocabulary of the data access layer.
//
// A driver describes each result column by its source type (the database's
// own type with precision and scale). The connection's map rules turn the
// source type into a data type, and the data type decides the field type that
// queries and client data sets present.
#include <QString>
#include <cstdint>

namespace data {

// Types of values as the data access layer handles them (the "dt" types).
enum class DataType : std::uint8_t {
  Unknown,
  AnsiString,   // VARCHAR2, CHAR
  WideString,   // NVARCHAR2
  Memo,         // CLOB
  SByte,        // 8-bit signed integer
  Int16,
  Int32,
  Int64,
  Double,       // 64-bit floating point
  BCD,          // exact decimal, up to 18 digits
  FmtBCD,       // exact decimal, up to 38 digits
  Date,
  DateTime,
  DateTimeStamp,
  Blob,         // BLOB, RAW
  Boolean,
};

// Field types presented by queries and client data sets (the "ft" types).
enum class FieldType : std::uint8_t {
  Unknown,
  String,
  WideString,
  Memo,
  ShortInt,   // 8-bit
  SmallInt,   // 16-bit
  Integer,    // 32-bit
  LargeInt,   // 64-bit
  Float,
  BCD,
  FMTBcd,
  Date,
  DateTime,
  TimeStamp,
  Blob,
  Boolean,
};

// A result column as a driver reports it.
struct ColumnInfo {
  QString name;             // as the database returns it (upper case for unquoted expressions)
  DataType sourceType = DataType::Unknown;  // before the map rules
  int precision = 0;        // digits for numbers (0 = unconstrained), characters for texts
  int scale = 0;            // fraction digits for numbers
};

QString dataTypeName(DataType type);
QString fieldTypeName(FieldType type);

}  // namespace data
