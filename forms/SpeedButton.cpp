/*
 * Connects Qt's clicked signal to Click() and sets the button's look.
 */
#include "forms/SpeedButton.h"

#include <QIcon>

#include "forms/WindowLook.h"
#include "platform_ui/UiServices.h"

namespace forms {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  connect(this, &QToolButton::clicked, this, [this] { platform::runGuarded([this] { Click(); }); });
}

void SpeedButton::Click() {
  // OnClick is read at each click, so a handler replaced later takes effect without reconnecting.
  if (OnClick) OnClick(this);
}

void SpeedButton::setNavyCaption(const QString& caption) {
  setText(caption);
  setFont(windowFont(11, true));
  QPalette p = palette();
  p.setColor(QPalette::ButtonText, clNavy());
  setPalette(p);
}

void SpeedButton::setGlyph(const QPixmap& cells, int numGlyphs) {
  // A 32-pixel strip with two glyphs gives width 16: columns 0 to 15 become the normal picture, 16
  // to 31 the disabled one.
  const int width = numGlyphs > 1 ? cells.width() / numGlyphs : cells.width();
  QIcon icon;
  icon.addPixmap(cells.copy(0, 0, width, cells.height()), QIcon::Normal);
  if (numGlyphs > 1) icon.addPixmap(cells.copy(width, 0, width, cells.height()), QIcon::Disabled);
  setIcon(icon);
  setIconSize(QSize(width, cells.height()));
}

}  // namespace forms
