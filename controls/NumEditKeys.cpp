/*
 * Works out what one typed character does to a numeric text, as a calculation on a copy of the
 * edit's state. Each step either ends the call or hands the key to the next, and a changed state
 * is returned only when the caller has something to apply. A null key without a beep means there
 * is nothing left to insert.
 */
#include "controls/NumEditKeys.h"

#include <algorithm>

#include "controls/EditControl.h"

namespace controls {
namespace {

// Enter and Ctrl+Z are not listed, so they are refused with a beep just as letters are.
bool passesFilter(QChar c, QChar separator) {
  switch (c.unicode()) {
    case keychar::CtrlC:
    case keychar::Backspace:
    case keychar::CtrlV:
    case keychar::CtrlX:
    case u'-':
      return true;
    default:
      return c == separator || (c >= '0' && c <= '9');
  }
}

bool isClipboardKey(QChar c) {
  return c == QChar(keychar::CtrlC) || c == QChar(keychar::CtrlV) || c == QChar(keychar::CtrlX);
}

}  // namespace

NumEditKeyOutcome numEditKeyPress(const EditState& edit, QChar key, int decimals, double value,
                                  const platform::FormatSettings& s) {
  NumEditKeyOutcome out;
  const QChar separator = s.decimalSeparator;
  EditState st = edit;
  const auto refuse = [&out] {
    out.beep = true;
    out.key = QChar();
    return out;
  };
  // Also true for an empty text (0 == 0), so a "-" typed there is inserted as an ordinary
  // character.
  const bool wholeSelected = st.selection == st.text.size();

  // 1. Filter.
  if (key.isNull()) return out;
  if (key == ',' || key == '.') key = separator;
  if (!passesFilter(key, separator)) return refuse();
  if (value < 0 && st.caret == 0 && st.selection == 0 && key != '-') return refuse();
  if (key == separator && decimals == 0) return refuse();

  // 2. Sign.
  if (key == '-' && !wholeSelected) {
    const int oldLength = st.text.size();
    if (value > 0) st.text.prepend('-');
    else if (value < 0) st.text.remove(0, 1);
    // "12.50" with the caret at 2 becomes "-12.50" with the caret at 3. The lower bound matters
    // when the sign is removed with the caret at 0.
    st.caret = std::max(0, st.caret + static_cast<int>(st.text.size()) - oldLength);
    st.selection = 0;
    out.state = st;
    return out;  // the character is used up
  }

  // 3. Separator.
  if (key == separator) {
    const int existing = st.text.indexOf(separator);
    if (existing >= 0 && !wholeSelected) {
      st.caret = existing + 1;
      st.selection = 0;
      out.state = st;
      return out;
    }
    // "12345" with the caret at 1 and 2 decimals is cut to "123", and the separator then makes it
    // "1.23".
    if (!wholeSelected && st.caret + decimals < st.text.size()) {
      st.text.truncate(st.caret + decimals);
      st.selection = 0;
      out.state = st;
    }
    out.key = key;
    return out;
  }

  // 4. Fraction length.
  if (key != QChar(keychar::Backspace) && !isClipboardKey(key)) {
    const int p = st.text.indexOf(separator) + 1;  // 1-based; 0 when none
    const int length = st.text.size();
    // With 2 decimals, "1.25" and the caret at 2, the text is cut to "1.2" and a typed 9 gives
    // "1.92"; at caret 4 the key is refused.
    if (p > 0 && st.caret >= p && length - p >= decimals && st.selection == 0) {
      if (st.caret >= length) return refuse();
      st.text.chop(1);
      out.state = st;
    }
  }
  out.key = key;
  return out;
}

}  // namespace controls
