#include "embedded_db/sql/SqlWriter.h"

#include <QDate>
#include <QRegularExpression>
#include <functional>
#include <map>

#include "embedded_db/values/ServerErrors.h"
#include "embedded_db/sql/NumberSql.h"
#include "embedded_db/sql/Rownum.h"

namespace embedded {
namespace {

QString quoteIdent(const QString& name) {
  QString q = name;
  q.replace('"', "\"\"");
  q.replace(QChar(0), "\\0");  // a result name taken from a literal holding a NUL
  return '"' + q + '"';
}

// A text literal; a NUL, which would end SQLite's statement text, joins
// the pieces as char(0).
QString quoteText(const QString& text) {
  QString q = text;
  q.replace('\'', "''");
  if (!q.contains(QChar(0))) return '\'' + q + '\'';
  return "('" + q.split(QChar(0)).join("' || char(0) || '") + "')";
}

// The server's error for a DATE 'YYYY-MM-DD' literal that names no day: a
// month outside 1 to 12, a day beyond its month (29 February of a year that
// is not a leap year, 31 April), or text of another form.
platform::DatabaseError dateLiteralError(const QString& text) {
  static const QRegularExpression form(R"(^\s*(\d{4})-(\d{2})-(\d{2})\s*$)");
  const auto m = form.match(text);
  if (m.hasMatch()) {
    const int year = m.captured(1).toInt(), month = m.captured(2).toInt(), day = m.captured(3).toInt();
    if (month < 1 || month > 12) return serverError(msg::kNotValidMonthInDate, text);
    if (year > 0 && (day < 1 || day > QDate(year, month, 1).daysInMonth())) return serverError(msg::kDayOfMonthInDate, text);
  }
  return serverError(msg::kLiteralDoesNotMatchDate, text);
}

// The hidden last column of a query whose ties keep their arrival order.
const char* const kArrivalColumn = "ora_arrival";

class Writer {
 public:
  explicit Writer(const Folding& folding, long onlyTerm = -1) : folding_(folding), onlyTerm_(onlyTerm) {}

  QString statement(const StatementAst& st) {
    top_ = st.query.get();
    switch (st.kind) {
      case StatementKind::Select: return query(*st.query);
      case StatementKind::Insert: return insert(st);
      case StatementKind::Update: return update(st);
      case StatementKind::Delete: {
        QString sql = "DELETE FROM " + quoteIdent(st.target->sqlTable) + " AS " + st.target->sqlAlias;
        if (st.where) sql += " WHERE " + condition(*st.where, true);
        return sql;
      }
      case StatementKind::Block: {
        // The arguments of the procedure calls, evaluated in one row.
        QStringList values;
        for (const ExprPtr& call : st.calls)
          for (const ExprPtr& a : call->args) values << expr(*a);
        return values.isEmpty() ? QString() : "SELECT " + values.join(", ");
      }
      default: return {};
    }
  }

 private:
  // ---- conversions ----
  QString coerce(const QString& sql, const Expr& e, const OraType& to) const {
    if (isNullLiteral(e)) return "NULL";
    const OraType::Kind from = e.type.kind;
    switch (to.kind) {
      case OraType::Number: return from == OraType::Number ? sql : "ora_num(" + sql + ")";
      case OraType::Text:
        if (from == OraType::Date) return "ora_to_char(" + sql + ", 'DD/MM/YYYY')";
        return from == OraType::Text || from == OraType::Blob ? sql : "ora_to_char(" + sql + ")";
      case OraType::Date: return from == OraType::Date ? sql : "ora_date(" + sql + ")";
      default: return sql;
    }
  }

  QString coerced(const Expr& e, const OraType& to) { return coerce(expr(e), e, to); }

  // ---- expressions ----
  QString expr(const Expr& e) {
    if (!replaced_.empty()) {
      auto it = replaced_.find(&e);
      if (it != replaced_.end()) return it->second;
    }
    switch (e.kind) {
      case ExprKind::NumberLit: return numberLiteralSql(e.text);
      case ExprKind::StringLit: return e.text.isEmpty() ? QString("NULL") : quoteText(e.text);
      case ExprKind::NullLit: return "NULL";
      case ExprKind::DateLit: {
        QDate d = QDate::fromString(e.text.trimmed(), "yyyy-MM-dd");
        if (!d.isValid()) throw dateLiteralError(e.text);
        return quoteText(d.toString("yyyy-MM-dd") + " 00:00:00");
      }
      case ExprKind::Param: return QString("?%1").arg(e.paramIndex + 1);
      case ExprKind::Column: {
        const FromItem* s = e.source;
        auto step = stepSources_.find(s);
        if (step != stepSources_.end()) return step->second + "." + stepColumn(*s, e.sourceColumn);
        return s->sqlAlias + "." + quoteIdent(s->columns[e.sourceColumn].sqlName);
      }
      case ExprKind::Rownum:
        if (rownumSources_.empty()) throw serverError(msg::kRownumNotHere);
        return rownumSources_.back();
      case ExprKind::User: return "ora_user()";
      case ExprKind::Sysdate: return "ora_sysdate()";
      case ExprKind::Negate:
        if (e.args[0]->kind == ExprKind::NumberLit) return numberLiteralSql(e.args[0]->text, true);
        return "ora_neg(" + coerced(*e.args[0], OraType::number()) + ")";
      case ExprKind::Binary: return binary(e);
      case ExprKind::Call: return call(e);
      case ExprKind::Subquery: return scalarSubquery(*e.query);
      case ExprKind::Case: return caseExpr(e);
      case ExprKind::Star: throw serverError(msg::kMissingExpression);
      case ExprKind::IntervalLit:
      case ExprKind::Tuple: throw serverError(msg::kInvalidRelationalOperator);
      default: return condition(e, false);
    }
  }

  void flattenConcat(const Expr& e, QStringList& parts) {
    if (e.kind == ExprKind::Binary && e.text == "||") {
      flattenConcat(*e.args[0], parts);
      flattenConcat(*e.args[1], parts);
      return;
    }
    parts << (isNullLiteral(e) ? QString("NULL") : e.type.kind == OraType::Date ? coerced(e, OraType::text()) : expr(e));
  }

  QString binary(const Expr& e) {
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    if (a.kind == ExprKind::IntervalLit || b.kind == ExprKind::IntervalLit) {
      const Expr& interval = a.kind == ExprKind::IntervalLit ? a : b;
      const Expr& date = a.kind == ExprKind::IntervalLit ? b : a;
      const QString sign = e.text == "-" ? "-" : "";
      if (interval.parts.value(0) == "YM")
        return "ora_add_interval(" + coerced(date, OraType::date()) + ", " + sign + interval.text + ")";
      return "ora_date_add(" + coerced(date, OraType::date()) + ", " + sign + "(" + interval.text + " / 86400.0))";
    }
    if (e.text == "||") {
      QStringList parts;
      flattenConcat(e, parts);
      // SQLite takes at most 127 arguments: a long chain goes in groups.
      constexpr int kGroup = 100;
      while (parts.size() > kGroup) {
        QStringList grouped;
        for (int i = 0; i < parts.size(); i += kGroup) grouped << "ora_concat(" + parts.mid(i, kGroup).join(", ") + ")";
        parts = grouped;
      }
      return "ora_concat(" + parts.join(", ") + ")";
    }
    const bool dateA = a.type.kind == OraType::Date, dateB = b.type.kind == OraType::Date;
    if (e.text == "+" && (dateA || dateB)) {
      const Expr& d = dateA ? a : b;
      const Expr& n = dateA ? b : a;
      return "ora_date_add(" + expr(d) + ", " + coerced(n, OraType::number()) + ")";
    }
    if (e.text == "-" && dateA) {
      if (dateB) return "ora_date_diff(" + expr(a) + ", " + expr(b) + ")";
      return "ora_date_add(" + expr(a) + ", -(" + coerced(b, OraType::number()) + "))";
    }
    return arithmetic(e);
  }

  static bool isArithmetic(const Expr& e) {
    if (e.kind != ExprKind::Binary || !(e.text == "+" || e.text == "-" || e.text == "*" || e.text == "/")) return false;
    for (const ExprPtr& a : e.args)
      if (a->type.kind == OraType::Date || a->kind == ExprKind::IntervalLit) return false;
    return true;
  }

  static bool multiplicative(const QString& op) { return op == "*" || op == "/"; }

  // + - * / over numbers, in decimal (NumberFunctions.h). A left-deep chain
  // of one precedence is one call, ora_arith('+-+', x1, x2, x3, x4), worked
  // left to right; a long chain goes in groups of 100 operands, so that it
  // stays flat for SQLite's parser, whose stack holds only a hundred or so
  // open parentheses, and within SQLite's 127 arguments.
  QString arithmetic(const Expr& e) {
    std::vector<const Expr*> chain{&e};
    while (isArithmetic(*chain.back()->args[0]) && multiplicative(chain.back()->args[0]->text) == multiplicative(e.text))
      chain.push_back(chain.back()->args[0].get());
    QString ops;
    QStringList operands{coerced(*chain.back()->args[0], OraType::number())};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      ops += (*it)->text;
      operands << coerced(*(*it)->args[1], OraType::number());
    }
    constexpr int kGroup = 100;
    const int n = static_cast<int>(operands.size());
    int done = std::min(n, kGroup);
    QString sql = "ora_arith('" + ops.left(done - 1) + "', " + operands.mid(0, done).join(", ") + ")";
    while (done < n) {
      const int more = std::min(n - done, kGroup - 1);
      sql = "ora_arith('" + ops.mid(done - 1, more) + "', " + sql + ", " + operands.mid(done, more).join(", ") + ")";
      done += more;
    }
    return sql;
  }

  QString args(const Expr& e, const OraType& to, size_t from = 0) {
    QStringList parts;
    for (size_t i = from; i < e.args.size(); ++i) parts << coerced(*e.args[i], to);
    return parts.join(", ");
  }

  QString call(const Expr& e) {
    QString sql = plainCall(e);
    if (e.over) sql += " OVER (" + window(*e.over) + ")";
    return sql;
  }

  QString window(const Ordering& o) {
    QStringList parts;
    if (!o.partitionBy.empty()) {
      QStringList p;
      for (const ExprPtr& x : o.partitionBy) p << expr(*x);
      parts << "PARTITION BY " + p.join(", ");
    }
    if (!o.orderBy.empty()) parts << "ORDER BY " + orderText(o.orderBy);
    if (!o.frame.isEmpty()) parts << o.frame;
    return parts.join(' ');
  }

  // ORDER BY items with the server's default places of nulls: last
  // ascending, first descending.
  // Numbers that may be held as text sort by their keys: an expression
  // item, or a result column of `q` given by its position (by name when q
  // is compound; the caller then orders from outside).
  QString orderText(const std::vector<OrderItem>& order, const Query* q = nullptr) {
    QStringList items;
    for (const OrderItem& item : order) {
      QString s;
      if (item.position > 0 && q && queryColumnMayBeWide(*q, item.position - 1)) {
        const bool plain = q->terms.size() == 1 && q->terms[0].core;
        s = "ora_key(" + (plain ? expr(*q->terms[0].core->items[item.position - 1].expr)
                                : quoteIdent(q->columns[item.position - 1].sqlName)) + ")";
      } else if (item.position > 0) {
        s = QString::number(item.position);
      } else {
        s = constantTerm(*item.expr);
        if (mayBeWideNumber(*item.expr)) s = "ora_key(" + s + ")";
      }
      s += item.descending ? " DESC" : " ASC";
      s += item.nullsFirst() ? " NULLS FIRST" : " NULLS LAST";
      items << s;
    }
    return items.join(", ");
  }

  // LISTAGG(value [, separator]) WITHIN GROUP (ORDER BY keys): the flags
  // say DISTINCT (U) and, per key, its direction (A/D) and nulls (F/L).
  QString listagg(const Expr& e) {
    QString flags = e.distinct ? "U" : "-";
    QString keys;
    if (e.withinGroup) {
      for (const OrderItem& item : e.withinGroup->orderBy) {
        flags += item.descending ? 'D' : 'A';
        flags += item.nullsFirst() ? 'F' : 'L';
        keys += ", " + expr(*item.expr);
      }
    }
    const QString separator = e.args.size() > 1 ? coerced(*e.args[1], OraType::text()) : QString("NULL");
    return "ora_listagg(" + coerced(*e.args[0], OraType::text()) + ", " + separator + ", '" + flags + "'" + keys + ")";
  }

  QString plainCall(const Expr& e) {
    auto arg = [&](size_t i) { return expr(*e.args[i]); };
    auto text = [&](size_t i) { return coerced(*e.args[i], OraType::text()); };
    auto num = [&](size_t i) { return coerced(*e.args[i], OraType::number()); };
    auto date = [&](size_t i) { return coerced(*e.args[i], OraType::date()); };
    auto rest = [&](size_t i, const char* kind) {
      QString s;
      for (size_t k = i; k < e.args.size(); ++k)
        s += ", " + (QLatin1String(kind) == QLatin1String("n") ? num(k) : text(k));
      return s;
    };
    const QString distinct = e.distinct ? "DISTINCT " : "";
    switch (e.function) {
      case Function::Nvl:
      case Function::Decode: {
        FoldTarget t = folding_.target(e);
        if (t.folded) {
          if (!t.expr) return QString("NULL");
          const QString plain = expr(*t.expr);
          const QString sql = coerce(plain, *t.expr, e.type);
          // A column left in place of the call stays an expression ("+"):
          // bare, it would bring its affinity into the comparison around
          // the call, which has none, and change how SQLite compares it
          // with a value of another type.
          return t.expr->kind == ExprKind::Column && sql == plain ? "+" + sql : sql;
        }
        if (e.function == Function::Nvl) return "COALESCE(" + args(e, e.type) + ")";
        return decode(e);
      }
      case Function::Nvl2:
        return "(CASE WHEN " + arg(0) + " IS NOT NULL THEN " + coerced(*e.args[1], e.type) + " ELSE " +
               coerced(*e.args[2], e.type) + " END)";
      case Function::Coalesce: return "COALESCE(" + args(e, e.type) + (e.args.size() == 1 ? ", NULL" : "") + ")";
      case Function::NullIf: return "NULLIF(" + arg(0) + ", " + coerced(*e.args[1], e.args[0]->type) + ")";
      case Function::Greatest:
      case Function::Least: {
        const QString fn = e.function == Function::Greatest ? "max(" : "min(";
        const QString one = e.args.size() == 1 ? ", NULL" : "";
        if (!mayBeWideNumber(e)) return fn + args(e, e.type) + one + ")";
        QStringList keys;
        for (const ExprPtr& a : e.args) keys << "ora_key(" + coerced(*a, e.type) + ")";
        return "ora_unkey(" + fn + keys.join(", ") + one + "))";
      }
      case Function::Trunc:
        if (e.args[0]->type.kind == OraType::Date) return "ora_trunc_date(" + arg(0) + rest(1, "t") + ")";
        if (e.args[0]->type.kind == OraType::Number) return "ora_trunc_num(" + arg(0) + rest(1, "n") + ")";
        return "ora_trunc(" + arg(0) + (e.args.size() > 1 ? ", " + arg(1) : QString()) + ")";
      case Function::Round:
        if (e.args[0]->type.kind == OraType::Date) return "ora_round_date(" + arg(0) + rest(1, "t") + ")";
        return "ora_round(" + num(0) + rest(1, "n") + ")";
      case Function::ToChar:
        if (e.args.size() == 1 && e.args[0]->type.kind == OraType::Date) return text(0);
        if (e.args[0]->type.kind == OraType::Date) return "ora_to_char_date(" + arg(0) + rest(1, "t") + ")";
        if (e.args.size() > 1 && e.args[0]->type.kind == OraType::Number) return "ora_to_char_num(" + arg(0) + rest(1, "t") + ")";
        return "ora_to_char(" + arg(0) + rest(1, "t") + ")";
      case Function::ToDate: return "ora_to_date(" + text(0) + rest(1, "t") + ")";
      case Function::ToNumber:
        if (e.args.size() > 1) return "ora_to_number(" + text(0) + rest(1, "t") + ")";
        return "ora_num(" + arg(0) + ")";
      case Function::Substr: return "ora_substr(" + text(0) + rest(1, "n") + ")";
      case Function::Trim:
        if (e.text.isEmpty()) return "ora_trim(" + text(0) + ")";
        return "ora_trim_from(" + text(0) + ", " + (e.args.size() > 1 ? text(1) : QString("' '")) + ", '" + e.text.left(1) + "')";
      case Function::LTrim: return "ora_ltrim(" + text(0) + rest(1, "t") + ")";
      case Function::RTrim: return "ora_rtrim(" + text(0) + rest(1, "t") + ")";
      case Function::Upper: return "ora_upper(" + text(0) + ")";
      case Function::Lower: return "ora_lower(" + text(0) + ")";
      case Function::Length: return "ora_length(" + text(0) + ")";
      case Function::Instr: return "ora_instr(" + text(0) + ", " + text(1) + rest(2, "n") + ")";
      case Function::Translate: return "ora_translate(" + text(0) + ", " + text(1) + ", " + text(2) + ")";
      case Function::Initcap: return "ora_initcap(" + text(0) + ")";
      case Function::Chr: return "ora_chr(" + num(0) + ")";
      case Function::Ascii: return "ora_ascii(" + text(0) + ")";
      case Function::AddMonths: return "ora_add_months(" + date(0) + ", " + num(1) + ")";
      case Function::MonthsBetween: return "ora_months_between(" + date(0) + ", " + date(1) + ")";
      case Function::LastDay: return "ora_last_day(" + date(0) + ")";
      case Function::NextDay: return "ora_next_day(" + date(0) + ", " + text(1) + ")";
      case Function::Extract: return "ora_extract('" + e.text + "', " + date(0) + ")";
      case Function::RowNumber: return "row_number()";
      case Function::Rank: return "rank()";
      case Function::DenseRank: return "dense_rank()";
      case Function::Ntile: return "ntile(" + num(0) + ")";
      case Function::FirstValue: return "first_value(" + arg(0) + ")";
      case Function::LastValue: return "last_value(" + arg(0) + ")";
      case Function::Lag:
      case Function::Lead: {
        QString sql = (e.function == Function::Lag ? "lag(" : "lead(") + arg(0);
        if (e.args.size() > 1) sql += ", " + num(1);
        if (e.args.size() > 2) sql += ", " + coerced(*e.args[2], e.type);
        return sql + ")";
      }
      case Function::Listagg: return listagg(e);
      case Function::Replace: return "ora_replace(" + text(0) + rest(1, "t") + ")";
      case Function::LPad: return "ora_lpad(" + text(0) + ", " + num(1) + rest(2, "t") + ")";
      case Function::RPad: return "ora_rpad(" + text(0) + ", " + num(1) + rest(2, "t") + ")";
      case Function::Concat: return "ora_concat(" + arg(0) + ", " + arg(1) + ")";
      case Function::Abs: return "ora_abs(" + num(0) + ")";
      case Function::Mod: return "ora_mod(" + num(0) + ", " + num(1) + ")";
      case Function::Floor: return "ora_floor(" + num(0) + ")";
      case Function::Ceil: return "ora_ceil(" + num(0) + ")";
      case Function::Sign: return "ora_sign(" + num(0) + ")";
      case Function::Power: return "ora_power(" + num(0) + ", " + num(1) + ")";
      case Function::Sqrt: return "ora_sqrt(" + num(0) + ")";
      case Function::Remainder: return "ora_remainder(" + num(0) + ", " + num(1) + ")";
      case Function::Count: return e.countStar ? QString("count(*)") : "count(" + distinct + arg(0) + ")";
      case Function::Sum: return "ora_sum(" + distinct + num(0) + ")";
      case Function::Avg: return "ora_avg(" + distinct + num(0) + ")";
      case Function::Min:
      case Function::Max: {
        const QString fn = e.function == Function::Min ? "min(" : "max(";
        if (mayBeWideNumber(*e.args[0])) return "ora_unkey(" + fn + distinct + "ora_key(" + arg(0) + ")))";
        return fn + distinct + arg(0) + ")";
      }
      case Function::GetEmpresa: return "ora_get_empresa()";
      case Function::PermissaoEmpresa: return "ora_permissao_empresa(" + num(0) + ")";
      case Function::None: break;
    }
    throw serverError(msg::kInvalidFunction);
  }

  QString decode(const Expr& e) {
    // The value and the search values compare in the type of the first
    // search value (the value's own type when that one is a null).
    OraType cmp = e.args[1]->type.kind != OraType::Unknown ? e.args[1]->type : e.args[0]->type;
    const size_t n = e.args.size();
    bool plain = true;  // all search values non-null literals: CASE x WHEN
    for (size_t i = 1; i + 1 < n; i += 2) {
      const Expr& s = *e.args[i];
      if (isNullLiteral(s) || !(s.kind == ExprKind::NumberLit || s.kind == ExprKind::StringLit || s.kind == ExprKind::DateLit))
        plain = false;
    }
    const QString x = coerced(*e.args[0], cmp);
    QString sql = plain ? "(CASE " + x : QString("(CASE");
    for (size_t i = 1; i + 1 < n; i += 2) {
      const Expr& s = *e.args[i];
      const QString result = coerced(*e.args[i + 1], e.type);
      if (plain) sql += " WHEN " + coerced(s, cmp) + " THEN " + result;
      else if (isNullLiteral(s)) sql += " WHEN " + x + " IS NULL THEN " + result;
      else sql += " WHEN " + x + " IS " + coerced(s, cmp) + " THEN " + result;
    }
    if (n % 2 == 0) sql += " ELSE " + coerced(*e.args[n - 1], e.type);
    return sql + " END)";
  }

  QString caseExpr(const Expr& e) {
    QString sql = "(CASE";
    size_t i = 0;
    if (e.caseHasOperand) sql += " " + expr(*e.args[i++]);
    const size_t pairsEnd = e.args.size() - (e.caseHasElse ? 1 : 0);
    for (; i + 1 < pairsEnd; i += 2) {
      sql += " WHEN " + (e.caseHasOperand ? coerced(*e.args[i], e.args[0]->type) : condition(*e.args[i], false));
      sql += " THEN " + coerced(*e.args[i + 1], e.type);
    }
    if (e.caseHasElse) sql += " ELSE " + coerced(*e.args.back(), e.type);
    return sql + " END)";
  }

  // a AND b AND c (a OR b OR c) flat, as arithmetic() writes its chains.
  QString logicChain(const Expr& e, bool filter) {
    const Expr& a = *e.args[0];
    const QString op = e.kind == ExprKind::And ? " AND " : " OR ";
    const QString left = a.kind == e.kind ? logicChain(a, filter) : condition(a, filter);
    return left + op + condition(*e.args[1], filter);
  }

  // Two operands of a comparison, converted as Oracle converts them: a text
  // against a number becomes a number, a text against a date a date.
  std::pair<QString, QString> operands(const Expr& a, const Expr& b) {
    const OraType::Kind ka = a.type.kind, kb = b.type.kind;
    if (ka == kb) return {expr(a), expr(b)};
    if (ka == OraType::Number || ka == OraType::Date) return {expr(a), coerced(b, a.type)};
    if (kb == OraType::Number || kb == OraType::Date) return {coerced(a, b.type), expr(b)};
    return {expr(a), expr(b)};
  }

  // Operands of a comparison (from `from` on) that compare as numbers of
  // which one may be held as text: they compare by their keys.
  static bool numbersByKey(const Expr& e, size_t from) {
    bool number = false, wide = false;
    for (size_t i = from; i < e.args.size(); ++i) {
      const OraType::Kind k = e.args[i]->type.kind;
      if (k == OraType::Date) return false;
      number = number || k == OraType::Number;
      wide = wide || mayBeWideNumber(*e.args[i]);
    }
    return number && wide;
  }

  // Text literals (and USER) compare with each other blank-padded, as the
  // server compares CHAR values: 'a ' = 'a'. Column values do not.
  static bool charValue(const Expr& e) {
    return (e.kind == ExprKind::StringLit && !e.text.isEmpty()) || e.kind == ExprKind::User;
  }
  static bool blankPadded(const Expr& e, size_t from) {
    for (size_t i = from; i < e.args.size(); ++i)
      if (!charValue(*e.args[i])) return false;
    return true;
  }
  QString padded(const Expr& e) {
    if (e.kind != ExprKind::StringLit) return expr(e);
    QString t = e.text;
    while (t.endsWith(' ')) t.chop(1);
    return quoteText(t);  // all blanks: '' (an empty text, not null)
  }

  QString condition(const Expr& e, bool filter) {
    switch (e.kind) {
      case ExprKind::And:
      case ExprKind::Or: return "(" + logicChain(e, filter && e.kind == ExprKind::And) + ")";
      case ExprKind::Not: return "(NOT " + condition(*e.args[0], false) + ")";
      case ExprKind::IsNull: return "(" + expr(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
      case ExprKind::Compare: {
        if (filter && e.text == "=") {
          const Expr* a = folding_.through(e.args[0].get());
          const Expr* b = folding_.through(e.args[1].get());
          if (Folding::same(a, b)) return "(" + expr(*a) + " IS NOT NULL)";
        }
        auto [x, y] = operands(*e.args[0], *e.args[1]);
        if (blankPadded(e, 0)) {
          x = padded(*e.args[0]);
          y = padded(*e.args[1]);
        }
        if (e.text != "=" && e.text != "<>" && numbersByKey(e, 0)) {
          x = "ora_key(" + x + ")";
          y = "ora_key(" + y + ")";
        }
        return "(" + x + " " + e.text + " " + y + ")";
      }
      case ExprKind::Between: {
        const Expr& v = *e.args[0];
        if (filter && !e.negated) {
          const Expr* a = folding_.through(&v);
          const bool lowSame = Folding::same(a, folding_.through(e.args[1].get()));
          const bool highSame = Folding::same(a, folding_.through(e.args[2].get()));
          if (lowSame && highSame) return "(" + expr(*a) + " IS NOT NULL)";
          if (lowSame) {
            auto [x, y] = operands(v, *e.args[2]);
            return "(" + x + " <= " + y + ")";
          }
          if (highSame) {
            auto [x, y] = operands(v, *e.args[1]);
            return "(" + x + " >= " + y + ")";
          }
        }
        auto [x, lo] = operands(v, *e.args[1]);
        auto [x2, hi] = operands(v, *e.args[2]);
        if (numbersByKey(e, 0)) {
          x = "ora_key(" + x + ")";
          lo = "ora_key(" + lo + ")";
          hi = "ora_key(" + hi + ")";
        }
        return "(" + x + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + lo + " AND " + hi + ")";
      }
      case ExprKind::Like: {
        QString sql = "(" + coerced(*e.args[0], OraType::text()) + (e.negated ? " NOT LIKE " : " LIKE ") +
                      coerced(*e.args[1], OraType::text());
        if (e.args.size() > 2) sql += " ESCAPE " + coerced(*e.args[2], OraType::text());
        return sql + ")";
      }
      case ExprKind::InList: {
        const Expr& v = *e.args[0];
        if (v.kind == ExprKind::Tuple) return tupleInList(e);
        QStringList items;
        const bool pad = blankPadded(e, 0);
        for (size_t i = 1; i < e.args.size(); ++i) {
          const Expr& item = *e.args[i];
          items << (pad ? padded(item)
                        : v.type.kind == OraType::Number || v.type.kind == OraType::Date ? coerced(item, v.type) : expr(item));
        }
        return "(" + (pad ? padded(v) : expr(v)) + (e.negated ? " NOT IN (" : " IN (") + items.join(", ") + "))";
      }
      case ExprKind::InQuery: {
        const Expr& v = *e.args[0];
        QString value;
        if (v.kind == ExprKind::Tuple) {
          QStringList parts;
          for (const ExprPtr& a : v.args) parts << expr(*a);
          value = "(" + parts.join(", ") + ")";
        } else {
          value = expr(v);
        }
        return "(" + value + (e.negated ? " NOT IN (" : " IN (") + query(*e.query) + "))";
      }
      case ExprKind::Quantified: return quantified(e);
      case ExprKind::Exists: return "(EXISTS (" + query(*e.query) + "))";
      default: return expr(e);
    }
  }

  // (a, b) IN ((1, 2), (3, 4)): (a = 1 AND b = 2) OR (a = 3 AND b = 4).
  QString tupleInList(const Expr& e) {
    const Expr& v = *e.args[0];
    QStringList rows;
    for (size_t i = 1; i < e.args.size(); ++i) {
      QStringList equal;
      for (size_t k = 0; k < v.args.size(); ++k) {
        auto [x, y] = operands(*v.args[k], *e.args[i]->args[k]);
        equal << x + " = " + y;
      }
      rows << "(" + equal.join(" AND ") + ")";
    }
    return QString(e.negated ? "(NOT (" : "((") + rows.join(" OR ") + "))";
  }

  // x op ANY (...) and x op ALL (...), with the server's nulls: ANY is true
  // when one comparison is true, ALL when none is false; otherwise null when
  // a comparison is null; an empty list or query makes ANY false and ALL
  // true.
  QString quantified(const Expr& e) {
    const Expr& v = *e.args[0];
    const bool all = e.parts.value(0) == "ALL";
    if (!e.query) {
      QStringList tests;
      for (size_t i = 1; i < e.args.size(); ++i) {
        auto [x, y] = operands(v, *e.args[i]);
        tests << x + " " + e.text + " " + y;
      }
      return "(" + tests.join(all ? " AND " : " OR ") + ")";
    }
    const QString alias = QString("q%1").arg(++aliasCounter_);
    Expr column(ExprKind::Column);
    column.type = e.query->columns[0].type;
    const QString c = alias + "." + quoteIdent(e.query->columns[0].sqlName);
    QString x = expr(v), y = c;
    if (v.type.kind != column.type.kind) {
      if (v.type.kind == OraType::Number || v.type.kind == OraType::Date) y = coerce(c, column, v.type);
      else if (column.type.kind == OraType::Number || column.type.kind == OraType::Date) x = coerce(x, v, column.type);
    }
    const QString test = "(" + x + " " + e.text + " " + y + ")";
    const QString rows = "SELECT 1 FROM (" + query(*e.query) + ") AS " + alias + " WHERE ";
    if (all)
      return "(CASE WHEN EXISTS (" + rows + "NOT " + test + ") THEN 0 WHEN EXISTS (" + rows + test +
             " IS NULL) THEN NULL ELSE 1 END)";
    return "(CASE WHEN EXISTS (" + rows + test + ") THEN 1 WHEN EXISTS (" + rows + test +
           " IS NULL) THEN NULL ELSE 0 END)";
  }

  // ---- queries ----
  static bool simpleCore(const Query& q) {
    if (q.terms.size() != 1 || !q.terms[0].core || !q.orderBy.empty() || !q.with.empty()) return false;
    const SelectCore& c = *q.terms[0].core;
    return !c.distinct && c.groupBy.empty() && !c.having && !c.aggregate && !numbersRows(c);
  }

  static bool numbersRows(const SelectCore& c) {
    return !c.rownumBounds.empty() || c.rownumFilter || c.usesRownum;
  }

  // The value of the one row of a scalar subquery's rows, or null for none;
  // more than one row is the server's error. SQLite's own count and max
  // aggregate the rows (cheaper than a function of ours for each row of the
  // outer query); max of one row is its value, whatever its type. iif, like
  // CASE, reads only the branch it takes.
  static QString oneRowValue(const QString& value) {
    return "iif(count(*) > 1, ora_too_many_rows(), max(" + value + "))";
  }

  static bool hasAnalytic(const SelectCore& c) {
    bool found = false;
    for (const SelectItem& item : c.items)
      forEachExpr(*item.expr, [&](const Expr& e) { found = found || e.over; });
    return found;
  }

  // A scalar subquery: more than one row is an error, as on the server.
  QString scalarSubquery(const Query& q) {
    if (simpleCore(q) && !hasAnalytic(*q.terms[0].core))
      return "(" + core(*q.terms[0].core, q.columns, false, true) + ")";
    if (q.terms.size() == 1 && q.terms[0].core && q.terms[0].core->aggregate && q.orderBy.empty() &&
        !numbersRows(*q.terms[0].core))
      return "(" + query(q) + ")";
    return "(SELECT " + oneRowValue(quoteIdent(q.columns[0].sqlName)) + " FROM (" + query(q) + "))";
  }

  QString query(const Query& q) {
    QString sql;
    if (!q.with.empty()) {
      QStringList named;
      for (const CommonTable& t : q.with) named << quoteIdent(t.sqlName) + " AS (" + query(*t.query) + ")";
      sql = "WITH " + named.join(", ") + " ";
    }
    const bool compound = q.terms.size() > 1;
    // ROWNUM of a core written below stays readable through the ORDER BY.
    const size_t rownumDepth = rownumSources_.size();
    // One branch of the statement's compound alone (writeBranchSql).
    const bool oneBranch = &q == top_ && onlyTerm_ >= 0;
    for (size_t i = 0; i < q.terms.size(); ++i) {
      if (oneBranch && static_cast<long>(i) != onlyTerm_) continue;
      if (i > 0 && !oneBranch) {
        switch (q.ops[i - 1]) {
          case SetOp::UnionAll: sql += " UNION ALL "; break;
          case SetOp::Union: sql += " UNION "; break;
          case SetOp::Minus: sql += " EXCEPT "; break;
          case SetOp::Intersect: sql += " INTERSECT "; break;
        }
      }
      const QueryTerm& term = q.terms[i];
      if (term.nested) {
        sql += "SELECT * FROM (" + query(*term.nested) + ")";
      } else {
        // The hidden arrival key of the branch (ArrivalOrder.h), after the
        // result columns.
        const QString arrival =
            q.arrivalKey ? "ora_arrival(" + QString::number(i) + ") AS " + quoteIdent(kArrivalColumn) : QString();
        sql += core(*term.core, q.columns, compound || !q.orderBy.empty(), false, arrival);
      }
    }
    // Aggregates of aggregates give one row: nothing to order.
    const bool oneRow = q.terms.size() == 1 && q.terms[0].core && q.terms[0].core->nestedAggregate;
    if (!q.orderBy.empty() && !oneRow) {
      // Result columns that may hold long numbers sort by their keys; a
      // compound query orders them by name, from outside.
      bool byName = false;
      for (const OrderItem& item : q.orderBy)
        byName = byName || (item.position > 0 && (compound || !q.terms[0].core) && queryColumnMayBeWide(q, item.position - 1));
      if (byName) sql = "SELECT * FROM (" + sql + ")";
      sql += " ORDER BY " + orderText(q.orderBy, &q);
      if (q.arrivalKey) sql += ", " + (byName ? quoteIdent(kArrivalColumn) : QString::number(q.columns.size() + 1));
    }
    rownumSources_.resize(rownumDepth);
    return sql;
  }

  // hidden: an item written after the result columns, or empty.
  QString core(const SelectCore& c, const std::vector<OutColumn>& names, bool ordered, bool scalarCheck,
               const QString& hidden = {}) {
    if (c.nestedAggregate) return nestedAggregateCore(c, names, scalarCheck);
    // The FROM part first: it decides where the select list reads from.
    const QString rest = fromAndFilters(c, ordered);
    return selectList(c, names, scalarCheck, hidden) + rest;
  }

  static bool isGroupAggregate(const Expr& e) {
    if (e.kind != ExprKind::Call || e.over) return false;
    switch (e.function) {
      case Function::Count: case Function::Sum: case Function::Avg: case Function::Min: case Function::Max:
      case Function::Listagg:
        return true;
      default:
        return false;
    }
  }

  // Aggregates of the groups' aggregates (max(count(*))): the groups are a
  // query of their aggregates and GROUP BY columns, the outer aggregates run
  // over its rows.
  QString nestedAggregateCore(const SelectCore& c, const std::vector<OutColumn>& names, bool scalarCheck) {
    std::vector<const Expr*> inner, grouped;
    std::function<void(const Expr&, int)> collect = [&](const Expr& e, int level) {
      if (isGroupAggregate(e)) {
        if (level == 1) {
          inner.push_back(&e);
          return;
        }
        ++level;
      } else if (e.kind == ExprKind::Column && level == 1) {
        grouped.push_back(&e);
        return;
      }
      for (const ExprPtr& a : e.args) collect(*a, level);
    };
    for (const SelectItem& item : c.items) collect(*item.expr, 0);
    const QString from = fromAndFilters(c, false);
    QStringList columns;
    for (size_t i = 0; i < inner.size(); ++i) columns << expr(*inner[i]) + " AS a" + QString::number(i + 1);
    for (size_t i = 0; i < grouped.size(); ++i) columns << expr(*grouped[i]) + " AS k" + QString::number(i + 1);
    const QString groups = "SELECT " + columns.join(", ") + from;
    for (size_t i = 0; i < inner.size(); ++i) replaced_[inner[i]] = "g.a" + QString::number(i + 1);
    for (size_t i = 0; i < grouped.size(); ++i) replaced_[grouped[i]] = "g.k" + QString::number(i + 1);
    QString sql = selectList(c, names, scalarCheck, {}) + " FROM (" + groups + ") AS g";
    replaced_.clear();
    return sql;
  }

  QString selectList(const SelectCore& c, const std::vector<OutColumn>& names, bool scalarCheck, const QString& hidden) {
    QStringList items;
    for (size_t i = 0; i < c.items.size(); ++i) {
      const Expr& e = *c.items[i].expr;
      QString value = isNullLiteral(e) ? QString("NULL") : expr(e);
      if (scalarCheck) value = oneRowValue(value);
      items << value + " AS " + quoteIdent(names[i].sqlName);
    }
    if (!hidden.isEmpty()) items << hidden;
    return QString("SELECT ") + (c.distinct ? "DISTINCT " : "") + items.join(", ");
  }

  // " FROM ..." of a core's items.
  QString fromClause(const SelectCore& c) {
    QString sql = " FROM ";
    const std::vector<size_t>& order = c.joinOrder;
    const bool forced = !order.empty();
    for (size_t k = 0; k < c.from.size(); ++k) {
      const size_t i = forced ? order[k] : k;
      const FromItem& f = *c.from[i];
      if (forced && k > 0) {
        sql += " CROSS JOIN ";
      } else if (k > 0) {
        switch (f.join) {
          case JoinKind::Comma: sql += ", "; break;
          case JoinKind::Inner: sql += " JOIN "; break;
          case JoinKind::Left: sql += " LEFT JOIN "; break;
          case JoinKind::Right: sql += " RIGHT JOIN "; break;
          case JoinKind::Full: sql += " FULL JOIN "; break;
          case JoinKind::Cross: sql += " CROSS JOIN "; break;
        }
      }
      if (f.isDual) sql += "(SELECT 'X' AS \"DUMMY\") AS " + f.sqlAlias;
      else if (f.query) sql += "(" + query(*f.query) + ") AS " + f.sqlAlias;
      else sql += quoteIdent(f.sqlTable) + " AS " + f.sqlAlias;
      if (f.on) sql += " ON " + condition(*f.on, f.join == JoinKind::Inner);
    }
    return sql;
  }

  // LIMIT from the ROWNUM bounds of a core.
  QString rownumLimit(const SelectCore& c) {
    QStringList ops, bounds;
    for (const RownumBound& b : c.rownumBounds) {
      ops << b.op;
      bounds << (isNullLiteral(*b.bound) ? QString("NULL") : coerced(*b.bound, OraType::number()));
    }
    return " LIMIT ora_rownum_limit('" + ops.join(',') + "', " + bounds.join(", ") + ")";
  }

  // The FROM/WHERE step of a core whose rows are numbered before grouping,
  // DISTINCT or ordering: every column of its FROM items under the name
  // "<alias>_<n>", and the rows' numbers as "ROWNUM#".
  QString rownumStep(const SelectCore& c) {
    QStringList columns;
    for (const auto& f : c.from)
      for (size_t i = 0; i < f->columns.size(); ++i)
        columns << f->sqlAlias + "." + quoteIdent(f->columns[i].sqlName) + " AS " + stepColumn(*f, static_cast<int>(i));
    QString number = "row_number() OVER ()";
    if (c.rownumFilter) {
      const RownumProgram program = rownumProgram(*c.rownumFilter);
      QString args = quoteText(program.text);
      for (const RownumProgram::Argument& a : program.arguments)
        args += ", " + (a.condition ? condition(*a.expr, false) : coerced(*a.expr, OraType::number()));
      number = "ora_rownum(" + args + ") OVER (ROWS UNBOUNDED PRECEDING)";
    }
    columns << number + " AS \"ROWNUM#\"";
    QString sql = "SELECT " + columns.join(", ") + fromClause(c);
    if (c.where) sql += " WHERE " + condition(*c.where, true);
    if (!c.rownumBounds.empty()) sql += rownumLimit(c);
    return sql;
  }

  static QString stepColumn(const FromItem& f, int column) { return quoteIdent(QString("%1_%2").arg(f.sqlAlias).arg(column)); }

  // A GROUP BY term, or an ORDER BY item that is an expression. A whole
  // number written bare there (a literal, or what folding left of an nvl or
  // a decode) is a constant to the server, where SQLite would read the
  // position of a result column.
  QString constantTerm(const Expr& e) {
    const QString sql = expr(e);
    bool whole = false;
    sql.toLongLong(&whole);
    return whole ? "CAST(" + sql + " AS NUMERIC)" : sql;
  }

  // FROM, WHERE, GROUP BY, HAVING and the ROWNUM limit of a core. Rows are
  // numbered in a step of their own when anything but a plain limit reads
  // ROWNUM, or when grouping, DISTINCT or ordering follow the limit; the
  // rest of the core then reads the step's columns.
  QString fromAndFilters(const SelectCore& c, bool ordered) {
    const bool step = c.usesRownum || c.rownumFilter ||
                      (!c.rownumBounds.empty() && (ordered || c.distinct || !c.groupBy.empty() || c.having || c.aggregate));
    QString sql, limit;
    if (step) {
      const QString alias = "rn_" + c.from[0]->sqlAlias;
      sql = " FROM (" + rownumStep(c) + ") AS " + alias;
      if (c.rownumFilter) sql += " WHERE " + alias + ".\"ROWNUM#\" IS NOT NULL";
      for (const auto& f : c.from) stepSources_[f.get()] = alias;
      rownumSources_.push_back(alias + ".\"ROWNUM#\"");
    } else {
      sql = fromClause(c);
      if (c.where) sql += " WHERE " + condition(*c.where, true);
      if (!c.rownumBounds.empty()) limit = rownumLimit(c);
    }
    if (!c.groupBy.empty()) {
      QStringList g;
      for (const ExprPtr& e : c.groupBy) g << constantTerm(*e);
      sql += " GROUP BY " + g.join(", ");
    }
    if (c.having) sql += " HAVING " + condition(*c.having, true);
    return sql + limit;
  }

  // ---- DML ----
  QString insert(const StatementAst& st) {
    const FromItem& t = *st.target;
    QStringList cols;
    for (int idx : st.insertColumnIndexes) cols << quoteIdent(t.columns[idx].sqlName);
    QString sql = "INSERT INTO " + quoteIdent(t.sqlTable) + " (" + cols.join(", ") + ") ";
    QStringList values;
    if (st.query) {
      const auto& qc = st.query->columns;
      for (size_t i = 0; i < st.insertColumnIndexes.size(); ++i) {
        Expr ref(ExprKind::Column);
        ref.type = qc[i].type;
        values << coerce("q." + quoteIdent(qc[i].sqlName), ref, t.columns[st.insertColumnIndexes[i]].type);
      }
      return sql + "SELECT " + values.join(", ") + " FROM (" + query(*st.query) + ") AS q";
    }
    for (size_t i = 0; i < st.values.size(); ++i)
      values << coerced(*st.values[i], t.columns[st.insertColumnIndexes[i]].type);
    return sql + "VALUES (" + values.join(", ") + ")";
  }

  QString update(const StatementAst& st) {
    const FromItem& t = *st.target;
    QStringList sets;
    for (const Assignment& a : st.assignments)
      sets << quoteIdent(t.columns[a.columnIndex].sqlName) + " = " + coerced(*a.value, t.columns[a.columnIndex].type);
    QString sql = "UPDATE " + quoteIdent(t.sqlTable) + " AS " + t.sqlAlias + " SET " + sets.join(", ");
    if (st.where) sql += " WHERE " + condition(*st.where, true);
    return sql;
  }

  const Folding& folding_;
  const long onlyTerm_;           // the one term of top_ written, or -1 for all
  const Query* top_ = nullptr;    // the statement's own query
  std::map<const Expr*, QString> replaced_;  // expressions written as a column of an inner query
  int aliasCounter_ = 0;                      // aliases of the writer's own subqueries
  // Cores whose rows are numbered in a step of their own: their FROM items'
  // columns are read from the step (by alias), and ROWNUM from its column.
  std::map<const FromItem*, QString> stepSources_;
  std::vector<QString> rownumSources_;
};

}  // namespace

QString writeSql(const StatementAst& statement, const Folding& folding) {
  return Writer(folding).statement(statement);
}

QString writeBranchSql(const StatementAst& statement, const Folding& folding, size_t branch) {
  return Writer(folding, static_cast<long>(branch)).statement(statement);
}

}  // namespace embedded
