#pragma once
// A single-line edit that raises the events of the module's edit controls:
// OnEnter and OnExit when the focus moves from control to control inside a
// window (a window losing or regaining activation raises neither), OnKeyDown
// with the key code before anything else sees a key, OnKeyPress with the
// character a key types, and OnChange whenever the text changes.
//
// Keys that type something reach the key-press step as one character each,
// whatever modifier is held: printable characters as they are typed (with
// Alt or Meta too), Backspace as code 8, Enter as 13, and with Ctrl the
// control characters: Ctrl+A to Ctrl+Z as 1 to 26 (so Ctrl+C, Ctrl+V and
// Ctrl+X are 3, 22 and 24), Ctrl+[ \ ] as 27 to 29, Ctrl+Enter as 10 and
// Ctrl+Backspace as 127. Derived controls refine or clear the character in
// keyPress(); whatever is left is then applied to the text (inserted over
// the selection, or the backspace or clipboard action; any other control
// character does what the line edit does with its key, such as undo).
// Other keys (arrows, Home, End, Delete, Ctrl+digit) go straight to the line
// edit after OnKeyDown.
//
// Keys held with Ctrl, Alt or Meta are the window's shortcuts first: the
// edit claims none of them, so a window's menu shortcut (say Ctrl+Z) works
// while the focus is in the edit.
#include <QLineEdit>
#include <functional>

namespace controls {

// Event handlers; Sender is the control raising the event.
using NotifyEvent = std::function<void(QObject* Sender)>;
// Key is a Qt::Key code; a handler that sets it to 0 swallows the key.
using KeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
// A handler that sets Key to QChar() (code 0) swallows the character.
using KeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

// Character codes of the keys that type no printable character.
namespace keychar {
constexpr char16_t CtrlC = 3;
constexpr char16_t Backspace = 8;
constexpr char16_t LineFeed = 10;
constexpr char16_t CarriageReturn = 13;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;
constexpr char16_t CtrlZ = 26;
constexpr char16_t Delete = 127;
}  // namespace keychar

class EditControl : public QLineEdit {
  Q_OBJECT
 public:
  explicit EditControl(QWidget* parent = nullptr);

  NotifyEvent OnEnter;
  NotifyEvent OnExit;
  NotifyEvent OnChange;
  KeyEvent OnKeyDown;
  KeyPressEvent OnKeyPress;

  // Selects all text and takes the focus back without raising OnEnter again.
  // Exit checks call it to keep the user in a control whose value they
  // refuse. Does nothing to the focus while the control is hidden or disabled.
  void keepFocus();

 protected:
  // The steps of the control's life; the base versions raise the events.
  virtual void doEnter();
  virtual void doExit();
  virtual void keyDown(int& key, Qt::KeyboardModifiers shift);
  virtual void keyPress(QChar& key);

  // Applies a character that survived the key-press step to the text.
  void applyCharacter(QChar key);

  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // True from the entry into the control until the exit from it; a window
  // losing its activation leaves it set, so that regaining it is no entry.
  bool current_ = false;
};

// The characters a key event types, in the codes described above; empty for
// keys that type nothing.
QString typedCharacters(const QKeyEvent& event);

}  // namespace controls
