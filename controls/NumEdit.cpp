/*
 * Keeps a number only as the edit's text: a read parses the text and a write formats it back.
 * Entering rewrites the text in plain fixed form, and leaving checks the range before the exit may
 * go on. A typed character passes the base class and its event first, then numEditKeyPress, whose
 * result is applied to the text and caret before the line edit gets what is left. Without the
 * focus, the control paints its own formatted text.
 */
#include "controls/NumEdit.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "controls/NumEditKeys.h"
#include "platform_ui/UiServices.h"

namespace {

Qt::Alignment qtAlignment(TAlignment a) {
  switch (a) {
    case taLeftJustify: return Qt::AlignLeft | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case taRightJustify: break;
  }
  return Qt::AlignRight | Qt::AlignVCenter;
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : controls::EditControl(parent) {
  setAlignment(qtAlignment(FAlignment));
}

double TNumEdit::Value() const { return controls::readNumEditValue(text(), objectName()); }

// setText() drops the selection, so a focused edit is selected again to let the next key replace
// the number.
void TNumEdit::writeText(double value) {
  setText(controls::numEditValueText(value, FDecimals, designMode_, objectName()));
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::SetValue(double value) { writeText(value); }

void TNumEdit::SetDecimals(std::uint8_t value) {
  // Read before the rewrite because the text is the only store. Digits cut here are gone: 5.25 set
  // to 0 decimals and back to 2 gives 5.00.
  const double current = Value();
  FDecimals = value;
  writeText(current);
}

void TNumEdit::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  setAlignment(qtAlignment(value));
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::SetShowSeparator(bool value) {
  if (value == FShowSeparator) return;
  FShowSeparator = value;
  update();
}

QString TNumEdit::UnfocusedText() const {
  return controls::numEditDisplayText(Value(), FDecimals, FShowSeparator, designMode_, objectName());
}

void TNumEdit::doEnter() {
  // Design mode is passed as false, so a control showing its name gets an editable zero. This runs
  // before the base call, so an OnEnter handler already finds the plain text.
  setText(controls::numEditValueText(Value(), FDecimals, false, objectName()));
  controls::EditControl::doEnter();
  selectAll();
}

void TNumEdit::doExit() {
  if (controls::numEditInRange(Value(), FMinValue, FMaxValue)) {
    update();
    controls::EditControl::doExit();
    return;
  }
  if (OnOutOfRange) OnOutOfRange(this);
  else platform::ui().beep();
  keepFocus();
}

void TNumEdit::keyPress(QChar& key) {
  controls::EditControl::keyPress(key);
  if (key.isNull()) return;
  const bool selected = hasSelectedText();
  // The cursor may stand at either end of a selection, so the start is taken from the selection
  // itself.
  controls::EditState st{text(), selected ? selectionStart() : cursorPosition(),
                         selected ? selectionLength() : 0};
  const controls::NumEditKeyOutcome out = controls::numEditKeyPress(st, key, FDecimals, Value());
  if (out.beep) platform::ui().beep();
  if (out.state) {
    // setText() clears the undo history and moves the cursor, so it is skipped when only the caret
    // changes.
    if (out.state->text != text()) setText(out.state->text);
    setCursorPosition(out.state->caret);
  }
  key = out.key;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
  controls::EditControl::focusInEvent(event);
  // The press that brought the focus arrives after this event and would undo the selection made on
  // entry, so mousePressEvent selects again.
  selectAfterPress_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
  const bool selectAfter = selectAfterPress_;
  // Cleared at once, so that later clicks in the focused edit place the caret normally.
  selectAfterPress_ = false;
  controls::EditControl::mousePressEvent(event);
  if (selectAfter && event->button() == Qt::LeftButton) selectAll();
}

void TNumEdit::paintEvent(QPaintEvent* event) {
  if (hasFocus()) {
    controls::EditControl::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());

  const QString shown = UnfocusedText();
  const QFontMetrics metrics(font());
  // For an area from x 0 with width 100 and a right-aligned text 40 wide, x is 100 - 40 - 2 - 1 =
  // 57.
  const QPoint origin = controls::numEditTextOrigin(FAlignment, area, metrics.horizontalAdvance(shown), metrics.height());
  painter.setClipRect(area);
  painter.fillRect(area, palette().brush(QPalette::Base));
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  // The origin is the top of the line while drawText() takes the baseline, hence the added ascent.
  painter.drawText(origin.x(), origin.y() + metrics.ascent(), shown);
}
