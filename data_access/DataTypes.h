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

// How drivers report Oracle types (ColumnInfo::sourceType, precision, scale).
// Every driver reports a column as the Oracle server would describe it, so
// that one set of map rules serves all drivers:
//
//   Oracle type / expression              sourceType     precision  scale
//   VARCHAR2(n), CHAR(n), text literal    AnsiString     n (0 = unknown)  0
//   NVARCHAR2(n), NCHAR(n)                WideString     n          0
//   CLOB, LONG                            Memo           0          0
//   NUMBER(p,0), 1 <= p <= 18             BCD            p          0
//   NUMBER(p,0), p > 18                   FmtBCD         p          0
//   NUMBER(p,s), s > 0                    FmtBCD         p          s
//   NUMBER without precision, FLOAT,      Double         0          0
//     BINARY_DOUBLE, and every numeric
//     expression whose precision the
//     server does not know (nvl(x,0), a
//     constant 0, sum(), count(), decode)
//   DATE                                  DateTime       0          0
//   TIMESTAMP                             DateTimeStamp  0          0
//   BLOB, RAW                             Blob           n          0
//
// With the session's map rules (FmtBCD scale 1..38 -> Double; BCD 0..2 ->
// SByte, 3..4 -> Int16, 5..8 -> Int32; DateTime -> DateTimeStamp) and
// provider compatibility this gives: NUMBER(12,3) -> Float, NUMBER(8) ->
// Integer, NUMBER(4) -> SmallInt, NUMBER(2) -> SmallInt (ShortInt widened),
// NUMBER(10) -> BCD, an unconstrained numeric expression -> Float, DATE ->
// DateTime (DateTimeStamp, then TimeStamp narrowed back for providers).
//
// Cells (CellView) carry the value in its natural kind: whole numbers of
// BCD/integer columns as Integer, other numbers as Float, DATE/TIMESTAMP as
// DateTime day counts, texts as UTF-8, BLOB/RAW as Bytes, SQL NULL as Null.
// An empty text is NULL, as Oracle has it.
//
// Default field type of each data type (fieldTypeFor): AnsiString -> String,
// WideString -> WideString, Memo -> Memo, SByte -> ShortInt, Int16 ->
// SmallInt, Int32 -> Integer, Int64 -> LargeInt, Double -> Float, BCD -> BCD,
// FmtBCD -> FMTBcd, Date -> Date, DateTime -> DateTime, DateTimeStamp ->
// TimeStamp, Blob -> Blob, Boolean -> Boolean. Provider compatibility widens
// SByte -> SmallInt and DateTimeStamp -> DateTime (the types that client data
// sets fed by providers lack).

// A result column as a driver reports it.
struct ColumnInfo {
  QString name;             // as the database returns it (upper case for unquoted expressions)
  DataType sourceType = DataType::Unknown;  // before the map rules
  int precision = 0;        // digits for numbers (0 = unconstrained), characters for texts
  int scale = 0;            // fraction digits for numbers
  friend bool operator==(const ColumnInfo&, const ColumnInfo&) = default;
};

QString dataTypeName(DataType type);
QString fieldTypeName(FieldType type);

}  // namespace data
