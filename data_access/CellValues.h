#pragma once
// Turns a driver's cell into the value that a field of a given type shows.
// Queries and client data sets agree through this: a number arrives as Float
// in a float field and as Integer in an integer field, a number in a text
// field reads as its text (as the server converts it), and a cell that does
// not fit its field's type keeps its own kind.
#include "data_access/DataTypes.h"
#include "data_access/Driver.h"

namespace data {

enum class StorageKind : std::uint8_t { Integer, Float, Text, DateTime, Bytes, Any };

// How values of a field type are held.
StorageKind storageKindFor(FieldType type);
// Texts (string, wide string, memo) and numbers (the integer, floating-point
// and BCD types).
bool isTextField(FieldType type);
bool isNumericField(FieldType type);

platform::Value cellToValue(const CellView& cell, FieldType type);

// A value converted to the field's kind where that loses nothing (a whole
// Float into an integer field, an Integer into a float field, a number into
// a text field); otherwise the value unchanged.
platform::Value normalizedForField(const platform::Value& value, FieldType type);

// A cell as the database prints it (the sql tool): numbers as the server's
// number text (platform/NumberText.h), dates as "dd/mm/yyyy hh:mm:ss",
// texts as they are, null as empty, BLOBs as "<BLOB n bytes>".
QString cellText(const CellView& cell);

// The driver's data type for binding a parameter of a field type.
DataType dataTypeForBinding(FieldType type);

}  // namespace data
