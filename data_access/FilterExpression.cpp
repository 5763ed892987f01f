/*
 * Compiles a filter text into a flat vector of nodes and evaluates it row by row with three-valued
 * logic. The Lexer cuts the text into tokens, and the Parser, a recursive descent with one token
 * of lookahead, appends nodes that refer to their children by index. bind() then fills in field
 * positions and converted literals, which matches() reads, so the order is parse, bind, matches.
 * likeMatches does the pattern work for LIKE and uses none of the expression's state.
 */
#include "data_access/FilterExpression.h"

#include "data_access/Driver.h"

namespace data {

using platform::Value;
using platform::ValueKind;

// One step of the expression. And, Or and Not use only children, which are indexes into the
// expression's node vector; IsNull reads operand a; Compare and Like read a and b. The op counts
// only for Compare, and escape only for Like.
struct FilterExpression::Node {
  enum Kind { And, Or, Not, Compare, Like, IsNull };
  enum Op { Eq, Ne, Lt, Le, Gt, Ge };
  struct Operand {
    bool isField = false;
    QString name;         // field name as written
    int field = -1;       // after bind()
    Value literal;        // as written
    Value bound;          // converted to the compared field's type by bind()
    QString token;        // a number as written
    enum Case { AsIs, Upper, Lower } caseFn = AsIs;  // UPPER(x), LOWER(x)
  };
  Kind kind = Compare;
  std::vector<int> children;
  Operand a, b;
  Op op = Eq;
  bool negated = false;  // NOT LIKE, IS NOT NULL
  QChar escape;          // LIKE ... ESCAPE 'c'; null when none
};

namespace {

using Node = FilterExpression::Node;

// Takes a position counted from 0, as the tokens hold it, and reports it counted from 1.
[[noreturn]] void fail(const QString& detail, int position) {
  throw DatabaseError(QString("Invalid filter expression: %1 (at position %2)").arg(detail).arg(position + 1));
}

enum class Tok { End, Name, Text, Number, Op, Minus, Plus, LParen, RParen, And, Or, Not, Like, Is, Null };

struct Token {
  Tok kind = Tok::End;
  QString text;
  int pos = 0;
  bool bare = false;  // a name written without brackets or quotes
};

bool isNameStart(QChar c) { return c.isLetter() || c == '_'; }
// The dot belongs to a name, so "T.CODIGO" is one token and is looked up as one field name.
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#' || c == '.'; }

// Holds a reference to the text, which must outlive the lexer. At the end of the text next()
// returns End, and goes on doing so if called again.
class Lexer {
 public:
  explicit Lexer(const QString& s) : s_(s) {}

  Token next() {
    const int n = static_cast<int>(s_.size());
    while (i_ < n && s_[i_].isSpace()) ++i_;
    Token t;
    t.pos = i_;
    if (i_ >= n) return t;
    const QChar c = s_[i_];
    if (isNameStart(c)) {
      int j = i_ + 1;
      while (j < n && isNamePart(s_[j])) ++j;
      t.text = s_.mid(i_, j - i_);
      i_ = j;
      // Only bare words are checked against the keywords, so a field whose name is a keyword can
      // be written as [AND] or "NOT".
      t.kind = keyword(t.text);
      t.bare = true;
      return t;
    }
    if (c == '[') {
      // The name runs to the first ']', with no way to escape one, so a field name that contains
      // ']' needs the double-quoted form.
      int j = s_.indexOf(']', i_ + 1);
      if (j < 0) fail("missing ']' after a field name", i_);
      t.kind = Tok::Name;
      t.text = s_.mid(i_ + 1, j - i_ - 1);
      i_ = j + 1;
      if (t.text.trimmed().isEmpty()) fail("empty field name", t.pos);
      return t;
    }
    if (c == '\'' || c == '"') {
      t.kind = c == '\'' ? Tok::Text : Tok::Name;
      int j = i_ + 1;
      for (;;) {
        if (j >= n) fail(c == '\'' ? "text without its closing quote" : "field name without its closing quote", i_);
        if (s_[j] == c) {
          // A doubled quote stands for one quote inside the token: 'it''s' gives it's. A single
          // quote character ends the token.
          if (j + 1 < n && s_[j + 1] == c) {
            t.text += c;
            j += 2;
            continue;
          }
          break;
        }
        t.text += s_[j++];
      }
      i_ = j + 1;
      if (t.kind == Tok::Name && t.text.trimmed().isEmpty()) fail("empty field name", t.pos);
      return t;
    }
    if (c.isDigit() || (c == '.' && i_ + 1 < n && s_[i_ + 1].isDigit())) {
      int j = i_;
      while (j < n && s_[j].isDigit()) ++j;
      if (j < n && s_[j] == '.') {
        ++j;
        while (j < n && s_[j].isDigit()) ++j;
      }
      // The exponent is taken only when a digit follows it. In "1e+" the number stops at "1", and
      // the check below then rejects the "e".
      if (j < n && (s_[j] == 'e' || s_[j] == 'E')) {
        int k = j + 1;
        if (k < n && (s_[k] == '+' || s_[k] == '-')) ++k;
        if (k < n && s_[k].isDigit()) {
          while (k < n && s_[k].isDigit()) ++k;
          j = k;
        }
      }
      // A number must not run into a name character: "12AB" fails with '12A' in the message, and
      // "1.2.3" fails at its second dot instead of splitting into two numbers.
      if (j < n && (isNamePart(s_[j]))) fail("'" + s_.mid(i_, j - i_ + 1) + "' is not a number", i_);
      t.kind = Tok::Number;
      t.text = s_.mid(i_, j - i_);
      i_ = j;
      return t;
    }
    t.kind = Tok::Op;
    auto two = [&](const char* op) { return i_ + 1 < n && s_[i_] == QLatin1Char(op[0]) && s_[i_ + 1] == QLatin1Char(op[1]); };
    if (two("<>") || two("<=") || two(">=") || two("!=")) {
      t.text = s_.mid(i_, 2);
      i_ += 2;
      return t;
    }
    ++i_;
    switch (c.unicode()) {
      case '=': case '<': case '>': t.text = c; return t;
      case '(': t.kind = Tok::LParen; return t;
      case ')': t.kind = Tok::RParen; return t;
      case '-': t.kind = Tok::Minus; return t;
      case '+': t.kind = Tok::Plus; return t;
      default: break;
    }
    fail(QString("unexpected character '%1'").arg(c), t.pos);
  }

 private:
  static Tok keyword(const QString& w) {
    if (w.compare("AND", Qt::CaseInsensitive) == 0) return Tok::And;
    if (w.compare("OR", Qt::CaseInsensitive) == 0) return Tok::Or;
    if (w.compare("NOT", Qt::CaseInsensitive) == 0) return Tok::Not;
    if (w.compare("LIKE", Qt::CaseInsensitive) == 0) return Tok::Like;
    if (w.compare("IS", Qt::CaseInsensitive) == 0) return Tok::Is;
    if (w.compare("NULL", Qt::CaseInsensitive) == 0) return Tok::Null;
    return Tok::Name;
  }

  const QString& s_;
  int i_ = 0;
};

// Parenthesis and sign tokens carry no text, hence their fixed wording here; operators and
// keywords show their own spelling.
QString describe(const Token& t) {
  switch (t.kind) {
    case Tok::End: return "the end of the expression";
    case Tok::Text: return "'" + t.text + "'";
    case Tok::LParen: return "'('";
    case Tok::RParen: return "')'";
    case Tok::Minus: return "'-'";
    case Tok::Plus: return "'+'";
    default: return "'" + t.text + "'";
  }
}

// The sign is joined on before conversion so that -9223372036854775808 still fits a 64-bit
// integer, which its digits alone do not. A whole number beyond that range falls through to a
// double.
Value numberValue(const QString& token, bool negative) {
  QString text = negative ? "-" + token : token;
  bool ok = false;
  if (!token.contains('.') && !token.contains('e', Qt::CaseInsensitive)) {
    qlonglong v = text.toLongLong(&ok);
    if (ok) return Value(static_cast<std::int64_t>(v));
  }
  return Value(text.toDouble(&ok));
}

// Precedence follows the call chain: parseOr calls parseAnd, then parseNot, then parsePrimary, so
// OR binds loosest. The constructor already reads the first token and can therefore throw. Each
// parse method starts on its first token and leaves tok_ on the one after its last.
class Parser {
 public:
  Parser(const QString& text, std::vector<Node>& nodes) : lexer_(text), nodes_(nodes) { advance(); }

  int parseAll() {
    if (tok_.kind == Tok::End) fail("the expression is empty", 0);
    int root = parseOr();
    if (tok_.kind != Tok::End) fail("unexpected " + describe(tok_), tok_.pos);
    return root;
  }

 private:
  void advance() { tok_ = lexer_.next(); }

  // Returns an index, not a pointer, because a later push_back may move the nodes. Children are
  // added before their parent, so the root is the last node.
  int add(Node node) {
    nodes_.push_back(std::move(node));
    return static_cast<int>(nodes_.size() - 1);
  }

  // Counts one level for a NOT or a parenthesised expression; level 64 passes and level 65 fails.
  // The caller lowers depth_ after success. On failure the exception ends the parse, so the count
  // needs no restoring.
  void enter() {
    if (++depth_ > FilterExpression::kMaxDepth) fail("the expression is nested too deeply", tok_.pos);
  }

  int parseOr() { return parseChain(Tok::Or, Node::Or); }
  int parseAnd() { return parseChain(Tok::And, Node::And); }

  // A run of operands joined by one operator is one node with many children,
  // so a long chain never deepens the tree.
  int parseChain(Tok op, Node::Kind kind) {
    // An OR chain takes AND chains as operands: "A = 1 OR B = 2 AND C = 3" becomes an Or node
    // whose children are A = 1 and an And node. A lone operand is returned without a wrapping
    // node.
    int first = op == Tok::Or ? parseAnd() : parseNot();
    if (tok_.kind != op) return first;
    Node node;
    node.kind = kind;
    node.children.push_back(first);
    while (tok_.kind == op) {
      advance();
      node.children.push_back(op == Tok::Or ? parseAnd() : parseNot());
    }
    return add(std::move(node));
  }

  // NOT covers one primary, so "NOT A = 1 AND B = 2" reads as "(NOT A = 1) AND B = 2". A repeated
  // NOT takes a further nesting level.
  int parseNot() {
    if (tok_.kind != Tok::Not) return parsePrimary();
    enter();
    advance();
    Node node;
    node.kind = Node::Not;
    node.children.push_back(parseNot());
    --depth_;
    return add(std::move(node));
  }

  // Parentheses leave no node of their own, since grouping is already in the tree's shape. They
  // enclose a condition, not an operand: "(A) = 1" fails at the ')' for want of a comparison.
  int parsePrimary() {
    if (tok_.kind == Tok::LParen) {
      enter();
      const int open = tok_.pos;
      advance();
      int inner = parseOr();
      if (tok_.kind != Tok::RParen) fail("missing ')' for the '(' at position " + QString::number(open + 1), tok_.pos);
      advance();
      --depth_;
      return inner;
    }
    Node node;
    node.a = parseOperand();
    const Token at = tok_;
    switch (tok_.kind) {
      case Tok::Is:
        advance();
        if (tok_.kind == Tok::Not) {
          node.negated = true;
          advance();
        }
        if (tok_.kind != Tok::Null) fail("expected NULL after IS", tok_.pos);
        advance();
        node.kind = Node::IsNull;
        return add(std::move(node));
      case Tok::Not:
        advance();
        if (tok_.kind != Tok::Like) fail("expected LIKE after NOT", tok_.pos);
        node.negated = true;
        [[fallthrough]];
      case Tok::Like:
        advance();
        node.kind = Node::Like;
        node.b = parseOperand();
        // ESCAPE is no keyword of the lexer but a name recognised at this place, so a field called
        // ESCAPE can still be used as an operand.
        if (tok_.kind == Tok::Name && tok_.text.compare("ESCAPE", Qt::CaseInsensitive) == 0) {
          advance();
          if (tok_.kind != Tok::Text || tok_.text.size() != 1) fail("ESCAPE takes one character in quotes", tok_.pos);
          node.escape = tok_.text.front();
          advance();
        }
        return add(std::move(node));
      case Tok::Op: {
        // This refers to the current token's text, so the operator must be decoded before
        // advance() replaces the token.
        const QString& op = tok_.text;
        node.op = op == "=" ? Node::Eq : op == "<>" || op == "!=" ? Node::Ne : op == "<" ? Node::Lt
                : op == "<=" ? Node::Le : op == ">" ? Node::Gt : Node::Ge;
        advance();
        node.kind = Node::Compare;
        node.b = parseOperand();
        // "F = NULL" and "F <> NULL" read as the null tests.
        const bool aNull = !node.a.isField && node.a.literal.isNull();
        const bool bNull = !node.b.isField && node.b.literal.isNull();
        // Only = and <> with exactly one NULL are rewritten. "F < NULL" and "NULL = NULL" stay
        // comparisons, which come out as unknown and let no row pass.
        if ((aNull != bNull) && (node.op == Node::Eq || node.op == Node::Ne)) {
          // An IsNull node looks only at operand a, so "NULL = F" has to move F there.
          if (aNull) std::swap(node.a, node.b);
          node.kind = Node::IsNull;
          node.negated = node.op == Node::Ne;
        }
        return add(std::move(node));
      }
      default:
        fail("expected a comparison, LIKE or IS NULL before " + describe(at), at.pos);
    }
  }

  Node::Operand parseOperand() {
    // UPPER(x) and LOWER(x): the text of a field or a value in that case.
    if (tok_.kind == Tok::Name && tok_.bare &&
        (tok_.text.compare("UPPER", Qt::CaseInsensitive) == 0 || tok_.text.compare("LOWER", Qt::CaseInsensitive) == 0)) {
      const Token name = tok_;
      advance();
      // Without a parenthesis the word is an ordinary field named UPPER or LOWER. The lexer has
      // already moved past it, so the operand is built from the saved token.
      if (tok_.kind != Tok::LParen) return fieldOperand(name);
      const int open = tok_.pos;
      advance();
      Node::Operand inner = parseOperand();
      if (inner.caseFn != Node::Operand::AsIs) fail("UPPER and LOWER cannot be nested", name.pos);
      if (tok_.kind != Tok::RParen) fail("missing ')' for the '(' at position " + QString::number(open + 1), tok_.pos);
      advance();
      inner.caseFn = name.text.compare("UPPER", Qt::CaseInsensitive) == 0 ? Node::Operand::Upper : Node::Operand::Lower;
      // The case of a literal is applied here, once, because matches() returns a literal's bound
      // value without looking at caseFn. A number becomes a text, so its token is dropped too.
      if (!inner.isField && !inner.literal.isNull()) {
        const QString text = inner.literal.toText();
        inner.literal = Value(inner.caseFn == Node::Operand::Upper ? text.toUpper() : text.toLower());
        inner.bound = inner.literal;
        inner.token.clear();
      }
      return inner;
    }
    return plainOperand();
  }

  Node::Operand fieldOperand(const Token& name) {
    Node::Operand operand;
    operand.isField = true;
    operand.name = name.text.trimmed();
    return operand;
  }

  Node::Operand plainOperand() {
    Node::Operand operand;
    bool negative = false;
    if (tok_.kind == Tok::Minus || tok_.kind == Tok::Plus) {
      negative = tok_.kind == Tok::Minus;
      advance();
      // A sign belongs to a number literal only; "-F" and "--5" are errors.
      if (tok_.kind != Tok::Number) fail("expected a number after the sign", tok_.pos);
    }
    switch (tok_.kind) {
      case Tok::Name:
        operand.isField = true;
        operand.name = tok_.text.trimmed();
        break;
      case Tok::Text: operand.literal = Value(tok_.text); break;
      case Tok::Number:
        operand.literal = numberValue(tok_.text, negative);
        // Keeps the spelling that the numeric value loses: 007 is stored as 7, but a text field is
        // compared with "007" (see literalFor).
        operand.token = negative ? "-" + tok_.text : tok_.text;
        break;
      case Tok::Null: break;
      default: fail("expected a field name or a value instead of " + describe(tok_), tok_.pos);
    }
    operand.bound = operand.literal;
    advance();
    return operand;
  }

  Lexer lexer_;
  std::vector<Node>& nodes_;
  Token tok_;
  int depth_ = 0;
};

// Unknown is the result of a comparison or LIKE with a null operand. It stays distinct from False
// because NOT would turn False into True.
enum class Tri { False, True, Unknown };

// Returns -1, 0 or 1. Two integers are compared as integers, since a double cannot hold every
// 64-bit value exactly and could make neighbouring large ones equal.
int compareValues(const Value& a, const Value& b) {
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (a.kind() == ValueKind::Integer && b.kind() == ValueKind::Integer) return sign(a.toInt(), b.toInt());
  if (a.kind() == ValueKind::DateTime && b.kind() == ValueKind::DateTime)
    return sign(a.toDateTime(), b.toDateTime());  // as moments, also before day 0
  const bool aNum = a.isNumber() || a.kind() == ValueKind::DateTime;
  const bool bNum = b.isNumber() || b.kind() == ValueKind::DateTime;
  if (aNum && bNum) return sign(a.toFloat(), b.toFloat());
  // One side is a number or date and the other is not: compare as numbers if both convert, else as
  // texts. The number 10 against the text "9" gives 1; two texts "10" and "9" skip this branch and
  // give -1.
  if (aNum != bNum) {
    bool okA = true, okB = true;
    double x = a.toFloat(&okA), y = b.toFloat(&okB);
    if (okA && okB) return sign(x, y);
  }
  return sign(a.toText().compare(b.toText(), Qt::CaseSensitive), 0);
}

}  // namespace

// Defined here because the header only declares Node, and the node vector needs the complete type
// to be destroyed.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text) {
  // The constructor is private, which std::make_unique could not reach. The parser fills this
  // object's own node vector, and if it throws, the unique_ptr frees the half-built expression.
  std::unique_ptr<FilterExpression> expr(new FilterExpression());
  Parser parser(text, expr->nodes_);
  expr->root_ = parser.parseAll();
  return expr;
}

namespace {

// The literal as the field's type reads it; a number or date field compared
// with a text that is neither is an error.
Value literalFor(const Node::Operand& literal, const FilterExpression::FieldInfo& field) {
  const Value& v = literal.literal;
  if (v.isNull()) return v;
  switch (storageKindFor(field.type)) {
    case StorageKind::Integer:
    case StorageKind::Float:
      if (v.kind() == ValueKind::Text) {
        bool ok = false;
        double d = v.toFloat(&ok);
        if (!ok) throw DatabaseError("'" + v.toText() + "' is not a valid number for field '" + field.name + "'");
        // A quoted number is accepted for a numeric field: CODIGO = '12' compares with 12.0, and
        // an integer value of 12 equals it.
        return Value(d);
      }
      return v;
    case StorageKind::DateTime:
      if (v.kind() == ValueKind::Text) {
        bool ok = false;
        platform::DateTime d = v.toDateTime(&ok);
        if (!ok) throw DatabaseError("'" + v.toText() + "' is not a valid date for field '" + field.name + "'");
        return Value(d);
      }
      // Converting a number to a DateTime lets compareValues take its branch for two moments when
      // the field's value is a DateTime.
      return v.isNumber() ? Value(platform::DateTime(v.toFloat())) : v;
    case StorageKind::Text:
      if (v.isNumber()) return Value(literal.token.isEmpty() ? v.toText() : literal.token);
      return v;
    default: return v;
  }
}

}  // namespace

// The positions stored here are what matches() passes to valueOf, so both must use the same field
// order. Bound literals are rebuilt from the originals, so binding again to another list works.
// After a throw some nodes may be bound and others not.
void FilterExpression::bind(const std::vector<FieldInfo>& fields) {
  auto resolve = [&](Node::Operand& operand) {
    if (!operand.isField) return;
    operand.field = -1;
    // The first match wins when two fields have names that differ only in letter case.
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
      if (fields[i].name.compare(operand.name, Qt::CaseInsensitive) == 0) {
        operand.field = i;
        break;
      }
    }
    if (operand.field < 0) throw DatabaseError("Field '" + operand.name + "' not found");
  };
  for (Node& node : nodes_) {
    // And, Or and Not have no operands to bind. Their children sit in the same vector, so this
    // flat loop reaches them without recursion.
    if (node.kind != Node::Compare && node.kind != Node::Like && node.kind != Node::IsNull) continue;
    resolve(node.a);
    if (node.kind != Node::IsNull) resolve(node.b);
    node.a.bound = node.a.literal;
    node.b.bound = node.b.literal;
    // LIKE turns both sides into texts when it runs, so its literals need no conversion to the
    // field's type.
    if (node.kind != Node::Compare) continue;
    // A field in UPPER or LOWER is a text.
    auto typeOf = [&](const Node::Operand& f) {
      // Works on a copy with the type replaced, so UPPER(CODIGO) = 'AB' is a text comparison and
      // raises no "not a valid number" error even if CODIGO is an integer field.
      FieldInfo info = fields[f.field];
      if (f.caseFn != Node::Operand::AsIs) info.type = FieldType::String;
      return info;
    };
    // Only a field paired with a literal is converted. Two fields, or two literals, go as they are
    // to compareValues, which copes with mixed kinds.
    if (node.a.isField && !node.b.isField) node.b.bound = literalFor(node.b, typeOf(node.a));
    if (node.b.isField && !node.a.isField) node.a.bound = literalFor(node.a, typeOf(node.b));
  }
}

bool FilterExpression::matches(const ValueOf& valueOf) const {
  auto operandValue = [&](const Node::Operand& o) {
    if (!o.isField) return o.bound;
    Value v = valueOf(o.field);
    // A null stays null under UPPER and LOWER, so the comparison yields Unknown instead of working
    // on a text made from null.
    if (o.caseFn == Node::Operand::AsIs || v.isNull()) return v;
    return Value(o.caseFn == Node::Operand::Upper ? v.toText().toUpper() : v.toText().toLower());
  };
  // Recursion follows the nesting, which parse() bounds.
  std::function<Tri(int)> eval = [&](int index) -> Tri {
    const Node& node = nodes_[index];
    switch (node.kind) {
      case Node::And:
      case Node::Or: {
        // False settles an AND and True settles an OR, whatever the other children give. For AND,
        // Unknown then False returns False, while Unknown then True ends as Unknown.
        const Tri stop = node.kind == Node::And ? Tri::False : Tri::True;
        Tri result = node.kind == Node::And ? Tri::True : Tri::False;
        for (int child : node.children) {
          Tri r = eval(child);
          if (r == stop) return stop;
          if (r == Tri::Unknown) result = Tri::Unknown;
        }
        return result;
      }
      case Node::Not: {
        Tri r = eval(node.children.front());
        // Unknown stays Unknown, so NOT (A = 1) does not let a row with a null A pass.
        return r == Tri::Unknown ? r : (r == Tri::True ? Tri::False : Tri::True);
      }
      case Node::IsNull: {
        bool isNull = operandValue(node.a).isNull();
        return isNull != node.negated ? Tri::True : Tri::False;
      }
      case Node::Like: {
        Value a = operandValue(node.a), b = operandValue(node.b);
        // Checked before negated is applied, so a null field passes neither LIKE nor NOT LIKE.
        if (a.isNull() || b.isNull()) return Tri::Unknown;
        return likeMatches(a.toText(), b.toText(), node.escape) != node.negated ? Tri::True : Tri::False;
      }
      case Node::Compare: {
        Value a = operandValue(node.a), b = operandValue(node.b);
        if (a.isNull() || b.isNull()) return Tri::Unknown;
        const int c = compareValues(a, b);
        bool r = false;
        switch (node.op) {
          case Node::Eq: r = c == 0; break;
          case Node::Ne: r = c != 0; break;
          case Node::Lt: r = c < 0; break;
          case Node::Le: r = c <= 0; break;
          case Node::Gt: r = c > 0; break;
          case Node::Ge: r = c >= 0; break;
        }
        return r ? Tri::True : Tri::False;
      }
    }
    return Tri::Unknown;
  };
  // Unknown rejects the row just as False does. A negative root_ means nothing was parsed, and no
  // row passes.
  return root_ >= 0 && eval(root_) == Tri::True;
}

// Matches greedily and remembers only the latest '%'. On a mismatch that '%' takes one more
// character and matching resumes after it. For "abcbd" and "%bd", the first "b" is followed by
// "c", so the search moves on and succeeds at the second "b".
bool likeMatches(const QString& text, const QString& pattern, QChar escape) {
  // The pattern as steps: '%' (any run), '_' (one character) or a character
  // to match itself; the escape character makes the next one literal.
  struct Step { enum Kind { Any, One, Literal } kind; QChar c; };
  std::vector<Step> steps;
  steps.reserve(static_cast<std::size_t>(pattern.size()));
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    // With '!' as the escape, "10!%" matches just "10%". An escape character at the very end of
    // the pattern has nothing to escape and is treated like any other character.
    if (!escape.isNull() && c == escape && i + 1 < pattern.size()) steps.push_back({Step::Literal, pattern[++i]});
    else if (c == '%') steps.push_back({Step::Any, c});
    else if (c == '_') steps.push_back({Step::One, c});
    else steps.push_back({Step::Literal, c});
  }
  const int tn = static_cast<int>(text.size()), pn = static_cast<int>(steps.size());
  int t = 0, p = 0, starP = -1, starT = 0;
  while (t < tn) {
    // Must come before the character test: this step's c is '%', which would otherwise match a
    // literal '%' in the text and consume only that.
    if (p < pn && steps[p].kind == Step::Any) {
      starP = p++;
      starT = t;
    } else if (p < pn && (steps[p].kind == Step::One || steps[p].c == text[t])) {
      ++t;
      ++p;
    } else if (starP >= 0) {
      // Step p goes back to just after the '%', and t to one character beyond the previous retry
      // start, so each retry makes progress.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pn && steps[p].kind == Step::Any) ++p;
  // Steps left over mean the text ended too soon: "ab" against "abc" stops with p at 2 of 3 and
  // fails.
  return p == pn;
}

}  // namespace data
