/*
 * Checks a parsed statement against the catalog and annotates its tree in place with column
 * sources, types, SQL aliases and result columns. Control starts in run() and, for queries, passes
 * through analyzeQuery and analyzeCore to analyzeExpr, which calls analyzeQuery again for
 * subqueries. Scopes linked through their parent let a correlated subquery see the columns of the
 * blocks around it. The first violation throws an Error with an Oracle-style message and leaves
 * the tree partly annotated. A tree must be analyzed only once, because column lists are appended
 * to, and a second pass would find each table column twice.
 */
#include "embedded_db/Analyzer.h"

#include <QHash>
#include <algorithm>

#include "embedded_db/Error.h"

namespace embedded {
namespace {

// What a call is checked against: the number of arguments it accepts, both bounds included, and
// whether it folds rows into one value.
struct FunctionInfo {
  Function id;
  int minArgs;
  int maxArgs;  // -1: any
  bool aggregate;
};

// Keyed by the upper-case name, with the parts of a package function joined by dots. Lookups
// compare exactly, so names must arrive already upper-cased. A function added here gets the type
// number in analyzeCall unless it has a case of its own there.
const QHash<QString, FunctionInfo>& functionTable() {
  static const QHash<QString, FunctionInfo> table = {
      {"NVL", {Function::Nvl, 2, 2, false}},
      {"NVL2", {Function::Nvl2, 3, 3, false}},
      {"COALESCE", {Function::Coalesce, 1, -1, false}},
      {"NULLIF", {Function::NullIf, 2, 2, false}},
      {"DECODE", {Function::Decode, 3, -1, false}},
      {"TRUNC", {Function::Trunc, 1, 2, false}},
      {"ROUND", {Function::Round, 1, 2, false}},
      {"TO_CHAR", {Function::ToChar, 1, 2, false}},
      {"TO_DATE", {Function::ToDate, 1, 2, false}},
      {"TO_NUMBER", {Function::ToNumber, 1, 1, false}},
      {"SUBSTR", {Function::Substr, 2, 3, false}},
      {"TRIM", {Function::Trim, 1, 1, false}},
      {"LTRIM", {Function::LTrim, 1, 2, false}},
      {"RTRIM", {Function::RTrim, 1, 2, false}},
      {"UPPER", {Function::Upper, 1, 1, false}},
      {"LOWER", {Function::Lower, 1, 1, false}},
      {"LENGTH", {Function::Length, 1, 1, false}},
      {"INSTR", {Function::Instr, 2, 2, false}},
      {"REPLACE", {Function::Replace, 2, 3, false}},
      {"LPAD", {Function::LPad, 2, 3, false}},
      {"RPAD", {Function::RPad, 2, 3, false}},
      {"CONCAT", {Function::Concat, 2, 2, false}},
      {"ABS", {Function::Abs, 1, 1, false}},
      {"MOD", {Function::Mod, 2, 2, false}},
      {"FLOOR", {Function::Floor, 1, 1, false}},
      {"CEIL", {Function::Ceil, 1, 1, false}},
      {"SIGN", {Function::Sign, 1, 1, false}},
      {"GREATEST", {Function::Greatest, 1, -1, false}},
      {"LEAST", {Function::Least, 1, -1, false}},
      {"COUNT", {Function::Count, 0, 1, true}},
      {"SUM", {Function::Sum, 1, 1, true}},
      {"AVG", {Function::Avg, 1, 1, true}},
      {"MIN", {Function::Min, 1, 1, true}},
      {"MAX", {Function::Max, 1, 1, true}},
      {"KALMO.PKG_KALMO.GET_EMPRESA", {Function::GetEmpresa, 0, 0, false}},
      {"KALMO.PERMISSAO_EMPRESA", {Function::PermissaoEmpresa, 1, 1, false}},
  };
  return table;
}

QString displayName(const QStringList& parts) {
  QStringList quoted;
  for (const QString& p : parts) quoted << '"' + p + '"';
  return quoted.join('.');
}

// The columns visible at one query level. The pointers are borrowed from the tree and from
// callers' stack frames, so a Scope must not outlive the analysis of its block.
struct Scope {
  SelectCore* core = nullptr;
  std::vector<FromItem*> items;  // visible FROM items
  const Scope* parent = nullptr;
};

class Analyzer {
 public:
  Analyzer(StatementAst& st, const Catalog& catalog, const AnalyzeOptions& options)
      : st_(st), catalog_(catalog), options_(options) {}

  void run() {
    switch (st_.kind) {
      case StatementKind::Select:
        analyzeQuery(*st_.query, nullptr, true);
        break;
      case StatementKind::Insert: analyzeInsert(); break;
      case StatementKind::Update: analyzeUpdate(); break;
      case StatementKind::Delete: analyzeDelete(); break;
      case StatementKind::Block:
        // Only the arguments are analyzed; the called name is not looked up. With no scope, an
        // argument can be a literal, a parameter or a function, but a column name fails with
        // ORA-00904.
        for (ExprPtr& call : st_.calls)
          for (ExprPtr& a : call->args) analyzeExpr(*a, nullptr);
        break;
      case StatementKind::SetRole:
      case StatementKind::Commit:
      case StatementKind::Rollback:
        break;
    }
  }

 private:
  // ---- queries ----
  void analyzeQuery(Query& q, const Scope* outer, bool topLevel) {
    // The first term sets the number and names of the result columns; each later term must match
    // it in number and kind and can only refine the types.
    for (size_t i = 0; i < q.terms.size(); ++i) {
      QueryTerm& term = q.terms[i];
      std::vector<OutColumn> termColumns;
      if (term.nested) {
        analyzeQuery(*term.nested, outer, false);
        termColumns = term.nested->columns;
      } else {
        termColumns = analyzeCore(*term.core, outer);
      }
      const std::vector<OutColumn>* cols = &termColumns;
      if (i == 0) {
        q.columns = *cols;
      } else {
        if (cols->size() != q.columns.size())
          throw Error("ORA-01789: query block has incorrect number of result columns");
        for (size_t c = 0; c < cols->size(); ++c) {
          const OraType& a = q.columns[c].type;
          const OraType& b = (*cols)[c].type;
          // NULL and parameters have the type Unknown and so fit a column of any kind: SELECT NULL
          // can be combined with a SELECT of a date, while a number against a date gives
          // ORA-01790.
          bool compatible = a.kind == OraType::Unknown || b.kind == OraType::Unknown || a.kind == b.kind;
          if (!compatible)
            throw Error(QString("ORA-01790: expression must have same datatype as corresponding expression (column %1)")
                            .arg(c + 1));
          q.columns[c].type = unifyTypes(a, b);
        }
      }
    }
    // Unique names in the SQLite text; the Oracle names stay as they are.
    QHash<QString, int> seen;
    for (OutColumn& c : q.columns) {
      // SQLite compares column names without regard to case, so the count does too. Result columns
      // ID, NOME, ID become ID, NOME and ID#2 in the SQLite text.
      QString key = c.name.toUpper();
      int n = ++seen[key];
      c.sqlName = n == 1 ? c.name : QString("%1#%2").arg(c.name).arg(n);
    }
    // Only the outermost query settles an Unknown column as text. Inner queries keep it open, so
    // that the query around them can still take the type from elsewhere.
    if (topLevel) {
      for (OutColumn& c : q.columns)
        if (c.type.kind == OraType::Unknown) c.type = OraType::text(4000);
    }
    // ORDER BY: positions or names of result columns; expressions of a
    // single select block.
    const bool compound = q.terms.size() > 1 || q.terms[0].nested;
    // An item that ends with a position refers to a result column; one without a position is
    // analyzed as an expression of the block. A number literal is always a position: 1.5, 0 or a
    // number beyond the last column is refused.
    for (OrderItem& item : q.orderBy) {
      Expr& e = *item.expr;
      if (e.kind == ExprKind::NumberLit) {
        bool ok = false;
        int p = e.text.toInt(&ok);
        if (!ok || p < 1 || p > static_cast<int>(q.columns.size()))
          throw Error("ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
        item.position = p;
        continue;
      }
      if (e.kind == ExprKind::Column && e.parts.size() == 1) {
        int found = -1;
        for (size_t c = 0; c < q.columns.size(); ++c) {
          // In a compound query the first column of that name wins, since there is no single block
          // in which to look further.
          if (q.columns[c].name == e.parts[0]) {
            if (found >= 0 && !compound) {
              // The same name twice: ambiguous unless it is a column of the
              // block, resolved below.
              found = -2;
              break;
            }
            if (found < 0) found = static_cast<int>(c);
          }
        }
        if (found >= 0) {
          item.position = found + 1;
          continue;
        }
      }
      // Past this point the query is one plain block, so terms[0].core is set and can give the
      // scope.
      if (compound) throw Error("ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
      // Built anew because the scope of analyzeCore ended with that call; the FROM items already
      // have their columns by now.
      Scope scope = makeScope(*q.terms[0].core, outer);
      analyzeExpr(e, &scope);
    }
  }

  Scope makeScope(SelectCore& core, const Scope* outer) {
    Scope s;
    s.core = &core;
    s.parent = outer;
    for (auto& item : core.from) s.items.push_back(item.get());
    return s;
  }

  // The order matters: FROM items must have their columns before a condition or select item can
  // resolve names against them. Returns the block's result columns; their SQL names are still
  // empty and are filled in by analyzeQuery.
  std::vector<OutColumn> analyzeCore(SelectCore& core, const Scope* outer) {
    // Each item gets the outer scope, not this block's, so an inline view cannot refer to its
    // neighbours in the same FROM.
    for (auto& item : core.from) analyzeFromItem(*item, outer);
    Scope scope = makeScope(core, outer);
    for (auto& item : core.from)
      if (item->on) analyzeCondition(*item->on, &scope);
    if (core.where) {
      // Must come before the condition is analyzed, since it takes the ROWNUM terms out. It may
      // leave no WHERE at all, hence the second test.
      extractRownum(core);
      if (core.where) analyzeCondition(*core.where, &scope);
    }
    for (ExprPtr& g : core.groupBy) analyzeExpr(*g, &scope);
    if (core.having) analyzeCondition(*core.having, &scope);

    std::vector<OutColumn> cols;
    std::vector<SelectItem> expanded;
    for (SelectItem& item : core.items) {
      Expr& e = *item.expr;
      // A star is replaced by one column reference per column, "T.*" by those of T alone. A
      // qualifier that matches no FROM item is an error.
      if (e.kind == ExprKind::Star) {
        bool any = false;
        for (FromItem* from : scope.items) {
          if (!e.parts.isEmpty() && !matchesQualifier(*from, e.parts)) continue;
          any = true;
          for (size_t c = 0; c < from->columns.size(); ++c) {
            // The source is set directly instead of through resolveColumn, so "*" over two tables
            // that both have an ID does not fail as ambiguous.
            auto ref = std::make_unique<Expr>(ExprKind::Column);
            ref->parts << from->columns[c].name;
            ref->source = from;
            ref->sourceColumn = static_cast<int>(c);
            ref->type = from->columns[c].type;
            SelectItem si;
            si.expr = std::move(ref);
            si.alias = from->columns[c].name;
            si.hasAlias = true;
            cols.push_back({si.alias, {}, si.expr->type});
            expanded.push_back(std::move(si));
          }
        }
        if (!any) throw Error(QString("ORA-00904: %1: invalid identifier").arg(displayName(e.parts)));
        continue;
      }
      analyzeExpr(e, &scope);
      if (e.type.kind == OraType::Boolean) throw Error("ORA-00923: a condition cannot be a result column");
      // An aggregate without GROUP BY makes the whole block one group; the flag records that. With
      // GROUP BY it stays unset.
      if (containsAggregate(e) && core.groupBy.empty()) core.aggregate = true;
      OutColumn col;
      col.name = item.hasAlias ? item.alias : defaultName(e);
      col.type = e.type;
      cols.push_back(col);
      expanded.push_back(std::move(item));
    }
    core.items = std::move(expanded);
    return cols;
  }

  // Follows args only, not the nested query itself, so a SUM inside a scalar subquery does not
  // turn the outer block into an aggregate.
  static bool containsAggregate(const Expr& e) {
    if (e.kind == ExprKind::Call) {
      auto it = functionTable().constFind(e.parts.join('.'));
      if (it != functionTable().constEnd() && it->aggregate) return true;
    }
    if (e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists || e.kind == ExprKind::InQuery) {
      for (const ExprPtr& a : e.args)
        if (containsAggregate(*a)) return true;
      return false;
    }
    for (const ExprPtr& a : e.args)
      if (containsAggregate(*a)) return true;
    return false;
  }

  // The name Oracle gives an unaliased result column.
  static QString defaultName(const Expr& e) {
    switch (e.kind) {
      case ExprKind::Column: return e.parts.last();
      case ExprKind::Rownum: return "ROWNUM";
      case ExprKind::User: return "USER";
      case ExprKind::Sysdate: return "SYSDATE";
      default: break;
    }
    return exprText(e);
  }

  // Rebuilds the text of an expression without blanks to serve as a column name: nvl(a, 0) + 1,
  // with its names upper-cased, reads NVL(A,0)+1. Kinds without a spelling of their own share the
  // word EXPR, and analyzeQuery tells equal names apart.
  static QString exprText(const Expr& e) {
    auto args = [&](int from = 0) {
      QStringList parts;
      for (size_t i = from; i < e.args.size(); ++i) parts << exprText(*e.args[i]);
      return parts.join(',');
    };
    switch (e.kind) {
      case ExprKind::NumberLit: return e.text;
      case ExprKind::StringLit: return "'" + e.text + "'";
      case ExprKind::DateLit: return "DATE'" + e.text + "'";
      case ExprKind::NullLit: return "NULL";
      case ExprKind::Param: return ":" + e.text.toUpper();
      case ExprKind::Column: return e.parts.join('.');
      case ExprKind::Call: return e.parts.join('.') + "(" + (e.countStar ? QString("*") : args()) + ")";
      case ExprKind::Negate: return "-" + exprText(*e.args[0]);
      case ExprKind::Binary: return exprText(*e.args[0]) + e.text + exprText(*e.args[1]);
      case ExprKind::Rownum: return "ROWNUM";
      case ExprKind::User: return "USER";
      case ExprKind::Sysdate: return "SYSDATE";
      case ExprKind::Subquery: return "(SELECT)";
      case ExprKind::Case: return "CASE";
      default: return "EXPR";
    }
  }

  // An alias hides the table name: after FROM KALMO.T X only X matches. Without an alias both T
  // and KALMO.T match. An inline view without an alias matches no qualifier.
  bool matchesQualifier(const FromItem& item, const QStringList& q) const {
    if (!item.alias.isEmpty()) return q.size() == 1 && q[0] == item.alias;
    if (item.table.isEmpty()) return false;
    if (q.size() == 1) return q[0] == item.table.last();
    return q == item.table;
  }

  void analyzeFromItem(FromItem& item, const Scope* outer) {
    // The counter runs through the whole statement, so an alias is not reused in a subquery, and a
    // reference to an outer table stays unambiguous in the SQLite text.
    item.sqlAlias = QString("s%1").arg(++aliasCounter_);
    if (item.query) {
      analyzeQuery(*item.query, outer, false);
      item.columns = item.query->columns;
      return;
    }
    QString name = item.table.join('.');
    if (name == "DUAL" || name == "SYS.DUAL") {
      // DUAL returns before the catalog and role checks, so SELECT ... FROM DUAL works while the
      // role is not enabled.
      item.isDual = true;
      item.columns.push_back({"DUMMY", "DUMMY", OraType::text(1)});
      return;
    }
    // Only names of the form OWNER.TABLE are looked up; a bare table name is reported as not
    // existing.
    const CatalogTable* table = item.table.size() == 2 ? catalog_.find(name) : nullptr;
    if (!table) throw Error(QString("ORA-00942: table or view does not exist: %1").arg(name));
    if (!options_.tablesAccessible)
      throw Error(QString("ORA-00942: table or view does not exist: %1 (the role KALMO_USER is not enabled)").arg(name));
    item.sqlTable = table->sqlName;
    for (const CatalogColumn& c : table->columns) item.columns.push_back({c.name, c.sqlName, c.type});
    tables_.push_back(table);
  }

  // ROWNUM conditions among the top-level AND terms of WHERE become a limit.
  void extractRownum(SelectCore& core) {
    // Each term leaves core.where here, and those that are no ROWNUM limit are put back at the
    // end. ROWNUM under an OR or inside arithmetic is not a top-level comparison and is refused.
    std::vector<ExprPtr> terms;
    splitAnd(std::move(core.where), terms);
    std::vector<ExprPtr> rest;
    for (ExprPtr& t : terms) {
      if (t->kind == ExprKind::Compare && (t->args[0]->kind == ExprKind::Rownum || t->args[1]->kind == ExprKind::Rownum)) {
        bool left = t->args[0]->kind == ExprKind::Rownum;
        QString op = t->text;
        // With ROWNUM on the right the operator is mirrored, so 10 > ROWNUM is handled as ROWNUM <
        // 10. An equals sign needs no change.
        if (!left) {
          if (op == "<") op = ">";
          else if (op == ">") op = "<";
          else if (op == "<=") op = ">=";
          else if (op == ">=") op = "<=";
        }
        ExprPtr bound = std::move(t->args[left ? 1 : 0]);
        if (containsRownum(*bound)) throw Error("ORA-00900: unsupported use of ROWNUM");
        // Analyzed without a scope, so the bound cannot depend on a column; it may be a parameter
        // or a calculation.
        analyzeExpr(*bound, nullptr);
        if (op == "=") {
          // A literal is needed because the value decides the case right here. ROWNUM = 1 is a
          // limit of one row; any other number gives no rows, since Oracle advances ROWNUM only
          // when a row passes.
          if (bound->kind != ExprKind::NumberLit) throw Error("ORA-00900: ROWNUM = accepts a number only");
          if (bound->text.toDouble() == 1.0) setLimit(core, std::move(bound));
          else core.rownumNoRows = true;
        } else if (op == "<=") {
          setLimit(core, std::move(bound));
        } else if (op == "<") {
          // Turns the strict bound into an inclusive one: ROWNUM < 10 becomes the limit 10 - 1,
          // that is 9 rows. The new nodes get their types here because analyzeExpr has already run
          // on the bound and does not visit them.
          auto minusOne = std::make_unique<Expr>(ExprKind::Binary);
          minusOne->text = "-";
          minusOne->type = OraType::number();
          minusOne->args.push_back(std::move(bound));
          auto one = std::make_unique<Expr>(ExprKind::NumberLit);
          one->text = "1";
          one->type = OraType::number();
          minusOne->args.push_back(std::move(one));
          setLimit(core, std::move(minusOne));
        } else {
          throw Error("ORA-00900: unsupported use of ROWNUM");
        }
        continue;
      }
      if (containsRownum(*t)) throw Error("ORA-00900: unsupported use of ROWNUM");
      rest.push_back(std::move(t));
    }
    // Null when all terms were ROWNUM limits.
    core.where = joinAnd(rest);
  }

  // The block has room for one limit, so ROWNUM <= 5 AND ROWNUM <= 10 is refused rather than
  // reduced to the smaller one.
  void setLimit(SelectCore& core, ExprPtr bound) {
    if (core.rownumLimit) throw Error("ORA-00900: more than one ROWNUM limit");
    core.rownumLimit = std::move(bound);
  }

  static bool containsRownum(const Expr& e) {
    if (e.kind == ExprKind::Rownum) return true;
    for (const ExprPtr& a : e.args)
      if (containsRownum(*a)) return true;
    return false;
  }

  // Flattens nested ANDs from left to right, taking ownership of the nodes; joinAnd rebuilds them
  // in the same order. (a AND b) AND c gives a, b, c.
  static void splitAnd(ExprPtr e, std::vector<ExprPtr>& out) {
    if (e->kind == ExprKind::And) {
      splitAnd(std::move(e->args[0]), out);
      splitAnd(std::move(e->args[1]), out);
      return;
    }
    out.push_back(std::move(e));
  }

  static ExprPtr joinAnd(std::vector<ExprPtr>& terms) {
    ExprPtr result;
    for (ExprPtr& t : terms) {
      if (!result) {
        result = std::move(t);
        continue;
      }
      auto a = std::make_unique<Expr>(ExprKind::And);
      a->args.push_back(std::move(result));
      a->args.push_back(std::move(t));
      result = std::move(a);
    }
    return result;
  }

  // ---- expressions ----
  void analyzeCondition(Expr& e, const Scope* scope) {
    analyzeExpr(e, scope);
    if (e.type.kind != OraType::Boolean) throw Error("ORA-00920: invalid relational operator");
  }

  // Sets e.type after the operands have theirs, as each rule depends on the types below it. A null
  // scope means that no columns are visible.
  void analyzeExpr(Expr& e, const Scope* scope) {
    switch (e.kind) {
      case ExprKind::NumberLit: {
        bool ok = false;
        e.text.toDouble(&ok);
        if (!ok) throw Error(QString("ORA-01722: invalid number %1").arg(e.text));
        e.type = OraType::number();
        return;
      }
      // Oracle treats an empty string as null, so it gets the same Unknown type as NULL.
      case ExprKind::StringLit: e.type = e.text.isEmpty() ? OraType() : OraType::text(e.text.size()); return;
      case ExprKind::DateLit: e.type = OraType::date(); return;
      case ExprKind::NullLit: e.type = OraType(); return;
      // The type stays Unknown, so a parameter passes the type checks whatever it is compared or
      // combined with. The index is -1 when the name is not among the statement's parameters.
      case ExprKind::Param: {
        int idx = -1;
        for (int i = 0; i < st_.parameterNames.size(); ++i)
          if (st_.parameterNames[i].compare(e.text, Qt::CaseInsensitive) == 0) idx = i;
        e.paramIndex = idx;
        e.type = OraType();
        return;
      }
      case ExprKind::Rownum: e.type = OraType::number(); return;
      case ExprKind::User: e.type = OraType::text(30); return;
      case ExprKind::Sysdate: e.type = OraType::date(); return;
      case ExprKind::Star: throw Error("ORA-00936: missing expression ('*' outside a select list)");
      case ExprKind::Column: resolveColumn(e, scope); return;
      case ExprKind::Call: analyzeCall(e, scope); return;
      case ExprKind::Negate:
        analyzeExpr(*e.args[0], scope);
        e.type = OraType::number();
        return;
      case ExprKind::Binary: {
        analyzeExpr(*e.args[0], scope);
        analyzeExpr(*e.args[1], scope);
        const OraType::Kind a = e.args[0]->type.kind, b = e.args[1]->type.kind;
        if (e.text == "||") {
          // Length 0 stands for not known, and one unknown side makes the result unknown. Lengths
          // 10 and 5 give 15; 3000 and 2000 are capped at 4000.
          int len = e.args[0]->type.length && e.args[1]->type.length
                        ? std::min(4000, e.args[0]->type.length + e.args[1]->type.length)
                        : 0;
          e.type = OraType::text(len);
        } else if (e.text == "+" && (a == OraType::Date || b == OraType::Date)) {
          if (a == OraType::Date && b == OraType::Date) throw Error("ORA-00975: date + date not allowed");
          e.type = OraType::date();
        } else if (e.text == "-" && a == OraType::Date) {
          // Date minus date is a number of days; date minus anything else is a date again. A
          // number minus a date falls through to the error below.
          e.type = b == OraType::Date ? OraType::number() : OraType::date();
        } else {
          if (a == OraType::Date || b == OraType::Date || a == OraType::Blob || b == OraType::Blob)
            throw Error("ORA-00932: inconsistent datatypes: expected NUMBER");
          e.type = OraType::number();
        }
        return;
      }
      case ExprKind::Compare:
      case ExprKind::Like:
      case ExprKind::Between:
      case ExprKind::InList:
        for (ExprPtr& a : e.args) analyzeExpr(*a, scope);
        // Conditions have a type of their own here, as Oracle SQL has no boolean values: (a = b) =
        // c is refused.
        for (ExprPtr& a : e.args)
          if (a->type.kind == OraType::Boolean) throw Error("ORA-00920: invalid relational operator");
        e.type = OraType::boolean();
        return;
      case ExprKind::IsNull:
        analyzeExpr(*e.args[0], scope);
        e.type = OraType::boolean();
        return;
      case ExprKind::And:
      case ExprKind::Or:
      case ExprKind::Not:
        for (ExprPtr& a : e.args) analyzeCondition(*a, scope);
        e.type = OraType::boolean();
        return;
      case ExprKind::InQuery:
        analyzeExpr(*e.args[0], scope);
        // The current scope becomes the parent of the subquery's, which is what lets it refer to
        // columns of this block.
        analyzeQuery(*e.query, scope, false);
        if (e.query->columns.size() != 1) throw Error("ORA-00913: too many values");
        e.type = OraType::boolean();
        return;
      case ExprKind::Exists:
        analyzeQuery(*e.query, scope, false);
        e.type = OraType::boolean();
        return;
      case ExprKind::Subquery:
        analyzeQuery(*e.query, scope, false);
        if (e.query->columns.size() != 1) throw Error("ORA-00913: too many values");
        e.type = e.query->columns[0].type;
        return;
      case ExprKind::Case: {
        // The arguments stand as operand, if any, then WHEN and THEN in pairs, then ELSE, if any.
        // CASE x WHEN 1 THEN 'a' ELSE 'b' END has four: pairsEnd is 3, the loop takes the pair at
        // 1 and 2, and the ELSE at 3 is handled after it.
        size_t i = 0;
        if (e.caseHasOperand) analyzeExpr(*e.args[i++], scope);
        OraType result;
        bool first = true;
        const size_t pairsEnd = e.args.size() - (e.caseHasElse ? 1 : 0);
        for (; i + 1 < pairsEnd; i += 2) {
          // With an operand, WHEN holds a value to compare; without one it must be a condition.
          if (e.caseHasOperand) analyzeExpr(*e.args[i], scope);
          else analyzeCondition(*e.args[i], scope);
          analyzeExpr(*e.args[i + 1], scope);
          result = first ? e.args[i + 1]->type : unifyTypes(result, e.args[i + 1]->type);
          first = false;
        }
        if (e.caseHasElse) {
          analyzeExpr(*e.args.back(), scope);
          result = unifyTypes(result, e.args.back()->type);
        }
        if (result.kind == OraType::Number) result = OraType::number();
        e.type = result;
        return;
      }
    }
  }

  void resolveColumn(Expr& e, const Scope* scope) {
    const QStringList& p = e.parts;
    const QString column = p.last();
    const QStringList qualifier = p.mid(0, p.size() - 1);
    // Searches from the innermost block outwards and stops at the first level that has the column,
    // so an inner column hides an outer one of the same name. Two matches are ambiguous only
    // within one level.
    for (const Scope* s = scope; s; s = s->parent) {
      const FromItem* found = nullptr;
      int foundIndex = -1;
      for (const FromItem* item : s->items) {
        if (!qualifier.isEmpty() && !matchesQualifier(*item, qualifier)) continue;
        for (size_t c = 0; c < item->columns.size(); ++c) {
          if (item->columns[c].name != column) continue;
          if (found) throw Error(QString("ORA-00918: column ambiguously defined: %1").arg(displayName(p)));
          found = item;
          foundIndex = static_cast<int>(c);
        }
      }
      if (found) {
        e.source = found;
        e.sourceColumn = foundIndex;
        e.type = found->columns[foundIndex].type;
        return;
      }
    }
    // A function of a package called without parentheses.
    if (functionTable().contains(p.join('.'))) {
      // The parser cannot tell such a call from a qualified column, so the node changes its kind
      // here. Columns are tried first and win over a function of the same name. There are no
      // arguments, so a function that needs some fails with ORA-00909.
      e.kind = ExprKind::Call;
      analyzeCall(e, scope);
      return;
    }
    throw Error(QString("ORA-00904: %1: invalid identifier").arg(displayName(p)));
  }

  // Finds the function, checks its arguments and derives the result type from theirs. A numeric
  // argument type is replaced by a plain number, because a computed value need not keep the
  // declaration of the column it came from.
  void analyzeCall(Expr& e, const Scope* scope) {
    const QString name = e.parts.join('.');
    auto it = functionTable().constFind(name);
    if (it == functionTable().constEnd()) throw Error(QString("ORA-00904: %1: invalid identifier").arg(displayName(e.parts)));
    const FunctionInfo& info = *it;
    const int n = static_cast<int>(e.args.size());
    if (e.countStar && info.id != Function::Count) throw Error("ORA-00936: missing expression");
    if (!e.countStar && (n < info.minArgs || (info.maxArgs >= 0 && n > info.maxArgs)))
      throw Error(QString("ORA-00909: invalid number of arguments for %1").arg(name));
    e.function = info.id;
    for (ExprPtr& a : e.args) {
      analyzeExpr(*a, scope);
      if (a->type.kind == OraType::Boolean) throw Error(QString("ORA-00907: a condition cannot be an argument of %1").arg(name));
    }
    auto argType = [&](int i) { return e.args[i]->type; };
    switch (info.id) {
      case Function::Nvl:
      case Function::Nvl2: {
        // The first possible result gives the type, the other one only when the first is Unknown:
        // NVL(:p, 0) is a number.
        OraType t = info.id == Function::Nvl ? argType(0) : argType(1);
        if (t.kind == OraType::Unknown) t = info.id == Function::Nvl ? argType(1) : argType(2);
        e.type = t.kind == OraType::Number ? OraType::number() : t;
        return;
      }
      case Function::Coalesce:
      case Function::Greatest:
      case Function::Least: {
        OraType t;
        // Takes the first argument whose type is known, so leading NULLs and parameters are passed
        // over.
        for (int i = 0; i < n && t.kind == OraType::Unknown; ++i) t = argType(i);
        e.type = t.kind == OraType::Number ? OraType::number() : t;
        return;
      }
      case Function::NullIf: e.type = argType(0); return;
      case Function::Decode: {
        // The type of the first result; a null first result gives text.
        const ExprPtr& first = e.args[2];
        OraType t = first->type;
        if (first->kind == ExprKind::NullLit || (first->kind == ExprKind::StringLit && first->text.isEmpty())) t = OraType::text();
        if (t.kind == OraType::Number) t = OraType::number();
        if (t.kind == OraType::Text) {
          // Results stand at 2, 4, ...; a default, when present, last.
          int len = 0;
          bool known = true;
          // The length is that of the longest result, and one result of unknown length makes it 0.
          // DECODE(x, 1, 'A', 2, 'BCD', 'Z') has six arguments: results at 2 and 4, a default at 5
          // as the count is even, and so length 3. NULL results are left out.
          auto account = [&](const Expr& r) {
            if (r.type.kind == OraType::Text && r.type.length > 0) len = std::max(len, r.type.length);
            else if (r.kind != ExprKind::NullLit) known = false;
          };
          for (int i = 2; i < n; i += 2) account(*e.args[i]);
          if (n % 2 == 0) account(*e.args[n - 1]);
          t.length = known ? len : 0;
        }
        e.type = t;
        return;
      }
      case Function::Trunc:
        e.type = argType(0).kind == OraType::Date ? OraType::date()
                 : argType(0).kind == OraType::Number ? OraType::number()
                                                      : OraType();
        return;
      case Function::ToDate: e.type = OraType::date(); return;
      case Function::ToChar: e.type = OraType::text(); return;
      case Function::Substr:
      case Function::Trim:
      case Function::LTrim:
      case Function::RTrim:
      case Function::Upper:
      case Function::Lower:
        // These functions do not lengthen their text, so the argument's length remains an upper
        // bound.
        e.type = OraType::text(argType(0).kind == OraType::Text ? argType(0).length : 0);
        return;
      case Function::Replace:
      case Function::LPad:
      case Function::RPad:
      case Function::Concat:
        e.type = OraType::text();
        return;
      case Function::Min:
      case Function::Max:
        e.type = argType(0).kind == OraType::Number ? OraType::number() : argType(0);
        return;
      default:
        e.type = OraType::number();
        return;
    }
  }

  // ---- DML ----
  const CatalogTable* resolveTarget(FromItem& target) {
    // The counterpart of analyzeFromItem for the table that is written to: there is no DUAL, and a
    // role that is not enabled is reported as missing privileges instead of a missing table.
    QString name = target.table.join('.');
    const CatalogTable* table = target.table.size() == 2 ? catalog_.find(name) : nullptr;
    if (!table) throw Error(QString("ORA-00942: table or view does not exist: %1").arg(name));
    if (!options_.tablesAccessible)
      throw Error(QString("ORA-01031: insufficient privileges on %1 (the role KALMO_USER is not enabled)").arg(name));
    target.sqlTable = table->sqlName;
    target.sqlAlias = QString("s%1").arg(++aliasCounter_);
    for (const CatalogColumn& c : table->columns) target.columns.push_back({c.name, c.sqlName, c.type});
    return table;
  }

  // Returns the position in target.columns, which follows the catalog's order; the name is
  // compared exactly.
  int columnIndex(const FromItem& target, const QString& name) {
    for (size_t c = 0; c < target.columns.size(); ++c)
      if (target.columns[c].name == name) return static_cast<int>(c);
    throw Error(QString("ORA-00904: \"%1\": invalid identifier").arg(name));
  }

  void analyzeInsert() {
    resolveTarget(*st_.target);
    FromItem& target = *st_.target;
    // INSERT without a column list means all columns in catalog order, so the count check below
    // then requires a value for each of them.
    if (st_.insertColumns.isEmpty())
      for (const OutColumn& c : target.columns) st_.insertColumns << c.name;
    for (const QString& c : st_.insertColumns) {
      int idx = columnIndex(target, c);
      if (std::count(st_.insertColumnIndexes.begin(), st_.insertColumnIndexes.end(), idx))
        throw Error(QString("ORA-00957: duplicate column name %1").arg(c));
      st_.insertColumnIndexes.push_back(idx);
    }
    size_t provided;
    if (st_.query) {
      // Not top level, so a NULL in the select list keeps its Unknown type instead of becoming
      // text.
      analyzeQuery(*st_.query, nullptr, false);
      provided = st_.query->columns.size();
    } else {
      // VALUES has no row to read from, so with the null scope a column name is an error.
      for (ExprPtr& v : st_.values) analyzeExpr(*v, nullptr);
      provided = st_.values.size();
    }
    if (provided < st_.insertColumnIndexes.size()) throw Error("ORA-00947: not enough values");
    if (provided > st_.insertColumnIndexes.size()) throw Error("ORA-00913: too many values");
  }

  void analyzeUpdate() {
    resolveTarget(*st_.target);
    // The only visible item is the target, with no parent, so assigned values and WHERE can use
    // its columns, and subqueries inside them can refer to it.
    Scope scope;
    scope.items.push_back(st_.target.get());
    for (Assignment& a : st_.assignments) {
      a.columnIndex = columnIndex(*st_.target, a.column);
      analyzeExpr(*a.value, &scope);
    }
    if (st_.where) analyzeCondition(*st_.where, &scope);
  }

  void analyzeDelete() {
    resolveTarget(*st_.target);
    Scope scope;
    scope.items.push_back(st_.target.get());
    if (st_.where) analyzeCondition(*st_.where, &scope);
  }

  StatementAst& st_;
  const Catalog& catalog_;
  AnalyzeOptions options_;
  int aliasCounter_ = 0;
  std::vector<const CatalogTable*> tables_;
};

}  // namespace

// Changes the statement in place. After an Error it is only partly annotated and must not be used
// further.
void analyzeStatement(StatementAst& statement, const Catalog& catalog, const AnalyzeOptions& options) {
  Analyzer(statement, catalog, options).run();
}

// Empty for anything but a SELECT, including INSERT ... SELECT, although that has a query too. The
// reference points into the statement and is valid only as long as it lives.
const std::vector<OutColumn>& resultColumns(const StatementAst& statement) {
  static const std::vector<OutColumn> none;
  return statement.query && statement.kind == StatementKind::Select ? statement.query->columns : none;
}

}  // namespace embedded
