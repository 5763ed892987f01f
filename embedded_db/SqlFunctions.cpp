/*
 * Gives a SQLite connection scalar functions, and one aggregate, that answer by the Oracle
 * server's rules: an empty text result is null, and bad input fails with an ORA- message.
 * registerSqlFunctions binds them by name and argument count and passes the SessionState as user
 * data, from which a few read the user, the company and the grants. A typical callback answers
 * null for null arguments first, then reads the others through numberArg, dateArg or textValue,
 * and sets its result through resultNumber, resultDate or resultText. Dates travel as text and are
 * turned into day counts only for arithmetic.
 */
#include "embedded_db/SqlFunctions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "embedded_db/DateText.h"

namespace embedded {
namespace {

// Works only in functions registered with the session as user data; ora_one is registered with
// none.
SessionState* state(sqlite3_context* ctx) { return static_cast<SessionState*>(sqlite3_user_data(ctx)); }

// The text must be fetched before its byte count, because the fetch may convert the value and the
// count then refers to the converted text. The view points into SQLite's memory, so it must not
// outlive the callback or a later conversion of the same value. Null gives an empty view.
std::string_view textOf(sqlite3_value* v) {
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

void resultText(sqlite3_context* ctx, const std::string& s) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, as the string is gone once the callback returns.
  if (s.empty()) sqlite3_result_null(ctx);  // '' is null
  else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const char* message) { sqlite3_result_error(ctx, message, -1); }

// The text of any value, numbers as the server prints them.
std::string textValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return oracleNumberText(sqlite3_value_double(v));
    case SQLITE_TEXT: return std::string(textOf(v));
    case SQLITE_BLOB: {
      // A blob becomes two uppercase hex digits a byte: the bytes 0A FF give "0AFF".
      static const char hex[] = "0123456789ABCDEF";
      const auto* b = static_cast<const unsigned char*>(sqlite3_value_blob(v));
      std::string s;
      for (int i = 0; i < sqlite3_value_bytes(v); ++i) {
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
      }
      return s;
    }
    // Null reads as an empty text, which lets fnConcat and fnReplace take null arguments without a
    // test of their own.
    default: return {};
  }
}

// A number from a text, as TO_NUMBER reads it.
bool parseNumber(std::string_view s, double& out, bool& whole) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // Text of nothing but spaces is no number; callers that want null for an empty text must test
  // for it before calling.
  if (s.empty()) return false;
  std::string t(s);
  // from_chars does not accept a leading plus sign.
  if (t[0] == '+') t.erase(0, 1);
  // Without this filter from_chars would also take words such as "inf" and "nan".
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
      return false;
  const char* b = t.data();
  const char* e = b + t.size();
  auto r = std::from_chars(b, e, out);
  // The whole text must be used up: "12-3" passes the filter but stops at the second sign, so it
  // is refused.
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(out)) return false;
  whole = t.find_first_of(".eE") == std::string::npos;
  return true;
}

// Sets a number result: whole values within range as integers.
void resultNumber(sqlite3_context* ctx, double v) {
  // Below 9e15 a double still holds each whole number exactly, so the integer loses nothing. 6 / 3
  // thus comes back as the integer 2 and prints without a decimal part.
  if (std::trunc(v) == v && std::fabs(v) < 9e15) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
  else sqlite3_result_double(ctx, v);
}

// On false the error is already set on the context, so the caller must return at once and set no
// result over it. Null counts as an invalid number here, hence the null tests that callers make
// first.
bool numberArg(sqlite3_context* ctx, sqlite3_value* v, double& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = static_cast<double>(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: {
      bool whole;
      if (parseNumber(textOf(v), out, whole)) return true;
      resultError(ctx, "ORA-01722: invalid number");
      return false;
    }
    default: resultError(ctx, "ORA-01722: invalid number"); return false;
  }
}

// Has the same contract as numberArg: false means the error is set, and null must be ruled out
// before. Only text can be a date; a number is refused rather than taken as a day count.
bool dateArg(sqlite3_context* ctx, sqlite3_value* v, double& out) {
  if (sqlite3_value_type(v) == SQLITE_TEXT) {
    if (auto d = parseSessionDate(textOf(v))) {
      out = *d;
      return true;
    }
    resultError(ctx, "ORA-01861: literal does not match format string");
    return false;
  }
  resultError(ctx, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
  return false;
}

void resultDate(sqlite3_context* ctx, double days) {
  std::string s = formatIsoDate(days);
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

// UTF-8 code point boundaries.
std::vector<size_t> codePoints(std::string_view s) {
  // Collects the byte offset at which each character begins, by skipping continuation bytes
  // (10xxxxxx). The size of the list is the length in characters, and entry k is where to cut
  // before character k, counted from 0. "aço" takes 4 bytes and gives 0, 1, 3.
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

// ---- conversions ----
void fnNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER:
    // Numbers pass through untouched, so a large integer does not lose digits on a detour through
    // double.
    case SQLITE_FLOAT: sqlite3_result_value(ctx, v); return;
    case SQLITE_TEXT: {
      double d;
      bool whole;
      if (textOf(v).empty()) { sqlite3_result_null(ctx); return; }
      if (!parseNumber(textOf(v), d, whole)) return resultError(ctx, "ORA-01722: invalid number");
      resultNumber(ctx, d);
      return;
    }
    default: resultError(ctx, "ORA-01722: invalid number");
  }
}

// Brings a date text into the one storage form by parsing it and writing it again; null and empty
// text give null.
void fnDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (sqlite3_value_type(argv[0]) == SQLITE_TEXT && textOf(argv[0]).empty()))
    return sqlite3_result_null(ctx);
  double d;
  if (dateArg(ctx, argv[0], d)) resultDate(ctx, d);
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
  // A null format is treated as if none had been given, and the value is printed plainly below.
  if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
    // Since dates are stored as text, a text with a format must read as a stored date; other text
    // is reported as a bad number. A number together with a format is refused altogether.
    if (type == SQLITE_TEXT) {
      auto d = parseIsoDate(textOf(v));
      if (!d) return resultError(ctx, "ORA-01722: invalid number");
      auto s = formatDateModel(*d, textOf(argv[1]));
      if (!s) return resultError(ctx, "ORA-01821: date format not recognized");
      return resultText(ctx, *s);
    }
    return resultError(ctx, "ORA-01481: invalid number format model");
  }
  resultText(ctx, textValue(v));
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Without a format the session's own date reading applies, as in fnDate.
  if (argc == 1) return fnDate(ctx, 1, argv);
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // textValue rather than textOf, so a number such as 20240517 can be read with a format too.
  std::string text = textValue(argv[0]);
  auto d = parseDateModel(text, textOf(argv[1]));
  if (!d) return resultError(ctx, "ORA-01861: literal does not match format string");
  resultDate(ctx, *d);
}

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string s;
  // Null adds nothing, so joining 'a' and null gives 'a'; the result is null only when the joined
  // text is empty.
  for (int i = 0; i < argc; ++i) s += textValue(argv[i]);
  resultText(ctx, s);
}

// ---- dates and numbers ----
double linearDays(double d) {
  CivilDateTime c = civilFromDays(d);
  return std::trunc(d) + (c.hour * 3600.0 + c.minute * 60.0 + c.second) / 86400.0;
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double d, n;
  if (!dateArg(ctx, argv[0], d) || !numberArg(ctx, argv[1], n)) return;
  // Day counts before day 0 keep the time as a forward fraction.
  const double lin = linearDays(d) + n;
  // Floor, not truncation, so that the fraction is a time of day from 0 up to 1 also for negative
  // sums. For -1.25 less one day, lin is -1.75, whole is -2 and frac is 0.25; the stored form is
  // then -2 - 0.25 = -2.25, day -2 at 06:00.
  const double whole = std::floor(lin);
  const double frac = lin - whole;
  resultDate(ctx, whole < 0 ? whole - frac : whole + frac);
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double a, b;
  if (!dateArg(ctx, argv[0], a) || !dateArg(ctx, argv[1], b)) return;
  // Both sides are made linear first, since plain day counts cannot be subtracted across day 0.
  // The result is in days: 36 hours give 1.5.
  resultNumber(ctx, linearDays(a) - linearDays(b));
}

void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double a, b;
  if (!numberArg(ctx, argv[0], a) || !numberArg(ctx, argv[1], b)) return;
  if (b == 0) return resultError(ctx, "ORA-01476: divisor is equal to zero");
  // Always divides as doubles, so 7 / 2 is 3.5 where SQLite's own integer division would give 3.
  resultNumber(ctx, a / b);
}

// Moves the wanted digit next to the decimal point, applies op and moves it back. Negative digits
// work left of the point: rounding 1270 to -2 digits scales it to 12.7, then 13, then 1300;
// truncating gives 1200.
double scaled(double v, double digits, double (*op)(double)) {
  const double f = std::pow(10.0, digits);
  return op(v * f) / f;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundHalfAway(double v) { return std::round(v); }

void fnTruncNum(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  double v, d = 0;
  // The second argument is read only when present; otherwise d stays 0 and the cut is at the
  // decimal point.
  if (!numberArg(ctx, argv[0], v) || (argc > 1 && !numberArg(ctx, argv[1], d))) return;
  resultNumber(ctx, scaled(v, std::trunc(d), static_cast<double (*)(double)>(std::trunc)));
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  double v, d = 0;
  if (!numberArg(ctx, argv[0], v) || (argc > 1 && !numberArg(ctx, argv[1], d))) return;
  resultNumber(ctx, scaled(v, std::trunc(d), roundHalfAway));
}

void fnTruncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  // Fast path for the storage text: keep the day, zero the time.
  std::string_view s = textOf(argv[0]);
  // The length is tested before s[4] and s[7] are read. The test covers only the shape, so the
  // date is still parsed below before it is returned; whatever fails there falls through to the
  // general way and its error.
  if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT && s.size() >= 10 && s.size() <= 19 && s[4] == '-' && s[7] == '-') {
    std::string out(s.substr(0, 10));
    out += " 00:00:00";
    if (parseIsoDate(out)) {
      sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
      return;
    }
  }
  double d;
  if (!dateArg(ctx, argv[0], d)) return;
  CivilDateTime c = civilFromDays(d);
  c.hour = c.minute = c.second = 0;
  if (argc > 1) {
    std::string fmt(textOf(argv[1]));
    for (char& ch : fmt) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Each unit resets the smaller ones to 1: 17 May 2024 becomes 1 May with MM and 1 January with
    // YYYY. The day formats change nothing, as the time is already zero, and other formats are an
    // error.
    if (fmt == "MM" || fmt == "MONTH" || fmt == "MON") c.day = 1;
    else if (fmt == "YYYY" || fmt == "YEAR" || fmt == "YY" || fmt == "RR" || fmt == "RRRR") c.day = c.month = 1;
    else if (fmt != "DD" && fmt != "DDD" && fmt != "J") return resultError(ctx, "ORA-01898: too many precision specifiers");
  }
  resultDate(ctx, daysFromCivil(c));
}

// Serves calls where the argument's type is known only at run time. Text that reads as a stored
// date is cut as a date; the rest, numeric text included, goes the way of numbers, where text that
// is no number fails with ORA-01722.
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (t == SQLITE_TEXT && parseIsoDate(textOf(argv[0]))) return fnTruncDate(ctx, argc, argv);
  fnTruncNum(ctx, argc, argv);
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double a, b;
  if (!numberArg(ctx, argv[0], a) || !numberArg(ctx, argv[1], b)) return;
  // A zero divisor returns the dividend instead of failing. fmod keeps the dividend's sign, so -7
  // mod 3 is -1.
  resultNumber(ctx, b == 0 ? a : std::fmod(a, b));
}

// Op is a template argument, so each instance is a plain function pointer of the kind SQLite
// takes. The wrappers below give it one unambiguous function where std::floor and std::ceil are
// overloaded.
template <double (*Op)(double)>
void fnUnaryNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  double a;
  if (numberArg(ctx, argv[0], a)) resultNumber(ctx, Op(a));
}

double signOf(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
double floorOf(double v) { return std::floor(v); }
double ceilOf(double v) { return std::ceil(v); }

// ---- texts ----
void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  std::string s = textValue(argv[0]);
  double p, l = 0;
  if (!numberArg(ctx, argv[1], p) || (argc > 2 && !numberArg(ctx, argv[2], l))) return;
  std::vector<size_t> cp = codePoints(s);
  const long long n = static_cast<long long>(cp.size());
  long long start = static_cast<long long>(std::trunc(p));
  // Positions count characters from 1, position 0 means 1, and negative ones count from the end.
  // For 'abcde' from -3 with length 2, start is 5 - 3 + 1 = 3 and the result is 'cd'. A start
  // outside the text gives null.
  if (start == 0) start = 1;
  if (start < 0) start = n + start + 1;
  if (start < 1 || start > n) return sqlite3_result_null(ctx);
  long long count = n - start + 1;
  if (argc > 2) {
    long long want = static_cast<long long>(std::trunc(l));
    if (want < 1) return sqlite3_result_null(ctx);
    // count never goes past the end of the text, so a length that is too large simply takes the
    // rest.
    count = std::min(count, want);
  }
  size_t from = cp[start - 1];
  // When the piece reaches the end there is no next character to look up, so the byte size closes
  // it.
  size_t to = start - 1 + count < n ? cp[start - 1 + count] : s.size();
  resultText(ctx, s.substr(from, to - from));
}

// The second argument is a set of characters, not a word: trimming 'xyxa' on the left with 'xy'
// leaves 'a'. The tests of b against e stop both loops when all is trimmed, and the empty rest
// becomes null.
void trimWith(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  std::string s = textValue(argv[0]);
  std::string set = argc > 1 ? textValue(argv[1]) : std::string(" ");
  size_t b = 0, e = s.size();
  if (left) while (b < e && set.find(s[b]) != std::string::npos) ++b;
  if (right) while (e > b && set.find(s[e - 1]) != std::string::npos) --e;
  resultText(ctx, s.substr(b, e - b));
}

void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimWith(ctx, argc, argv, true, true); }
void fnLTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimWith(ctx, argc, argv, true, false); }
void fnRTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimWith(ctx, argc, argv, false, true); }

void changeCase(sqlite3_context* ctx, sqlite3_value* v, bool upper) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string s = textValue(v);
  // Pure ASCII can be changed byte by byte. Other text goes through QString, because toupper on
  // the single bytes of a UTF-8 sequence cannot change the letter they form.
  bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    for (char& c : s) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    return resultText(ctx, s);
  }
  QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  QByteArray r = (upper ? q.toUpper() : q.toLower()).toUtf8();
  resultText(ctx, r.toStdString());
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) { changeCase(ctx, argv[0], true); }
void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) { changeCase(ctx, argv[0], false); }

void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string s = textValue(argv[0]);
  // An empty text has a null length, not 0, as it counts as null.
  if (s.empty()) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(codePoints(s).size()));
}

void fnInstr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  std::string s = textValue(argv[0]), sub = textValue(argv[1]);
  size_t at = s.find(sub);
  if (at == std::string::npos) return sqlite3_result_int64(ctx, 0);
  // find gives a byte offset; counting the characters before it turns that into a position from 1.
  // In 'ação' the 'o' is at byte 5 with three characters before it, so the answer is 4.
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(codePoints(s.substr(0, at)).size() + 1));
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string s = textValue(argv[0]);
  std::string from = textValue(argv[1]);
  // A missing or null replacement is empty, so the matches are removed.
  std::string to = argc > 2 ? textValue(argv[2]) : std::string();
  // An empty search text would match at i without moving it, and the loop below would never end.
  if (from.empty()) return resultText(ctx, s);
  std::string out;
  size_t i = 0;
  // The search goes on behind each match in the source, so replacement text is not searched again.
  for (size_t at; (at = s.find(from, i)) != std::string::npos; i = at + from.size()) out += s.substr(i, at - i) + to;
  out += s.substr(i);
  resultText(ctx, out);
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  std::string s = textValue(argv[0]);
  double nd;
  if (!numberArg(ctx, argv[1], nd)) return;
  long long n = static_cast<long long>(std::trunc(nd));
  std::string fill = argc > 2 ? textValue(argv[2]) : std::string(" ");
  // The test for an empty fill also protects the modulo by fcp.size() below from a zero divisor.
  if (n < 1 || fill.empty()) return sqlite3_result_null(ctx);
  std::vector<size_t> cp = codePoints(s);
  // Text that is too long is cut to its first n characters, whichever side is being padded.
  if (static_cast<long long>(cp.size()) >= n) return resultText(ctx, s.substr(0, static_cast<size_t>(n) < cp.size() ? cp[n] : s.size()));
  std::vector<size_t> fcp = codePoints(fill);
  std::string padding;
  // Repeats the fill character by character, starting with its first on either side: padding 'x'
  // on the left to 4 with 'ab' adds a, b, a and gives 'abax'. Whole characters are copied, so a
  // multi-byte one is not split.
  for (long long k = 0, need = n - static_cast<long long>(cp.size()); k < need; ++k) {
    size_t i = static_cast<size_t>(k) % fcp.size();
    size_t end = i + 1 < fcp.size() ? fcp[i + 1] : fill.size();
    padding += fill.substr(fcp[i], end - fcp[i]);
  }
  resultText(ctx, left ? padding + s : s + padding);
}

void fnLPad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void fnRPad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

// ---- the session's server functions ----
void fnUser(sqlite3_context* ctx, int, sqlite3_value**) {
  const QByteArray& u = state(ctx)->user;
  sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  const QDateTime now = QDateTime::currentDateTime();
  // Local time, written in the form in which dates are stored, so it can be compared with them as
  // text.
  const QByteArray s = now.toString("yyyy-MM-dd HH:mm:ss").toLatin1();
  sqlite3_result_text(ctx, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
  const auto& company = state(ctx)->company;
  // Null as long as the session has no company set.
  if (!company) return sqlite3_result_null(ctx);
  resultNumber(ctx, *company);
}

void fnPermissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A null company is answered with 0, not null, even when the session may see all companies.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_int64(ctx, 0);
  double code;
  if (!numberArg(ctx, argv[0], code)) return;
  const SessionState* s = state(ctx);
  // binary_search needs the grants in ascending order; whoever fills them must keep them sorted.
  const bool allowed = s->allCompanies || std::binary_search(s->grants.begin(), s->grants.end(), code);
  sqlite3_result_int64(ctx, allowed ? 1 : 0);
}

// ---- the one-row check of scalar subqueries ----
struct OneRow {
  sqlite3_value* value;
  sqlite3_int64 rows;
};

void oneStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* agg = static_cast<OneRow*>(sqlite3_aggregate_context(ctx, sizeof(OneRow)));
  if (!agg) return sqlite3_result_error_nomem(ctx);
  if (++agg->rows > 1) return resultError(ctx, "ORA-01427: single-row subquery returns more than one row");
  // The argument is valid only during this call, so a copy is kept for oneFinal, which frees it.
  agg->value = sqlite3_value_dup(argv[0]);
}

void oneFinal(sqlite3_context* ctx) {
  // Size 0 asks for the existing memory without creating any. If no row came there is none, and an
  // empty subquery gives null.
  auto* agg = static_cast<OneRow*>(sqlite3_aggregate_context(ctx, 0));
  if (!agg || !agg->value) return sqlite3_result_null(ctx);
  // SQLite copies the value into the result, so the duplicate can be freed right after.
  sqlite3_result_value(ctx, agg->value);
  sqlite3_value_free(agg->value);
  agg->value = nullptr;
}

}  // namespace

std::string oracleNumberText(double v) {
  if (!std::isfinite(v)) return v > 0 ? "~" : "-~";
  // Also catches negative zero, which would otherwise print with a sign.
  if (v == 0) return "0";
  if (std::trunc(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[400];
  const double a = std::fabs(v);
  // Without a precision, to_chars writes the shortest digits that read back as the same double, so
  // 0.1 stays 0.1. Very small and very large values switch to an exponent: 2.5e-11 ends up as
  // "2.5E-11".
  std::to_chars_result r = (a >= 1e-10 && a < 1e38) ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                                                    : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, r.ptr);
  // The server leaves out the zero before the decimal point.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// SQLite keeps the pointer st and passes it to the functions on later calls, so the session must
// live as long as they can be called on this connection.
void registerSqlFunctions(sqlite3* db, SessionState* st) {
  struct Def {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  };
  // A name with two argument counts needs a row for each, because SQLite tells functions apart by
  // both; -1 accepts any number. A callback may read argv[1] or argv[2] without a test only where
  // its rows here guarantee it.
  static const Def defs[] = {
      {"ora_num", 1, fnNum},           {"ora_date", 1, fnDate},
      {"ora_to_char", 1, fnToChar},    {"ora_to_char", 2, fnToChar},
      {"ora_to_date", 1, fnToDate},    {"ora_to_date", 2, fnToDate},
      {"ora_concat", -1, fnConcat},    {"ora_date_add", 2, fnDateAdd},
      {"ora_date_diff", 2, fnDateDiff}, {"ora_div", 2, fnDiv},
      {"ora_trunc_num", 1, fnTruncNum}, {"ora_trunc_num", 2, fnTruncNum},
      {"ora_trunc_date", 1, fnTruncDate}, {"ora_trunc_date", 2, fnTruncDate},
      {"ora_trunc", 1, fnTrunc},       {"ora_trunc", 2, fnTrunc},
      {"ora_round", 1, fnRound},       {"ora_round", 2, fnRound},
      {"ora_mod", 2, fnMod},           {"ora_floor", 1, fnUnaryNumber<floorOf>},
      {"ora_ceil", 1, fnUnaryNumber<ceilOf>}, {"ora_sign", 1, fnUnaryNumber<signOf>},
      {"ora_substr", 2, fnSubstr},     {"ora_substr", 3, fnSubstr},
      {"ora_trim", 1, fnTrim},         {"ora_ltrim", 1, fnLTrim},
      {"ora_ltrim", 2, fnLTrim},       {"ora_rtrim", 1, fnRTrim},
      {"ora_rtrim", 2, fnRTrim},       {"ora_upper", 1, fnUpper},
      {"ora_lower", 1, fnLower},       {"ora_length", 1, fnLength},
      {"ora_instr", 2, fnInstr},       {"ora_replace", 2, fnReplace},
      {"ora_replace", 3, fnReplace},   {"ora_lpad", 2, fnLPad},
      {"ora_lpad", 3, fnLPad},         {"ora_rpad", 2, fnRPad},
      {"ora_rpad", 3, fnRPad},         {"ora_user", 0, fnUser},
      {"ora_sysdate", 0, fnSysdate},   {"ora_get_empresa", 0, fnGetEmpresa},
      {"ora_permissao_empresa", 1, fnPermissaoEmpresa},
  };
  for (const Def& d : defs)
    sqlite3_create_function_v2(db, d.name, d.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, st, d.fn, nullptr, nullptr, nullptr);
  // Registered apart from the table because it is an aggregate, with step and final functions in
  // place of a scalar one.
  sqlite3_create_function_v2(db, "ora_one", 1, SQLITE_UTF8, nullptr, nullptr, oneStep, oneFinal, nullptr);
}

}  // namespace embedded
