#pragma once
// The text of a window's status line: a label as wide as the line it stands
// in, whatever the window's width. A text longer than that is shown cut in
// the middle with "…", and the whole text is the label's tooltip.
#include <QLabel>

namespace forms {

class StatusLabel : public QLabel {
  Q_OBJECT
 public:
  explicit StatusLabel(const QString& text, QWidget* parent = nullptr);

  // The whole text; text() is what the label shows of it.
  QString statusText() const { return statusText_; }
  void setStatusText(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showFitting();

  QString statusText_;
};

}  // namespace forms
