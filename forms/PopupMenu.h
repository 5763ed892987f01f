#pragma once
// Popup menus of the module's windows. A menu entry runs its handler with the
// entry as Sender, as a window's event handler runs (a silent abort ends it
// quietly, any other error shows in the error box). A menu attached to a
// window opens with the right mouse button over the window (where the
// control under the mouse has no menu of its own), and its shortcut keys
// work wherever the focus is in the window.
#include <QKeySequence>
#include <QString>

#include "controls/EditControl.h"

class QAction;
class QMenu;
class QWidget;

namespace forms {

// Appends an entry, or puts it before the entry `before`; `shortcut` may be
// empty.
QAction* addMenuEntry(QMenu& menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                      controls::NotifyEvent handler, QAction* before = nullptr);
// Appends a separator line.
QAction* addMenuSeparator(QMenu& menu, const QString& name);

// Makes `menu` the window's popup menu (nullptr: none); the previous one is
// detached.
void attachPopupMenu(QWidget& window, QMenu* menu);
QMenu* attachedPopupMenu(const QWidget& window);

}  // namespace forms
