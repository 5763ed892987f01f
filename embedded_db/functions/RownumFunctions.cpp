/*
 * Numbers rows as they arrive and keeps a number only for a row that passes a condition on that
 * very number. One entry point turns plain comparisons into a row limit worked out in advance; the
 * others are window function callbacks that run a small condition program on each row. The step
 * parses the program once, tries the next free number and stores the outcome in the state of the
 * aggregate context. The value callback reads that outcome, and the final one reads it and then
 * frees the state.
 */
#include "embedded_db/functions/RownumFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_db/values/Decimal.h"
#include "embedded_db/functions/NumberFunctions.h"
#include "embedded_db/functions/SqlValues.h"

namespace embedded {
namespace {

using sqlvalue::textOf;

// -1: unknown (a null), 0: false, 1: true.
int compareRownum(std::int64_t rownum, std::string_view op, const Decimal& v) {
  const int c = Decimal::fromInt(rownum).compare(v);
  if (op == "=") return c == 0;
  if (op == "<>") return c != 0;
  if (op == "<") return c < 0;
  if (op == "<=") return c <= 0;
  if (op == ">") return c > 0;
  // An operator not listed above is taken as >=.
  return c >= 0;
}

// One step of a condition in prefix order. There are no child pointers: the operands of &, | and !
// are the subtrees that directly follow, so the order in the vector is the structure.
struct Node {
  char kind;     // & | ! p r t f
  int count;     // children of & and |
  int argument;  // p and r
  std::string op;
};

struct RownumState {
  // Parsed at the first step and reused for the later rows of the same context.
  std::vector<Node> nodes;
  std::int64_t accepted = 0;
  std::int64_t current = 0;  // this row's number, 0 when it does not pass
};

// Splits the program at spaces, one node for each token. "&2 p0 r<=1" gives an AND of two
// children: argument 0 as a condition, and ROWNUM <= argument 1.
std::vector<Node> parseProgram(std::string_view text) {
  std::vector<Node> nodes;
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find(' ', i);
    const std::string_view t = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    i = end == std::string_view::npos ? text.size() : end + 1;
    // Repeated spaces give empty tokens, and t[0] below needs at least one character.
    if (t.empty()) continue;
    Node n{t[0], 0, -1, {}};
    if (n.kind == '&' || n.kind == '|') {
      n.count = std::stoi(std::string(t.substr(1)));
    } else if (n.kind == 'p') {
      n.argument = std::stoi(std::string(t.substr(1)));
    } else if (n.kind == 'r') {
      // The operator is what stands between the r and the first digit: "r<=1" gives "<=" and
      // argument 1.
      size_t d = 1;
      while (d < t.size() && !std::isdigit(static_cast<unsigned char>(t[d]))) ++d;
      n.op = std::string(t.substr(1, d - 1));
      n.argument = std::stoi(std::string(t.substr(d)));
    }
    nodes.push_back(std::move(n));
  }
  return nodes;
}

// Three-valued evaluation of the node at pos (advanced past it).
int evaluate(const std::vector<Node>& nodes, size_t& pos, sqlite3_value** args, std::int64_t rownum) {
  // at() throws on a program that ends too early or is empty, and the step reports that as an SQL
  // error.
  const Node& n = nodes.at(pos++);
  switch (n.kind) {
    case '&':
    case '|': {
      int result = n.kind == '&' ? 1 : 0;
      for (int c = 0; c < n.count; ++c) {
        // Each child is evaluated even when the result is already settled, because only the
        // evaluation moves pos past the child's subtree.
        const int v = evaluate(nodes, pos, args, rownum);
        // For AND a false beats an unknown and an unknown beats a true; OR mirrors this with true
        // on top. So 1, -1, 0 under & ends as 0, but 1, -1 stays -1.
        if (n.kind == '&') result = (result == 0 || v == 0) ? 0 : (result < 0 || v < 0) ? -1 : 1;
        else result = (result == 1 || v == 1) ? 1 : (result < 0 || v < 0) ? -1 : 0;
      }
      return result;
    }
    case '!': {
      const int v = evaluate(nodes, pos, args, rownum);
      return v < 0 ? -1 : 1 - v;
    }
    case 't': return 1;
    case 'f': return 0;
    case 'p': {
      sqlite3_value* v = args[n.argument];
      if (sqlite3_value_type(v) == SQLITE_NULL) return -1;
      return sqlite3_value_int64(v) != 0 ? 1 : 0;
    }
    default: {
      sqlite3_value* v = args[n.argument];
      if (sqlite3_value_type(v) == SQLITE_NULL) return -1;
      Decimal d;
      switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: d = Decimal::fromInt(sqlite3_value_int64(v)); break;
        case SQLITE_FLOAT: d = Decimal::fromDouble(sqlite3_value_double(v)); break;
        default: {
          const auto p = Decimal::parse(textOf(v));
          if (!p) throw NumberError(msg::kInvalidNumber);
          d = *p;
        }
      }
      return compareRownum(rownum, n.op, d);
    }
  }
}

// The context holds only a pointer, as SQLite hands out raw zeroed memory that runs no constructor
// or destructor for the vector inside. A zero pointer therefore means that no state has been made
// yet.
RownumState* rownumState(sqlite3_context* ctx, bool create) {
  auto** slot = static_cast<RownumState**>(sqlite3_aggregate_context(ctx, create ? sizeof(RownumState*) : 0));
  if (!slot) return nullptr;
  if (!*slot && create) *slot = new RownumState();
  return *slot;
}

}  // namespace

void fnRownumLimit(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string_view ops = textOf(argv[0]);
  std::int64_t limit = -1;
  // Keeps the smallest limit so far and raises negative ones to 0, since -1 is reserved for "no
  // limit".
  auto cap = [&](std::int64_t v) {
    v = std::max<std::int64_t>(v, 0);
    limit = limit < 0 ? v : std::min(limit, v);
  };
  const Decimal one = Decimal::fromInt(1);
  try {
    for (int i = 1; i < argc; ++i) {
      const size_t comma = ops.find(',');
      const std::string_view op = ops.substr(0, comma);
      ops = comma == std::string_view::npos ? std::string_view() : ops.substr(comma + 1);
      if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
        // A comparison with null is never true, so no row passes.
        cap(0);
        continue;
      }
      Decimal b;
      if (!decimalArg(ctx, argv[i], b)) return;
      // The first n rows pass while ROWNUM = n passes: n runs 1, 2, ...
      auto whole = [&](const Decimal& d) {
        // A bound too large for 64 bits saturates: a negative one becomes -1, which cap turns into
        // 0, and a positive one INT64_MAX.
        const auto n = d.toInt64();
        return n ? *n : (d.negative() ? -1 : INT64_MAX);
      };
      // Fractions round so that the last passing whole number remains: <= 3.5 gives 3, < 3.5 gives
      // 4 - 1 = 3, and < 3 gives 2. For =, >= and > the first row decides: if number 1 fails it is
      // never used up, so no later row gets past it. With <> 4 rows 1 to 3 pass and number 4 then
      // fails for good, hence a limit of 3.
      if (op == "<=") cap(whole(floorOf(b)));
      else if (op == "<") cap(whole(ceilOf(b)) - 1);
      else if (op == "=") cap(b == one ? 1 : 0);
      else if (op == ">=") { if (one < b) cap(0); }
      else if (op == ">") { if (!(b < one)) cap(0); }
      else if (op == "<>") { if (b.isInteger() && !(b < one)) cap(whole(b) - 1); }
    }
  } catch (const NumberError& e) {
    return sqlite3_result_error(ctx, e.what(), -1);
  }
  sqlite3_result_int64(ctx, limit);
}

void rownumStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  RownumState* s = rownumState(ctx, true);
  if (!s) return sqlite3_result_error_nomem(ctx);
  try {
    if (s->nodes.empty()) s->nodes = parseProgram(textOf(argv[0]));
    size_t pos = 0;
    // The number is only tried here; a row that fails leaves it for the next row.
    const std::int64_t candidate = s->accepted + 1;
    // Only 1 passes, so an unknown result rejects the row as a false one does. Argument 0 of the
    // program is argv[1], after the program text.
    const bool passes = argc > 0 && evaluate(s->nodes, pos, argv + 1, candidate) == 1;
    s->current = passes ? ++s->accepted : 0;
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// A frame that starts at UNBOUNDED PRECEDING never loses a row, so there is nothing to take back.
// A moving frame start would need accepted and current to be undone here.
void rownumInverse(sqlite3_context*, int, sqlite3_value**) {}

void rownumValue(sqlite3_context* ctx) {
  RownumState* s = rownumState(ctx, false);
  if (!s || s->current == 0) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, s->current);
}

void rownumFinal(sqlite3_context* ctx) {
  // A size of 0 asks for the existing slot without making one, so a context that saw no row gives
  // null.
  auto** slot = static_cast<RownumState**>(sqlite3_aggregate_context(ctx, 0));
  if (!slot || !*slot) return sqlite3_result_null(ctx);
  // The value must be read before the state is deleted. SQLite frees the slot itself, but not the
  // object it points to.
  rownumValue(ctx);
  delete *slot;
  *slot = nullptr;
}

}  // namespace embedded
