/*
 * Gives the controls of one window popup menus whose shortcuts work only from the focused control
 * outwards. An event filter on the window and its child widgets sees key presses and context-menu
 * requests, then climbs from the widget towards the window to find a menu. addMenuEntry builds the
 * entries, with handlers that run guarded.
 */
#include "lookup/MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "platform_ui/UiServices.h"

namespace lookup {

MenuKeys::MenuKeys(QWidget& window) : QObject(&window), window_(window) { watch(&window); }

void MenuKeys::watch(QWidget* widget) {
  // Installing the same filter again does not double it, so a widget may be watched repeatedly.
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

void MenuKeys::setPopupMenu(QWidget& control, QMenu* menu) {
  if (menu) {
    menus_[&control] = menu;
    // Entries answer only through these menus, never through Qt's own
    // shortcut map.
    for (QAction* a : menu->actions()) a->setShortcutContext(Qt::WidgetShortcut);
  } else {
    menus_.remove(&control);
  }
  if (!tracked_.contains(&control)) {
    tracked_.insert(&control);
    // Connected once per control, however often its menu changes. The handler uses the address
    // only as a key, as the control is already being destroyed.
    connect(&control, &QObject::destroyed, this, [this, c = &control] {
      menus_.remove(c);
      tracked_.remove(c);
    });
  }
}

QMenu* MenuKeys::popupMenu(const QWidget& control) const {
  auto it = menus_.find(&control);
  return it == menus_.end() ? nullptr : it->data();
}

// Keypad Enter counts as Return, so Ctrl with either key matches the same entry. The innermost
// menu with an enabled match wins; a menu without one lets the search go on to the parent, up to
// the window.
bool MenuKeys::offerKey(QWidget* focused, int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  modifiers &= ~Qt::KeypadModifier;
  if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
    return false;
  const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key)));
  for (QWidget* w = focused; w; w = w->parentWidget()) {
    if (QMenu* menu = popupMenu(*w)) {
      for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isEnabled() || a->shortcut().isEmpty()) continue;
        QKeySequence shortcut = a->shortcut();
        if (shortcut[0].key() == Qt::Key_Enter) shortcut = QKeySequence(QKeyCombination(shortcut[0].keyboardModifiers(), Qt::Key_Return));
        if (shortcut == pressed) {
          a->trigger();
          return true;
        }
      }
    }
    if (w == &window_) break;
  }
  return false;
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded: {
      auto* child = static_cast<QChildEvent*>(event)->child();
      // Covers widgets added later. The child's constructor may still be running, hence
      // isWidgetType rather than a cast to its class.
      if (child->isWidgetType()) watch(static_cast<QWidget*>(child));
      break;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      QWidget* target = qobject_cast<QWidget*>(watched);
      // Offered once, where the key is first delivered (the focused control).
      if (target && target->window() == &window_ && offerKey(target, key->key(), key->modifiers())) {
        key->accept();
        return true;
      }
      break;
    }
    case QEvent::ContextMenu: {
      auto* menuEvent = static_cast<QContextMenuEvent*>(event);
      for (QWidget* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
        if (QMenu* menu = popupMenu(*w)) {
          menu->popup(menuEvent->globalPos());
          return true;
        }
        if (w == &window_) break;
      }
      break;
    }
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

QAction* addMenuEntry(QMenu& menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                      controls::NotifyEvent handler) {
  QAction* entry = menu.addAction(caption);
  entry->setObjectName(name);
  entry->setShortcut(shortcut);
  entry->setShortcutContext(Qt::WidgetShortcut);
  // The entry owns the connection and its copy of the handler, and is passed to it as the sender.
  QObject::connect(entry, &QAction::triggered, entry, [entry, handler = std::move(handler)] {
    if (handler) platform::runGuarded([&] { handler(entry); });
  });
  return entry;
}

}  // namespace lookup
