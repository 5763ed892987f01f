#pragma once
// A database value that may be null: the currency of the data access layer,
// of query parameters and of the controls that read fields.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

#include "platform/DateTime.h"
#include "platform/NumberText.h"

namespace platform {

enum class ValueKind : std::uint8_t { Null, Integer, Float, Text, DateTime, Bytes };

class Value {
 public:
  Value() = default;  // null
  Value(std::int64_t v) : v_(v) {}
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(double v) : v_(v) {}
  Value(const QString& v) : v_(v) {}
  Value(const char* v) : v_(QString::fromUtf8(v)) {}
  Value(DateTime v) : v_(v) {}
  Value(const QByteArray& v) : v_(v) {}

  static Value null() { return Value(); }

  ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
  bool isNull() const { return kind() == ValueKind::Null; }
  bool isNumber() const { return kind() == ValueKind::Integer || kind() == ValueKind::Float; }

  // Conversions. Null reads as 0, empty text, day 0 or no bytes. Text converts
  // to a number when it holds one written with a full stop ("12", "-1.5");
  // otherwise it reads as 0 and *ok (when given) is false.
  std::int64_t toInt(bool* ok = nullptr) const;
  double toFloat(bool* ok = nullptr) const;
  DateTime toDateTime(bool* ok = nullptr) const;
  QByteArray toBytes() const;
  // Display text: numbers as displayNumberText prints them (whole numbers
  // without a fraction, "7"; others to 15 significant digits, "1234.5",
  // "0.3"); dates as "dd/mm/yyyy hh:mm:ss"; null as empty text.
  QString toText() const;

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, std::int64_t, double, QString, DateTime, QByteArray> v_;
};

}  // namespace platform
