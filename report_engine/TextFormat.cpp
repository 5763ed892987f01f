/*
 * Picks the printed form of a value by its kind; the display format is consulted just for numbers
 * and dates, so a text ignores it and bytes print as empty.
 */
#include "report_engine/TextFormat.h"

#include "platform/DateTimeFormat.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

namespace report {

QString formatValue(const platform::Value& value, const QString& displayFormat) {
  using platform::ValueKind;
  switch (value.kind()) {
    case ValueKind::Null:
    case ValueKind::Bytes:
      return {};
    case ValueKind::Integer:
      if (!displayFormat.isEmpty()) return platform::formatFloat(displayFormat, static_cast<double>(value.toInt()));
      return QString::number(value.toInt());
    case ValueKind::Float: {
      if (!displayFormat.isEmpty()) return platform::formatFloat(displayFormat, value.toFloat());
      QString text = value.toText();
      // The separator is swapped in the finished text: with a comma set, 1.5 prints as 1,5, and
      // with a point the text stays as it is.
      QChar sep = platform::formatSettings().decimalSeparator;
      if (sep != QLatin1Char('.')) text.replace(QLatin1Char('.'), sep);
      return text;
    }
    case ValueKind::DateTime:
      return platform::formatDateTime(displayFormat.isEmpty() ? QStringLiteral("c") : displayFormat,
                                      value.toDateTime());
    case ValueKind::Text:
      return value.toText();
  }
  return {};
}

}  // namespace report
