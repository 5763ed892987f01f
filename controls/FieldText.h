#pragma once
// A field's value as a data-aware edit shows and takes it: numbers with the
// module's decimal separator, dates in the short date format, texts as they
// are.
#include <QChar>
#include <QString>

#include "data_access/Field.h"
#include "platform/Value.h"

namespace controls {

// The text for editing the field's value at the current record; empty for
// null.
QString fieldEditText(const data::Field& field);

// The value that a typed text stands for in the field: null for an empty
// text. Throws platform::Error, naming the text, when it is no value of the
// field's type.
platform::Value fieldValueFromText(const data::Field& field, const QString& text);

// Whether the character can be typed into the field: numeric fields take
// digits and signs, floating-point ones also the decimal separator and an
// exponent mark; other fields take any character.
bool fieldAcceptsCharacter(const data::Field& field, QChar c);

}  // namespace controls
