/*
 * Implements the number functions as SQLite callbacks: decimalArg turns an argument into a
 * Decimal, the operation runs on it, and resultDecimal stores the outcome in the form that fits.
 * Nulls are sorted out before decimalArg is reached, since it treats them as errors. The chained
 * arithmetic and the sums first work on 64-bit integers and move to Decimal when a value or an
 * overflow demands it. SUM and AVG share one state per group or window, changed by the step and
 * inverse callbacks through accumulate and read by the value callbacks.
 */
#include "embedded_db/functions/NumberFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "embedded_db/values/NumberModel.h"
#include "embedded_db/functions/SqlValues.h"

namespace embedded {
namespace {

using sqlvalue::anyNull;
using sqlvalue::resultError;
using sqlvalue::textOf;

// Runs a number function, turning a NumberError into the statement's error.
template <typename Fn>
void guarded(sqlite3_context* ctx, Fn&& fn) {
  // SQLite calls these functions from C code, which a C++ exception must not unwind through, so
  // the error is turned into a result here.
  try {
    fn();
  } catch (const NumberError& e) {
    // The length -1 makes SQLite read up to the terminator; it copies the message, so the
    // exception may die afterwards.
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// A places argument (ROUND, TRUNC): whole, and far beyond any number's
// digits it changes nothing.
bool placesArg(sqlite3_context* ctx, sqlite3_value* v, std::int64_t& out) {
  Decimal d;
  if (!decimalArg(ctx, v, d)) return false;
  const Decimal t = truncTo(d, 0);
  const auto n = t.toInt64();
  // After the truncation toInt64 is empty just for values outside 64 bits, and then the sign picks
  // the bound. So 2.7 gives 2, 5000 gives 1000, and a huge negative number gives -1000.
  out = n ? std::clamp<std::int64_t>(*n, -1000, 1000) : (t.negative() ? -1000 : 1000);
  return true;
}

// ---- scalar functions ----
using Unary = Decimal (*)(const Decimal&);
using Binary = Decimal (*)(const Decimal&, const Decimal&);

// The operation is a template argument, not a parameter, so each instance keeps the exact
// signature SQLite expects of a callback.
template <Unary Op>
void fnUnary(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    Decimal a;
    // When decimalArg fails it has already set the error, so the operation is skipped and no
    // result may be set over it.
    if (decimalArg(ctx, argv[0], a)) resultDecimal(ctx, Op(a));
  });
}

template <Binary Op>
void fnBinary(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    Decimal a, b;
    // The second argument is not converted if the first fails, which leaves the first error as the
    // result.
    if (decimalArg(ctx, argv[0], a) && decimalArg(ctx, argv[1], b)) resultDecimal(ctx, Op(a, b));
  });
}

// These wrappers give operators and member functions the plain function signature that the
// templates above accept.
Decimal div(const Decimal& a, const Decimal& b) { return a / b; }
Decimal neg(const Decimal& a) { return a.negated(); }
Decimal absOf(const Decimal& a) { return a.abs(); }
Decimal signOf(const Decimal& a) { return Decimal::fromInt(a.sign()); }

void withPlaces(sqlite3_context* ctx, int argc, sqlite3_value** argv, Decimal (*op)(const Decimal&, std::int64_t)) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    Decimal x;
    // Stays 0 when the places argument is absent, so one-argument ROUND and TRUNC work to whole
    // numbers.
    std::int64_t places = 0;
    if (!decimalArg(ctx, argv[0], x) || (argc > 1 && !placesArg(ctx, argv[1], places))) return;
    resultDecimal(ctx, op(x, places));
  });
}

// ---- SUM and AVG, as aggregates and window functions ----
// Whole numbers add in 64 bits until the sum leaves them; then in decimal.
// SQLite's aggregate memory is only 8-byte aligned: the decimal total is
// kept as bytes.
struct Sum {
  // Tells which total is current: whole while false, the bytes in total once true. Zeroed memory
  // thus reads as a valid empty sum.
  bool wide;
  // Rows added less rows removed, nulls not counted; it is AVG's divisor and tells an empty frame
  // from a sum of zero.
  std::int64_t count;
  std::int64_t whole;
  unsigned char total[sizeof(Decimal)];

  Decimal decimal() const {
    Decimal d;
    // Copying raw bytes in and out works only while a Decimal owns nothing outside its own bytes;
    // no destructor runs on the stored copy.
    std::memcpy(static_cast<void*>(&d), total, sizeof d);
    return d;
  }
  void setDecimal(const Decimal& d) { std::memcpy(total, static_cast<const void*>(&d), sizeof d); }
  Decimal value() const { return wide ? decimal() : Decimal::fromInt(whole); }
};

// Zeroed memory on the first call; nullptr before any row.
Sum* sumState(sqlite3_context* ctx, bool create) {
  // A size of 0 asks for the existing state without allocating one.
  return static_cast<Sum*>(sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(Sum)) : 0));
}

// Adds the value for direction 1 and takes it out again for -1, when a row leaves a window frame.
void accumulate(sqlite3_context* ctx, sqlite3_value* v, int direction) {
  // Nulls are skipped in both directions, so the count stays balanced; a group of nothing but
  // nulls never gets a state and sums to null.
  if (sqlite3_value_type(v) == SQLITE_NULL) return;
  Sum* s = sumState(ctx, true);
  if (!s) return sqlite3_result_error_nomem(ctx);
  guarded(ctx, [&] {
    if (!s->wide && sqlite3_value_type(v) == SQLITE_INTEGER) {
      const sqlite3_int64 x = sqlite3_value_int64(v);
      sqlite3_int64 r;
      const bool over = direction > 0 ? __builtin_add_overflow(s->whole, x, &r) : __builtin_sub_overflow(s->whole, x, &r);
      // On overflow whole is left untouched and the row falls through to decimal:
      // 9223372036854775807 plus 1 continues as a decimal total of 9223372036854775808.
      if (!over) {
        s->whole = r;
        s->count += direction;
        return;
      }
    }
    Decimal x;
    if (!decimalArg(ctx, v, x)) return;
    // The old total must be read before wide is set, since value() would otherwise read the still
    // unset decimal bytes. The state is changed only after conversion and arithmetic have
    // succeeded.
    const Decimal total = s->value();
    s->setDecimal(direction > 0 ? total + x : total - x);
    s->wide = true;
    s->count += direction;
  });
}

}  // namespace

// ora_arith(ops, x1, x2, ...): ((x1 op1 x2) op2 x3) ... with ops a text of
// + - * /; null when any operand is null. Whole numbers stay in 64 bits
// while they can.
void fnArith(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const std::string_view ops = textOf(argv[0]);
  // There must be one operator fewer than operands. ora_arith('+*', 2, 3, 4) has argc 4 and two
  // operators, and gives 20, as no operator takes precedence.
  if (argc < 2 || static_cast<int>(ops.size()) != argc - 2)
    return resultError(ctx, msg::kInternalErrorArith);
  if (anyNull(argc - 1, argv + 1)) return sqlite3_result_null(ctx);
  // Index of the last operand already folded in: the next is argv[i + 1], and its operator is
  // ops[i - 1]. Both loops share it, so the second resumes where the first stopped.
  int i = 1;
  sqlite3_int64 whole = 0;
  bool exact = sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
  if (exact) whole = sqlite3_value_int64(argv[1]);
  for (; exact && i + 1 < argc; ++i) {
    sqlite3_value* v = argv[i + 1];
    if (sqlite3_value_type(v) != SQLITE_INTEGER) break;
    const sqlite3_int64 x = sqlite3_value_int64(v);
    sqlite3_int64 r;
    bool over;
    switch (ops[static_cast<size_t>(i - 1)]) {
      case '+': over = __builtin_add_overflow(whole, x, &r); break;
      case '-': over = __builtin_sub_overflow(whole, x, &r); break;
      case '*': over = __builtin_mul_overflow(whole, x, &r); break;
      default: over = true;  // division: in decimal
    }
    // Leaves before i advances, so the decimal loop repeats this operator from the last good
    // value. With '+/' over 1, 2, 4, whole is 3 when the division stops the loop, and decimal goes
    // on to 3 / 4 = 0.75.
    if (over) break;
    whole = r;
  }
  // Every operand was folded in as an integer, a single one included.
  if (exact && i + 1 == argc) return sqlite3_result_int64(ctx, whole);
  guarded(ctx, [&] {
    Decimal acc;
    if (exact) acc = Decimal::fromInt(whole);
    else if (!decimalArg(ctx, argv[1], acc)) return;
    for (; i + 1 < argc; ++i) {
      Decimal x;
      if (!decimalArg(ctx, argv[i + 1], x)) return;
      switch (ops[static_cast<size_t>(i - 1)]) {
        case '+': acc = acc + x; break;
        case '-': acc = acc - x; break;
        case '*': acc = acc * x; break;
        default: acc = acc / x; break;
      }
    }
    resultDecimal(ctx, acc);
  });
}

void fnNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    // An INTEGER is already in its one form and passes through unchanged.
    case SQLITE_INTEGER: return sqlite3_result_value(ctx, v);
    case SQLITE_TEXT:
      // An empty text counts as null here, whereas other texts must parse as a number or raise the
      // error.
      if (textOf(v).empty()) return sqlite3_result_null(ctx);
      [[fallthrough]];
    default:
      // A REAL takes this path too, so that 3.0 comes back as the INTEGER 3.
      guarded(ctx, [&] {
        Decimal d;
        if (decimalArg(ctx, v, d)) resultDecimal(ctx, d);
      });
  }
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) { withPlaces(ctx, argc, argv, roundTo); }

// ---- format models ----
void fnToCharNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    Decimal x;
    if (!decimalArg(ctx, argv[0], x)) return;
    const std::string s = formatNumberModel(x, textOf(argv[1]), argc > 2 ? textOf(argv[2]) : std::string_view());
    // The text is a local string, so SQLite must take its own copy; SQLITE_TRANSIENT asks for
    // that.
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  });
}

void fnToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    const auto d = parseNumberModel(textOf(argv[0]), textOf(argv[1]), argc > 2 ? textOf(argv[2]) : std::string_view());
    // An empty optional means the text did not fit the model.
    if (!d) return resultError(ctx, msg::kInvalidNumber);
    resultDecimal(ctx, *d);
  });
}

// ---- sort keys ----
void fnKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    Decimal d;
    if (!decimalArg(ctx, argv[0], d)) return;
    const std::string k = sortKey(d);
    // The key is a BLOB because SQLite compares blobs byte by byte, with no collation involved.
    sqlite3_result_blob(ctx, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
  });
}

void fnUnkey(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Anything but a key passes through, including the null that fnKey gives for a null.
  if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) return sqlite3_result_value(ctx, argv[0]);
  const auto* p = static_cast<const char*>(sqlite3_value_blob(argv[0]));
  const auto d = fromSortKey(std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
  if (!d) return resultError(ctx, msg::kInvalidNumber);
  resultDecimal(ctx, *d);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], 1); }

void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], -1); }

void sumValue(sqlite3_context* ctx) {
  const Sum* s = sumState(ctx, false);
  // The count can fall back to 0 when every row has left the frame; the state still exists then,
  // but the sum is null, not 0.
  if (!s || s->count == 0) return sqlite3_result_null(ctx);
  if (!s->wide) return sqlite3_result_int64(ctx, s->whole);
  guarded(ctx, [&] { resultDecimal(ctx, s->decimal()); });
}

void avgValue(sqlite3_context* ctx) {
  const Sum* s = sumState(ctx, false);
  if (!s || s->count == 0) return sqlite3_result_null(ctx);
  // For the rows 1, 2 and null this is 3 / 2 = 1.5.
  guarded(ctx, [&] { resultDecimal(ctx, s->value() / Decimal::fromInt(s->count)); });
}

bool decimalArg(sqlite3_context* ctx, sqlite3_value* v, Decimal& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = Decimal::fromInt(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = Decimal::fromDouble(sqlite3_value_double(v)); return true;
    case SQLITE_TEXT:
      if (auto d = Decimal::parse(textOf(v))) {
        out = *d;
        return true;
      }
      break;
    // Nulls and blobs end up as the invalid number error, so callers test for null beforehand.
    default: break;
  }
  resultError(ctx, msg::kInvalidNumber);
  return false;
}

void resultDecimal(sqlite3_context* ctx, const Decimal& d) {
  // The order of the tests fixes the form. A whole number within 64 bits is INTEGER however many
  // digits it has, 0.1 becomes REAL, and 0.1234567890123456, with 16 digits, becomes TEXT.
  if (const auto i = d.toInt64()) return sqlite3_result_int64(ctx, *i);
  // A double carries any decimal of up to 15 significant digits there and back unchanged; beyond
  // that, digits could be lost and different numbers could become equal.
  if (d.significantDigits() <= 15) return sqlite3_result_double(ctx, d.toDouble());
  const std::string t = d.toText();
  sqlite3_result_text(ctx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

void truncNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) { withPlaces(ctx, argc, argv, truncTo); }

// The function table needs functions visible outside this unit, while the templates are local to
// it, so each instance gets a named wrapper.
void fnDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnBinary<div>(ctx, argc, argv); }
void fnMod(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnBinary<modOf>(ctx, argc, argv); }
void fnRemainder(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnBinary<remainderOf>(ctx, argc, argv); }
void fnPower(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnBinary<powerOf>(ctx, argc, argv); }
void fnNeg(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnUnary<neg>(ctx, argc, argv); }
void fnFloor(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnUnary<floorOf>(ctx, argc, argv); }
void fnCeil(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnUnary<ceilOf>(ctx, argc, argv); }
void fnAbs(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnUnary<absOf>(ctx, argc, argv); }
void fnSign(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnUnary<signOf>(ctx, argc, argv); }
void fnSqrt(sqlite3_context* ctx, int argc, sqlite3_value** argv) { fnUnary<sqrtOf>(ctx, argc, argv); }

}  // namespace embedded
