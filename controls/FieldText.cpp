/*
 * Converts between a field's value and the text an edit shows for it, in both directions, and
 * filters the characters typed in between. The field's data type puts it in an integer, float or
 * date group, and a type in none of them is handled as plain text. Text that can't be converted
 * ends in an exception that quotes it as typed.
 */
#include "controls/FieldText.h"

#include <QTime>

#include "platform/DateTimeFormat.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

namespace controls {
namespace {

using data::FieldType;

// The BCD types are left to isFloat, so their text may carry a fraction and an exponent.
bool isInteger(FieldType t) {
  return t == FieldType::ShortInt || t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::LargeInt;
}

bool isFloat(FieldType t) { return t == FieldType::Float || t == FieldType::BCD || t == FieldType::FMTBcd; }

bool isDate(FieldType t) { return t == FieldType::Date || t == FieldType::DateTime || t == FieldType::TimeStamp; }

// Both texts go into one arg() call, which fills the markers in a single pass, so a typed "%2" is
// quoted unchanged.
[[noreturn]] void notA(const QString& kind, const QString& text) {
  throw platform::Error(QString("'%1' is not a valid %2").arg(text, kind));
}

}  // namespace

QString fieldEditText(const data::Field& field) {
  const platform::Value v = field.value();
  if (v.isNull()) return {};
  const FieldType t = field.dataType();
  if (isInteger(t)) return QString::number(v.toInt());
  if (isFloat(t))
    return platform::displayNumberText(v.toFloat()).replace('.', platform::formatSettings().decimalSeparator);
  // Must come before the isDate test, which is also true for Date and would use the "c" format.
  if (t == FieldType::Date) return platform::formatShortDate(v.toDateTime());
  if (isDate(t)) return platform::formatDateTime("c", v.toDateTime());
  return v.toText();
}

platform::Value fieldValueFromText(const data::Field& field, const QString& text) {
  const FieldType t = field.dataType();
  const QString trimmed = text.trimmed();
  // Two blanks are null for a number or date field, but in a text field they are kept as a value,
  // because only a truly empty text is null there.
  if (isInteger(t) || isFloat(t) || isDate(t)) {
    if (trimmed.isEmpty()) return platform::Value::null();
  } else {
    return text.isEmpty() ? platform::Value::null() : platform::Value(text);
  }
  if (isInteger(t)) {
    bool ok = false;
    // The conversion also fails beyond the 64-bit range, so an overflowing number is reported like
    // a misspelt one.
    const qlonglong n = (trimmed.startsWith('+') ? trimmed.mid(1) : trimmed).toLongLong(&ok);
    if (!ok) notA("integer value", text);
    return platform::Value(static_cast<std::int64_t>(n));
  }
  if (isFloat(t)) {
    const auto n = platform::parseFloat(trimmed.startsWith('+') ? trimmed.mid(1) : trimmed);
    if (!n) notA("floating point value", text);
    return platform::Value(*n);
  }
  // A date, optionally followed by a time of day.
  const int blank = trimmed.indexOf(' ');
  const auto day = platform::parseShortDate(blank < 0 ? trimmed : trimmed.left(blank));
  if (!day) notA("date", text);
  if (blank < 0) return platform::Value(*day);
  const QString clock = trimmed.mid(blank + 1).trimmed();
  QTime time = QTime::fromString(clock, "H:m:s");
  // "8:05:30" matches the first pattern; "8:05" fails it and is read here as 08:05:00.
  if (!time.isValid()) time = QTime::fromString(clock, "H:m");
  if (!time.isValid()) notA("date", text);
  return platform::Value(platform::DateTime::fromDateAndTime(day->date(), time));
}

bool fieldAcceptsCharacter(const data::Field& field, QChar c) {
  const FieldType t = field.dataType();
  // Judges one character without its position: "1-2" can be typed into an integer field and is
  // refused only by fieldValueFromText.
  const bool numberChar = (c >= '0' && c <= '9') || c == '+' || c == '-';
  if (isInteger(t)) return numberChar;
  if (isFloat(t))
    return numberChar || c == platform::formatSettings().decimalSeparator || c == 'e' || c == 'E';
  return true;
}

}  // namespace controls
