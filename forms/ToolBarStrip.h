#pragma once
// The white tool bar strip at the top of the module's tool bar windows and
// dialogs, 37 pixels high and as wide as its window:
//
//   topMargin()  white margin, 5 pixels high, along the top of the strip
//   toolBar()    the tool bar, 5 pixels from the top, 30 pixels high, white;
//                its items stand left to right, vertically centred (a 26
//                pixels high button stands 2 pixels from its top)
//   bevel()      the thin rule along the bottom of the strip, 3 pixels high
//
// The window adds its buttons to the tool bar; everything else of the window
// goes below the strip. The strip follows the width of its parent.
#include <QSize>
#include <QWidget>

class QHBoxLayout;

namespace forms {

class SpeedButton;

// A row of tool bar items, left to right.
class ToolBar : public QWidget {
  Q_OBJECT
 public:
  explicit ToolBar(QWidget* parent = nullptr);

  // The size of the buttons addButton makes (70 x 26 in the strip).
  QSize buttonSize() const { return buttonSize_; }
  void setButtonSize(QSize size) { buttonSize_ = size; }

  // Appends an item at the right end; it keeps its own fixed size.
  void addItem(QWidget* item);
  // Appends a flat button with a navy bold caption and a hint, of the
  // button size or of the given width.
  SpeedButton* addButton(const QString& name, const QString& caption, const QString& hint, int width = 0);
  // Appends a blank gap (separator style) or a gap with an etched vertical
  // line in its middle (divider style).
  QWidget* addSeparator(const QString& name, int width, bool divider);

 private:
  QHBoxLayout* layout_;
  QSize buttonSize_{70, 26};
};

class ToolBarStrip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 37;

  // Places the strip along the top of `parent`.
  explicit ToolBarStrip(QWidget* parent);

  QWidget* topMargin() const { return topMargin_; }
  ToolBar* toolBar() const { return toolBar_; }
  QWidget* bevel() const { return bevel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeParts();

  QWidget* topMargin_;
  ToolBar* toolBar_;
  QWidget* bevel_;
};

}  // namespace forms
