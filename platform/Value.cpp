/*
 * Conversions of a database value to the type a caller asks for. Each method switches on kind(),
 * which is the index of the variant, and then takes the alternative with std::get; ValueKind must
 * therefore list its names in the same order as the variant's types, or std::get would throw. The
 * methods that take ok set it to true first, and only the branches that cannot convert clear it.
 * toBytes() builds on toText(), and toDateTime() on toFloat().
 */
#include "platform/Value.h"

#include <QLocale>
#include <cmath>

namespace platform {

std::int64_t Value::toInt(bool* ok) const {
  if (ok) *ok = true;
  switch (kind()) {
    case ValueKind::Null: return 0;
    case ValueKind::Integer: return std::get<std::int64_t>(v_);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    case ValueKind::Float: return static_cast<std::int64_t>(std::llround(std::get<double>(v_)));
    // The time of day is dropped, not rounded: day 45000.75 gives 45000. Negative days go towards
    // zero, so -1.25 gives -1.
    case ValueKind::DateTime: return static_cast<std::int64_t>(std::trunc(std::get<DateTime>(v_).days()));
    case ValueKind::Text: {
      bool good = false;
      // The text is read as a double even for a whole number, so "2.5" is accepted and gives 3,
      // and integers beyond 2^53 may lose their last digits.
      double d = std::get<QString>(v_).trimmed().toDouble(&good);
      if (ok) *ok = good;
      return good ? static_cast<std::int64_t>(std::llround(d)) : 0;
    }
    case ValueKind::Bytes: if (ok) *ok = false; return 0;
  }
  return 0;
}

double Value::toFloat(bool* ok) const {
  if (ok) *ok = true;
  switch (kind()) {
    case ValueKind::Null: return 0.0;
    case ValueKind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case ValueKind::Float: return std::get<double>(v_);
    case ValueKind::DateTime: return std::get<DateTime>(v_).days();
    case ValueKind::Text: {
      bool good = false;
      double d = std::get<QString>(v_).trimmed().toDouble(&good);
      if (ok) *ok = good;
      return good ? d : 0.0;
    }
    case ValueKind::Bytes: if (ok) *ok = false; return 0.0;
  }
  return 0.0;
}

DateTime Value::toDateTime(bool* ok) const {
  if (ok) *ok = true;
  switch (kind()) {
    case ValueKind::DateTime: return std::get<DateTime>(v_);
    case ValueKind::Integer:
    // The number is taken as a count of days, its fraction as the time of day.
    case ValueKind::Float: return DateTime(toFloat());
    case ValueKind::Null: return DateTime();
    case ValueKind::Text: {
      // The full form is tried first, then the date alone; "05/03/2024" fails here and is taken by
      // the second format.
      QDateTime parsed = QDateTime::fromString(std::get<QString>(v_).trimmed(), "dd/MM/yyyy HH:mm:ss");
      if (!parsed.isValid()) {
        QDate d = QDate::fromString(std::get<QString>(v_).trimmed(), "dd/MM/yyyy");
        if (d.isValid()) return DateTime::fromDate(d);
        if (ok) *ok = false;
        return DateTime();
      }
      return DateTime::fromQDateTime(parsed);
    }
    case ValueKind::Bytes: if (ok) *ok = false; return DateTime();
  }
  return DateTime();
}

QByteArray Value::toBytes() const {
  switch (kind()) {
    case ValueKind::Bytes: return std::get<QByteArray>(v_);
    case ValueKind::Null: return {};
    default: return toText().toUtf8();
  }
}

QString Value::toText() const {
  switch (kind()) {
    case ValueKind::Null: return {};
    case ValueKind::Integer: return QString::number(std::get<std::int64_t>(v_));
    case ValueKind::Float: return displayNumberText(std::get<double>(v_));
    case ValueKind::Text: return std::get<QString>(v_);
    case ValueKind::DateTime: return std::get<DateTime>(v_).toQDateTime().toString("dd/MM/yyyy HH:mm:ss");
    // Bytes that are not valid UTF-8 become replacement characters, so such a value does not
    // survive a trip through text.
    case ValueKind::Bytes: return QString::fromUtf8(std::get<QByteArray>(v_));
  }
  return {};
}

}  // namespace platform
