#include "embedded_db/functions/TextFunctions.h"

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <cmath>

#include "embedded_db/functions/SqlValues.h"

namespace embedded {
namespace {

using namespace sqlvalue;

// Code point k of s (offsets from codePoints).
std::string_view pointAt(std::string_view s, const std::vector<size_t>& cp, size_t k) {
  const size_t end = k + 1 < cp.size() ? cp[k + 1] : s.size();
  return s.substr(cp[k], end - cp[k]);
}

// Strips the characters of set from the left and/or the right of s.
std::string_view trimmed(std::string_view s, std::string_view set, bool left, bool right) {
  if (std::all_of(set.begin(), set.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // An ASCII byte of UTF-8 is always a whole character.
    size_t b = 0, e = s.size();
    if (left) while (b < e && set.find(s[b]) != std::string_view::npos) ++b;
    if (right) while (e > b && set.find(s[e - 1]) != std::string_view::npos) --e;
    return s.substr(b, e - b);
  }
  std::vector<size_t> cp = codePoints(s);
  size_t b = 0, e = cp.size();
  auto inSet = [&](size_t k) { return set.find(pointAt(s, cp, k)) != std::string_view::npos; };
  if (left) while (b < e && inSet(b)) ++b;
  if (right) while (e > b && inSet(e - 1)) --e;
  if (b == e) return {};
  const size_t from = cp[b], to = e < cp.size() ? cp[e] : s.size();
  return s.substr(from, to - from);
}

void trimWith(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string s = textValue(argv[0]);
  const std::string set = argc > 1 ? textValue(argv[1]) : std::string(" ");
  resultText(ctx, std::string(trimmed(s, set, left, right)));
}

void changeCase(sqlite3_context* ctx, sqlite3_value* v, bool upper) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string s = textValue(v);
  bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    for (char& c : s) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    return resultText(ctx, s);
  }
  QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  QByteArray r = (upper ? q.toUpper() : q.toLower()).toUtf8();
  resultCappedText(ctx, r.toStdString());
}

// LPAD/RPAD(s, n [, fill]): s cut or padded to n characters, the result cut
// at 4000 bytes like every character function's; only those bytes are built.
void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string s = textValue(argv[0]);
  long long n;
  if (!wholeArg(ctx, argv[1], n)) return;
  const std::string fill = argc > 2 ? textValue(argv[2]) : std::string(" ");
  if (n < 1 || fill.empty()) return sqlite3_result_null(ctx);
  const std::vector<size_t> cp = codePoints(s);
  if (static_cast<long long>(cp.size()) >= n)
    return resultCappedText(ctx, std::string_view(s).substr(0, static_cast<size_t>(n) < cp.size() ? cp[n] : s.size()));
  const std::vector<size_t> fcp = codePoints(fill);
  std::string out = left ? std::string() : s;
  for (long long k = 0, need = n - static_cast<long long>(cp.size()); k < need && out.size() <= kMaxTextBytes; ++k)
    out += pointAt(fill, fcp, static_cast<size_t>(k) % fcp.size());
  if (left && out.size() <= kMaxTextBytes) out += s;
  resultCappedText(ctx, out);
}

}  // namespace

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string s;
  for (int i = 0; i < argc; ++i) {
    s += textValue(argv[i]);
    if (s.size() > kMaxTextBytes) return resultError(ctx, msg::kConcatenationTooLong);
  }
  resultText(ctx, s);
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  // A text is read in place (the call runs for every row of a report); a
  // number is first written as the server writes it.
  const bool text = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
  const std::string converted = text ? std::string() : textValue(argv[0]);
  const std::string_view s = text ? textOf(argv[0]) : std::string_view(converted);
  long long start, want = 0;
  if (!wholeArg(ctx, argv[1], start) || (argc > 2 && !wholeArg(ctx, argv[2], want))) return;
  // In ASCII text (labels, codes: the usual case) each byte is a
  // character, and no table of where characters start is needed.
  const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::vector<size_t> cp;
  if (!ascii) cp = codePoints(s);
  const long long n = static_cast<long long>(ascii ? s.size() : cp.size());
  if (start == 0) start = 1;
  if (start < 0) start = n + start + 1;
  if (start < 1 || start > n) return sqlite3_result_null(ctx);
  long long count = n - start + 1;
  if (argc > 2) {
    if (want < 1) return sqlite3_result_null(ctx);
    count = std::min(count, want);
  }
  const auto at = [&](long long k) { return ascii ? static_cast<size_t>(k) : cp[static_cast<size_t>(k)]; };
  size_t from = at(start - 1);
  size_t to = start - 1 + count < n ? at(start - 1 + count) : s.size();
  resultText(ctx, s.substr(from, to - from));
}

void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimWith(ctx, argc, argv, true, true); }

void fnLTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimWith(ctx, argc, argv, true, false); }

void fnRTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { trimWith(ctx, argc, argv, false, true); }

// TRIM([LEADING | TRAILING | BOTH] c FROM s): ora_trim_from(s, c, 'L' | 'T' | 'B').
void fnTrimFrom(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  const std::string s = textValue(argv[0]);
  const std::string c = textValue(argv[1]);
  if (codePoints(c).size() != 1) return resultError(ctx, msg::kTrimSetOneCharacter);
  const std::string_view mode = textOf(argv[2]);
  resultText(ctx, std::string(trimmed(s, c, mode != "T", mode != "L")));
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) { changeCase(ctx, argv[0], true); }

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) { changeCase(ctx, argv[0], false); }

// INITCAP: the first letter of each word upper case, the others lower case;
// words are runs of letters and digits.
void fnInitcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const std::string s = textValue(argv[0]);
  const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  QString out;
  out.reserve(q.size());
  bool inWord = false;
  for (QChar c : q) {
    out += inWord ? c.toLower() : c.toUpper();
    inWord = c.isLetterOrNumber();
  }
  resultCappedText(ctx, out.toUtf8().toStdString());
}

void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string s = textValue(argv[0]);
  if (s.empty()) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(codePoints(s).size()));
}

// INSTR(s, sub [, position [, occurrence]]): the character position of the
// occurrence-th match of sub starting at position; a negative position
// counts from the end and searches backwards.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string s = textValue(argv[0]), sub = textValue(argv[1]);
  long long position = 1, occurrence = 1;
  if (argc > 2 && !wholeArg(ctx, argv[2], position)) return;
  if (argc > 3 && !wholeArg(ctx, argv[3], occurrence)) return;
  if (occurrence < 1)
    return resultError(ctx, msg::kArgumentOutOfRange, occurrence);
  if (s.empty() || sub.empty()) return sqlite3_result_null(ctx);
  const std::vector<size_t> cp = codePoints(s);
  const long long n = static_cast<long long>(cp.size());
  if (position == 0 || position > n || -position > n) return sqlite3_result_int64(ctx, 0);
  auto matchesAt = [&](long long k) { return s.compare(cp[k], sub.size(), sub) == 0; };
  long long found = 0;
  if (position > 0) {
    for (long long k = position - 1; k < n; ++k)
      if (matchesAt(k) && ++found == occurrence) return sqlite3_result_int64(ctx, k + 1);
  } else {
    for (long long k = n + position; k >= 0; --k)
      if (matchesAt(k) && ++found == occurrence) return sqlite3_result_int64(ctx, k + 1);
  }
  sqlite3_result_int64(ctx, 0);
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string s = textValue(argv[0]);
  std::string from = textValue(argv[1]);
  std::string to = argc > 2 ? textValue(argv[2]) : std::string();
  if (from.empty()) return resultText(ctx, s);
  std::string out;
  size_t i = 0;
  for (size_t at; (at = s.find(from, i)) != std::string::npos && out.size() <= kMaxTextBytes; i = at + from.size())
    out.append(s, i, at - i).append(to);
  if (out.size() <= kMaxTextBytes) out.append(s, i, std::string::npos);
  resultCappedText(ctx, out);
}

// TRANSLATE(s, from, to): each character of from becomes the character at
// the same place in to, or goes when to is shorter.
void fnTranslate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(ctx);
  const std::string s = textValue(argv[0]), from = textValue(argv[1]), to = textValue(argv[2]);
  const std::vector<size_t> scp = codePoints(s), fcp = codePoints(from), tcp = codePoints(to);
  std::string out;
  for (size_t k = 0; k < scp.size() && out.size() <= kMaxTextBytes; ++k) {
    const std::string_view c = pointAt(s, scp, k);
    size_t f = 0;
    while (f < fcp.size() && pointAt(from, fcp, f) != c) ++f;
    if (f == fcp.size()) out += c;
    else if (f < tcp.size()) out += pointAt(to, tcp, f);
  }
  resultCappedText(ctx, out);
}

// CHR(n): the character whose encoding in the database character set
// (AL32UTF8) is the bytes of n; ASCII(s): the reverse, for the first
// character of s.
void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  long long n;
  if (!wholeArg(ctx, argv[0], n)) return;
  if (n < 0 || n > 0xFFFFFFFFLL) return resultError(ctx, msg::kChrArgumentOutOfRange);
  std::string bytes;
  for (long long v = n; v > 0; v >>= 8) bytes.insert(bytes.begin(), static_cast<char>(v & 0xFF));
  if (bytes.empty()) bytes.push_back('\0');
  const QString decoded = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (bytes.size() > 1 && (codePoints(bytes).size() != 1 || decoded.toUtf8().toStdString() != bytes))
    return resultError(ctx, msg::kChrNotACharacter, n);
  sqlite3_result_text(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void fnAscii(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const std::string s = textValue(argv[0]);
  if (s.empty()) return sqlite3_result_null(ctx);
  const std::vector<size_t> cp = codePoints(s);
  long long code = 0;
  for (unsigned char b : pointAt(s, cp, 0)) code = code << 8 | b;
  sqlite3_result_int64(ctx, code);
}

void fnLPad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }

void fnRPad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

}  // namespace embedded
