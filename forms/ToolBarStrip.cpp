/*
 * Builds a white strip of fixed height along the top of a parent widget and keeps it as wide as
 * that parent. The strip positions its three children by hand, while the bar among them arranges
 * its own items through a horizontal layout. Width changes arrive through an event filter on the
 * parent.
 */
#include "forms/ToolBarStrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "forms/SpeedButton.h"
#include "forms/WindowLook.h"

namespace forms {
namespace {

void paintWhite(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  w->setPalette(p);
  // A child widget does not fill its background by default, so the palette colour alone would not
  // show.
  w->setAutoFillBackground(true);
}

// A gap in a tool bar; the divider style draws an etched vertical line in
// its middle.
class Separator : public QWidget {
 public:
  Separator(bool divider, QWidget* parent) : QWidget(parent), divider_(divider) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!divider_) return;
    QPainter p(this);
    // In a gap 8 pixels wide the shadow line falls at x = 3 and the highlight at x = 4.
    const int x = width() / 2 - 1;
    p.setPen(clBtnShadow());
    p.drawLine(x, 0, x, height() - 1);
    p.setPen(clBtnHighlight());
    p.drawLine(x + 1, 0, x + 1, height() - 1);
  }

 private:
  bool divider_;
};

// The rule under the tool bar: a shadow line over a highlight line at the
// bottom of its area.
class BottomLine : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(clBtnShadow());
    p.drawLine(0, height() - 2, width() - 1, height() - 2);
    p.setPen(clBtnHighlight());
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
};

}  // namespace

ToolBar::ToolBar(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addStretch(1);
}

void ToolBar::addItem(QWidget* item) {
  item->setParent(this);
  // The constructor's stretch stays last and keeps the items to the left: the first item goes in
  // at index 0, the second at 1.
  layout_->insertWidget(layout_->count() - 1, item, 0, Qt::AlignVCenter);
  // Changing a widget's parent hides it, so it has to be shown again.
  item->show();
}

SpeedButton* ToolBar::addButton(const QString& name, const QString& caption, const QString& hint, int width) {
  auto* button = new SpeedButton(this);
  button->setObjectName(name);
  button->setNavyCaption(caption);
  button->setToolTip(hint);
  button->setFixedSize(width > 0 ? width : buttonSize_.width(), buttonSize_.height());
  addItem(button);
  return button;
}

QWidget* ToolBar::addSeparator(const QString& name, int width, bool divider) {
  auto* gap = new Separator(divider, this);
  gap->setObjectName(name);
  gap->setFixedSize(width, buttonSize_.height());
  addItem(gap);
  return gap;
}

ToolBarStrip::ToolBarStrip(QWidget* parent)
    : QWidget(parent), topMargin_(new QWidget(this)), toolBar_(new ToolBar(this)), bevel_(new BottomLine(this)) {
  paintWhite(this);
  paintWhite(topMargin_);
  paintWhite(toolBar_);
  setFixedHeight(kHeight);
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(0, 0, parent->width(), kHeight);
  }
  placeParts();
}

bool ToolBarStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(0, 0, parentWidget()->width(), kHeight);
    // A hidden strip gets its resize event only when it is shown, so the parts are placed here
    // directly too.
    placeParts();
  }
  // The parent still has to handle its own resize, so the event is passed on.
  return false;
}

void ToolBarStrip::resizeEvent(QResizeEvent*) { placeParts(); }

void ToolBarStrip::placeParts() {
  topMargin_->setGeometry(0, 0, width(), 5);
  toolBar_->setGeometry(0, 5, width(), 30);
  bevel_->setGeometry(0, height() - 3, width(), 3);
  // At height 37 the bar covers rows 5 to 34 and the rule rows 34 to 36; the rule goes on top in
  // the shared row.
  bevel_->raise();
}

}  // namespace forms
