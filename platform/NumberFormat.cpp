#include "platform/NumberFormat.h"

#include <QList>
#include <algorithm>
#include <cmath>

#include "platform/Value.h"

namespace platform {
namespace {

// Digits of |value| rounded to `decimals` places: integer part and fraction.
struct Digits {
  QString integer;   // no leading zeros; "0" for zero
  QString fraction;  // exactly `decimals` digits
  bool zero = true;
};

Digits roundedDigits(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 18);
  QString text = QString::number(std::fabs(value), 'f', decimals);
  Digits d;
  int dot = text.indexOf('.');
  d.integer = dot < 0 ? text : text.left(dot);
  d.fraction = dot < 0 ? QString() : text.mid(dot + 1);
  for (QChar c : text)
    if (c.isDigit() && c != '0') d.zero = false;
  return d;
}

QString group(const QString& integer, QChar separator) {
  QString out;
  int n = integer.size();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += integer.at(i);
  }
  return out;
}

QString fixedOrNumber(double value, int decimals, bool grouped, const FormatSettings& s) {
  Digits d = roundedDigits(value, decimals);
  QString text = grouped ? group(d.integer, s.thousandSeparator) : d.integer;
  if (decimals > 0) text += s.decimalSeparator + d.fraction;
  if (value < 0 && !d.zero) text.prepend('-');
  return text;
}

// Splits a pattern into its sections at ";" outside quotes.
QList<QString> sections(const QString& pattern) {
  QList<QString> out{QString()};
  QChar quote;
  for (QChar c : pattern) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      out.last() += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      out.last() += c;
    } else if (c == ';') {
      out.append(QString());
    } else {
      out.last() += c;
    }
  }
  return out;
}

QString applySection(const QString& section, double magnitude, const FormatSettings& s) {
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
  Digits d = roundedDigits(magnitude, maxFraction);
  QString integer = d.integer == "0" ? QString() : d.integer;
  while (integer.size() < minInteger) integer.prepend('0');
  QString fraction = d.fraction;
  while (fraction.size() > minFraction && fraction.endsWith('0')) fraction.chop(1);
  QString text = thousands ? group(integer, s.thousandSeparator) : integer;
  if (!fraction.isEmpty()) text += s.decimalSeparator + fraction;
  return prefix + text + suffix;
}

int maxFractionOf(const QString& section) {
  int dot = section.indexOf('.');
  if (dot < 0) return 0;
  int n = 0;
  for (int i = dot + 1; i < section.size(); ++i)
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
  QList<QString> parts = sections(pattern);
  const QString& positive = parts.at(0);
  // A number that rounds to zero in the section it would use prints with the
  // zero section (the third, else the first).
  const QString& candidate = (value < 0 && parts.size() > 1 && !parts.at(1).isEmpty()) ? parts.at(1) : positive;
  bool roundsToZero = roundedDigits(value, maxFractionOf(candidate)).zero;
  if (roundsToZero) {
    const QString& zero = (parts.size() > 2 && !parts.at(2).isEmpty()) ? parts.at(2) : positive;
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
