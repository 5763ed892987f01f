#pragma once
// A shown, active top-level window with the control under test and a
// second edit to move the focus to, the Brazilian separators (comma
// decimal, full-stop thousands) and a recorder for beeps and message boxes.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "platform/FormatSettings.h"
#include "tests/support/RecordingUi.h"

namespace controls_test {

inline platform::FormatSettings brazilianSeparators() {
  platform::FormatSettings s;
  s.decimalSeparator = ',';
  s.thousandSeparator = '.';
  return s;
}

template <class Control>
class ControlWindow {
 public:
  ControlWindow() : control(new Control(&window)), other(new QLineEdit(&window)) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(control);
    layout->addWidget(other);
    other->setFocus();  // the control starts without the focus
    window.show();
    QApplication::setActiveWindow(&window);
    active = QTest::qWaitForWindowActive(&window);
  }

  // Moves the focus into the control, as a Tab from the other edit does.
  void enter() { control->setFocus(Qt::TabFocusReason); }
  // Moves the focus to the other edit.
  void leave() { other->setFocus(Qt::TabFocusReason); }

  QWidget window;
  Control* control;
  QLineEdit* other;
  bool active = false;
};

}  // namespace controls_test
