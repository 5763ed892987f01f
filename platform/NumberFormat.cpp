#include "platform/NumberFormat.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace platform {
namespace {

// Digits of |value| rounded to `decimals` places: integer part and fraction,
// the exact value of the binary number rounded half away from zero (what
// QString::number(v, 'f', decimals) gives), written into a buffer of its
// own: reports format numbers by the million.
struct Digits {
  char text[420];  // the largest double has 309 integer digits
  std::string_view integer;   // no leading zeros; "0" for zero
  std::string_view fraction;  // exactly `decimals` digits
  bool zero = true;
};

// How many fraction digits the exact decimal value of a finite v has.
int exactFractionDigits(double v) {
  if (v == 0) return 0;
  int e = 0;
  const double m = std::frexp(v, &e);  // v = m * 2^e, 0.5 <= m < 1
  long long mantissa = static_cast<long long>(std::ldexp(m, 53));
  int exponent = e - 53;
  while (mantissa && !(mantissa & 1)) {
    mantissa >>= 1;
    ++exponent;
  }
  return exponent < 0 ? -exponent : 0;
}

void roundedDigits(double value, int decimals, Digits& d) {
  decimals = std::clamp(decimals, 0, 18);
  const double v = std::fabs(value);
  char* const begin = d.text;
  *begin = ' ';
  char* end = nullptr;
  if (std::isfinite(v) && exactFractionDigits(v) == decimals + 1) {
    // A tie (the digit after the last kept is the exact value's last, a 5):
    // std::to_chars would round it to even; it rounds up.
    end = std::to_chars(begin + 1, d.text + sizeof d.text, v, std::chars_format::fixed, decimals + 1).ptr;
    --end;  // the 5
    if (end[-1] == '.') --end;
    char* digit = end - 1;
    for (; digit > begin; --digit) {
      if (*digit == '.') continue;
      if (*digit != '9') break;
      *digit = '0';
    }
    if (digit == begin) *begin = '1';  // 9.5 -> 10: a new first digit
    else ++*digit;
  } else {
    end = std::to_chars(begin + 1, d.text + sizeof d.text, v, std::chars_format::fixed, decimals).ptr;
  }
  // The first character is kept free for a carry into a new digit.
  const char* start = *begin == '1' ? begin : begin + 1;
  const std::string_view text(start, static_cast<std::size_t>(end - start));
  const std::size_t dot = text.find('.');
  d.integer = dot == std::string_view::npos ? text : text.substr(0, dot);
  d.fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  d.zero = true;
  for (char c : text)
    if (c >= '1' && c <= '9') d.zero = false;
}

void appendLatin1(QString& out, std::string_view text) {
  for (char c : text) out += QLatin1Char(c);
}

// The integer digits with a separator between groups of three.
void appendGrouped(QString& out, std::string_view integer, QChar separator) {
  const std::size_t n = integer.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += QLatin1Char(integer[i]);
  }
}

QString fixedOrNumber(double value, int decimals, bool grouped, const FormatSettings& s) {
  Digits d;
  roundedDigits(value, decimals, d);
  QString text;
  text.reserve(static_cast<qsizetype>(d.integer.size() + d.fraction.size()) + 8);
  if (value < 0 && !d.zero) text += QLatin1Char('-');
  if (grouped) appendGrouped(text, d.integer, s.thousandSeparator);
  else appendLatin1(text, d.integer);
  if (decimals > 0) {
    text += s.decimalSeparator;
    appendLatin1(text, d.fraction);
  }
  return text;
}

// Splits a pattern into its sections at ";" outside quotes (the quotes stay
// in the sections).
QVarLengthArray<QStringView, 4> sections(QStringView pattern) {
  QVarLengthArray<QStringView, 4> out;
  QChar quote;
  qsizetype start = 0;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.append(pattern.mid(start, i - start));
      start = i + 1;
    }
  }
  out.append(pattern.mid(start));
  return out;
}

QString applySection(QStringView section, double magnitude, const FormatSettings& s) {
  QString prefix, suffix;
  int minInteger = 0, minFraction = 0, maxFraction = 0;
  bool thousands = false, afterPoint = false, seenDigit = false;
  QChar quote;
  for (QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else (seenDigit ? suffix : prefix) += c;
      continue;
    }
    if (c == '"' || c == '\'') { quote = c; continue; }
    if (c == '0' || c == '#') {
      seenDigit = true;
      suffix.clear();  // literals between placeholders are dropped
      if (afterPoint) {
        ++maxFraction;
        if (c == '0') minFraction = maxFraction;
      } else if (c == '0') {
        ++minInteger;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else if (c == ',' && !afterPoint) {
      thousands = true;
    } else {
      (seenDigit ? suffix : prefix) += c;
    }
  }
  if (!seenDigit) return prefix + suffix;
  Digits d;
  roundedDigits(magnitude, maxFraction, d);
  std::string_view integer = d.integer == "0" ? std::string_view() : d.integer;
  std::string_view fraction = d.fraction;
  while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') fraction.remove_suffix(1);
  QString text;
  text.reserve(prefix.size() + static_cast<qsizetype>(integer.size() + fraction.size()) + minInteger + suffix.size() + 8);
  text += prefix;
  // Leading zeros up to the digits the section always shows; they are
  // grouped like the others.
  const int zeros = std::max(0, minInteger - static_cast<int>(integer.size()));
  if (zeros == 0) {
    if (thousands) appendGrouped(text, integer, s.thousandSeparator);
    else appendLatin1(text, integer);
  } else {
    std::string padded(static_cast<std::size_t>(zeros), '0');
    padded += integer;
    if (thousands) appendGrouped(text, padded, s.thousandSeparator);
    else appendLatin1(text, padded);
  }
  if (!fraction.empty()) {
    text += s.decimalSeparator;
    appendLatin1(text, fraction);
  }
  text += suffix;
  return text;
}

int maxFractionOf(QStringView section) {
  const qsizetype dot = section.indexOf(QLatin1Char('.'));
  if (dot < 0) return 0;
  int n = 0;
  for (qsizetype i = dot + 1; i < section.size(); ++i)
    if (section.at(i) == '0' || section.at(i) == '#') ++n;
  return n;
}

}  // namespace

QString formatFixed(double value, int decimals, const FormatSettings& s) {
  return fixedOrNumber(value, decimals, false, s);
}

QString formatNumber(double value, int decimals, const FormatSettings& s) {
  return fixedOrNumber(value, decimals, true, s);
}

QString formatFloat(const QString& pattern, double value, const FormatSettings& s) {
  if (pattern.isEmpty()) return displayNumberText(value).replace('.', s.decimalSeparator);
  const QVarLengthArray<QStringView, 4> parts = sections(pattern);
  const QStringView positive = parts.at(0);
  // A number that rounds to zero in the section it would use prints with the
  // zero section (the third, else the first).
  const QStringView candidate = (value < 0 && parts.size() > 1 && !parts.at(1).isEmpty()) ? parts.at(1) : positive;
  Digits d;
  roundedDigits(value, maxFractionOf(candidate), d);
  if (d.zero) {
    const QStringView zero = (parts.size() > 2 && !parts.at(2).isEmpty()) ? parts.at(2) : positive;
    return applySection(zero, 0.0, s);
  }
  if (value < 0) {
    if (parts.size() > 1 && !parts.at(1).isEmpty()) return applySection(parts.at(1), -value, s);
    return "-" + applySection(positive, -value, s);
  }
  return applySection(positive, value, s);
}

std::optional<double> parseFloat(const QString& text, const FormatSettings& s) {
  QString t = text.trimmed();
  QString normal;
  int i = 0, n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) normal += t[i++];
  int digits = 0;
  bool separator = false;
  for (; i < n; ++i) {
    QChar c = t[i];
    if (c.isDigit() && c.unicode() < 128) { normal += c; ++digits; }
    else if (c == s.decimalSeparator && !separator) { normal += '.'; separator = true; }
    else break;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) normal += t[i++];
    int expDigits = 0;
    for (; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i, ++expDigits) normal += t[i];
    if (expDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  bool ok = false;
  double v = normal.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace platform
