/*
 * Writes number literals as SQLite text and tells which expressions may yield a number held as
 * text. Both jobs rest on the same two tests of a decimal value, whether it fits 64 bits as a
 * whole number and whether it has at most 15 significant digits, so the two must change together.
 * The check of an expression and the check of a query's column call each other, down through
 * subqueries and derived tables.
 */
#include "embedded_db/sql/NumberSql.h"

#include "embedded_db/values/Decimal.h"
#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

// Parses the literal and turns both ways of failing, an empty result and a NumberError, into
// server errors.
Decimal literalValue(const QString& literal) {
  try {
    const QByteArray utf8 = literal.toUtf8();
    const auto d = Decimal::parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    if (!d) throw serverError(msg::kInvalidNumberNamed, literal);
    return *d;
  } catch (const NumberError& e) {
    throw serverErrorFromText(QString::fromUtf8(e.what()));
  }
}

bool anyArgWide(const Expr& e, size_t from = 0) {
  for (size_t i = from; i < e.args.size(); ++i)
    if (mayBeWideNumber(*e.args[i])) return true;
  return false;
}

}  // namespace

QString numberLiteralSql(const QString& literal, bool negated) {
  Decimal d = literalValue(literal);
  if (negated) d = d.negated();
  if (const auto i = d.toInt64()) {
    // SQLite reads the digits before it applies the minus, and 9223372036854775808 does not fit 64
    // bits, so the smallest value is written as a subtraction.
    if (*i == INT64_MIN) return "(-9223372036854775807 - 1)";
    return QString::number(*i);
  }
  if (d.significantDigits() <= 15) {
    // A real literal SQLite reads as the double nearest to the digits.
    QString text = QString::fromStdString(d.digits()) + "e" + QString::number(d.exponent());
    return d.negative() ? "-" + text : text;
  }
  return "'" + QString::fromStdString(d.toText()) + "'";
}

// One wide term is enough, since the rows of a set operation come from its several terms. A column
// outside a term's list counts as not wide.
bool queryColumnMayBeWide(const Query& q, int column) {
  for (const QueryTerm& t : q.terms) {
    if (t.nested) {
      if (queryColumnMayBeWide(*t.nested, column)) return true;
    } else if (column >= 0 && column < static_cast<int>(t.core->items.size())) {
      if (mayBeWideNumber(*t.core->items[column].expr)) return true;
    }
  }
  return false;
}

bool mayBeWideNumber(const Expr& e) {
  if (e.type.kind != OraType::Number) return false;
  switch (e.kind) {
    case ExprKind::NumberLit: {
      const Decimal d = literalValue(e.text);
      return !d.toInt64() && d.significantDigits() > 15;
    }
    case ExprKind::Column:
      return e.source && e.source->query && queryColumnMayBeWide(*e.source->query, e.sourceColumn);
    case ExprKind::Rownum:
    case ExprKind::Param: return false;
    case ExprKind::Subquery: return queryColumnMayBeWide(*e.query, 0);
    case ExprKind::Case: return anyArgWide(e);
    case ExprKind::Call:
      switch (e.function) {
        case Function::Count:
        case Function::Sign:
        case Function::Length:
        case Function::Instr:
        case Function::GetEmpresa:
        case Function::PermissaoEmpresa: return false;
        case Function::Min:
        case Function::Max:
        case Function::Nvl:
        case Function::Nvl2:
        case Function::Coalesce:
        case Function::NullIf:
        case Function::Greatest:
        case Function::Least: return anyArgWide(e);
        // The operand and the first search value are never the result. In DECODE(x, 1, a, 2, b)
        // the check starts at a; it also looks at the later search value 2, which can only make
        // the answer more cautious.
        case Function::Decode: return anyArgWide(e, 2);
        // A function not listed above counts as wide, so a new one is ordered through the number
        // key until it is added to a list.
        default: return true;
      }
    default: return true;
  }
}

}  // namespace embedded
