/*
 * Binds a parsed Oracle statement to the catalog and types it in place, throwing a server error at
 * the first rule it breaks. The dispatch by statement kind leads into query blocks, whose
 * expressions lead back into queries for subqueries, each holding a scope linked to the enclosing
 * one. FROM items must be resolved before anything that looks up a column, and USING joins before
 * the conditions and the select list. Alias counters, the WITH queries in reach and two position
 * flags are shared by the whole walk.
 */
#include "embedded_db/sql/Resolve.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

#include "embedded_db/sql/NumberSql.h"
#include "embedded_db/sql/OracleFunctions.h"
#include "embedded_db/sql/Rownum.h"
#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

// Quotes each part by itself, so the parts HR, EMP and X read "HR"."EMP"."X" in a message.
QString displayName(const QStringList& parts) {
  QStringList quoted;
  for (const QString& p : parts) quoted << '"' + p + '"';
  return quoted.join('.');
}

// A column that JOIN ... USING merges: the unqualified name reads the left
// item's column (the right one's for a right join, either for a full join).
struct MergedColumn {
  QString name;
  // Both pointers refer to items owned by the block's FROM list, and the indexes are positions in
  // those items' column vectors. The columns must therefore be filled before an entry is made.
  const FromItem* left;
  int leftIndex;
  const FromItem* right;
  int rightIndex;
  JoinKind join;
};

// The type's name in the server's ORA-00932 messages.
QString typeWord(const OraType& t) {
  // Unknown and Boolean have no word of their own here and come out as a dash.
  switch (t.kind) {
    case OraType::Number: return "NUMBER";
    case OraType::Text: return "CHAR";
    case OraType::Date: return "DATE";
    case OraType::Blob: return "BLOB";
    default: return "-";
  }
}

// Values that must share a type (CASE results, COALESCE arguments): a
// number, a text and a date never mix; a null or a bind variable goes with
// any of them.
void requireSameType(const OraType& expected, const OraType& got) {
  // Compares kinds only, so texts of different lengths agree. The order of the arguments matters
  // for the message: expected NUMBER and got CHAR is reported in that order.
  if (expected.kind == OraType::Unknown || got.kind == OraType::Unknown || expected.kind == got.kind) return;
  throw serverError(msg::kInconsistentDatatypes, typeWord(expected), typeWord(got));
}

// The names one query block can see. The parent link leads to the enclosing block, which is how a
// correlated subquery reaches outer columns; it is null where nothing outside is visible. A scope
// lives on the stack of the method that analyses the block and owns none of the items it points
// to.
struct Scope {
  SelectCore* core = nullptr;
  std::vector<FromItem*> items;  // visible FROM items
  std::vector<MergedColumn> merged;
  const Scope* parent = nullptr;
};

// Walks one statement once. The walk appends to column lists and index lists in the tree, so
// running it again on the same tree would add those entries a second time.
class Resolver {
 public:
  // The statement and the catalog are held by reference and must outlive the resolver; the options
  // are copied.
  Resolver(StatementAst& st, const Catalog& catalog, const ResolveOptions& options)
      : st_(st), catalog_(catalog), options_(options) {}

  // Only a SELECT passes topLevel, so only its untyped result columns are turned into text. The
  // arguments of a block's calls get no scope, which means literals, bind variables and functions
  // resolve there but a column name does not.
  void run() {
    switch (st_.kind) {
      case StatementKind::Select:
        analyzeQuery(*st_.query, nullptr, true);
        break;
      case StatementKind::Insert: analyzeInsert(); break;
      case StatementKind::Update: analyzeUpdate(); break;
      case StatementKind::Delete: analyzeDelete(); break;
      case StatementKind::Block:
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
    // Marks how many WITH queries were in reach before this query added its own, so that exactly
    // its own can be dropped at the end.
    const size_t commonsBefore = commons_.size();
    // A WITH query joins commons_ only after its own analysis, so it can read those defined before
    // it but not those after. Its name stays in defining_ meanwhile, which lets analyzeFromItem
    // recognise a reference to itself. It gets no outer scope, so it cannot be correlated.
    for (CommonTable& t : q.with) {
      t.sqlName = QString("w%1").arg(++commonCounter_);
      defining_.push_back(t.name);
      analyzeQuery(*t.query, nullptr, false);
      defining_.pop_back();
      if (!t.columns.isEmpty() && t.columns.size() != static_cast<int>(t.query->columns.size()))
        throw serverError(msg::kWithColumnNamesCount, t.name);
      // Keeps the address of an element of q.with; that vector must not grow or be reordered while
      // the query is being analysed.
      commons_.push_back(&t);
    }
    // Runs on return and on an exception alike. Without it the WITH names of a nested query would
    // stay visible to the enclosing one. As it fires at the very end, the terms and ORDER BY still
    // see them.
    struct Restore {
      std::vector<const CommonTable*>& v;
      size_t n;
      ~Restore() { v.resize(n); }
    } restore{commons_, commonsBefore};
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
        // The first term fixes the names and the number of result columns; later terms can only
        // refine the types.
        q.columns = *cols;
      } else {
        if (cols->size() != q.columns.size())
          throw serverError(msg::kQueryBlockColumnCount);
        // An untyped column, from a null or a bind variable, goes with any kind, so NULL in the
        // first term and 1 in the second pass. Two known kinds must be equal, and the message
        // counts columns from 1.
        for (size_t c = 0; c < cols->size(); ++c) {
          const OraType& a = q.columns[c].type;
          const OraType& b = (*cols)[c].type;
          bool compatible = a.kind == OraType::Unknown || b.kind == OraType::Unknown || a.kind == b.kind;
          if (!compatible)
            throw serverError(msg::kCompoundColumnDatatype, c + 1);
          q.columns[c].type = unifyTypes(a, b);
        }
      }
    }
    // Unique names in the SQLite text; the Oracle names stay as they are.
    QHash<QString, int> seen;
    // The key is upper-cased because SQLite compares column names without regard to case. Columns
    // named A, A and a become A, A#2 and a#3.
    for (OutColumn& c : q.columns) {
      QString key = c.name.toUpper();
      int n = ++seen[key];
      c.sqlName = n == 1 ? c.name : QString("%1#%2").arg(c.name).arg(n);
    }
    // Left to the outermost query on purpose: a nested query's null column has to stay untyped so
    // that it can still match a number or a date in the query around it.
    if (topLevel) {
      for (OutColumn& c : q.columns)
        if (c.type.kind == OraType::Unknown) c.type = OraType::text(4000);
    }
    // ORDER BY: positions or names of result columns; expressions of a
    // single select block.
    const bool compound = q.terms.size() > 1 || q.terms[0].nested;
    // Each item ends up either with a 1-based position in the result or, with position left alone,
    // as an analysed expression.
    for (OrderItem& item : q.orderBy) {
      Expr& e = *item.expr;
      if (e.kind == ExprKind::NumberLit) {
        bool ok = false;
        // With three result columns, 2 is taken as a position, while 0 and 4 are refused. A
        // literal such as 1.5 fails the integer conversion and is refused too.
        int p = e.text.toInt(&ok);
        if (!ok || p < 1 || p > static_cast<int>(q.columns.size()))
          throw serverError(msg::kOrderByPositionInCompound);
        item.position = p;
        continue;
      }
      if (e.kind == ExprKind::Column && e.parts.size() == 1) {
        // -1 means no result column has the name, -2 that a single block has it twice. In a
        // compound query the first match is kept, since there is no block to fall back on.
        int found = -1;
        for (size_t c = 0; c < q.columns.size(); ++c) {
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
      // What is left needs the columns of a FROM list, which only a single block can offer.
      if (compound) throw serverError(msg::kOrderByPositionInCompound);
      Scope scope = makeScope(*q.terms[0].core, outer);
      FlagScope allowed(analyticAllowed_, true);
      analyzeExpr(e, &scope);
      // The block has already been analysed, so a ROWNUM found only in ORDER BY has to be recorded
      // here.
      if (containsRownum(e)) q.terms[0].core->usesRownum = true;
    }
  }

  // Sets a flag of the analysis for a part of the tree: analytic functions
  // stand in a select list and an ORDER BY only, (+) in a WHERE only.
  struct FlagScope {
    // Holds a reference to the resolver's member and puts back the value it found, not simply
    // false. A subquery that switches a flag off therefore hands the enclosing part its own
    // setting again, even when an exception passes through.
    bool& flag;
    bool saved;
    FlagScope(bool& f, bool value) : flag(f), saved(f) { f = value; }
    ~FlagScope() { flag = saved; }
  };

  // Copies pointers, not items, so columns looked up through the scope are those analyzeFromItem
  // has put into the tree.
  Scope makeScope(SelectCore& core, const Scope* outer) {
    Scope s;
    s.core = &core;
    s.parent = outer;
    for (auto& item : core.from) s.items.push_back(item.get());
    return s;
  }

  // Analyses one SELECT block and returns its result columns. The order is fixed: FROM items
  // supply the columns, USING supplies merged names and join conditions, and only then can ON,
  // WHERE, GROUP BY, HAVING and the select list be resolved.
  std::vector<OutColumn> analyzeCore(SelectCore& core, const Scope* outer) {
    // A block starts with both flags off, whatever the place of the subquery. Otherwise a subquery
    // in a select list would inherit the permission for analytic functions in its own WHERE.
    FlagScope notHere(analyticAllowed_, false);
    FlagScope noMarks(outerMarksAllowed_, false);
    // Items are given the outer scope rather than this block's, so an inline view cannot see its
    // neighbours in the same FROM list.
    for (auto& item : core.from) analyzeFromItem(*item, outer);
    Scope scope = makeScope(core, outer);
    for (size_t i = 0; i < core.from.size(); ++i)
      if (!core.from[i]->usingColumns.isEmpty()) joinUsing(core, i, scope);
    // Conditions built by joinUsing pass through here as well; their column references are already
    // bound, and resolveColumn leaves them as they are.
    for (auto& item : core.from) {
      if (!item->on) continue;
      analyzeCondition(*item->on, &scope);
      if (containsRownum(*item->on)) throw serverError(msg::kRownumInJoinCondition);
    }
    if (core.where) {
      {
        // The permission for (+) ends with this inner block, before GROUP BY and HAVING are
        // analysed.
        FlagScope marks(outerMarksAllowed_, true);
        analyzeCondition(*core.where, &scope);
      }
    }
    for (ExprPtr& g : core.groupBy) analyzeExpr(*g, &scope);
    if (core.having) analyzeCondition(*core.having, &scope);

    // Both lists grow in step: cols describes the result, expanded replaces the select list with
    // each star written out as single columns.
    std::vector<OutColumn> cols;
    std::vector<SelectItem> expanded;
    for (SelectItem& item : core.items) {
      Expr& e = *item.expr;
      if (e.kind == ExprKind::Star) {
        auto add = [&](ExprPtr ref, const QString& name) {
          SelectItem si;
          si.expr = std::move(ref);
          si.alias = name;
          si.hasAlias = true;
          // Has to come before the move below, because it still reads the alias and the
          // expression's type from si.
          cols.push_back({si.alias, {}, si.expr->type});
          expanded.push_back(std::move(si));
        };
        // Unqualified: the columns merged by USING first, once each.
        if (e.parts.isEmpty()) {
          // Goes through resolveColumn so that the join kind decides which side is read. With
          // A(ID, X) joined to B(ID, Y) using ID, the star gives ID, X, Y: ID from this loop, X
          // and Y from the next.
          for (const MergedColumn& m : scope.merged) {
            auto ref = std::make_unique<Expr>(ExprKind::Column);
            ref->parts << m.name;
            resolveColumn(*ref, &scope);
            add(std::move(ref), m.name);
          }
        }
        // Stays false when the qualifier of a star such as E.* fits no FROM item, which is then
        // reported as an invalid identifier.
        bool any = false;
        for (FromItem* from : scope.items) {
          if (!e.parts.isEmpty() && !matchesQualifier(*from, e.parts)) continue;
          any = true;
          for (size_t c = 0; c < from->columns.size(); ++c) {
            // Merged columns are left out of an unqualified star only; a qualified one keeps every
            // column of its item.
            if (e.parts.isEmpty() && isMerged(scope, from, static_cast<int>(c))) continue;
            auto ref = std::make_unique<Expr>(ExprKind::Column);
            ref->parts << from->columns[c].name;
            // Binding the reference directly avoids a lookup by name, which would be ambiguous
            // when two items have a column of the same name.
            ref->source = from;
            ref->sourceColumn = static_cast<int>(c);
            ref->type = from->columns[c].type;
            add(std::move(ref), from->columns[c].name);
          }
        }
        if (!any) throw serverError(msg::kInvalidIdentifier, displayName(e.parts));
        continue;
      }
      {
        // Select list expressions may hold analytic functions; the flag falls back as soon as this
        // expression is done.
        FlagScope allowed(analyticAllowed_, true);
        analyzeExpr(e, &scope);
      }
      if (e.type.kind == OraType::Boolean) throw serverError(msg::kConditionAsResultColumn);
      // An aggregate without GROUP BY turns all rows into one group. Analytic calls do not count,
      // so sum(x) over () alone leaves the block unaggregated.
      if (containsAggregate(e) && core.groupBy.empty()) core.aggregate = true;
      if (containsNestedAggregate(e)) core.nestedAggregate = true;
      OutColumn col;
      col.name = item.hasAlias ? item.alias : defaultName(e);
      col.type = e.type;
      cols.push_back(col);
      expanded.push_back(std::move(item));
    }
    core.items = std::move(expanded);
    // Waits for the expanded list so that columns coming from a star are checked as well.
    if (core.nestedAggregate) checkNestedAggregates(core);
    for (const SelectItem& item : core.items) core.usesRownum = core.usesRownum || containsRownum(*item.expr);
    for (const ExprPtr& g : core.groupBy) core.usesRownum = core.usesRownum || containsRownum(*g);
    if (core.having) core.usesRownum = core.usesRownum || containsRownum(*core.having);
    return cols;
  }

  // An aggregate over the rows of a group (not an analytic function).
  static bool isGroupAggregate(const Expr& e) {
    // The same function name can be either kind: sum(x) counts here, sum(x) over (...) does not.
    if (e.kind != ExprKind::Call || e.over) return false;
    const FunctionInfo* f = oracleFunction(e.parts.join('.'));
    return f && f->aggregate;
  }

  // Calls f on the expressions directly below e that belong to its query
  // block: its arguments and an analytic function's window, not subqueries.
  template <typename F>
  static void forEachChild(const Expr& e, F&& f) {
    for (const ExprPtr& a : e.args) f(*a);
    if (e.over) {
      for (const ExprPtr& p : e.over->partitionBy) f(*p);
      for (const OrderItem& o : e.over->orderBy) f(*o.expr);
    }
    if (e.withinGroup)
      for (const OrderItem& o : e.withinGroup->orderBy) f(*o.expr);
  }

  // Looks through analytic calls into their arguments and windows, so sum(x) over (order by
  // count(*)) contains an aggregate although the outer call is none. Subqueries are not entered,
  // as their aggregates belong to their own block.
  static bool containsAggregate(const Expr& e) {
    if (isGroupAggregate(e)) return true;
    bool found = false;
    forEachChild(e, [&](const Expr& c) { found = found || containsAggregate(c); });
    return found;
  }

  // True only when one aggregate stands below another: max(count(*)) qualifies, count(*) + max(x)
  // does not.
  static bool containsNestedAggregate(const Expr& e) {
    if (isGroupAggregate(e)) {
      bool inner = false;
      forEachChild(e, [&](const Expr& c) { inner = inner || containsAggregate(c); });
      if (inner) return true;
    }
    bool found = false;
    forEachChild(e, [&](const Expr& c) { found = found || containsNestedAggregate(c); });
    return found;
  }

  // max(count(*)): aggregates of the groups' aggregates give one row. Every
  // column of the select list stands inside an aggregate, and one inside a
  // single aggregate is a GROUP BY expression.
  static void checkNestedAggregates(const SelectCore& core) {
    if (core.groupBy.empty()) throw serverError(msg::kNestedGroupFunctionWithoutGroupBy);
    // The level is the number of aggregates around the expression. In max(sum(SAL)) the walk meets
    // max at 0, sum at 1 and SAL at 2, where any column is fine. In max(DEPTNO) the column is met
    // at 1 and must be grouped. A third aggregate inside two others is met at 2 and refused.
    std::function<void(const Expr&, int)> walk = [&](const Expr& e, int level) {
      if (isGroupAggregate(e)) {
        if (level == 2) throw serverError(msg::kGroupFunctionNestedTooDeeply);
        forEachChild(e, [&](const Expr& c) { walk(c, level + 1); });
        return;
      }
      if (e.kind == ExprKind::Column) {
        if (level == 0) throw serverError(msg::kNotSingleGroupFunction);
        if (level == 1) {
          bool grouped = false;
          // Compares the bound item and column index instead of the spelling, so E.DEPTNO matches
          // a GROUP BY on plain DEPTNO. This needs both expressions resolved beforehand.
          for (const ExprPtr& g : core.groupBy)
            grouped = grouped || (g->kind == ExprKind::Column && g->source == e.source && g->sourceColumn == e.sourceColumn);
          if (!grouped) throw serverError(msg::kNotGroupExpression);
        }
        return;
      }
      // Reached by an aggregate with OVER too, since isGroupAggregate has turned it down above.
      if (e.over) throw serverError(msg::kWindowFunctionNotAllowed);
      forEachChild(e, [&](const Expr& c) { walk(c, level); });
    };
    for (const SelectItem& item : core.items) walk(*item.expr, 0);
  }

  // The comparison is exact, including case, and gives -1 when the name is absent.
  static int columnOf(const FromItem& item, const QString& name) {
    for (size_t c = 0; c < item.columns.size(); ++c)
      if (item.columns[c].name == name) return static_cast<int>(c);
    return -1;
  }

  // Asks about either side of the join, since both copies are represented by the single merged
  // column.
  static bool isMerged(const Scope& scope, const FromItem* item, int column) {
    for (const MergedColumn& m : scope.merged)
      if ((m.left == item && m.leftIndex == column) || (m.right == item && m.rightIndex == column)) return true;
    return false;
  }

  // Builds a reference that is bound and typed from the start. The index must be valid for the
  // item, and the item must already have its columns.
  static ExprPtr columnRef(const FromItem* item, int column) {
    auto e = std::make_unique<Expr>(ExprKind::Column);
    e->parts << item->columns[column].name;
    e->source = item;
    e->sourceColumn = column;
    e->type = item->columns[column].type;
    return e;
  }


  // JOIN ... USING (c, ...): the join condition left.c = right.c with the
  // one earlier FROM item that has c (a column already merged into another
  // does not count), and the merged column for unqualified names.
  void joinUsing(SelectCore& core, size_t i, Scope& scope) {
    FromItem* right = core.from[i].get();
    ExprPtr on;
    for (const QString& name : right->usingColumns) {
      const int rightIndex = columnOf(*right, name);
      if (rightIndex < 0) throw serverError(msg::kInvalidQuotedIdentifier, name);
      const FromItem* left = nullptr;
      int leftIndex = -1;
      // Searches only the items before this one. For A JOIN B USING (ID) JOIN C USING (ID), the
      // second join finds ID in A and in B, but B's was merged as the right side of the first join
      // and is skipped. A is then the only candidate, and the condition becomes A.ID = C.ID.
      for (size_t k = 0; k < i; ++k) {
        const FromItem* f = core.from[k].get();
        const int c = columnOf(*f, name);
        bool hidden = false;
        for (const MergedColumn& m : scope.merged) hidden = hidden || (m.right == f && m.rightIndex == c);
        if (c < 0 || hidden) continue;
        // A second candidate that is not hidden leaves no way to tell which column is meant.
        if (left) throw serverError(msg::kColumnAmbiguouslyDefinedQuoted, name);
        left = f;
        leftIndex = c;
      }
      if (!left) throw serverError(msg::kInvalidQuotedIdentifier, name);
      ExprPtr cond = booleanNode(ExprKind::Compare, columnRef(left, leftIndex), columnRef(right, rightIndex), "=");
      // USING (X, Y) grows into left.X = right.X AND left.Y = right.Y, one comparison for each
      // name.
      on = on ? booleanNode(ExprKind::And, std::move(on), std::move(cond)) : std::move(cond);
      scope.merged.push_back({name, left, leftIndex, right, rightIndex, right->join});
    }
    // Stored as an ordinary ON condition; analyzeCore types it in its next loop.
    right->on = std::move(on);
  }

  // The name Oracle gives an unaliased result column.
  static QString defaultName(const Expr& e) {
    // Only the last part of a column name is used, so E.ENAME is headed ENAME. Other expressions
    // take their own text.
    switch (e.kind) {
      case ExprKind::Column: return e.parts.last();
      case ExprKind::Rownum: return "ROWNUM";
      case ExprKind::User: return "USER";
      case ExprKind::Sysdate: return "SYSDATE";
      default: break;
    }
    return exprText(e);
  }

  // Rebuilds the expression from the tree without spaces, as the heading of an unaliased column:
  // sal * 2 becomes SAL*2 when the parser has stored the name in upper case. Kinds without a full
  // rendering give a fixed word such as CASE.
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
      case ExprKind::Call: {
        const QString name = e.parts.join('.');
        // The field name is kept in e.text and the keyword is joined on without spaces, giving
        // EXTRACT(YEARFROMHIREDATE).
        if (name == "EXTRACT") return "EXTRACT(" + e.text + "FROM" + exprText(*e.args[0]) + ")";
        // The first argument is the text to be trimmed, and the second, when present, is what to
        // trim from it, so they are printed in reverse order.
        if (name == "TRIM" && !e.text.isEmpty())
          return "TRIM(" + e.text + (e.args.size() > 1 ? exprText(*e.args[1]) : QString()) + "FROM" + exprText(*e.args[0]) + ")";
        return name + "(" + (e.countStar ? QString("*") : args()) + ")";
      }
      case ExprKind::IntervalLit: return "INTERVAL";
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

  // An alias hides the table name. FROM HR.EMP E accepts E.X but neither EMP.X nor HR.EMP.X, while
  // without the alias the last two are accepted. An inline view without an alias cannot be named
  // by any qualifier.
  bool matchesQualifier(const FromItem& item, const QStringList& q) const {
    if (!item.alias.isEmpty()) return q.size() == 1 && q[0] == item.alias;
    if (item.table.isEmpty()) return false;
    if (q.size() == 1) return q[0] == item.table.last();
    return q == item.table;
  }

  // Fills the item's columns from the first source that fits: inline view, WITH query, DUAL,
  // catalog table. The alias is numbered before a nested query is entered, so the outer item has
  // the lower number.
  void analyzeFromItem(FromItem& item, const Scope* outer) {
    item.sqlAlias = QString("s%1").arg(++aliasCounter_);
    if (item.query) {
      analyzeQuery(*item.query, outer, false);
      item.columns = item.query->columns;
      return;
    }
    QString name = item.table.join('.');
    // A name with an owner never means a WITH query. Because this comes first, a WITH query may
    // also take the name DUAL.
    if (item.table.size() == 1) {
      if (defining_.contains(name)) throw serverError(msg::kRecursiveWithNotSupported, name);
      // Searches backwards so that the innermost definition of a name wins.
      for (auto it = commons_.rbegin(); it != commons_.rend(); ++it) {
        const CommonTable& t = **it;
        if (t.name != name) continue;
        item.common = &t;
        item.sqlTable = t.sqlName;
        for (size_t c = 0; c < t.query->columns.size(); ++c) {
          // Works on a copy: a column list after the WITH name changes only the Oracle name, while
          // the SQLite name stays that of the inner query.
          OutColumn col = t.query->columns[c];
          if (!t.columns.isEmpty()) col.name = t.columns[static_cast<int>(c)];
          item.columns.push_back(col);
        }
        return;
      }
    }
    // Handled before the catalog and the access check, so DUAL can be read even when the tables
    // are not accessible.
    if (name == "DUAL" || name == "SYS.DUAL") {
      item.isDual = true;
      item.columns.push_back({"DUMMY", "DUMMY", OraType::text(1)});
      return;
    }
    // The catalog is asked only for names of two parts; a table without its owner counts as not
    // existing. An unknown table is reported as such before the access option is looked at.
    const CatalogTable* table = item.table.size() == 2 ? catalog_.find(name) : nullptr;
    if (!table) throw serverError(msg::kTableOrViewDoesNotExist, name);
    if (!options_.tablesAccessible)
      throw serverError(msg::kTableOrViewDoesNotExistWithoutRole, name);
    item.sqlTable = table->sqlName;
    for (const CatalogColumn& c : table->columns) {
      // The current size is the index the column is about to get, so this must stay ahead of the
      // push_back.
      if (c.key) item.keyColumns.push_back(static_cast<int>(item.columns.size()));
      item.columns.push_back({c.name, c.sqlName, c.type});
    }
    tables_.push_back(table);
  }

  // ---- expressions ----
  void analyzeCondition(Expr& e, const Scope* scope) {
    // The type is known only after the analysis. A bare number or bind variable is not a condition
    // and is refused.
    analyzeExpr(e, scope);
    if (e.type.kind != OraType::Boolean) throw serverError(msg::kInvalidRelationalOperator);
  }

  // Types the node from the bottom up, operands first, and leaves the result in e.type. Unknown
  // marks a value without a type of its own, such as a null or a bind variable, and most checks
  // let it pass. A null scope means no columns are visible.
  void analyzeExpr(Expr& e, const Scope* scope) {
    switch (e.kind) {
      case ExprKind::NumberLit:
        numberLiteralSql(e.text);  // ORA-01722 / ORA-01426 for a literal out of range
        e.type = OraType::number();
        return;
      // Oracle treats an empty string as null, so it gets no type and mixes with numbers and
      // dates.
      case ExprKind::StringLit: e.type = e.text.isEmpty() ? OraType() : OraType::text(e.text.size()); return;
      case ExprKind::DateLit: e.type = OraType::date(); return;
      case ExprKind::NullLit: e.type = OraType(); return;
      case ExprKind::Param: {
        // Names are matched without regard to case, and the index stays -1 when none fits. The
        // type remains unknown because the bound value is not part of the statement.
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
      case ExprKind::Star: throw serverError(msg::kStarOutsideSelectList);
      // An interval beside an arithmetic operator never gets here, because the Binary case deals
      // with it before analysing its operands.
      case ExprKind::IntervalLit:
        throw serverError(msg::kIntervalValuesNotSupported);
      // The two IN cases analyse the elements of a list themselves, so a list that arrives here
      // stands somewhere else.
      case ExprKind::Tuple: throw serverError(msg::kListOutsideIn);
      case ExprKind::Quantified: {
        if (e.args[0]->kind == ExprKind::Tuple) throw serverError(msg::kListWithAnyOrAllNotSupported);
        for (ExprPtr& a : e.args) analyzeExpr(*a, scope);
        if (e.query) {
          analyzeQuery(*e.query, scope, false);
          if (e.query->columns.size() != 1) throw serverError(msg::kTooManyValues);
        }
        for (ExprPtr& a : e.args)
          if (a->type.kind == OraType::Boolean) throw serverError(msg::kInvalidRelationalOperator);
        e.type = OraType::boolean();
        return;
      }
      case ExprKind::Column: resolveColumn(e, scope); return;
      case ExprKind::Call: analyzeCall(e, scope); return;
      case ExprKind::Negate:
        analyzeExpr(*e.args[0], scope);
        e.type = OraType::number();
        return;
      case ExprKind::Binary: {
        // Looks at the node kinds first, since passing an interval literal to analyzeExpr would
        // throw.
        const bool intervalA = e.args[0]->kind == ExprKind::IntervalLit, intervalB = e.args[1]->kind == ExprKind::IntervalLit;
        if (intervalA || intervalB) {
          // date + interval, interval + date, date - interval.
          Expr& other = *e.args[intervalA ? 1 : 0];
          if (intervalA && intervalB) throw serverError(msg::kIntervalArithmeticNotSupported);
          analyzeExpr(other, scope);
          if ((e.text == "*" || e.text == "/") && other.type.kind != OraType::Date)
            throw serverError(msg::kIntervalValuesNotSupported);
          // Plus works in either order, minus only with the interval on the right: a date minus an
          // interval passes, an interval minus a date does not.
          if (e.text != "+" && !(e.text == "-" && intervalB))
            throw serverError(msg::kInvalidIntervalArithmetic);
          // A text or an untyped value is accepted as the date operand; a number is not.
          if (other.type.kind != OraType::Date && other.type.kind != OraType::Unknown && other.type.kind != OraType::Text)
            throw serverError(msg::kInvalidIntervalArithmetic);
          e.type = OraType::date();
          return;
        }
        analyzeExpr(*e.args[0], scope);
        analyzeExpr(*e.args[1], scope);
        const OraType::Kind a = e.args[0]->type.kind, b = e.args[1]->type.kind;
        if (e.text == "||") {
          // A length of 0 means unknown and makes the sum unknown too. Lengths 10 and 20 give 30;
          // 3000 and 2000 are capped at 4000.
          int len = e.args[0]->type.length && e.args[1]->type.length
                        ? std::min(4000, e.args[0]->type.length + e.args[1]->type.length)
                        : 0;
          e.type = OraType::text(len);
        } else if (e.text == "+" && (a == OraType::Date || b == OraType::Date)) {
          if (a == OraType::Date && b == OraType::Date) throw serverError(msg::kDatePlusDate);
          e.type = OraType::date();
        } else if (e.text == "-" && a == OraType::Date) {
          // Date minus date is a number, date minus anything else a date. A date on the right of a
          // value that is not a date falls to the last branch and is refused.
          e.type = b == OraType::Date ? OraType::number() : OraType::date();
        } else {
          if (a == OraType::Date || b == OraType::Date || a == OraType::Blob || b == OraType::Blob)
            throw serverError(msg::kExpectedNumber);
          e.type = OraType::number();
        }
        return;
      }
      case ExprKind::InList:
        if (e.args[0]->kind == ExprKind::Tuple) {
          const size_t width = e.args[0]->args.size();
          // The loop starts with the left-hand list itself, so it is analysed together with the
          // others. For (a, b) IN ((1, 2), (3)) the width is 2, and the last list is refused for
          // having too few values.
          for (ExprPtr& item : e.args) {
            if (item->kind != ExprKind::Tuple) throw serverError(msg::kInNeedsListsOfValues);
            if (item->args.size() != width)
              throw serverError(item->args.size() < width ? msg::kNotEnoughValues : msg::kTooManyValues);
            for (ExprPtr& a : item->args) analyzeExpr(*a, scope);
          }
          e.type = OraType::boolean();
          return;
        }
        [[fallthrough]];
      case ExprKind::Compare:
      case ExprKind::Like:
      case ExprKind::Between:
        for (ExprPtr& a : e.args) analyzeExpr(*a, scope);
        for (ExprPtr& a : e.args)
          if (a->type.kind == OraType::Boolean) throw serverError(msg::kInvalidRelationalOperator);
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
      case ExprKind::InQuery: {
        // A single value counts as width 1, so both forms share the column count checks below.
        size_t width = 1;
        if (e.args[0]->kind == ExprKind::Tuple) {
          width = e.args[0]->args.size();
          for (ExprPtr& a : e.args[0]->args) analyzeExpr(*a, scope);
        } else {
          analyzeExpr(*e.args[0], scope);
        }
        analyzeQuery(*e.query, scope, false);
        if (e.query->columns.size() > width) throw serverError(msg::kTooManyValues);
        if (e.query->columns.size() < width) throw serverError(msg::kNotEnoughValues);
        e.type = OraType::boolean();
        return;
      }
      case ExprKind::Exists:
        analyzeQuery(*e.query, scope, false);
        e.type = OraType::boolean();
        return;
      case ExprKind::Subquery:
        analyzeQuery(*e.query, scope, false);
        if (e.query->columns.size() != 1) throw serverError(msg::kTooManyValues);
        e.type = e.query->columns[0].type;
        return;
      case ExprKind::Case: {
        // The arguments are an optional operand, then pairs of WHEN and THEN, then an optional
        // ELSE. With an operand, two pairs and an ELSE there are six: pairsEnd is 5, the pairs
        // start at 1 and 3, and the ELSE is the last one.
        size_t i = 0;
        if (e.caseHasOperand) analyzeExpr(*e.args[i++], scope);
        OraType result;
        const size_t pairsEnd = e.args.size() - (e.caseHasElse ? 1 : 0);
        for (; i + 1 < pairsEnd; i += 2) {
          if (e.caseHasOperand) {
            // With an operand, each WHEN is a value compared with it and must share its type;
            // without one, each WHEN must be a condition.
            analyzeExpr(*e.args[i], scope);
            requireSameType(e.args[0]->type, e.args[i]->type);
          } else {
            analyzeCondition(*e.args[i], scope);
          }
          analyzeExpr(*e.args[i + 1], scope);
          // The result starts untyped, so the first branch with a type sets the kind the later
          // ones have to match.
          requireSameType(result, e.args[i + 1]->type);
          result = unifyTypes(result, e.args[i + 1]->type);
        }
        if (e.caseHasElse) {
          analyzeExpr(*e.args.back(), scope);
          requireSameType(result, e.args.back()->type);
          result = unifyTypes(result, e.args.back()->type);
        }
        if (result.kind == OraType::Number) result = OraType::number();
        e.type = result;
        return;
      }
    }
  }

  void resolveColumn(Expr& e, const Scope* scope) {
    // Stands ahead of the early return so that a (+) in the wrong place is reported for bound
    // references too.
    if (e.outerJoin && !outerMarksAllowed_) throw serverError(msg::kOuterJoinNotAllowedHere);
    if (e.source) return;  // made resolved (USING, the columns of *)
    const QStringList& p = e.parts;
    const QString column = p.last();
    const QStringList qualifier = p.mid(0, p.size() - 1);
    // Goes from the innermost block outwards and stops at the first one that has the column. An
    // inner column thus hides an outer one of the same name, and ambiguity arises only within one
    // block.
    for (const Scope* s = scope; s; s = s->parent) {
      // Merged names go before the plain columns, otherwise an unqualified USING column would be
      // found in both items and called ambiguous.
      for (auto m = s->merged.rbegin(); m != s->merged.rend(); ++m) {
        if (m->name != column) continue;
        // A qualifier naming either side of the merge is an error. Any other may name a third item
        // with a column of that name, so the search goes on.
        if (!qualifier.isEmpty()) {
          if (matchesQualifier(*m->left, qualifier) || matchesQualifier(*m->right, qualifier))
            throw serverError(msg::kUsingColumnQualified, displayName(p));
          continue;
        }
        if (e.outerJoin) throw serverError(msg::kOldStyleOuterJoinWithAnsi);
        if (m->join == JoinKind::Full) {
          // Either side's value, whichever the row has.
          e.kind = ExprKind::Call;
          e.parts = QStringList{"COALESCE"};
          e.function = Function::Coalesce;
          e.args.push_back(columnRef(m->left, m->leftIndex));
          e.args.push_back(columnRef(m->right, m->rightIndex));
          e.type = e.args[0]->type.kind == OraType::Number ? OraType::number() : e.args[0]->type;
          return;
        }
        // A right join keeps rows that have no partner on the left, so only the right item's
        // column is sure to hold the join value. The other kinds left here read the left one.
        const bool right = m->join == JoinKind::Right;
        e.source = right ? m->right : m->left;
        e.sourceColumn = right ? m->rightIndex : m->leftIndex;
        e.type = e.source->columns[e.sourceColumn].type;
        return;
      }
      const FromItem* found = nullptr;
      int foundIndex = -1;
      for (const FromItem* item : s->items) {
        if (!qualifier.isEmpty() && !matchesQualifier(*item, qualifier)) continue;
        for (size_t c = 0; c < item->columns.size(); ++c) {
          if (item->columns[c].name != column) continue;
          if (found) throw serverError(msg::kColumnAmbiguouslyDefined, displayName(p));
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
    if (p.size() > 1 && oracleFunction(p.join('.'))) {
      e.kind = ExprKind::Call;
      analyzeCall(e, scope);
      return;
    }
    throw serverError(msg::kInvalidIdentifier, displayName(p));
  }

  // Checks the name, the argument count and the place of the call, then analyses the arguments,
  // and derives the result type last because it mostly depends on theirs.
  void analyzeCall(Expr& e, const Scope* scope) {
    const QString name = e.parts.join('.');
    const FunctionInfo* found = oracleFunction(name);
    if (!found) {
      if (unsupportedOracleFunction(name)) throw serverError(msg::kFunctionNotSupported, name);
      throw serverError(msg::kInvalidIdentifier, displayName(e.parts));
    }
    const FunctionInfo& info = *found;
    const int n = static_cast<int>(e.args.size());
    if (e.countStar && info.id != Function::Count) throw serverError(msg::kMissingExpression);
    // A negative maxArgs means there is no upper limit. The star form of COUNT has no argument to
    // count and skips this check.
    if (!e.countStar && (n < info.minArgs || (info.maxArgs >= 0 && n > info.maxArgs)))
      throw serverError(msg::kInvalidNumberOfArguments, name);
    e.function = info.id;
    // Must run before the flag is cleared below; afterwards every analytic call would look
    // misplaced.
    checkAnalytic(e, info, name);
    {
      // Below an analytic function, its arguments and window are plain
      // expressions (which may hold aggregates of the groups).
      FlagScope below(analyticAllowed_, false);
      for (ExprPtr& a : e.args) {
        analyzeExpr(*a, scope);
        if (a->type.kind == OraType::Boolean) throw serverError(msg::kConditionAsArgument, name);
      }
      // Either pointer may be null, as a call can have a window, a WITHIN GROUP ordering, both or
      // neither.
      for (Ordering* o : {e.over.get(), e.withinGroup.get()}) {
        if (!o) continue;
        for (ExprPtr& p : o->partitionBy) analyzeExpr(*p, scope);
        for (OrderItem& item : o->orderBy) analyzeExpr(*item.expr, scope);
      }
    }
    auto argType = [&](int i) { return e.args[i]->type; };
    switch (info.id) {
      case Function::Nvl:
      case Function::Nvl2: {
        // The first value that can be returned decides, the other one only if that is untyped.
        // NVL(NULL, 5) is a number, and NVL2 never looks at its first argument.
        OraType t = info.id == Function::Nvl ? argType(0) : argType(1);
        if (t.kind == OraType::Unknown) t = info.id == Function::Nvl ? argType(1) : argType(2);
        e.type = t.kind == OraType::Number ? OraType::number() : t;
        return;
      }
      case Function::Coalesce:
      case Function::Greatest:
      case Function::Least: {
        OraType t;
        // Stops at the first argument with a type. COALESCE then holds all of them to it, so
        // COALESCE(NULL, 1, 'x') fails at the text; GREATEST and LEAST accept the mix.
        for (int i = 0; i < n && t.kind == OraType::Unknown; ++i) t = argType(i);
        if (info.id == Function::Coalesce)
          for (int i = 0; i < n; ++i) requireSameType(t, argType(i));
        e.type = t.kind == OraType::Number ? OraType::number() : t;
        return;
      }
      case Function::NullIf:
        // The first value must have a type of its own.
        if (e.args[0]->kind == ExprKind::NullLit) throw serverError(msg::kInconsistentDatatypesNull);
        requireSameType(argType(0), argType(1));
        e.type = argType(0);
        return;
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
          // Keeps the longest text result. A null literal adds nothing, while a result of unknown
          // length or another type makes the whole length unknown.
          auto account = [&](const Expr& r) {
            if (r.type.kind == OraType::Text && r.type.length > 0) len = std::max(len, r.type.length);
            else if (r.kind != ExprKind::NullLit) known = false;
          };
          for (int i = 2; i < n; i += 2) account(*e.args[i]);
          // An even count means a default is present. DECODE(x, 1, 'ab', 2, 'abcd', 'z') has six
          // arguments: results at 2 and 4, the default at 5, and a length of 4.
          if (n % 2 == 0) account(*e.args[n - 1]);
          t.length = known ? len : 0;
        }
        e.type = t;
        return;
      }
      case Function::Trunc:
        // A text or an untyped argument leaves the result untyped, since the argument alone does
        // not tell a date from a number.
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
        // The result takes over the argument's length as its bound; an argument that is not a text
        // gives 0, for unknown.
        e.type = OraType::text(argType(0).kind == OraType::Text ? argType(0).length : 0);
        return;
      case Function::Replace:
      case Function::LPad:
      case Function::RPad:
      case Function::Concat:
        // These can return more than their first argument holds, so no length is claimed.
        e.type = OraType::text();
        return;
      case Function::Min:
      case Function::Max:
      case Function::Lag:
      case Function::Lead:
      case Function::FirstValue:
      case Function::LastValue:
        e.type = argType(0).kind == OraType::Number ? OraType::number() : argType(0);
        if ((info.id == Function::Lag || info.id == Function::Lead) && n > 1 && argType(1).kind != OraType::Number &&
            argType(1).kind != OraType::Unknown)
          throw serverError(msg::kExpectedNumberLagLeadOffset);
        return;
      case Function::Translate:
      case Function::Initcap:
        e.type = OraType::text(argType(0).kind == OraType::Text ? argType(0).length : 0);
        return;
      case Function::Chr: e.type = OraType::text(1); return;
      case Function::Listagg: e.type = OraType::text(4000); return;
      case Function::AddMonths:
      case Function::LastDay:
      case Function::NextDay:
        requireDate(*e.args[0], name);
        e.type = OraType::date();
        return;
      case Function::MonthsBetween:
        requireDate(*e.args[0], name);
        requireDate(*e.args[1], name);
        e.type = OraType::number();
        return;
      case Function::Extract: {
        static const QStringList fields = {"YEAR", "MONTH", "DAY"};
        static const QStringList timeFields = {"HOUR", "MINUTE", "SECOND", "TIMEZONE_HOUR", "TIMEZONE_MINUTE",
                                               "TIMEZONE_REGION", "TIMEZONE_ABBR"};
        // Fields of a time are known names and get a message of their own; any other word is
        // reported as a syntax error.
        if (timeFields.contains(e.text)) throw serverError(msg::kInvalidExtractField);
        if (!fields.contains(e.text)) throw serverError(msg::kMissingRightParenthesisExtractField);
        requireDate(*e.args[0], name);
        e.type = OraType::number();
        return;
      }
      case Function::Round:
        e.type = argType(0).kind == OraType::Date ? OraType::date() : OraType::number();
        return;
      default:
        // Everything not listed above counts as a number, so a new function with another result
        // type needs its own case.
        e.type = OraType::number();
        return;
    }
  }

  // A date argument; texts convert, numbers do not.
  static void requireDate(const Expr& a, const QString& function) {
    // Nulls and bind variables pass as well, being untyped.
    if (a.type.kind == OraType::Number || a.type.kind == OraType::Blob)
      throw serverError(msg::kExpectedDateGotNumberIn, function);
  }

  // Where analytic functions and WITHIN GROUP may stand, and what their
  // windows must hold.
  void checkAnalytic(const Expr& e, const FunctionInfo& info, const QString& name) {
    // Two things make a call analytic: an OVER clause, or a function that exists in no other form.
    const bool analytic = e.over != nullptr || isAnalyticOnly(info.id);
    if (analytic && !analyticAllowed_) throw serverError(msg::kWindowFunctionNotAllowed);
    if (e.withinGroup && info.id != Function::Listagg)
      throw serverError(msg::kWithinGroupNotSupported, name);
    if (isAnalyticOnly(info.id)) {
      if (!e.over) throw serverError(msg::kMissingWindowSpecification, name);
      // FIRST_VALUE and LAST_VALUE may go without an ordered window; the other purely analytic
      // functions, such as LAG, may not.
      const bool ordered = info.id != Function::FirstValue && info.id != Function::LastValue;
      if (ordered && e.over->orderBy.empty())
        throw serverError(msg::kMissingWindowOrderBy, name);
    }
    // A frame is accepted for aggregates, FIRST_VALUE and LAST_VALUE only.
    if (e.over && !e.over->frame.isEmpty() && isAnalyticOnly(info.id) && info.id != Function::FirstValue &&
        info.id != Function::LastValue)
      throw serverError(msg::kOrderByNotAllowedWindowFrame, name);
    if (e.over && !info.aggregate && !isAnalyticOnly(info.id))
      throw serverError(msg::kFromKeywordNotFoundAnalytic, name);
    // LISTAGG takes its order from WITHIN GROUP, so its window may only partition.
    if (info.id == Function::Listagg && e.over && !e.over->orderBy.empty())
      throw serverError(msg::kOrderByNotAllowedListagg);
    if (e.distinct && e.over) throw serverError(msg::kDistinctAnalyticNotSupported);
  }

  // ---- DML ----
  const CatalogTable* resolveTarget(FromItem& target) {
    // Follows the catalog branch of analyzeFromItem but reports missing access as a lack of
    // privileges. It returns with the target's columns filled, which columnIndex and the scopes of
    // UPDATE and DELETE rely on.
    QString name = target.table.join('.');
    const CatalogTable* table = target.table.size() == 2 ? catalog_.find(name) : nullptr;
    if (!table) throw serverError(msg::kTableOrViewDoesNotExist, name);
    if (!options_.tablesAccessible)
      throw serverError(msg::kInsufficientPrivilegesWithoutRole, name);
    target.sqlTable = table->sqlName;
    target.sqlAlias = QString("s%1").arg(++aliasCounter_);
    for (const CatalogColumn& c : table->columns) target.columns.push_back({c.name, c.sqlName, c.type});
    return table;
  }

  // Throws for an unknown name instead of returning -1 as columnOf does, so callers can use the
  // index unchecked.
  int columnIndex(const FromItem& target, const QString& name) {
    for (size_t c = 0; c < target.columns.size(); ++c)
      if (target.columns[c].name == name) return static_cast<int>(c);
    throw serverError(msg::kInvalidQuotedIdentifier, name);
  }

  void analyzeInsert() {
    resolveTarget(*st_.target);
    FromItem& target = *st_.target;
    // Without a column list the insert addresses all columns of the table in catalog order.
    if (st_.insertColumns.isEmpty())
      for (const OutColumn& c : target.columns) st_.insertColumns << c.name;
    for (const QString& c : st_.insertColumns) {
      int idx = columnIndex(target, c);
      // For the columns A, B, A the indexes 0 and 1 are stored first, and the second A finds 0
      // already there.
      if (std::count(st_.insertColumnIndexes.begin(), st_.insertColumnIndexes.end(), idx))
        throw serverError(msg::kDuplicateColumnName, c);
      st_.insertColumnIndexes.push_back(idx);
    }
    size_t provided;
    if (st_.query) {
      // Not a top-level query, so its null columns stay untyped.
      analyzeQuery(*st_.query, nullptr, false);
      provided = st_.query->columns.size();
    } else {
      // VALUES has no scope, so a column name in it is an invalid identifier.
      for (ExprPtr& v : st_.values) analyzeExpr(*v, nullptr);
      provided = st_.values.size();
    }
    if (provided < st_.insertColumnIndexes.size()) throw serverError(msg::kNotEnoughValues);
    if (provided > st_.insertColumnIndexes.size()) throw serverError(msg::kTooManyValues);
  }

  void analyzeUpdate() {
    resolveTarget(*st_.target);
    Scope scope;
    // The target is the only item in scope. Subqueries in the assigned values and in the condition
    // have this scope as their parent and can refer to the row being updated.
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
  ResolveOptions options_;
  // Both counters run through the whole statement and are never reset, so names such as s3 and w2
  // stay unique across nested queries.
  int aliasCounter_ = 0;
  int commonCounter_ = 0;
  std::vector<const CommonTable*> commons_;  // WITH queries in reach, innermost last
  QStringList defining_;                     // WITH queries being analysed
  // Off unless a FlagScope turns it on, so analytic functions are refused in VALUES, in
  // assignments and in the conditions of UPDATE and DELETE.
  bool analyticAllowed_ = false;
  // Turned on only for the WHERE of a query block; in the WHERE of UPDATE and DELETE a (+) is
  // refused.
  bool outerMarksAllowed_ = false;
  std::vector<const CatalogTable*> tables_;
};

}  // namespace

// Writes into the statement as it goes, so after an exception the tree is only partly annotated
// and should not be used further.
void resolveNamesAndTypes(StatementAst& statement, const Catalog& catalog, const ResolveOptions& options) {
  Resolver(statement, catalog, options).run();
}

// An INSERT fed by a query gives an empty list, although the query has columns. The static vector
// lets the function return a reference in that case too; otherwise the reference is valid only as
// long as the statement.
const std::vector<OutColumn>& resultColumns(const StatementAst& statement) {
  static const std::vector<OutColumn> none;
  return statement.query && statement.kind == StatementKind::Select ? statement.query->columns : none;
}

}  // namespace embedded
