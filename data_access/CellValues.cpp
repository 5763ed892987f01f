/*
 * Turns raw cells into values that suit a field's type, and gives the display text of a cell and
 * the type used to bind a field. A cell is first read by its own kind and then normalized to the
 * storage kind of the field type. The normalizing step works on any value, not just one from a
 * cell. What it can't convert comes back unchanged and without an error, so the result may still
 * be of another kind than the field's.
 */
#include "data_access/CellValues.h"

#include <cmath>

namespace data {

using platform::Value;
using platform::ValueKind;

// BCD is stored as an integer but FMTBcd as a float. A BCD value with a fraction still survives,
// because normalizedForField leaves it a float.
StorageKind storageKindFor(FieldType type) {
  switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo: return StorageKind::Text;
    case FieldType::ShortInt:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::BCD:
    case FieldType::Boolean: return StorageKind::Integer;
    case FieldType::Float:
    case FieldType::FMTBcd: return StorageKind::Float;
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::TimeStamp: return StorageKind::DateTime;
    case FieldType::Blob: return StorageKind::Bytes;
    case FieldType::Unknown: return StorageKind::Any;
  }
  return StorageKind::Any;
}

namespace {

Value rawValue(const CellView& cell) {
  switch (cell.kind) {
    case ValueKind::Null: return Value();
    case ValueKind::Integer: return Value(cell.integer);
    case ValueKind::Float: return Value(cell.number);
    // A date cell carries its value in the same number member as a float cell; only the kind tells
    // them apart.
    case ValueKind::DateTime: return Value(platform::DateTime(cell.number));
    // The explicit size lets text and bytes contain zero bytes, and both calls copy the data out
    // of the cell.
    case ValueKind::Text: return Value(QString::fromUtf8(cell.data, cell.size));
    case ValueKind::Bytes: return Value(QByteArray(cell.data, cell.size));
  }
  return Value();
}

// The bound lies just under 2^63, about 9.223e18, so a number that passes can be cast to a 64-bit
// integer without overflow. NaN and the infinities fail the first test.
bool isWhole(double d) { return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18; }

}  // namespace

Value normalizedForField(const Value& value, FieldType type) {
  switch (storageKindFor(type)) {
    case StorageKind::Integer:
      // 3.0 becomes the integer 3, while 2.5 stays a float rather than lose its fraction.
      if (value.kind() == ValueKind::Float && isWhole(value.toFloat())) return Value(value.toInt());
      if (value.kind() == ValueKind::Text) {
        bool ok = false;
        double d = value.toFloat(&ok);
        // Text is read as a number first: one that reads as 7 is stored as an integer, 2.5 as a
        // float, and "abc" falls through unchanged.
        if (ok && isWhole(d)) return Value(static_cast<std::int64_t>(d));
        if (ok) return Value(d);
      }
      return value;
    case StorageKind::Float:
      if (value.kind() == ValueKind::Integer) return Value(value.toFloat());
      if (value.kind() == ValueKind::Text) {
        bool ok = false;
        double d = value.toFloat(&ok);
        if (ok) return Value(d);
      }
      return value;
    case StorageKind::Text:
      // Floats take the same number format as in cellText, so a float cell reads alike in both.
      if (value.kind() == ValueKind::Float) return Value(platform::databaseNumberText(value.toFloat()));
      if (value.kind() == ValueKind::Integer || value.kind() == ValueKind::DateTime) return Value(value.toText());
      return value;
    case StorageKind::DateTime:
      // The number is taken in DateTime's own numeric form, as in rawValue. Text is not parsed as
      // a date and stays text.
      if (value.isNumber()) return Value(platform::DateTime(value.toFloat()));
      return value;
    case StorageKind::Bytes:
    case StorageKind::Any: return value;
  }
  return value;
}

bool isTextField(FieldType type) { return storageKindFor(type) == StorageKind::Text; }

bool isNumericField(FieldType type) {
  const StorageKind kind = storageKindFor(type);
  // Boolean shares the integer storage kind, so it has to be excluded by name.
  return type != FieldType::Boolean && (kind == StorageKind::Integer || kind == StorageKind::Float);
}

Value cellToValue(const CellView& cell, FieldType type) { return normalizedForField(rawValue(cell), type); }

QString cellText(const CellView& cell) {
  switch (cell.kind) {
    case ValueKind::Float: return platform::databaseNumberText(cell.number);
    // Binary content is shown by its size only: 12 bytes give "<BLOB 12 bytes>".
    case ValueKind::Bytes: return QStringLiteral("<BLOB %1 bytes>").arg(cell.size);
    default: return rawValue(cell).toText();
  }
}

// Keeps distinctions that storageKindFor drops: Date, DateTime and TimeStamp share one storage
// kind but bind as three different types.
DataType dataTypeForBinding(FieldType type) {
  switch (type) {
    case FieldType::Unknown: return DataType::Unknown;
    case FieldType::String: return DataType::AnsiString;
    case FieldType::WideString: return DataType::WideString;
    case FieldType::Memo: return DataType::Memo;
    case FieldType::ShortInt: return DataType::SByte;
    case FieldType::SmallInt: return DataType::Int16;
    case FieldType::Integer: return DataType::Int32;
    case FieldType::LargeInt: return DataType::Int64;
    case FieldType::Float: return DataType::Double;
    case FieldType::BCD: return DataType::BCD;
    case FieldType::FMTBcd: return DataType::FmtBCD;
    case FieldType::Date: return DataType::Date;
    case FieldType::DateTime: return DataType::DateTime;
    case FieldType::TimeStamp: return DataType::DateTimeStamp;
    case FieldType::Blob: return DataType::Blob;
    case FieldType::Boolean: return DataType::Boolean;
  }
  return DataType::Unknown;
}

}  // namespace data
