#pragma once
// The preview's find bar: finds where a text stands in the report, across
// all its pages. Pages not generated yet are generated as the search goes,
// and the status line tells how far it has got. The viewer highlights every
// hit on the page shown and marks the current one. Enter (or "Próxima")
// finds the next hit, Shift+Enter (or "Anterior") the previous one, wrapping
// round the report; a text that stands nowhere is said so in the bar and the
// page shown stays. Letter case and accents do not matter.
//
// The find field is an edit of the module's own kind, so the window's menu
// shortcuts (Ctrl+Z, Ctrl+G, Ctrl+P) keep working while it has the focus;
// Esc there closes the bar (not the window) and gives the focus back to the
// control that had it before the bar opened.
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace controls {
class EditControl;
}
namespace report {
class PageViewer;
}

namespace forms {

class FindBar : public QWidget {
  Q_OBJECT
 public:
  // `statusLine` writes a text into the window's status line.
  FindBar(report::PageViewer& viewer, std::function<void(const QString&)> statusLine, QWidget* parent = nullptr);

  // Shows the bar with its text selected and the focus in it.
  void open();
  // Hides the bar and clears the highlights; the focus, when in the bar,
  // goes back where it was before open().
  void close();
  // Finds the next (previous) hit of the text in the field. Errors of the
  // generation reach the caller.
  void find(bool backwards);

  controls::EditControl* field() const { return field_; }
  // What the bar says about the last search ("" after a hit).
  QString message() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  report::PageViewer& viewer_;
  std::function<void(const QString&)> statusLine_;
  controls::EditControl* field_;
  QToolButton* next_;
  QToolButton* prior_;
  QToolButton* close_;
  QLabel* message_;
  QPointer<QWidget> focusBefore_;
};

}  // namespace forms
