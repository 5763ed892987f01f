#pragma once
// A tool bar button of the module's windows: flat, never takes the focus (so
// clicking it leaves the control being edited where it is), shows its hint,
// and writes its caption under its glyph. An ampersand in the caption marks
// its accelerator letter (Alt+letter clicks it).
//
// The click runs OnClick with the button as Sender. A click by the user runs
// it as a window's event handler runs: a silent abort ends it quietly and any
// other error is shown in the error box. Click() performs the same click from
// code and lets errors reach its caller.
#include <QToolButton>

#include "controls/EditControl.h"

namespace forms {

class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(QWidget* parent = nullptr);

  controls::NotifyEvent OnClick;

  // Runs OnClick with this button as Sender (nothing when unbound).
  void Click();

  // Caption in the tool bar's navy bold 8-point window font.
  void setNavyCaption(const QString& caption);
  // A glyph of one or two cells side by side: the first shows normally, the
  // second (when there are two) while the button is disabled.
  void setGlyph(const QPixmap& cells, int numGlyphs);
};

}  // namespace forms
