/*
 * Builds menu entries and ties a menu to a window. The tie is a MenuLink object, found again by
 * its name among the window's direct children, so the window class needs no field for it.
 */
#include "forms/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "platform_ui/UiServices.h"

namespace forms {
namespace {

constexpr const char* kLinkName = "rastreio_popupMenuLink";

// The tie between a window and its popup menu, a child of the window.
class MenuLink : public QObject {
 public:
  MenuLink(QWidget& window, QMenu* menu) : QObject(&window), menu(menu) {
    setObjectName(kLinkName);
    // The link is the connection's context object, so deleting the link also disconnects it. If
    // the menu was deleted first, the QPointer is null and a right click opens nothing.
    connection = QObject::connect(&window, &QWidget::customContextMenuRequested, this, [this, &window](const QPoint& pos) {
      if (this->menu) this->menu->popup(window.mapToGlobal(pos));
    });
  }
  QPointer<QMenu> menu;
  QMetaObject::Connection connection;
};

MenuLink* linkOf(const QWidget& window) {
  // The cast is unchecked: no other direct child may carry this name.
  return static_cast<MenuLink*>(window.findChild<QObject*>(kLinkName, Qt::FindDirectChildrenOnly));
}

}  // namespace

QAction* addMenuEntry(QMenu& menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                      controls::NotifyEvent handler, QAction* before) {
  auto* entry = new QAction(caption, &menu);
  menu.insertAction(before, entry);
  entry->setObjectName(name);
  entry->setShortcut(shortcut);
  QObject::connect(entry, &QAction::triggered, entry, [entry, handler = std::move(handler)] {
    if (handler) platform::runGuarded([&] { handler(entry); });
  });
  return entry;
}

QAction* addMenuSeparator(QMenu& menu, const QString& name) {
  QAction* line = menu.addSeparator();
  line->setObjectName(name);
  return line;
}

QMenu* attachedPopupMenu(const QWidget& window) {
  MenuLink* link = linkOf(window);
  return link ? link->menu.data() : nullptr;
}

// Only entries already in the menu are added to the window, so fill the menu first.
void attachPopupMenu(QWidget& window, QMenu* menu) {
  // The old entries are taken off first, or their shortcuts would still act in the window. The
  // link is deleted at once so that linkOf finds only the new one.
  if (MenuLink* old = linkOf(window)) {
    if (old->menu)
      for (QAction* a : old->menu->actions()) window.removeAction(a);
    delete old;
  }
  if (!menu) {
    window.setContextMenuPolicy(Qt::DefaultContextMenu);
    return;
  }
  // The window holds the entries too, so that their shortcuts work wherever
  // the focus is in it.
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) window.addAction(a);
  window.setContextMenuPolicy(Qt::CustomContextMenu);
  new MenuLink(window, menu);
}

}  // namespace forms
