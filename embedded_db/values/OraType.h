#pragma once
// The Oracle type of a column or expression as the server would describe it.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace embedded {

// The longest character value of SQL (VARCHAR2), in bytes.
inline constexpr std::size_t kMaxTextBytes = 4000;

struct OraType {
  enum Kind : std::uint8_t {
    Unknown,  // a bind variable or NULL whose type the statement does not fix
    Number,
    Text,     // VARCHAR2 / CHAR
    Date,
    Blob,
    Boolean,  // a condition (never a result column)
  };
  Kind kind = Unknown;
  int precision = 0;  // NUMBER digits (0 = unconstrained)
  int scale = 0;      // NUMBER fraction digits
  int length = 0;     // VARCHAR2 characters (0 = unknown)

  static OraType number(int p = 0, int s = 0) { return {Number, p, s, 0}; }
  static OraType text(int n = 0) { return {Text, 0, 0, n}; }
  static OraType date() { return {Date, 0, 0, 0}; }
  static OraType blob() { return {Blob, 0, 0, 0}; }
  static OraType boolean() { return {Boolean, 0, 0, 0}; }

  bool operator==(const OraType& o) const {
    return kind == o.kind && precision == o.precision && scale == o.scale && length == o.length;
  }

  // "NUMBER(8)", "VARCHAR2(60)", "DATE", ...
  QString name() const;
  // Reads a declared type of the schema ("NUMBER(12,3)", "VARCHAR2(60)").
  static OraType parseDeclared(const QString& declared);
};

// The type of a column fed by two branches of a compound query.
OraType unifyTypes(const OraType& a, const OraType& b);

}  // namespace embedded
