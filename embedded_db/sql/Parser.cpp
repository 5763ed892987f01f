/*
 * Builds the statement tree by recursive descent over tokens that are read from the lexer as
 * needed. The first token picks the statement form, and from there queries, FROM lists and
 * expressions call one another, with one method for each level of operator precedence. Two limits
 * keep deep input in check: one on the parser's own recursion and one on the height of the tree,
 * which is computed as nodes are completed. Errors are thrown as exceptions with the offset of the
 * token being looked at. SET ROLE is matched on the raw text before any of this.
 */
#include "embedded_db/sql/Parser.h"

#include <QRegularExpression>
#include <QSet>
#include <deque>
#include <cmath>

#include "embedded_db/values/ServerErrors.h"
#include "embedded_db/sql/Lexer.h"

namespace embedded {
namespace {

// Unquoted, these words cannot be a name or an alias. That is what keeps LEFT in FROM a LEFT JOIN
// b, or SET in UPDATE t SET, from being taken as the alias of the table before it.
const QSet<QString>& reservedWords() {
  static const QSet<QString> words = {
      "SELECT", "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "ALL",
      "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "ON", "AND", "OR", "NOT", "IS",
      "NULL", "LIKE", "BETWEEN", "IN", "EXISTS", "CASE", "WHEN", "THEN", "ELSE", "END", "AS",
      "DISTINCT", "BY", "ASC", "DESC", "NULLS", "SET", "VALUES", "INTO", "CONNECT", "START",
      "WITH", "FOR", "PRIOR", "ESCAPE", "USING", "NATURAL", "BEGIN"};
  return words;
}

// Deepest nesting of a statement's tree (expressions and queries) that the
// later recursive passes accept. The parser checks it as it builds the tree,
// so no input, however long, builds a deeper one.
constexpr int kMaxDepth = 250;

// The server's bounds on lists: the items of an IN list, the arguments of a
// function, the columns of a select list, the parts of a CASE expression.
constexpr size_t kMaxListItems = 1000;
constexpr size_t kMaxArguments = 255;
constexpr size_t kMaxColumns = 1000;
constexpr size_t kMaxCaseArguments = 65535;

// Clauses of the server that the embedded database does not carry: named in
// an ORA-03001 error where they begin.
const char* unsupportedClause(const Token& tok, const Token& after) {
  // The second token is asked for where the first word has another reading: CROSS and OUTER also
  // belong to joins, and FETCH or PARTITION may be plain names.
  if (tok.isWord("CONNECT") && after.isWord("BY")) return "CONNECT BY (hierarchical queries)";
  if (tok.isWord("START") && after.isWord("WITH")) return "START WITH (hierarchical queries)";
  if (tok.isWord("MODEL")) return "MODEL";
  if (tok.isWord("PIVOT") || tok.isWord("UNPIVOT")) return "PIVOT and UNPIVOT";
  if (tok.isWord("FETCH") && (after.isWord("FIRST") || after.isWord("NEXT"))) return "FETCH FIRST (use ROWNUM)";
  if (tok.isWord("OFFSET")) return "OFFSET (use ROWNUM)";
  if (tok.isWord("FOR") && after.isWord("UPDATE")) return "FOR UPDATE";
  if (tok.isWord("NATURAL")) return "NATURAL JOIN";
  if (tok.isWord("CROSS") && after.isWord("APPLY")) return "CROSS APPLY";
  if (tok.isWord("OUTER") && after.isWord("APPLY")) return "OUTER APPLY";
  if (tok.isWord("SAMPLE")) return "SAMPLE";
  if (tok.isWord("PARTITION") && after.isWord("BY")) return "partitioned outer joins";
  return nullptr;
}

// Holds references to the statement text, through the lexer, and to the tree it fills, so both
// must outlive it. The methods share one position in the token list: each starts at the first
// token of its construct and leaves the position just after the last.
class Parser {
 public:
  Parser(const QString& sql, StatementAst& out) : lexer_(sql), out_(out) {}

  void parse() {
    const Token& first = peek();
    if (first.isWord("SELECT") || first.isWord("WITH") || first.isSymbol("(")) {
      out_.kind = StatementKind::Select;
      out_.query = parseQuery();
    } else if (first.isWord("INSERT")) {
      parseInsert();
    } else if (first.isWord("UPDATE")) {
      parseUpdate();
    } else if (first.isWord("DELETE")) {
      parseDelete();
    } else if (first.isWord("BEGIN")) {
      parseBlock();
      // A block has already taken the semicolon after its END, so nothing may follow. The other
      // statements go on to the checks below, where one closing semicolon is optional.
      if (peek().kind != TokenKind::End) fail(msg::kTextAfterEnd);
      return;
    } else if (first.isWord("COMMIT") || first.isWord("ROLLBACK")) {
      out_.kind = first.isWord("COMMIT") ? StatementKind::Commit : StatementKind::Rollback;
      next();
      if (peek().isWord("WORK")) next();
    } else if (first.kind == TokenKind::End) {
      fail(msg::kEmptyStatement);
    } else {
      fail(msg::kInvalidSqlStatement);
    }
    if (peek().isSymbol(";")) next();
    if (peek().kind != TokenKind::End) fail(msg::kCommandNotProperlyEnded);
  }

 private:
  // The token at index i, read from the text when first needed; End from
  // the end on.
  const Token& at(size_t i) const {
    while (t_.size() <= i && (t_.empty() || t_.back().kind != TokenKind::End)) t_.push_back(lexer_.next());
    // The list is not empty here, since the loop reads at least one token, and an index past the
    // end falls back to the last one, End.
    return t_[std::min(i, t_.size() - 1)];
  }
  const Token& peek(int ahead = 0) const { return at(pos_ + ahead); }
  const Token& next() {
    const Token& tok = at(pos_);
    // End is not stepped over, so calling next() at the end of the text is harmless and keeps
    // giving End.
    if (tok.kind != TokenKind::End) ++pos_;
    return tok;
  }
  // The error, with where in the statement it was found.
  template <typename... Details>
  [[noreturn]] void fail(const ServerMessage& m, const Details&... details) const {
    // The offset is that of the token not yet taken. A check made after next() therefore reports
    // the place following what it read.
    const Token& tok = peek();
    const QString message = messageText(m, details...);
    const QString where = tok.kind == TokenKind::End ? messageText(msg::kAtEndOfStatement, message)
                                                     : messageText(msg::kAtOffset, message, tok.position);
    throw platform::DatabaseError(where, m.code());
  }
  [[noreturn]] void unsupported(const QString& what) const {
    fail(msg::kUnimplementedFeature, what);
  }
  void checkSupportedClause() const {
    if (const char* what = unsupportedClause(peek(), peek(1))) unsupported(QLatin1String(what));
  }

  // Sets the height of a node from its children and refuses a tree deeper
  // than the later passes accept.
  ExprPtr finish(ExprPtr e) {
    // Works from the heights the children already have, without walking down the tree, so it must
    // run after the last child is attached.
    int h = 0;
    for (const ExprPtr& a : e->args) h = std::max(h, a->height);
    if (e->query) h = std::max(h, e->query->height);
    // The orderings of OVER and WITHIN GROUP hold expressions as well and count towards the
    // height.
    for (const Ordering* o : {e->over.get(), e->withinGroup.get()}) {
      if (!o) continue;
      for (const ExprPtr& p : o->partitionBy) h = std::max(h, p->height);
      for (const OrderItem& i : o->orderBy) h = std::max(h, i.expr->height);
    }
    e->height = h + 1;
    if (e->height > kMaxDepth) fail(msg::kStatementTooDeeplyNested);
    return e;
  }

  // The accept methods take the token when it matches and otherwise leave the position alone; the
  // expect methods fail instead. The bool result may be ignored for optional words such as ASC or
  // ALL.
  bool acceptWord(const char* w) {
    if (peek().isWord(w)) { next(); return true; }
    return false;
  }
  bool acceptSymbol(const char* s) {
    if (peek().isSymbol(s)) { next(); return true; }
    return false;
  }
  void expectWord(const char* w) {
    if (!acceptWord(w)) fail(msg::kMissingKeyword, QLatin1String(w));
  }
  void expectSymbol(const char* s) {
    if (!acceptSymbol(s)) {
      if (QLatin1String(s) == QLatin1String(")")) fail(msg::kMissingRightParenthesis);
      if (QLatin1String(s) == QLatin1String("(")) fail(msg::kMissingLeftParenthesis);
      fail(msg::kMissingExpressionExpecting, QLatin1String(s));
    }
  }
  bool isNameToken(const Token& tok) const {
    // A quoted identifier is a name whatever it spells, so "SELECT" in double quotes may name a
    // column.
    return tok.kind == TokenKind::QuotedIdentifier ||
           (tok.kind == TokenKind::Identifier && !reservedWords().contains(tok.text));
  }
  QString expectName(const char* what) {
    if (!isNameToken(peek())) fail(msg::kNameExpected, QLatin1String(what));
    return next().text;
  }

  void noteParameter(const QString& name) {
    // Names are compared without regard to case, while the list keeps the first spelling and the
    // order of first use: :Id followed by :ID gives the single entry Id.
    if (parameterKeys_.contains(name.toUpper())) return;
    parameterKeys_.insert(name.toUpper());
    out_.parameterNames << name;
  }

  // Bounds the parser's own recursion.
  struct Nesting {
    Parser& p;
    explicit Nesting(Parser& parser) : p(parser) {
      // Counts the levels open at this moment. The height limit in finish() cannot replace it,
      // because brackets and unary plus recurse without leaving a node: ((((1)))) is a single
      // number in the tree.
      if (++p.depth_ > 200) p.fail(msg::kStatementTooDeeplyNested);
    }
    ~Nesting() { --p.depth_; }
  };

  // ---- queries ----
  std::unique_ptr<Query> parseQuery() {
    Nesting nesting(*this);
    auto q = std::make_unique<Query>();
    if (acceptWord("WITH")) {
      do {
        CommonTable t;
        t.name = expectName("query name");
        if (acceptSymbol("(")) {
          do t.columns << expectName("column name");
          while (acceptSymbol(","));
          expectSymbol(")");
        }
        expectWord("AS");
        expectSymbol("(");
        t.query = parseQuery();
        expectSymbol(")");
        // Checked before the new entry is added, so a query name is compared with the ones before
        // it and not with itself.
        for (const CommonTable& other : q->with)
          if (other.name == t.name) fail(msg::kQueryNameTwice, t.name);
        q->with.push_back(std::move(t));
      } while (acceptSymbol(","));
      if (!peek().isWord("SELECT") && !peek().isSymbol("(")) fail(msg::kMissingSelectKeyword);
    }
    q->terms.push_back(parseTerm());
    // There is always one operator fewer than terms, and ops[i] stands between terms[i] and
    // terms[i + 1]. The list is flat and in text order, with no operator binding tighter than
    // another; brackets make a nested term.
    for (;;) {
      if (acceptWord("UNION")) {
        q->ops.push_back(acceptWord("ALL") ? SetOp::UnionAll : SetOp::Union);
      } else if (acceptWord("MINUS")) {
        q->ops.push_back(SetOp::Minus);
      } else if (acceptWord("INTERSECT")) {
        q->ops.push_back(SetOp::Intersect);
      } else {
        break;
      }
      q->terms.push_back(parseTerm());
    }
    if (acceptWord("ORDER")) {
      if (acceptWord("SIBLINGS")) unsupported("ORDER SIBLINGS BY (hierarchical queries)");
      expectWord("BY");
      // Belongs to the whole query, after its last term. A term with an ordering of its own has to
      // be in brackets, since parseCore() reads none.
      q->orderBy = parseOrderItems();
    }
    // Catches what may stand after the ordering, such as OFFSET, FETCH FIRST or FOR UPDATE, and
    // names it in the error.
    checkSupportedClause();
    // Set before the query is handed back, because finish() of an enclosing expression reads it.
    q->height = queryHeight(*q);
    if (q->height > kMaxDepth) fail(msg::kStatementTooDeeplyNested);
    return q;
  }

  std::vector<OrderItem> parseOrderItems() {
    std::vector<OrderItem> items;
    do {
      OrderItem item;
      item.expr = parseExpr();
      if (acceptWord("DESC")) item.descending = true;
      else acceptWord("ASC");
      if (acceptWord("NULLS")) {
        // 1 puts nulls first and 2 puts them last; without the clause the field keeps its default.
        if (acceptWord("FIRST")) item.nulls = 1;
        else if (acceptWord("LAST")) item.nulls = 2;
        else fail(msg::kFirstOrLastAfterNulls);
      }
      items.push_back(std::move(item));
    } while (acceptSymbol(","));
    return items;
  }

  // One more than the deepest part of the query.
  static int queryHeight(const Query& q) {
    // The parts are complete by now and carry their own heights, so one look at each of them is
    // enough. A part left out here would escape the depth limit.
    int h = 0;
    auto expr = [&](const ExprPtr& e) {
      if (e) h = std::max(h, e->height);
    };
    for (const CommonTable& t : q.with) h = std::max(h, t.query->height);
    for (const OrderItem& o : q.orderBy) expr(o.expr);
    for (const QueryTerm& t : q.terms) {
      if (t.nested) h = std::max(h, t.nested->height);
      if (!t.core) continue;
      for (const SelectItem& si : t.core->items) expr(si.expr);
      for (const auto& f : t.core->from) {
        expr(f->on);
        if (f->query) h = std::max(h, f->query->height);
      }
      expr(t.core->where);
      for (const ExprPtr& g : t.core->groupBy) expr(g);
      expr(t.core->having);
    }
    return h + 1;
  }

  bool startsQuery() const { return peek().isWord("SELECT") || peek().isWord("WITH"); }

  QueryTerm parseTerm() {
    QueryTerm term;
    // A term holds either a nested query or a select block, and later passes tell them apart by
    // which pointer is set.
    if (acceptSymbol("(")) {
      term.nested = parseQuery();
      expectSymbol(")");
      return term;
    }
    term.core = parseCore();
    return term;
  }

  std::unique_ptr<SelectCore> parseCore() {
    expectWord("SELECT");
    auto core = std::make_unique<SelectCore>();
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) core->distinct = true;
    else acceptWord("ALL");
    do {
      SelectItem item;
      if (peek().isSymbol("*")) {
        auto star = std::make_unique<Expr>(ExprKind::Star);
        star->position = next().position;
        item.expr = std::move(star);
      } else {
        item.expr = parseExpr();
        if (acceptWord("AS")) {
          item.alias = expectName("column alias");
          item.hasAlias = true;
        } else if (isNameToken(peek()) && !peek().isWord("FROM")) {
          // An alias without AS. Reserved words are no names, so the clause word that follows the
          // expression is not swallowed.
          item.alias = next().text;
          item.hasAlias = true;
        }
      }
      core->items.push_back(std::move(item));
      // Tested as the list grows, so an overlong list stops the reading early.
      if (core->items.size() > kMaxColumns) fail(msg::kTooManyColumns);
    } while (acceptSymbol(","));
    if (!acceptWord("FROM")) fail(msg::kFromKeywordNotFound);
    parseFromList(*core);
    checkSupportedClause();
    if (acceptWord("WHERE")) core->where = parseExpr();
    // The hierarchical clauses may come before or after WHERE, hence a check on both sides of it.
    checkSupportedClause();
    if (acceptWord("GROUP")) {
      expectWord("BY");
      do {
        // Followed by neither a bracket nor SETS, these words are ordinary column names.
        if ((peek().isWord("ROLLUP") || peek().isWord("CUBE") || peek().isWord("GROUPING")) &&
            (peek(1).isSymbol("(") || peek(1).isWord("SETS")))
          unsupported(peek().text + " in GROUP BY");
        core->groupBy.push_back(parseExpr());
      } while (acceptSymbol(","));
    }
    if (acceptWord("HAVING")) core->having = parseExpr();
    checkSupportedClause();
    return core;
  }

  void parseFromList(SelectCore& core) {
    // The first item has nothing to its left to join to and counts as comma-separated.
    // OuterJoins.cpp relies on this when it looks for explicit joins.
    core.from.push_back(parseFromItem(JoinKind::Comma));
    for (;;) {
      // Comes before the join words are tried, so that CROSS APPLY and OUTER APPLY are reported by
      // name and not as a missing JOIN.
      checkSupportedClause();
      if (acceptSymbol(",")) {
        core.from.push_back(parseFromItem(JoinKind::Comma));
        continue;
      }
      JoinKind kind;
      if (acceptWord("JOIN")) kind = JoinKind::Inner;
      else if (acceptWord("INNER")) { expectWord("JOIN"); kind = JoinKind::Inner; }
      else if (acceptWord("LEFT")) { acceptWord("OUTER"); expectWord("JOIN"); kind = JoinKind::Left; }
      else if (acceptWord("RIGHT")) { acceptWord("OUTER"); expectWord("JOIN"); kind = JoinKind::Right; }
      else if (acceptWord("FULL")) { acceptWord("OUTER"); expectWord("JOIN"); kind = JoinKind::Full; }
      else if (acceptWord("CROSS")) { expectWord("JOIN"); kind = JoinKind::Cross; }
      else break;
      auto item = parseFromItem(kind);
      // A cross join takes no condition, while the other explicit joins must have ON or USING. The
      // item keeps whichever was given.
      if (kind != JoinKind::Cross) {
        if (acceptWord("USING")) {
          expectSymbol("(");
          do {
            const QString column = expectName("column name");
            if (item->usingColumns.contains(column)) fail(msg::kDuplicateColumnName, column);
            item->usingColumns << column;
          } while (acceptSymbol(","));
          expectSymbol(")");
        } else {
          expectWord("ON");
          item->on = parseExpr();
        }
      }
      core.from.push_back(std::move(item));
    }
  }

  std::unique_ptr<FromItem> parseFromItem(JoinKind join) {
    auto item = std::make_unique<FromItem>();
    item->join = join;
    // A bracket in FROM begins a query; further brackets inside it are handled by parseTerm().
    if (acceptSymbol("(")) {
      item->query = parseQuery();
      expectSymbol(")");
    } else {
      // Words that begin a row source other than a table or a query.
      if (peek(1).isSymbol("(") && (peek().isWord("LATERAL") || peek().isWord("TABLE")))
        unsupported(peek().text.toUpper() + " (...) in FROM");
      item->table << expectName("table name");
      if (acceptSymbol(".")) item->table << expectName("table name");
    }
    // Must come before the alias is read: words like SAMPLE or PIVOT are not reserved and would
    // pass for one. The alias test repeats the check because an AS may stand in between.
    checkSupportedClause();
    acceptWord("AS");
    if (isNameToken(peek()) && !unsupportedClause(peek(), peek(1))) item->alias = next().text;
    return item;
  }

  // ---- expressions ----
  ExprPtr parseExpr() { return parseOr(); }

  // A left-deep chain of one operator: each link is one level deeper, which
  // finish() bounds as the chain grows.
  ExprPtr link(ExprKind kind, int position, const QString& op, ExprPtr left, ExprPtr right) {
    auto e = make(kind, position);
    e->text = op;
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return finish(std::move(e));
  }

  ExprPtr parseOr() {
    // The binary levels call the next tighter level for their operands, from OR through AND, NOT,
    // comparison, sum and product to unary signs and primaries. So a OR b AND c becomes a OR (b
    // AND c).
    ExprPtr left = parseAnd();
    while (peek().isWord("OR")) {
      int p = next().position;
      // The tree so far becomes the left side: a OR b OR c is built as (a OR b) OR c.
      left = link(ExprKind::Or, p, {}, std::move(left), parseAnd());
    }
    return left;
  }

  ExprPtr parseAnd() {
    ExprPtr left = parseNot();
    while (peek().isWord("AND")) {
      int p = next().position;
      left = link(ExprKind::And, p, {}, std::move(left), parseNot());
    }
    return left;
  }

  ExprPtr parseNot() {
    if (peek().isWord("NOT")) {
      // NOT calls itself for its operand, so a run of NOTs has to count towards the recursion
      // limit.
      Nesting nesting(*this);
      int p = next().position;
      auto e = make(ExprKind::Not, p);
      e->args.push_back(parseNot());
      return finish(std::move(e));
    }
    return parseComparison();
  }

  static bool isComparison(const Token& tok) {
    return tok.kind == TokenKind::Symbol &&
           (tok.text == "=" || tok.text == "<>" || tok.text == "!=" || tok.text == "^=" || tok.text == "<" ||
            tok.text == "<=" || tok.text == ">" || tok.text == ">=");
  }

  // The items of a parenthesised list or a subquery after IN, ANY or ALL.
  void parseListOrQuery(Expr& e) {
    // Leaves either a query or more arguments in the node. The left operand must already be in
    // args, because the items are appended after it.
    expectSymbol("(");
    if (startsQuery()) {
      e.query = parseQuery();
    } else {
      do {
        e.args.push_back(parseExpr());
        // The extra one is the left operand: 1000 items make 1001 arguments and still pass.
        if (e.args.size() > kMaxListItems + 1) fail(msg::kTooManyListItems);
      } while (acceptSymbol(","));
    }
    expectSymbol(")");
  }

  ExprPtr parseComparison() {
    if (peek().isWord("EXISTS")) {
      auto e = make(ExprKind::Exists, next().position);
      expectSymbol("(");
      e->query = parseQuery();
      expectSymbol(")");
      return finish(std::move(e));
    }
    ExprPtr left = parseAdditive();
    // One comparison at most is read here. In a = b = c the second sign is left for the caller,
    // which has no use for it and fails.
    const Token& tok = peek();
    if (isComparison(tok)) {
      // The spellings != and ^= become <>, so later passes have a single form of inequality to
      // handle.
      const QString op = (tok.text == "!=" || tok.text == "^=") ? QString("<>") : tok.text;
      const int p = next().position;
      // Without a bracket after it, the word is not read as a quantifier. SOME means the same as
      // ANY and is stored as ANY.
      if ((peek().isWord("ANY") || peek().isWord("SOME") || peek().isWord("ALL")) && peek(1).isSymbol("(")) {
        auto e = make(ExprKind::Quantified, p);
        e->text = op;
        e->parts << (next().isWord("ALL") ? "ALL" : "ANY");
        e->args.push_back(std::move(left));
        parseListOrQuery(*e);
        return finish(std::move(e));
      }
      return link(ExprKind::Compare, p, op, std::move(left), parseAdditive());
    }
    if (tok.isWord("IS")) {
      auto e = make(ExprKind::IsNull, next().position);
      e->negated = acceptWord("NOT");
      expectWord("NULL");
      e->args.push_back(std::move(left));
      return finish(std::move(e));
    }
    bool negated = false;
    // NOT is taken here when one of the three words follows, since the negation is then a flag of
    // that node and not a node of its own.
    if (tok.isWord("NOT") && (peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN") || peek(1).isWord("IN"))) {
      next();
      negated = true;
    }
    if (peek().isWord("LIKE")) {
      auto e = make(ExprKind::Like, next().position);
      e->negated = negated;
      e->args.push_back(std::move(left));
      e->args.push_back(parseAdditive());
      // A third argument is present exactly when ESCAPE was given.
      if (acceptWord("ESCAPE")) e->args.push_back(parseAdditive());
      return finish(std::move(e));
    }
    if (peek().isWord("BETWEEN")) {
      auto e = make(ExprKind::Between, next().position);
      e->negated = negated;
      e->args.push_back(std::move(left));
      // The bounds are read below the level of AND, so the AND between them is not mistaken for
      // the logical one. In a BETWEEN 1 AND 2 AND b the arguments are a, 1 and 2, and parseAnd()
      // takes the second AND.
      e->args.push_back(parseAdditive());
      expectWord("AND");
      e->args.push_back(parseAdditive());
      return finish(std::move(e));
    }
    if (peek().isWord("IN")) {
      auto e = make(ExprKind::InList, next().position);
      e->negated = negated;
      e->args.push_back(std::move(left));
      parseListOrQuery(*e);
      // The kind is settled after the brackets are read, as the query is what tells the two forms
      // of IN apart.
      if (e->query) e->kind = ExprKind::InQuery;
      return finish(std::move(e));
    }
    if (negated) fail(msg::kInvalidRelationalOperator);
    return left;
  }

  ExprPtr parseAdditive() {
    ExprPtr left = parseMultiplicative();
    for (;;) {
      const Token& tok = peek();
      // Concatenation shares the level of plus and minus and is read from left to right: 'a' || 1
      // + 2 becomes ('a' || 1) + 2.
      if (!(tok.isSymbol("+") || tok.isSymbol("-") || tok.isSymbol("||"))) break;
      const QString op = tok.text;
      const int p = next().position;
      left = link(ExprKind::Binary, p, op, std::move(left), parseMultiplicative());
    }
    return left;
  }

  ExprPtr parseMultiplicative() {
    ExprPtr left = parseUnary();
    for (;;) {
      const Token& tok = peek();
      if (!(tok.isSymbol("*") || tok.isSymbol("/"))) break;
      const QString op = tok.text;
      const int p = next().position;
      left = link(ExprKind::Binary, p, op, std::move(left), parseUnary());
    }
    return left;
  }

  ExprPtr parseUnary() {
    if (peek().isSymbol("-")) {
      Nesting nesting(*this);
      // The sign binds tighter than a product, so -a * b is read as (-a) * b.
      auto e = make(ExprKind::Negate, next().position);
      e->args.push_back(parseUnary());
      return finish(std::move(e));
    }
    if (peek().isSymbol("+")) {
      Nesting nesting(*this);
      // A unary plus leaves no node in the tree, which is why the recursion count above has to
      // bound a long run of them.
      next();
      return parseUnary();
    }
    return parsePrimary();
  }

  ExprPtr parsePrimary() {
    const Token& tok = peek();
    // Brackets, arguments and CASE parts all come back through here, so this one counter covers
    // their nesting.
    Nesting nesting(*this);
    switch (tok.kind) {
      case TokenKind::Number: {
        auto e = make(ExprKind::NumberLit, tok.position);
        e->text = next().text;
        return e;
      }
      case TokenKind::String: {
        auto e = make(ExprKind::StringLit, tok.position);
        e->text = next().text;
        return e;
      }
      case TokenKind::Parameter: {
        auto e = make(ExprKind::Param, tok.position);
        e->text = next().text;
        noteParameter(e->text);
        return e;
      }
      case TokenKind::Symbol:
        if (tok.isSymbol("(")) {
          int p = next().position;
          // A second bracket may open either a query term or a plain expression, so the look-ahead
          // decides without taking a token.
          if (startsQuery() || (peek().isSymbol("(") && looksLikeQuery())) {
            auto e = make(ExprKind::Subquery, p);
            e->query = parseQuery();
            expectSymbol(")");
            return finish(std::move(e));
          }
          ExprPtr inner = parseExpr();
          if (peek().isSymbol(",")) {
            // (a, b, ...): a row of values, compared with IN.
            auto tuple = make(ExprKind::Tuple, p);
            tuple->args.push_back(std::move(inner));
            while (acceptSymbol(",")) {
              tuple->args.push_back(parseExpr());
              if (tuple->args.size() > kMaxListItems) fail(msg::kTooManyListItems);
            }
            expectSymbol(")");
            return finish(std::move(tuple));
          }
          expectSymbol(")");
          // Brackets around a single expression leave no trace; the grouping is already in the
          // shape of the tree.
          return inner;
        }
        // fail() does not return, so control does not run on into the next case.
        fail(msg::kMissingExpression);
      case TokenKind::End:
        fail(msg::kMissingExpression);
      case TokenKind::Identifier:
      case TokenKind::QuotedIdentifier:
        break;
    }
    if (tok.kind == TokenKind::Identifier) {
      // NULL and CASE are reserved words, so they have to be recognised before the check below
      // turns reserved words away.
      if (tok.isWord("NULL")) return make(ExprKind::NullLit, next().position);
      if (tok.isWord("CASE")) return parseCase();
      // DATE begins a literal when a string follows. Otherwise it goes on as an ordinary name, and
      // so do INTERVAL, TIME and TIMESTAMP.
      if (tok.isWord("DATE") && peek(1).kind == TokenKind::String) {
        auto e = make(ExprKind::DateLit, next().position);
        e->text = next().text;
        return e;
      }
      if (tok.isWord("INTERVAL") && peek(1).kind == TokenKind::String) return parseInterval();
      if ((tok.isWord("TIMESTAMP") || tok.isWord("TIME")) && peek(1).kind == TokenKind::String)
        unsupported(tok.text + " literals");
      if (tok.isWord("PRIOR") || tok.isWord("CONNECT_BY_ROOT")) unsupported("CONNECT BY (hierarchical queries)");
      // Reports a clause word where an operand was due, as in SELECT FROM t.
      if (reservedWords().contains(tok.text)) fail(msg::kMissingExpression);
      if (peek(1).isSymbol("(")) {
        // The arguments of TRIM and EXTRACT may contain the word FROM, which the general argument
        // list below cannot read.
        if (tok.isWord("TRIM")) return parseTrim();
        if (tok.isWord("EXTRACT")) return parseExtract();
        if (tok.isWord("CAST")) unsupported("CAST (use TO_CHAR, TO_NUMBER or TO_DATE)");
      }
    }
    // An identifier chain: column, pseudo column or function.
    auto e = make(ExprKind::Column, tok.position);
    // Remembers whether the last part was in double quotes, because a quoted "ROWNUM" is a plain
    // column and not the pseudo column.
    bool lastQuoted = tok.kind == TokenKind::QuotedIdentifier;
    e->parts << next().text;
    while (peek().isSymbol(".")) {
      if (peek(1).isSymbol("*")) break;  // q.* handled by the select list
      next();
      lastQuoted = peek().kind == TokenKind::QuotedIdentifier;
      e->parts << expectName("identifier");
    }
    if (peek().isSymbol(".") && peek(1).isSymbol("*")) {
      next();
      next();
      e->kind = ExprKind::Star;
      return e;
    }
    // Tested before the call, which also begins with a bracket. All three tokens are needed: in
    // f(+1) the third is a number and the call is read as usual.
    if (peek().isSymbol("(") && peek(1).isSymbol("+") && peek(2).isSymbol(")")) {
      // Oracle's outer join mark: the column's table is outer-joined.
      next();
      next();
      next();
      e->outerJoin = true;
      return e;
    }
    if (peek().isSymbol("(")) {
      next();
      // The function's name is not checked here; the parser accepts any name with arguments and
      // leaves its meaning to the later passes.
      e->kind = ExprKind::Call;
      if (peek().isSymbol("*")) {
        next();
        // The star sets a flag and adds no argument, so the call reaches the later passes with an
        // empty argument list.
        e->countStar = true;
      } else if (!peek().isSymbol(")")) {
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) e->distinct = true;
        else acceptWord("ALL");
        do {
          e->args.push_back(parseExpr());
          if (e->args.size() > kMaxArguments) fail(msg::kTooManyArgumentsFunction);
        } while (acceptSymbol(","));
      }
      if (peek().isWord("IGNORE") || peek().isWord("RESPECT")) unsupported("IGNORE NULLS and RESPECT NULLS");
      expectSymbol(")");
      // Has to come before finish(), which measures the orderings that this call attaches.
      parseAnalyticTail(*e);
      return finish(std::move(e));
    }
    // A qualified name such as t.ROWNUM stays a column; just a single unquoted word can be a
    // pseudo column.
    if (e->parts.size() == 1 && !lastQuoted) {
      if (e->parts[0] == "ROWNUM") e->kind = ExprKind::Rownum;
      else if (e->parts[0] == "USER") e->kind = ExprKind::User;
      else if (e->parts[0] == "SYSDATE") e->kind = ExprKind::Sysdate;
      else if (e->parts[0] == "LEVEL" || e->parts[0] == "CONNECT_BY_ISLEAF") unsupported("CONNECT BY (hierarchical queries)");
      else if (e->parts[0] == "ROWID") unsupported("ROWID");
      else if (e->parts[0] == "SYSTIMESTAMP" || e->parts[0] == "CURRENT_TIMESTAMP" || e->parts[0] == "LOCALTIMESTAMP")
        unsupported(e->parts[0] + " (timestamps; use SYSDATE)");
    }
    return e;
  }

  // WITHIN GROUP (ORDER BY ...) and OVER (...) after a function's arguments.
  void parseAnalyticTail(Expr& e) {
    if (peek().isWord("WITHIN") && peek(1).isWord("GROUP")) {
      next();
      next();
      expectSymbol("(");
      expectWord("ORDER");
      expectWord("BY");
      e.withinGroup = std::make_unique<Ordering>();
      e.withinGroup->orderBy = parseOrderItems();
      expectSymbol(")");
    }
    if (peek().isWord("KEEP") && peek(1).isSymbol("(")) unsupported("KEEP (DENSE_RANK FIRST/LAST ...)");
    if (!peek().isWord("OVER")) return;
    next();
    expectSymbol("(");
    // Created even for an empty OVER (), so that a set pointer marks the call as analytic.
    e.over = std::make_unique<Ordering>();
    if (acceptWord("PARTITION")) {
      expectWord("BY");
      do e.over->partitionBy.push_back(parseExpr());
      while (acceptSymbol(","));
    }
    if (acceptWord("ORDER")) {
      if (acceptWord("SIBLINGS")) unsupported("ORDER SIBLINGS BY (hierarchical queries)");
      expectWord("BY");
      e.over->orderBy = parseOrderItems();
      // A frame is looked for after an ORDER BY and nowhere else; without one the word runs into
      // the missing bracket below.
      if (peek().isWord("ROWS") || peek().isWord("RANGE")) e.over->frame = parseFrame();
    }
    expectSymbol(")");
  }

  // ROWS | RANGE [BETWEEN bound AND bound | bound], written as SQLite reads
  // it; the offsets are numbers.
  QString parseFrame() {
    // The caller has already seen ROWS or RANGE here, so the word is taken as it is.
    QString frame = next().text;
    auto bound = [&]() -> QString {
      if (acceptWord("UNBOUNDED")) {
        if (acceptWord("PRECEDING")) return "UNBOUNDED PRECEDING";
        if (acceptWord("FOLLOWING")) return "UNBOUNDED FOLLOWING";
        fail(msg::kMissingKeywordPrecedingFollowing);
      }
      if (acceptWord("CURRENT")) {
        expectWord("ROW");
        return "CURRENT ROW";
      }
      // The offset goes into the frame text as it was written, so an expression or a parameter is
      // turned away here.
      if (peek().kind != TokenKind::Number) unsupported("a window offset that is not a number");
      const QString n = next().text;
      if (acceptWord("PRECEDING")) return n + " PRECEDING";
      if (acceptWord("FOLLOWING")) return n + " FOLLOWING";
      fail(msg::kMissingKeywordPrecedingFollowing);
    };
    if (acceptWord("BETWEEN")) {
      // The frame is rebuilt from known words and numbers: ROWS BETWEEN 2 PRECEDING AND CURRENT
      // ROW comes out the same, with single spaces.
      frame += " BETWEEN " + bound();
      expectWord("AND");
      frame += " AND " + bound();
    } else {
      frame += " " + bound();
    }
    return frame;
  }

  // TRIM([[LEADING | TRAILING | BOTH] [c] FROM] s): a call of TRIM with the
  // text and, when given, the character; text holds the side.
  ExprPtr parseTrim() {
    auto e = make(ExprKind::Call, next().position);
    e->parts << "TRIM";
    expectSymbol("(");
    QString side;
    if (peek().isWord("LEADING") || peek().isWord("TRAILING") || peek().isWord("BOTH")) side = next().text;
    ExprPtr character;
    // The character may be missing, as in TRIM(LEADING FROM s). If no FROM follows, what was read
    // here was the text itself.
    if (!peek().isWord("FROM")) character = parseExpr();
    if (acceptWord("FROM")) {
      e->args.push_back(parseExpr());
      if (character) e->args.push_back(std::move(character));
      // TRIM('x' FROM s) gives the arguments s and 'x' with the side BOTH. The short form TRIM(s)
      // leaves the side empty.
      e->text = side.isEmpty() ? QString("BOTH") : side;
    } else {
      if (!side.isEmpty() || !character) fail(msg::kMissingKeywordFrom);
      e->args.push_back(std::move(character));
    }
    expectSymbol(")");
    return finish(std::move(e));
  }

  // EXTRACT(field FROM value): a call of EXTRACT whose text is the field.
  ExprPtr parseExtract() {
    auto e = make(ExprKind::Call, next().position);
    e->parts << "EXTRACT";
    expectSymbol("(");
    if (peek().kind != TokenKind::Identifier) fail(msg::kMissingRightParenthesis);
    // Any unquoted word is taken as the field; whether it is a known one is not decided here.
    e->text = next().text;
    expectWord("FROM");
    e->args.push_back(parseExpr());
    expectSymbol(")");
    return finish(std::move(e));
  }

  // INTERVAL 'text' unit [(precision)] [TO unit [(precision)]]: the value
  // in months (YEAR, MONTH) or seconds (DAY ... SECOND), read now.
  ExprPtr parseInterval() {
    auto e = make(ExprKind::IntervalLit, next().position);
    const QString text = next().text.trimmed();
    // Ordered from the largest unit to the smallest, because the index is used below to compare
    // units, to split them into two families and to find their factors.
    static const QStringList units = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    int leading = -1;  // digits of the leading field: its precision, 2 by default
    auto unit = [&]() {
      if (peek().kind != TokenKind::Identifier || !units.contains(peek().text)) fail(msg::kMissingKeywordIntervalUnit);
      const QString u = next().text;
      if (acceptSymbol("(")) {
        if (peek().kind != TokenKind::Number) fail(msg::kIntervalPrecisionOutOfRange);
        const int precision = next().text.toInt();
        if (precision > 9) fail(msg::kIntervalPrecisionOutOfRange);
        // The first precision seen is kept, so the one given for the unit after TO does not
        // replace that of the leading field.
        if (leading < 0) leading = precision;
        // SECOND may have a second number for its fractional digits. It is skipped and plays no
        // part in the value.
        if (u == "SECOND" && acceptSymbol(",")) next();
        expectSymbol(")");
      }
      if (leading < 0) leading = 2;
      return u;
    };
    const QString from = unit();
    QString to = from;
    if (acceptWord("TO")) to = unit();
    const int a = units.indexOf(from), b = units.indexOf(to);
    const bool yearMonth = a <= 1;
    // The units must run from larger to smaller and stay in one family. DAY TO HOUR passes, HOUR
    // TO DAY has b below a, and MONTH TO DAY crosses from months to seconds.
    if (b < a || (yearMonth != (b <= 1))) fail(msg::kInvalidDatetimeField);
    // The text holds one number per unit from `from` to `to`: Y-M, D H:M:S.
    static const QRegularExpression pattern(R"(^([+-])?(\d+(?:\.\d+)?)(?:[- :](\d+(?:\.\d+)?))?(?::(\d+(?:\.\d+)?))?(?::(\d+(?:\.\d+)?))?$)");
    const auto m = pattern.match(text);
    // DAY TO MINUTE spans indexes 2 to 4 and so needs 3 numbers; '1 12:30' has them, while '1 12'
    // is refused.
    const int fields = b - a + 1;
    int given = 0;
    for (int k = 2; k <= 5; ++k)
      if (m.hasMatch() && m.capturedLength(k) > 0) ++given;
    if (!m.hasMatch() || given != fields) fail(msg::kIntervalInvalid);
    // Counts the digits before the decimal point: '100' DAY has 3 and fails with the default of 2,
    // while '100' DAY(3) passes.
    if (m.captured(2).section('.', 0, 0).size() > leading) fail(msg::kIntervalLeadingPrecisionTooSmall);
    // Factors by the index of the unit. The first two are zero because years and months do not use
    // this table.
    static const double seconds[] = {0, 0, 86400, 3600, 60, 1};
    double value = 0;
    for (int k = 0; k < fields; ++k) {
      const double v = m.captured(2 + k).toDouble();
      // The leading field is bounded by its precision alone; a later one must also stay below the
      // next larger unit, so at most 11 months or 23 hours.
      if (k > 0) {
        const double limit = units[a + k] == "MONTH" ? 11 : units[a + k] == "HOUR" ? 23 : 59;
        if (v > limit) fail(msg::kIntervalInvalid);
      }
      // '2-6' YEAR TO MONTH gives 2 * 12 + 6 = 30 months. '1 12:30' DAY TO MINUTE gives 86400 +
      // 43200 + 1800 = 131400 seconds.
      value += yearMonth ? v * (a + k == 0 ? 12 : 1) : v * seconds[a + k];
    }
    // The sign stands before the whole text and applies to the sum, not just to its first field.
    if (m.captured(1) == "-") value = -value;
    if (yearMonth && value != std::trunc(value)) fail(msg::kIntervalInvalid);
    // Tells a later pass which unit the number in text has: months for YM and seconds for DS.
    e->parts << (yearMonth ? "YM" : "DS");
    // 17 significant digits are enough to read the same double back from the text.
    e->text = QString::number(value, 'g', 17);
    return e;
  }

  // After "(" "(": a parenthesised query term starts a subquery. The look
  // ahead stops where the nesting would be too deep anyway.
  bool looksLikeQuery() const {
    // Works on a copy of the position, so the brackets are still there for parseQuery() to read.
    size_t i = pos_;
    for (int k = 0; at(i).isSymbol("(") && k < kMaxDepth; ++k) ++i;
    return at(i).isWord("SELECT") || at(i).isWord("WITH");
  }

  ExprPtr parseCase() {
    auto e = make(ExprKind::Case, next().position);
    if (!peek().isWord("WHEN")) {
      // The arguments are one flat list: the operand if there is one, then pairs of WHEN and THEN,
      // then the ELSE value if there is one. CASE x WHEN 1 THEN a ELSE b gives x, 1, a, b, and the
      // two flags are needed to tell the parts apart.
      e->caseHasOperand = true;
      e->args.push_back(parseExpr());
    }
    if (!peek().isWord("WHEN")) fail(msg::kMissingKeywordWhen);
    while (acceptWord("WHEN")) {
      e->args.push_back(parseExpr());
      expectWord("THEN");
      e->args.push_back(parseExpr());
      if (e->args.size() > kMaxCaseArguments) fail(msg::kTooManyArgumentsFunctionCase);
    }
    if (acceptWord("ELSE")) {
      e->caseHasElse = true;
      e->args.push_back(parseExpr());
    }
    expectWord("END");
    return finish(std::move(e));
  }

  ExprPtr make(ExprKind kind, int position) {
    // Gives a bare node. One that gets children has to go through finish() afterwards, or its
    // height would not reflect them.
    auto e = std::make_unique<Expr>(kind);
    e->position = position;
    return e;
  }

  // ---- other statements ----
  std::unique_ptr<FromItem> parseTarget() {
    auto item = std::make_unique<FromItem>();
    item->table << expectName("table name");
    if (acceptSymbol(".")) item->table << expectName("table name");
    // SET, VALUES, SELECT and WHERE are reserved, so the word that continues the statement is not
    // read as an alias.
    if (isNameToken(peek())) item->alias = next().text;
    return item;
  }

  void parseInsert() {
    next();
    expectWord("INTO");
    out_.kind = StatementKind::Insert;
    out_.target = parseTarget();
    // A bracket after the table may open the column list or a query. The token behind it decides,
    // and for a query the bracket is left to parseQuery().
    if (peek().isSymbol("(") && !peek(1).isWord("SELECT") && !peek(1).isWord("WITH")) {
      next();
      do out_.insertColumns << expectName("column name");
      while (acceptSymbol(","));
      expectSymbol(")");
    }
    if (acceptWord("VALUES")) {
      expectSymbol("(");
      do out_.values.push_back(parseExpr());
      while (acceptSymbol(","));
      expectSymbol(")");
    } else if (startsQuery() || peek().isSymbol("(")) {
      out_.query = parseQuery();
    } else {
      fail(msg::kMissingValuesKeyword);
    }
  }

  void parseUpdate() {
    next();
    out_.kind = StatementKind::Update;
    out_.target = parseTarget();
    expectWord("SET");
    do {
      Assignment a;
      a.column = expectName("column name");
      // With alias.column the first name is overwritten by the second, so the alias is not checked
      // against the target here.
      if (acceptSymbol(".")) a.column = expectName("column name");  // alias.column
      expectSymbol("=");
      a.value = parseExpr();
      out_.assignments.push_back(std::move(a));
    } while (acceptSymbol(","));
    if (acceptWord("WHERE")) out_.where = parseExpr();
  }

  void parseDelete() {
    next();
    acceptWord("FROM");
    out_.kind = StatementKind::Delete;
    out_.target = parseTarget();
    if (acceptWord("WHERE")) out_.where = parseExpr();
  }

  void parseBlock() {
    next();  // BEGIN
    out_.kind = StatementKind::Block;
    // END here is the word that closes the block, while the token kind End tested inside the loop
    // is the end of the text. Without that test, a block left open would not get its own message.
    while (!peek().isWord("END")) {
      if (peek().kind == TokenKind::End) fail(msg::kEndExpected);
      if (acceptWord("NULL")) {
        expectSymbol(";");
        continue;
      }
      ExprPtr call = parsePrimary();
      // A procedure called without brackets parses as a column, so it is turned into a call with
      // no arguments. Anything else that is not a call is refused on the next line.
      if (call->kind == ExprKind::Column) call->kind = ExprKind::Call;
      if (call->kind != ExprKind::Call) fail(msg::kProcedureCallExpected);
      out_.calls.push_back(std::move(call));
      if (!acceptSymbol(";")) fail(msg::kSemicolonExpected);
    }
    next();  // END
    if (!acceptSymbol(";")) fail(msg::kSemicolonExpectedAfterEnd);
  }

  mutable Lexer lexer_;
  // The tokens read so far; a deque keeps references to them valid as it
  // grows.
  mutable std::deque<Token> t_;
  // Index in t_ of the next token to take. It does not go past End.
  size_t pos_ = 0;
  // Levels of recursion open now, kept by Nesting.
  int depth_ = 0;
  QSet<QString> parameterKeys_;  // the parameter names, upper case
  StatementAst& out_;
};

// SET ROLE name IDENTIFIED BY password: read from the raw text so that the
// password keeps its letter case; nothing of it reaches an error message.
bool parseSetRole(const QString& sql, StatementAst& out) {
  // The first pattern decides whether the text is a SET ROLE statement at all; once it matches,
  // the full pattern must match too or the statement is refused. Text that does not match it goes
  // on to the parser.
  static const QRegularExpression head(R"(^\s*SET\s+ROLE\b)", QRegularExpression::CaseInsensitiveOption);
  if (!head.match(sql).hasMatch()) return false;
  static const QRegularExpression full(
      R"(^\s*SET\s+ROLE\s+("[^"]+"|[A-Za-z][A-Za-z0-9_$#]*)\s+IDENTIFIED\s+BY\s+("[^"]*"|[^\s";]+)\s*;?\s*$)",
      QRegularExpression::CaseInsensitiveOption);
  auto m = full.match(sql);
  if (!m.hasMatch()) throw serverError(msg::kInvalidSetRoleStatement);
  out.kind = StatementKind::SetRole;
  QString role = m.captured(1);
  // Follows the rule of the lexer for names: quoted ones lose their quotes and keep their case,
  // others become upper case.
  out.role = role.startsWith('"') ? role.mid(1, role.size() - 2) : role.toUpper();
  QString password = m.captured(2);
  out.rolePassword = password.startsWith('"') ? password.mid(1, password.size() - 2) : password;
  return true;
}

}  // namespace

StatementAst parseStatement(const QString& sql) {
  StatementAst out;
  // Comes first because the parser has no branch for SET and would call the statement invalid.
  if (parseSetRole(sql, out)) return out;
  Parser parser(sql, out);
  parser.parse();
  return out;
}

}  // namespace embedded
