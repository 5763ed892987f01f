/*
 * Converts Oracle column types to and from their written form and merges the types of two query
 * branches. Zero means "not given" throughout: a number absent from a declaration is read as 0,
 * and name() leaves it out again.
 */
#include "embedded_db/values/OraType.h"

#include <QRegularExpression>
#include <algorithm>

namespace embedded {

QString OraType::name() const {
  switch (kind) {
    case Unknown: return "UNKNOWN";
    case Number:
      if (precision == 0) return "NUMBER";
      if (scale == 0) return QString("NUMBER(%1)").arg(precision);
      return QString("NUMBER(%1,%2)").arg(precision).arg(scale);
    case Text: return length > 0 ? QString("VARCHAR2(%1)").arg(length) : QString("VARCHAR2");
    case Date: return "DATE";
    case Blob: return "BLOB";
    case Boolean: return "BOOLEAN";
  }
  return "UNKNOWN";
}

OraType OraType::parseDeclared(const QString& declared) {
  static const QRegularExpression re(R"(^\s*([A-Z0-9_]+)\s*(?:\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\))?\s*$)",
                                     QRegularExpression::CaseInsensitiveOption);
  auto m = re.match(declared);
  if (!m.hasMatch()) return {};
  const QString base = m.captured(1).toUpper();
  // A group the declaration lacks converts to 0, so NUMBER(8) gives precision 8 and scale 0, and
  // plain NUMBER is unconstrained.
  const int a = m.captured(2).toInt();
  const int b = m.captured(3).toInt();
  if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL") return number(a, b);
  if (base == "INTEGER" || base == "INT") return number(38, 0);
  if (base == "FLOAT" || base == "REAL" || base == "DOUBLE") return number();
  if (base == "VARCHAR2" || base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR2" || base == "TEXT" || base == "CLOB")
    return text(a);
  if (base == "DATE") return date();
  if (base == "BLOB" || base == "RAW") return blob();
  return {};
}

OraType unifyTypes(const OraType& a, const OraType& b) {
  if (a.kind == OraType::Unknown) return b;
  if (b.kind == OraType::Unknown) return a;
  if (a == b) return a;
  if (a.kind == OraType::Number && b.kind == OraType::Number) return OraType::number();
  // One unknown length makes the result unknown: 60 and 0 give 0, while 20 and 60 give 60.
  if (a.kind == OraType::Text && b.kind == OraType::Text)
    return OraType::text(a.length && b.length ? std::max(a.length, b.length) : 0);
  // For two different known kinds the first branch decides, so the order of the arguments matters.
  return a;
}

}  // namespace embedded
