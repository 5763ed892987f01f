#include "controls/NumEditText.h"

#include <cfloat>

#include "platform/NumberFormat.h"

namespace controls {

double readNumEditValue(const QString& text, const QString& name, const platform::FormatSettings& s) {
  if (text == name) return 0;
  QString digits = "0";
  bool separator = false;
  for (QChar c : text) {
    if (c == s.decimalSeparator) {
      if (!separator) digits += c;
      separator = true;
    } else if (c >= '0' && c <= '9') {
      digits += c;
    }
  }
  // Only digits and one separator reach the conversion (a separator at the
  // end adds nothing); it can fail only when the number is beyond the range
  // of a double, which then reads as the largest one.
  if (digits.endsWith(s.decimalSeparator)) digits.chop(1);
  double value = platform::parseFloat(digits, s).value_or(DBL_MAX);
  if (digits != "0" && text.startsWith('-')) value = -value;
  return value;
}

QString numEditValueText(double value, int decimals, bool designMode, const QString& name,
                         const platform::FormatSettings& s) {
  if (designMode && value == 0) return name;
  return platform::formatFixed(value, decimals, s);
}

QString numEditDisplayText(double value, int decimals, bool showSeparator, bool designMode,
                           const QString& name, const platform::FormatSettings& s) {
  if (designMode && value == 0) return name;
  return showSeparator ? platform::formatNumber(value, decimals, s) : platform::formatFixed(value, decimals, s);
}

bool numEditInRange(double value, double minValue, double maxValue) {
  if (minValue == 0 && maxValue == 0) return true;
  return minValue <= value && value <= maxValue;
}

QPoint numEditTextOrigin(TAlignment alignment, const QRect& area, int textWidth, int lineHeight, int margin) {
  const int left = area.x();
  const int right = area.x() + area.width();  // one past the last pixel
  int x = left + margin;
  if (alignment == taRightJustify) x = right - textWidth - margin - 1;
  else if (alignment == taCenter) x = (left + right - textWidth) / 2;
  const int y = area.y() + (area.height() - lineHeight + 1) / 2;
  return {x, y};
}

}  // namespace controls
