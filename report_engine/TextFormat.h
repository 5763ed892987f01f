#pragma once
// How the engine turns a field value into the text it prints.
#include <QString>

#include "platform/Value.h"

namespace report {

// Null prints nothing. Numbers with a display format ("#,0.00;-#,0.00") use
// it with the module-wide separators; without one, whole numbers print as
// digits and others in their shortest exact form with the decimal separator.
// Dates print with their display format, else as the module's short date,
// followed by the long time when the time is not midnight. Texts print as
// they are; bytes print nothing.
QString formatValue(const platform::Value& value, const QString& displayFormat);

}  // namespace report
