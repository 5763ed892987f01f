#pragma once
// Popup menus of a dialog's controls and of the dialog itself, and their
// shortcut keys. A key pressed anywhere in the dialog is first offered to the
// menus: the menu of the focused control, then those of its parents in turn
// up to the dialog. The first enabled entry whose shortcut is the key runs,
// and the key goes no further: the control's own key handling never sees it.
// Keys no entry takes reach the control as usual. Enter and the keypad's
// Enter are one key.
//
// An entry runs its handler as a window's event handler runs (a silent abort
// ends it quietly, any other error shows in the error box). The right mouse
// button over a control opens its menu, or the nearest menu of its parents.
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QSet>

#include "controls/EditControl.h"

class QAction;
class QMenu;
class QWidget;

namespace lookup {

class MenuKeys : public QObject {
  Q_OBJECT
 public:
  // Watches the keys of `window` and of every control in it (also of those
  // added later).
  explicit MenuKeys(QWidget& window);

  // Gives a control (or the window) its popup menu; nullptr removes it.
  void setPopupMenu(QWidget& control, QMenu* menu);
  QMenu* popupMenu(const QWidget& control) const;

  // Offers a key to the menus as a key press in `focused` does; true when
  // an entry took it.
  bool offerKey(QWidget* focused, int key, Qt::KeyboardModifiers modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QWidget* widget);

  QWidget& window_;
  QHash<const QWidget*, QPointer<QMenu>> menus_;
  QSet<const QObject*> tracked_;
};

// Appends an entry to a menu; `shortcut` may be empty.
QAction* addMenuEntry(QMenu& menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                      controls::NotifyEvent handler);

}  // namespace lookup
