#include "controls/EditControl.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace controls {
namespace {

// A change of window activation or a popup taking the focus for a while is
// no move from control to control.
bool movesBetweenControls(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

QString typedCharacters(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  const bool ctrl = mods & Qt::ControlModifier;
  const bool altOrMeta = mods & (Qt::AltModifier | Qt::MetaModifier);
  if (altOrMeta) return {};
  switch (event.key()) {
    case Qt::Key_Backspace:
      return ctrl ? QString() : QString(QChar(keychar::Backspace));
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ctrl ? QString() : QString(QChar(keychar::CarriageReturn));
    case Qt::Key_C:
      if (ctrl) return QString(QChar(keychar::CtrlC));
      break;
    case Qt::Key_V:
      if (ctrl) return QString(QChar(keychar::CtrlV));
      break;
    case Qt::Key_X:
      if (ctrl) return QString(QChar(keychar::CtrlX));
      break;
    default:
      break;
  }
  if (ctrl) return {};
  QString out;
  for (QChar c : event.text())
    if (c.unicode() >= 32 && c.unicode() != 127) out += c;
  return out;
}

EditControl::EditControl(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
}

void EditControl::keepFocus() {
  selectAll();
  if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
}

void EditControl::doEnter() {
  if (OnEnter) OnEnter(this);
}

void EditControl::doExit() {
  if (OnExit) OnExit(this);
}

void EditControl::keyDown(int& key, Qt::KeyboardModifiers shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void EditControl::keyPress(QChar& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void EditControl::applyCharacter(QChar key) {
  switch (key.unicode()) {
    case keychar::CtrlC:
      copy();
      return;
    case keychar::Backspace:
      if (!isReadOnly()) backspace();
      return;
    case keychar::CtrlV:
      if (!isReadOnly()) paste();
      return;
    case keychar::CtrlX:
      if (isReadOnly()) copy();
      else cut();
      return;
    default:
      if (key.unicode() >= 32 && !isReadOnly()) insert(QString(key));
      return;
  }
}

void EditControl::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (current_) return;  // back after a change of window activation, or kept
  current_ = true;
  doEnter();
}

void EditControl::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!current_ || !movesBetweenControls(event->reason())) return;
  doExit();
  // An exit check may have taken the focus back (keepFocus); then the
  // control stays the current one and its next focus-in is no entry.
  if (!hasFocus()) current_ = false;
}

void EditControl::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  keyDown(key, event->modifiers());
  if (key == 0) {
    event->accept();
    return;
  }
  const QString chars = typedCharacters(*event);
  if (chars.isEmpty()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  for (QChar c : chars) {
    keyPress(c);
    if (c.isNull()) continue;
    if (c == QChar(keychar::CarriageReturn)) {
      // Enter that nothing took: the line edit reports it and lets the
      // window see it (its default button).
      QLineEdit::keyPressEvent(event);
      return;
    }
    applyCharacter(c);
  }
}

}  // namespace controls
