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

// Characters that applyCharacter() handles itself.
bool applies(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 32 && u != keychar::Delete) || u == keychar::CtrlC || u == keychar::Backspace || u == keychar::CtrlV ||
         u == keychar::CtrlX;
}

}  // namespace

QString typedCharacters(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  const int key = event.key();
  if (mods & Qt::ControlModifier) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(char16_t(key - Qt::Key_A + 1)));
    switch (key) {
      case Qt::Key_BracketLeft: return QString(QChar(char16_t(27)));
      case Qt::Key_Backslash: return QString(QChar(char16_t(28)));
      case Qt::Key_BracketRight: return QString(QChar(char16_t(29)));
      case Qt::Key_Return:
      case Qt::Key_Enter: return QString(QChar(keychar::LineFeed));
      case Qt::Key_Backspace: return QString(QChar(keychar::Delete));
      default: return {};
    }
  }
  switch (key) {
    case Qt::Key_Backspace: return QString(QChar(keychar::Backspace));
    case Qt::Key_Return:
    case Qt::Key_Enter: return QString(QChar(keychar::CarriageReturn));
    default: break;
  }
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

bool EditControl::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return QWidget::event(event);
  }
  return QLineEdit::event(event);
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
    const QChar typed = c;
    keyPress(c);
    if (c.isNull()) continue;
    if (c == QChar(keychar::CarriageReturn)) {
      // Enter that nothing took: the line edit reports it and lets the
      // window see it (its default button).
      QLineEdit::keyPressEvent(event);
      return;
    }
    if (applies(c)) {
      applyCharacter(c);
    } else if (c == typed) {
      // Any other control character left as typed does what the line edit
      // does with its key (undo, select all, delete a word).
      QLineEdit::keyPressEvent(event);
      return;
    }
  }
}

}  // namespace controls
