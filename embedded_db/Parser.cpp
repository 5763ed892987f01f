/*
 * Turns the text of one SQL statement or BEGIN block into a StatementAst, or throws an Error
 * carrying a server-style code. parseStatement first tries SET ROLE on the raw text; other text is
 * cut into tokens and read by a recursive descent Parser, and the finished tree is then measured.
 * The Parser fills the StatementAst as it reads, so a failure leaves it half built and just the
 * exception reaches the caller. The grammar is checked here, but not whether tables, columns or
 * functions exist.
 */
#include "embedded_db/Parser.h"

#include <QRegularExpression>
#include <QSet>

#include "embedded_db/Error.h"
#include "embedded_db/Lexer.h"

namespace embedded {
namespace {

// Words that an unquoted identifier may not use as a name. They also end optional aliases: in FROM
// emp LEFT JOIN dept, LEFT would become the alias of emp if it were missing here. The lookup is
// case-sensitive, so it relies on identifier tokens carrying upper-case text.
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
// later recursive passes accept.
constexpr int kMaxDepth = 250;

class Parser {
 public:
  Parser(std::vector<Token> tokens, StatementAst& out) : t_(std::move(tokens)), out_(out) {}

  // Picks the statement by its first token, then allows one optional semicolon and nothing more. A
  // block returns early because parseBlock has already consumed the semicolon that it requires.
  void parse() {
    const Token& first = peek();
    if (first.isWord("SELECT") || first.isSymbol("(")) {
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
      if (peek().kind != TokenKind::End) fail("ORA-06550: text after END of the block");
      return;
    } else if (first.isWord("COMMIT") || first.isWord("ROLLBACK")) {
      out_.kind = first.isWord("COMMIT") ? StatementKind::Commit : StatementKind::Rollback;
      next();
      if (peek().isWord("WORK")) next();
    } else if (first.kind == TokenKind::End) {
      fail("ORA-00900: empty statement");
    } else {
      fail("ORA-00900: invalid SQL statement");
    }
    if (peek().isSymbol(";")) next();
    if (peek().kind != TokenKind::End) fail("ORA-00933: SQL command not properly ended");
  }

 private:
  // The index is clamped, so looking past the end yields the last token again: at position 4 of 5
  // tokens, peek(1) still gives t_[4]. The list must not be empty, or size() - 1 wraps around.
  const Token& peek(int ahead = 0) const {
    size_t i = std::min(pos_ + ahead, t_.size() - 1);
    return t_[i];
  }
  const Token& next() {
    const Token& tok = t_[pos_];
    if (pos_ + 1 < t_.size()) ++pos_;
    return tok;
  }
  // Reports the place of the current token, so call it before consuming the token at fault.
  [[noreturn]] void fail(const QString& message) const {
    const Token& tok = peek();
    QString near = tok.kind == TokenKind::End ? QString("end of statement") : QString("offset %1").arg(tok.position);
    throw Error(QString("%1 (at %2)").arg(message, near));
  }
  bool acceptWord(const char* w) {
    if (peek().isWord(w)) { next(); return true; }
    return false;
  }
  bool acceptSymbol(const char* s) {
    if (peek().isSymbol(s)) { next(); return true; }
    return false;
  }
  void expectWord(const char* w) {
    if (!acceptWord(w)) fail(QString("ORA-00905: missing keyword %1").arg(QLatin1String(w)));
  }
  void expectSymbol(const char* s) {
    if (!acceptSymbol(s)) {
      if (QLatin1String(s) == QLatin1String(")")) fail("ORA-00907: missing right parenthesis");
      if (QLatin1String(s) == QLatin1String("(")) fail("ORA-00906: missing left parenthesis");
      fail(QString("ORA-00936: missing expression, expected '%1'").arg(QLatin1String(s)));
    }
  }
  bool isNameToken(const Token& tok) const {
    return tok.kind == TokenKind::QuotedIdentifier ||
           (tok.kind == TokenKind::Identifier && !reservedWords().contains(tok.text));
  }
  QString expectName(const char* what) {
    if (!isNameToken(peek())) fail(QString("ORA-00904: %1 expected").arg(QLatin1String(what)));
    return next().text;
  }

  // Keeps each parameter once, in order of first appearance and with its first spelling: Id
  // followed by ID leaves the single entry Id.
  void noteParameter(const QString& name) {
    for (const QString& n : out_.parameterNames)
      if (n.compare(name, Qt::CaseInsensitive) == 0) return;
    out_.parameterNames << name;
  }

  // Bounds the parser's own recursion.
  struct Nesting {
    Parser& p;
    // Each recursive cycle of the grammar passes through parseQuery, parseNot, parseUnary or
    // parsePrimary, and these take a Nesting before they recurse. Level 200 is accepted and level
    // 201 fails. Parentheses count although they leave no node in the tree, and a subquery within
    // an expression takes two levels.
    explicit Nesting(Parser& parser) : p(parser) {
      if (++p.depth_ > 200) p.fail("ORA-01706: statement too deeply nested");
    }
    ~Nesting() { --p.depth_; }
  };

  // ---- queries ----
  std::unique_ptr<Query> parseQuery() {
    Nesting nesting(*this);
    auto q = std::make_unique<Query>();
    // Terms and operators form a flat list, with ops[i] standing between terms[i] and terms[i +
    // 1]. A UNION B INTERSECT C gives three terms and two operators in source order; no precedence
    // is applied, and parentheses are what creates a nested query.
    q->terms.push_back(parseTerm());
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
    // ORDER BY belongs to the whole chain, because parseCore stops before it; one term can be
    // sorted only inside its own parentheses.
    if (acceptWord("ORDER")) {
      expectWord("BY");
      do {
        OrderItem item;
        item.expr = parseExpr();
        if (acceptWord("DESC")) item.descending = true;
        else acceptWord("ASC");
        if (acceptWord("NULLS")) {
          if (acceptWord("FIRST")) item.nulls = 1;
          else if (acceptWord("LAST")) item.nulls = 2;
          else fail("ORA-00933: FIRST or LAST expected after NULLS");
        }
        q->orderBy.push_back(std::move(item));
      } while (acceptSymbol(","));
    }
    return q;
  }

  QueryTerm parseTerm() {
    QueryTerm term;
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
      // A bare star becomes a Star node without parts and takes no alias; a qualified one such as
      // e.* comes from parsePrimary with e in its parts.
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
          item.alias = next().text;
          item.hasAlias = true;
        }
      }
      core->items.push_back(std::move(item));
    } while (acceptSymbol(","));
    if (!acceptWord("FROM")) fail("ORA-00923: FROM keyword not found where expected");
    parseFromList(*core);
    if (acceptWord("WHERE")) core->where = parseExpr();
    if (acceptWord("GROUP")) {
      expectWord("BY");
      do core->groupBy.push_back(parseExpr());
      while (acceptSymbol(","));
    }
    if (acceptWord("HAVING")) core->having = parseExpr();
    return core;
  }

  // Builds a flat list from left to right, in which an item carries its own join kind and ON
  // condition. For a, b LEFT JOIN c ON x the kinds are Comma, Comma, Left, and x sits on c. The
  // first item gets Comma although nothing precedes it.
  void parseFromList(SelectCore& core) {
    core.from.push_back(parseFromItem(JoinKind::Comma));
    for (;;) {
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
      if (kind != JoinKind::Cross) {
        expectWord("ON");
        item->on = parseExpr();
      }
      core.from.push_back(std::move(item));
    }
  }

  std::unique_ptr<FromItem> parseFromItem(JoinKind join) {
    auto item = std::make_unique<FromItem>();
    item->join = join;
    // A parenthesis here opens a subquery, not a group of joins.
    if (acceptSymbol("(")) {
      item->query = parseQuery();
      expectSymbol(")");
    } else {
      item->table << expectName("table name");
      if (acceptSymbol(".")) item->table << expectName("table name");
    }
    acceptWord("AS");
    if (isNameToken(peek())) item->alias = next().text;
    return item;
  }

  // ---- expressions ----
  ExprPtr parseExpr() { return parseOr(); }

  // The expression methods form a ladder from loosest to tightest: OR, AND, NOT, comparison,
  // additive, multiplicative, unary, primary. Each reads its operands with the next, so a OR b AND
  // c becomes Or(a, And(b, c)). The loop builds to the left: a OR b OR c becomes Or(Or(a, b), c),
  // which deepens the tree without deepening the recursion.
  ExprPtr parseOr() {
    ExprPtr left = parseAnd();
    while (peek().isWord("OR")) {
      int p = next().position;
      auto e = make(ExprKind::Or, p);
      e->args.push_back(std::move(left));
      e->args.push_back(parseAnd());
      left = std::move(e);
    }
    return left;
  }

  ExprPtr parseAnd() {
    ExprPtr left = parseNot();
    while (peek().isWord("AND")) {
      int p = next().position;
      auto e = make(ExprKind::And, p);
      e->args.push_back(std::move(left));
      e->args.push_back(parseNot());
      left = std::move(e);
    }
    return left;
  }

  ExprPtr parseNot() {
    if (peek().isWord("NOT")) {
      Nesting nesting(*this);
      int p = next().position;
      auto e = make(ExprKind::Not, p);
      e->args.push_back(parseNot());
      return e;
    }
    return parseComparison();
  }

  // Takes at most one comparison: after a = 1 a second = is left for the caller, which rejects it.
  // Without an operator the plain operand is returned, so values and conditions share this path.
  ExprPtr parseComparison() {
    if (peek().isWord("EXISTS")) {
      auto e = make(ExprKind::Exists, next().position);
      expectSymbol("(");
      e->query = parseQuery();
      expectSymbol(")");
      return e;
    }
    ExprPtr left = parseAdditive();
    const Token& tok = peek();
    if (tok.kind == TokenKind::Symbol &&
        (tok.text == "=" || tok.text == "<>" || tok.text == "!=" || tok.text == "^=" || tok.text == "<" ||
         tok.text == "<=" || tok.text == ">" || tok.text == ">=")) {
      auto e = make(ExprKind::Compare, tok.position);
      e->text = (tok.text == "!=" || tok.text == "^=") ? QString("<>") : tok.text;
      next();
      e->args.push_back(std::move(left));
      e->args.push_back(parseAdditive());
      return e;
    }
    if (tok.isWord("IS")) {
      auto e = make(ExprKind::IsNull, next().position);
      // IS NOT NULL sets a flag on the node instead of wrapping it in Not; NOT LIKE, NOT BETWEEN
      // and NOT IN do likewise.
      e->negated = acceptWord("NOT");
      expectWord("NULL");
      e->args.push_back(std::move(left));
      return e;
    }
    bool negated = false;
    if (tok.isWord("NOT") && (peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN") || peek(1).isWord("IN"))) {
      next();
      negated = true;
    }
    if (peek().isWord("LIKE")) {
      auto e = make(ExprKind::Like, next().position);
      e->negated = negated;
      e->args.push_back(std::move(left));
      e->args.push_back(parseAdditive());
      if (acceptWord("ESCAPE")) e->args.push_back(parseAdditive());
      return e;
    }
    if (peek().isWord("BETWEEN")) {
      auto e = make(ExprKind::Between, next().position);
      e->negated = negated;
      e->args.push_back(std::move(left));
      // The bounds are read with parseAdditive because it stops at AND. In a BETWEEN 1 AND 2 AND b
      // = 3 the first AND separates the bounds, and the second is left for parseAnd.
      e->args.push_back(parseAdditive());
      expectWord("AND");
      e->args.push_back(parseAdditive());
      return e;
    }
    if (peek().isWord("IN")) {
      int p = next().position;
      expectSymbol("(");
      if (peek().isWord("SELECT")) {
        auto e = make(ExprKind::InQuery, p);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->query = parseQuery();
        expectSymbol(")");
        return e;
      }
      auto e = make(ExprKind::InList, p);
      e->negated = negated;
      // The tested value comes first: x IN (1, 2) has the arguments x, 1, 2.
      e->args.push_back(std::move(left));
      do e->args.push_back(parseExpr());
      while (acceptSymbol(","));
      expectSymbol(")");
      return e;
    }
    if (negated) fail("ORA-00920: invalid relational operator");
    return left;
  }

  // Concatenation shares this level with + and -, so a + b || c is read as (a + b) || c.
  ExprPtr parseAdditive() {
    ExprPtr left = parseMultiplicative();
    for (;;) {
      const Token& tok = peek();
      if (!(tok.isSymbol("+") || tok.isSymbol("-") || tok.isSymbol("||"))) break;
      auto e = make(ExprKind::Binary, tok.position);
      e->text = tok.text;
      next();
      e->args.push_back(std::move(left));
      e->args.push_back(parseMultiplicative());
      left = std::move(e);
    }
    return left;
  }

  ExprPtr parseMultiplicative() {
    ExprPtr left = parseUnary();
    for (;;) {
      const Token& tok = peek();
      if (!(tok.isSymbol("*") || tok.isSymbol("/"))) break;
      auto e = make(ExprKind::Binary, tok.position);
      e->text = tok.text;
      next();
      e->args.push_back(std::move(left));
      e->args.push_back(parseUnary());
      left = std::move(e);
    }
    return left;
  }

  // A sign binds tighter than * and /, so -a * b is Negate(a) times b. A plus sign leaves no node.
  ExprPtr parseUnary() {
    if (peek().isSymbol("-")) {
      Nesting nesting(*this);
      auto e = make(ExprKind::Negate, next().position);
      e->args.push_back(parseUnary());
      return e;
    }
    if (peek().isSymbol("+")) {
      Nesting nesting(*this);
      next();
      return parseUnary();
    }
    return parsePrimary();
  }

  ExprPtr parsePrimary() {
    const Token& tok = peek();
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
          // A query is recognised by SELECT, directly or after further parentheses. Anything else
          // is a grouped expression, whose inner node is returned as it is because the shape of
          // the tree already holds the grouping.
          if (peek().isWord("SELECT") || (peek().isSymbol("(") && looksLikeQuery())) {
            auto e = make(ExprKind::Subquery, p);
            e->query = parseQuery();
            expectSymbol(")");
            return e;
          }
          ExprPtr inner = parseExpr();
          expectSymbol(")");
          return inner;
        }
        fail("ORA-00936: missing expression");
      case TokenKind::End:
        fail("ORA-00936: missing expression");
      case TokenKind::Identifier:
      case TokenKind::QuotedIdentifier:
        break;
    }
    if (tok.kind == TokenKind::Identifier) {
      if (tok.isWord("NULL")) return make(ExprKind::NullLit, next().position);
      if (tok.isWord("CASE")) return parseCase();
      // DATE starts a literal only before a string; elsewhere it can be an ordinary name. The text
      // is not checked as a date here.
      if (tok.isWord("DATE") && peek(1).kind == TokenKind::String) {
        auto e = make(ExprKind::DateLit, next().position);
        e->text = next().text;
        return e;
      }
      // NULL and CASE are reserved too, so they have to be handled before this check.
      if (reservedWords().contains(tok.text)) fail("ORA-00936: missing expression");
    }
    // An identifier chain: column, pseudo column or function.
    auto e = make(ExprKind::Column, tok.position);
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
    // Whatever name precedes the parenthesis becomes a call; whether it accepts *, DISTINCT or
    // this number of arguments is not checked here. Both f() and f(*) have empty args, and
    // countStar tells them apart.
    if (peek().isSymbol("(")) {
      next();
      e->kind = ExprKind::Call;
      if (peek().isSymbol("*")) {
        next();
        e->countStar = true;
      } else if (!peek().isSymbol(")")) {
        if (acceptWord("DISTINCT")) e->distinct = true;
        else acceptWord("ALL");
        do e->args.push_back(parseExpr());
        while (acceptSymbol(","));
      }
      expectSymbol(")");
      return e;
    }
    // Only a single unquoted name can be a pseudo column: e.USER and a quoted "USER" stay columns,
    // and USER before a parenthesis has already returned as a call.
    if (e->parts.size() == 1 && !lastQuoted) {
      if (e->parts[0] == "ROWNUM") e->kind = ExprKind::Rownum;
      else if (e->parts[0] == "USER") e->kind = ExprKind::User;
      else if (e->parts[0] == "SYSDATE") e->kind = ExprKind::Sysdate;
    }
    return e;
  }

  // After "(" "(": a parenthesised query term starts a subquery.
  bool looksLikeQuery() const {
    size_t i = pos_;
    while (i < t_.size() && t_[i].isSymbol("(")) ++i;
    return i < t_.size() && t_[i].isWord("SELECT");
  }

  ExprPtr parseCase() {
    // All parts share args: the operand if caseHasOperand, a condition and a result for each WHEN,
    // then the ELSE value if caseHasElse. CASE a WHEN 1 THEN 'x' ELSE 'y' END gives a, 1, 'x',
    // 'y', so both flags are needed to split the list.
    auto e = make(ExprKind::Case, next().position);
    if (!peek().isWord("WHEN")) {
      e->caseHasOperand = true;
      e->args.push_back(parseExpr());
    }
    if (!peek().isWord("WHEN")) fail("ORA-00905: missing keyword WHEN");
    while (acceptWord("WHEN")) {
      e->args.push_back(parseExpr());
      expectWord("THEN");
      e->args.push_back(parseExpr());
    }
    if (acceptWord("ELSE")) {
      e->caseHasElse = true;
      e->args.push_back(parseExpr());
    }
    expectWord("END");
    return e;
  }

  ExprPtr make(ExprKind kind, int position) {
    auto e = std::make_unique<Expr>(kind);
    e->position = position;
    return e;
  }

  // ---- other statements ----
  std::unique_ptr<FromItem> parseTarget() {
    auto item = std::make_unique<FromItem>();
    item->table << expectName("table name");
    if (acceptSymbol(".")) item->table << expectName("table name");
    if (isNameToken(peek())) item->alias = next().text;
    return item;
  }

  void parseInsert() {
    next();
    expectWord("INTO");
    out_.kind = StatementKind::Insert;
    out_.target = parseTarget();
    // A parenthesis followed by SELECT is the source query, not a column list. A column list's
    // length is not compared with the number of values.
    if (peek().isSymbol("(") && !peek(1).isWord("SELECT")) {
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
    } else if (peek().isWord("SELECT") || peek().isSymbol("(")) {
      out_.query = parseQuery();
    } else {
      fail("ORA-00926: missing VALUES keyword");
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
      // Only the part after the dot is kept: e.sal = 1 assigns sal.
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
    // END of the block is a word, while TokenKind::End is the end of the text. Testing for the
    // latter gives an unfinished block its own message.
    while (!peek().isWord("END")) {
      if (peek().kind == TokenKind::End) fail("PLS-00103: END expected");
      if (acceptWord("NULL")) {
        expectSymbol(";");
        continue;
      }
      ExprPtr call = parsePrimary();
      // A procedure named without parentheses was read as a column, so pkg.run becomes a call with
      // no arguments. SYSDATE, USER and ROWNUM have kinds of their own and are refused below.
      if (call->kind == ExprKind::Column) call->kind = ExprKind::Call;
      if (call->kind != ExprKind::Call) fail("PLS-00103: a procedure call expected");
      out_.calls.push_back(std::move(call));
      if (!acceptSymbol(";")) fail("PLS-00103: ';' expected");
    }
    next();  // END
    if (!acceptSymbol(";")) fail("PLS-00103: ';' expected after END");
  }

  // Not changed after construction, so references from peek() and next() stay valid while parsing
  // moves on. The parser relies on the last token being of kind End.
  std::vector<Token> t_;
  size_t pos_ = 0;
  int depth_ = 0;
  StatementAst& out_;
};

// SET ROLE name IDENTIFIED BY password: read from the raw text so that the
// password keeps its letter case; nothing of it reaches an error message.
bool parseSetRole(const QString& sql, StatementAst& out) {
  // The opening words alone decide: other text returns false with out untouched, while text that
  // starts with SET ROLE must match the full pattern or fail here, and so never reaches the
  // tokenizer.
  static const QRegularExpression head(R"(^\s*SET\s+ROLE\b)", QRegularExpression::CaseInsensitiveOption);
  if (!head.match(sql).hasMatch()) return false;
  static const QRegularExpression full(
      R"(^\s*SET\s+ROLE\s+("[^"]+"|[A-Za-z][A-Za-z0-9_$#]*)\s+IDENTIFIED\s+BY\s+("[^"]*"|[^\s";]+)\s*;?\s*$)",
      QRegularExpression::CaseInsensitiveOption);
  auto m = full.match(sql);
  if (!m.hasMatch()) throw Error("ORA-00922: invalid SET ROLE statement");
  out.kind = StatementKind::SetRole;
  QString role = m.captured(1);
  // An unquoted name is raised to upper case; a quoted one keeps its case and loses the quotes:
  // "Ab" has size 4, and mid(1, 2) yields Ab.
  out.role = role.startsWith('"') ? role.mid(1, role.size() - 2) : role.toUpper();
  QString password = m.captured(2);
  out.rolePassword = password.startsWith('"') ? password.mid(1, password.size() - 2) : password;
  return true;
}

// The depth of the tree, walked without recursion.
void checkDepth(const StatementAst& st) {
  struct Item {
    const Expr* expr;
    const Query* query;
    int depth;
  };
  std::vector<Item> stack;
  auto pushExpr = [&](const Expr* e, int d) {
    if (e) stack.push_back({e, nullptr, d});
  };
  // st.target is left out because parseTarget gives it just a table and an alias.
  pushExpr(st.where.get(), 1);
  for (const ExprPtr& e : st.values) pushExpr(e.get(), 1);
  for (const ExprPtr& e : st.calls) pushExpr(e.get(), 1);
  for (const Assignment& a : st.assignments) pushExpr(a.value.get(), 1);
  if (st.query) stack.push_back({nullptr, st.query.get(), 1});
  while (!stack.empty()) {
    // Copied, since the pop and the pushes below would invalidate a reference into the stack.
    const Item item = stack.back();
    stack.pop_back();
    // Nesting does not see operator chains, which are read in a loop. In VALUES, an item with 249
    // plus signs has its leftmost operand at depth 250 and passes; one more sign puts it at 251
    // and fails.
    if (item.depth > kMaxDepth) throw Error("ORA-01706: statement too deeply nested");
    // Expressions and queries each add a level; terms, cores and FROM items add none, so the WHERE
    // of a plain SELECT starts at depth 2.
    const int d = item.depth + 1;
    if (item.expr) {
      for (const ExprPtr& a : item.expr->args) pushExpr(a.get(), d);
      if (item.expr->query) stack.push_back({nullptr, item.expr->query.get(), d});
      continue;
    }
    const Query& q = *item.query;
    for (const OrderItem& o : q.orderBy) pushExpr(o.expr.get(), d);
    for (const QueryTerm& t : q.terms) {
      if (t.nested) stack.push_back({nullptr, t.nested.get(), d});
      if (!t.core) continue;
      for (const SelectItem& si : t.core->items) pushExpr(si.expr.get(), d);
      for (const auto& f : t.core->from) {
        pushExpr(f->on.get(), d);
        if (f->query) stack.push_back({nullptr, f->query.get(), d});
      }
      pushExpr(t.core->where.get(), d);
      for (const ExprPtr& g : t.core->groupBy) pushExpr(g.get(), d);
      pushExpr(t.core->having.get(), d);
    }
  }
}

}  // namespace

// The order matters: SET ROLE is read before tokenize so that its password keeps its case, and the
// depth is checked before a caller can walk the tree. If checkDepth throws, ~Expr still takes long
// argument chains apart without recursion.
StatementAst parseStatement(const QString& sql) {
  StatementAst out;
  if (parseSetRole(sql, out)) return out;
  Parser parser(tokenize(sql), out);
  parser.parse();
  checkDepth(out);
  return out;
}

}  // namespace embedded
