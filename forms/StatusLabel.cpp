/*
 * Keeps the whole text apart from the shown one and fits it again whenever text or size changes,
 * so a cut text grows back when the window widens.
 */
#include "forms/StatusLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace forms {

StatusLabel::StatusLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // The text is fitted to the width: it never asks for more.
  setMinimumWidth(0);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setStatusText(text);
}

void StatusLabel::setStatusText(const QString& text) {
  statusText_ = text;
  showFitting();
}

void StatusLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showFitting();
}

void StatusLabel::showFitting() {
  const QString shown = fontMetrics().elidedText(statusText_, Qt::ElideMiddle, contentsRect().width());
  setText(shown);
  // An empty tooltip clears the one left by an earlier, longer text.
  setToolTip(shown == statusText_ ? QString() : statusText_);
}

}  // namespace forms
