#pragma once
// The numeric edit's key-press steps, without a widget: given the edit's
// text, caret and selection and the character a key types, decide whether
// the character goes on to the edit (possibly replaced), whether the text
// and caret change first, and whether the key is refused with a beep.
#include <QString>
#include <optional>

#include "platform/FormatSettings.h"

namespace controls {

struct EditState {
  QString text;
  int caret = 0;      // selection start, 0-based
  int selection = 0;  // selection length
};

struct NumEditKeyOutcome {
  // The character left for the edit to apply at the caret; QChar() when the
  // key is swallowed.
  QChar key;
  // Refused: the beep sounds (the key is then swallowed).
  bool beep = false;
  // Set when the steps rewrote the text or moved the caret: the edit takes
  // this text and puts the caret there, which collapses the selection.
  std::optional<EditState> state;
};

// The four steps, in order:
//  1. filter: "," and "." become the decimal separator; only digits, the
//     separator, "-", Backspace and the clipboard keys (Ctrl+C, Ctrl+V,
//     Ctrl+X) pass; nothing can be typed in front of the minus sign of a
//     negative number; the separator is refused when `decimals` is 0;
//  2. sign: "-" toggles the sign of the number and keeps the caret in front
//     of the same digit (with the whole text selected it replaces the text);
//  3. separator: with a separator in the text the caret jumps behind it;
//     otherwise the text is cut so that at most `decimals` digits will follow
//     the separator about to be typed;
//  4. fraction length: a character typed into a full fraction replaces its
//     last digit, or is refused at its end. Backspace and the clipboard keys
//     type nothing and are exempt: they never cost a fraction digit.
// `value` is the number the current text reads as.
NumEditKeyOutcome numEditKeyPress(const EditState& edit, QChar key, int decimals, double value,
                                  const platform::FormatSettings& s = platform::formatSettings());

}  // namespace controls
