#pragma once
// The lookup button's SQL parameters: deriving them from the SQL text, and
// putting their values into the text that is run.
#include <QString>

#include "data_access/Params.h"

namespace lookup {

// Appends to `params` one parameter per ":name" of the text, in the order of
// the text (a name that occurs twice gives two), with no data type and input
// direction. The text is scanned up to, not including, its last character;
// a name runs from after the ":" up to the first carriage return, blank, ")"
// or ",", and is trimmed of blanks and control characters. A ":" inside a
// name just read starts nothing; a ":" with no name after it is skipped.
void LeParametros(const QString& sql, data::Params& params);

// The text with the values of the parameters in place. For each parameter,
// in list order, the first ":name" of the original text (letter case
// ignored; the name must end there, so ":emp" is not found inside
// ":empresa") is replaced by its value:
//   - small integer, integer, floating point, BCD types: the value rounded
//     to a whole number, in decimal digits ("NULL" for null);
//   - string types: the value in single quotes, every single quote doubled
//     ("NULL" for null);
//   - date, date-time, time stamp: TO_DATE('dd/mm/yyyy hh:mm:ss',
//     'DD/MM/YYYY HH24:MI:SS') ("NULL" for null);
//   - any other type, or none set: the mark stays.
// The text is read once: a value put in never becomes part of the text that
// later parameters are looked for in. A value that is no number in a numeric
// parameter throws platform::Error.
QString TrocaParametros(const QString& sql, const data::Params& params);

}  // namespace lookup
