#pragma once
// The numeric edit's texts, without a widget: reading the number from the
// text, the texts it writes and paints, the range check and where the
// unfocused text is painted.
#include <QRect>
#include <QString>

#include "platform/FormatSettings.h"

// Alignment of the numeric edit's text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

namespace controls {

// The number a text holds. A text equal to the control's name reads 0 (a
// control placed in design mode carries its name). Otherwise the digits and
// the first decimal separator are read in order behind a leading "0", every
// other character is skipped, and a "-" as the very first character makes
// the number negative. Empty text, "-" and letters read 0.
double readNumEditValue(const QString& text, const QString& name,
                        const platform::FormatSettings& s = platform::formatSettings());

// What a Value write puts into the text: the name in design mode for 0,
// else the fixed text (exactly `decimals` fraction digits, no thousand
// separators; the formatter shows at most 18 fraction digits).
QString numEditValueText(double value, int decimals, bool designMode, const QString& name,
                         const platform::FormatSettings& s = platform::formatSettings());

// What the control paints without the focus: the name in design mode for 0,
// else the number text (with thousand separators) or the fixed text.
QString numEditDisplayText(double value, int decimals, bool showSeparator, bool designMode,
                           const QString& name, const platform::FormatSettings& s = platform::formatSettings());

// The range check on leaving the control: no range when both bounds are 0.
bool numEditInRange(double value, double minValue, double maxValue);

// The edit's own margin between the text area and its text, in pixels.
constexpr int kNumEditTextMargin = 2;

// Where the unfocused text starts. `area` is the edit's text area (inside
// its frame), `textWidth` and `lineHeight` are measured in the control's
// font. Left-aligned text starts one margin in from the left; right-aligned
// text ends one margin and one pixel short of the right edge; centred text
// starts half the free width in (integer division). The text line is centred
// vertically, as the edit centres its own text.
QPoint numEditTextOrigin(TAlignment alignment, const QRect& area, int textWidth, int lineHeight,
                         int margin = kNumEditTextMargin);

}  // namespace controls
