#pragma once
// TNumEdit: a single-line edit that holds one number. With the focus it
// shows the number as plain fixed text ready to be edited; without it, it
// paints the number itself, in fixed notation or with thousand separators,
// with `Decimals` fraction digits, aligned as `Alignment` says. Typing is
// filtered so that only a number can be entered (digits, one decimal
// separator, a sign that the minus key toggles, at most `Decimals` fraction
// digits); a refused key beeps. Leaving the control checks the optional
// range [MinValue, MaxValue]: a value outside it keeps the focus in the
// control and raises OnOutOfRange (or beeps) instead of OnExit.
//
// The number is not stored: Value reads it from the text each time. The
// separators are those of platform::formatSettings().
#include <cstdint>

#include "controls/EditControl.h"
#include "controls/NumEditText.h"

class TNumEdit : public controls::EditControl {
  Q_OBJECT
 public:
  explicit TNumEdit(QWidget* parent = nullptr);

  // The number read from the text; writing it sets the fixed text (in design
  // mode 0 writes the control's name) and selects it when focused.
  double Value() const;
  void SetValue(double value);

  // Fraction digits shown and allowed while typing (default 2). Writing it
  // rewrites the text with the number it held, rounded by the formatter.
  std::uint8_t Decimals() const { return FDecimals; }
  void SetDecimals(std::uint8_t value);

  // Default taRightJustify; applies to the edited text and to the painting.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

  // Thousand separators in the unfocused painting (default true).
  bool ShowSeparator() const { return FShowSeparator; }
  void SetShowSeparator(bool value);

  // The range checked on leaving; no range while both are 0 (the default).
  double MinValue() const { return FMinValue; }
  void SetMinValue(double value) { FMinValue = value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value) { FMaxValue = value; }

  // Raised instead of the beep when the value is out of range on leaving.
  controls::NotifyEvent OnOutOfRange;

  // Design mode: a value of 0 shows and writes as the control's name
  // (objectName()). Off unless a designer turns it on.
  bool designMode() const { return designMode_; }
  void setDesignMode(bool on) { designMode_ = on; }

  // The text the control paints while it does not have the focus.
  QString UnfocusedText() const;

 protected:
  void doEnter() override;
  void doExit() override;
  void keyPress(QChar& key) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void writeText(double value);

  TAlignment FAlignment = taRightJustify;
  std::uint8_t FDecimals = 2;
  double FMaxValue = 0;
  double FMinValue = 0;
  bool FShowSeparator = true;
  bool designMode_ = false;
  // The focus came with a mouse press that is still to be handled.
  bool selectAfterPress_ = false;
};
