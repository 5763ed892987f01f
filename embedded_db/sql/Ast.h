#pragma once
// The syntax tree of a statement in the Oracle dialect. The parser builds it;
// the translator's passes (Translator.h) resolve its names and types and
// rewrite it in place; the writer turns it into SQLite's SQL.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "embedded_db/values/OraType.h"

namespace embedded {

struct Query;
struct FromItem;
struct Expr;
struct Ordering;
struct CommonTable;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
  NumberLit, StringLit, DateLit, NullLit, Param,
  IntervalLit, // text: months (parts[0] "YM") or seconds (parts[0] "DS")
  Column,      // parts: [qualifier...] name
  Star,        // "*" or "q.*" in a select list; parts: qualifier
  Call,        // function call; parts: the (possibly qualified) name
  Negate,      // unary minus
  Binary,      // text: + - * / ||
  Compare,     // text: = <> < <= > >=
  And, Or, Not,
  IsNull,      // negated: IS NOT NULL
  Like,        // args: value, pattern [, escape]
  Between,     // args: value, low, high
  InList,      // args: value, items...
  InQuery,     // args: value; query
  Quantified,  // text: = <> < <= > >=; parts[0]: ANY or ALL; args: value, items... or value; query
  Tuple,       // (a, b) before IN: args
  Exists,      // query
  Subquery,    // scalar subquery
  Case,        // args: [operand,] (when, then)..., [else]; flags below
  Rownum, User, Sysdate,
};

// Functions the dialect knows (OracleFunctions.h); resolution sets Expr::function.
enum class Function {
  None,
  Nvl, Nvl2, Coalesce, NullIf, Decode,
  Trunc, Round, ToChar, ToDate, ToNumber,
  Substr, Trim, LTrim, RTrim, Upper, Lower, Length, Instr, Replace, LPad, RPad, Concat,
  Abs, Mod, Floor, Ceil, Sign, Greatest, Least,
  Power, Sqrt, Remainder,
  Count, Sum, Avg, Min, Max,
  GetEmpresa, PermissaoEmpresa,
  Translate, Initcap, Chr, Ascii,
  AddMonths, MonthsBetween, LastDay, NextDay, Extract,
  RowNumber, Rank, DenseRank, Lag, Lead, FirstValue, LastValue, Ntile, Listagg,
};

struct Expr {
  ExprKind kind;
  QString text;        // literal value, operator, parameter name; TRIM: LEADING/TRAILING/BOTH; EXTRACT: the field
  QStringList parts;   // identifier parts (unquoted ones upper case)
  std::vector<ExprPtr> args;
  std::unique_ptr<Query> query;
  std::unique_ptr<Ordering> over;         // an analytic function's OVER (...)
  std::unique_ptr<Ordering> withinGroup;  // LISTAGG's WITHIN GROUP (ORDER BY ...)
  bool negated = false;
  bool distinct = false;   // aggregate DISTINCT
  bool countStar = false;  // COUNT(*)
  bool caseHasOperand = false;
  bool caseHasElse = false;
  bool outerJoin = false;  // Column marked (+)
  int position = 0;
  int height = 1;          // of the tree below, set by the parser

  // Set by resolution (Resolve.h).
  OraType type;
  Function function = Function::None;
  const FromItem* source = nullptr;  // Column: the FROM item it reads
  int sourceColumn = -1;             // Column: index in source->columns
  int paramIndex = -1;               // Param: index among the statement's names

  explicit Expr(ExprKind k) : kind(k) {}
  // Destroys long chains (a + b + c ...) without recursing through them.
  ~Expr();
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;
};

// The terms of a condition's top-level ANDs, in order (without recursion).
void splitAnd(ExprPtr condition, std::vector<ExprPtr>& terms);
// The terms joined by AND again; nullptr for none.
ExprPtr joinAnd(std::vector<ExprPtr>& terms);
// NULL, or '' (which the server reads as null).
bool isNullLiteral(const Expr& e);
// A condition of two operands (AND, OR, a comparison with its operator).
ExprPtr booleanNode(ExprKind kind, ExprPtr a, ExprPtr b, const QString& text = {});

// A column that a FROM item or a query offers.
struct OutColumn {
  QString name;     // the Oracle name (upper case unless quoted)
  QString sqlName;  // the name in the SQLite text
  OraType type;
};

enum class JoinKind { Comma, Inner, Left, Right, Full, Cross };

struct FromItem {
  QStringList table;              // [schema,] table as written
  std::unique_ptr<Query> query;   // or an inline view
  QString alias;                  // as written (upper case unless quoted)
  JoinKind join = JoinKind::Comma;
  ExprPtr on;
  QStringList usingColumns;       // JOIN ... USING (columns)
  bool isDual = false;
  // Set by resolution (Resolve.h).
  QString sqlTable;               // SQLite table name
  QString sqlAlias;               // unique alias in the SQLite text
  std::vector<OutColumn> columns;
  std::vector<int> keyColumns;    // a table's primary key, as indexes in columns
  const CommonTable* common = nullptr;  // a query name of a WITH clause
};

struct SelectItem {
  ExprPtr expr;
  QString alias;
  bool hasAlias = false;
};

// "ROWNUM <op> bound" (op one of = <> < <= > >=).
struct RownumBound {
  QString op;
  ExprPtr bound;
};

struct SelectCore {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<std::unique_ptr<FromItem>> from;
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  // Set by the ROWNUM pass (Rownum.h). ROWNUM numbers the rows that leave
  // the FROM/WHERE step, before grouping, DISTINCT and ORDER BY. Conditions
  // on it are taken out of WHERE: ANDed comparisons of ROWNUM with values
  // that no row changes make a limit (rownumBounds); any other use is a
  // filter applied row by row as the rows are numbered (rownumFilter).
  std::vector<RownumBound> rownumBounds;
  ExprPtr rownumFilter;
  // Set by resolution (Resolve.h).
  bool usesRownum = false;  // ROWNUM outside WHERE: select list, GROUP BY, HAVING, ORDER BY
  bool aggregate = false;  // aggregate functions without GROUP BY: exactly one row
  bool nestedAggregate = false;  // max(count(*)): aggregates of the groups' aggregates
  // Set by the join-order pass (JoinOrder.h): the order in which to write
  // the FROM items, as their indexes; empty: as written.
  std::vector<size_t> joinOrder;
};

enum class SetOp { UnionAll, Union, Minus, Intersect };

struct QueryTerm {
  std::unique_ptr<SelectCore> core;
  std::unique_ptr<Query> nested;  // a parenthesised query
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
  int nulls = 0;  // 0 the default (last ascending, first descending), 1 first, 2 last
  int position = 0;  // set by resolution: 1-based result column, or 0
  bool nullsFirst() const { return nulls == 1 || (nulls == 0 && descending); }
};

// A query named by a WITH clause.
struct CommonTable {
  QString name;          // upper case unless quoted
  QStringList columns;   // optional column names
  std::unique_ptr<Query> query;
  QString sqlName;       // set by resolution
};

// PARTITION BY / ORDER BY / window of an analytic function, or the ORDER BY
// of WITHIN GROUP.
struct Ordering {
  std::vector<ExprPtr> partitionBy;
  std::vector<OrderItem> orderBy;
  QString frame;  // "ROWS BETWEEN ..." as SQLite reads it, or empty
};

struct Query {
  std::vector<CommonTable> with;
  std::vector<QueryTerm> terms;
  std::vector<SetOp> ops;  // between terms
  std::vector<OrderItem> orderBy;
  int height = 1;  // of the tree below, set by the parser
  // Set by resolution (Resolve.h).
  std::vector<OutColumn> columns;
  // Set by the arrival-order pass (ArrivalOrder.h): ties of the ORDER BY
  // keep their arrival order through a hidden last key.
  bool arrivalKey = false;
};

enum class StatementKind { Select, Insert, Update, Delete, Block, SetRole, Commit, Rollback };

struct Assignment {
  QString column;
  ExprPtr value;
  int columnIndex = -1;
};

struct StatementAst {
  StatementKind kind = StatementKind::Select;
  std::unique_ptr<Query> query;          // Select; Insert ... SELECT
  std::unique_ptr<FromItem> target;      // Insert / Update / Delete
  QStringList insertColumns;
  std::vector<int> insertColumnIndexes;  // set by resolution
  std::vector<ExprPtr> values;           // Insert ... VALUES
  std::vector<Assignment> assignments;   // Update
  ExprPtr where;                         // Update / Delete
  std::vector<ExprPtr> calls;            // Block: procedure calls
  QString role;                          // SetRole
  QString rolePassword;                  // SetRole (a secret)
  QStringList parameterNames;            // in order of first appearance, as written
};

// Calls fn on every expression of the tree, each before the expressions
// and subqueries inside it (the expressions of analytic windows aside).
void forEachExpr(const Expr& e, const std::function<void(const Expr&)>& fn);
void forEachExpr(const Query& q, const std::function<void(const Expr&)>& fn);

// Calls fn on every query of the statement (WITH queries, parenthesised
// terms, inline views and subqueries anywhere in its expressions), each
// after the queries inside it. fn may change the query's blocks.
void forEachQuery(StatementAst& statement, const std::function<void(Query&)>& fn);

}  // namespace embedded
