// The numeric edit driven by real key, focus and mouse events on a shown
// window, with comma decimal and full-stop thousand separators.
#include <QSignalSpy>

#include "controls/NumEdit.h"
#include "controls/NumEditText.h"
#include "tests/controls/ControlsFixture.h"

using controls_test::brazilianSeparators;
using controls_test::ControlWindow;

namespace {

// Drives a TNumEdit through keys, focus changes and clicks, and checks the free functions beside
// it for reading, formatting, placing and range-checking numbers. The edit holds a raw text, which
// is what the user types into, and a separate painted text that is formatted from the value when
// the focus is elsewhere. Keys pass the handlers first and then the filter. Leaving the edit
// checks the range and may take the focus back. The fixture sets the separators before the control
// is created and counts beeps with a recorder.
class NumEditTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(w.active); }

  platform::ScopedFormatSettings separators{brazilianSeparators()};
  testing_support::RecordingUi ui;
  ControlWindow<TNumEdit> w;
  TNumEdit& edit = *w.control;
};

// ---- Key press ------------------------------------------------------------

struct KeyCase {
  const char* text;
  // Position before the key; with a selection it is where the selection starts.
  int caret;
  // Number of characters selected from the caret on; 0 means a bare caret.
  int selection;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  // Digits allowed after the separator; with 0 the separator itself is refused.
  int decimals;
  const char* expectText;
  int expectCaret;
  bool expectBeep;
};

// Each case sets up text, caret and selection, presses one key and compares text, caret and beep.
// A refused key beeps and changes nothing, but some keys are accepted silently without changing
// the text, such as minus on 0.
TEST_F(NumEditTest, KeyPressSteps) {
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  // A separator typed into 12345 after the 2 splits the number and cuts the fraction to two
  // digits, giving 12,34. If there is one already, the caret only moves behind it. A digit typed
  // inside a full fraction pushes out the last one, so 9 in 1,23 gives 1,92, but at the end it is
  // refused. Minus toggles the sign and shifts the caret with it; with everything selected it
  // replaces the text.
  const KeyCase cases[] = {
      // filter
      {"12", 2, 0, Qt::Key_3, none, 2, "123", 3, false},
      {"12", 2, 0, Qt::Key_Period, none, 2, "12,", 3, false},
      {"12", 2, 0, Qt::Key_Comma, none, 0, "12", 2, true},
      {"12", 2, 0, Qt::Key_Period, none, 0, "12", 2, true},
      {"12", 1, 0, Qt::Key_A, none, 2, "12", 1, true},
      {"12", 1, 0, Qt::Key_Space, none, 2, "12", 1, true},
      {"12", 1, 0, Qt::Key_Return, none, 2, "12", 1, true},
      {"-5", 0, 0, Qt::Key_7, none, 2, "-5", 0, true},
      {"-5", 0, 1, Qt::Key_7, none, 2, "75", 1, false},  // typed over the selected sign
      // sign
      {"12", 1, 0, Qt::Key_Minus, none, 2, "-12", 2, false},
      {"-12", 2, 0, Qt::Key_Minus, none, 2, "12", 1, false},
      {"-5", 0, 0, Qt::Key_Minus, none, 2, "5", 0, false},
      {"0", 1, 0, Qt::Key_Minus, none, 2, "0", 1, false},
      {"12", 0, 2, Qt::Key_Minus, none, 2, "-", 1, false},
      // separator
      {"12345", 2, 0, Qt::Key_Comma, none, 2, "12,34", 3, false},
      {"12,34", 5, 0, Qt::Key_Comma, none, 2, "12,34", 3, false},
      {"12,34", 0, 0, Qt::Key_Period, none, 2, "12,34", 3, false},
      {"12,34", 0, 5, Qt::Key_Comma, none, 2, ",", 1, false},
      // fraction length
      {"1,23", 4, 0, Qt::Key_5, none, 2, "1,23", 4, true},
      {"1,23", 2, 0, Qt::Key_9, none, 2, "1,92", 3, false},
      {"1,23", 4, 0, Qt::Key_Backspace, none, 2, "1,2", 3, false},
      {"1,23", 3, 0, Qt::Key_Backspace, none, 2, "1,3", 2, false},
      {"1,2", 3, 0, Qt::Key_5, none, 2, "1,25", 4, false},
      // copying never costs a fraction digit
      {"1,23", 3, 0, Qt::Key_C, Qt::ControlModifier, 2, "1,23", 3, false},
      {"1,23", 4, 0, Qt::Key_C, Qt::ControlModifier, 2, "1,23", 4, false},
      // characters typed with Alt, Meta or Ctrl go through the filter too
      {"12", 1, 0, Qt::Key_A, Qt::AltModifier, 2, "12", 1, true},
      {"12", 1, 0, Qt::Key_A, Qt::MetaModifier, 2, "12", 1, true},
      {"12", 1, 0, Qt::Key_5, Qt::AltModifier, 2, "152", 2, false},
      {"12", 1, 0, Qt::Key_A, Qt::ControlModifier, 2, "12", 1, true},   // character 1, no select-all
      {"12", 1, 0, Qt::Key_Z, Qt::ControlModifier, 2, "12", 1, true},   // character 26, no undo
      {"12", 2, 0, Qt::Key_Backspace, Qt::ControlModifier, 2, "12", 2, true},
      {"12", 2, 0, Qt::Key_Return, Qt::ControlModifier, 2, "12", 2, true},
  };
  // The edit keeps the focus through all cases, so the text is not selected anew by an entry.
  w.enter();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "text " << c.text << " caret " << c.caret << " selection " << c.selection
                                    << " key " << QKeySequence(c.key | c.mods).toString().toStdString()
                                    << " decimals " << c.decimals);
    // The decimals go first because SetDecimals rewrites the text already in the edit.
    edit.SetDecimals(c.decimals);
    edit.setText("");
    edit.insert(c.text);  // typed, so that there is something to undo
    edit.setSelection(c.caret, c.selection);
    // With nothing to select, the caret is placed directly.
    if (c.selection == 0) edit.setCursorPosition(c.caret);
    // The recorder's count runs on over the cases, so only the difference belongs to this key.
    const int beepsBefore = ui.beeps;
    QTest::keyClick(&edit, c.key, c.mods);
    EXPECT_EQ(edit.text(), QString(c.expectText));
    EXPECT_EQ(edit.cursorPosition(), c.expectCaret);
    EXPECT_EQ(ui.beeps - beepsBefore, c.expectBeep ? 1 : 0);
  }
}

TEST_F(NumEditTest, HandlersSeeKeysFirstAndMaySwallowThem) {
  w.enter();
  edit.setText("12");
  edit.setCursorPosition(2);
  int changes = 0;
  // Attached after the text was set, so only changes from typing are counted.
  edit.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &edit);
    ++changes;
  };
  // Setting the key to 0 here ends its handling: the 5 is neither inserted nor beeped at.
  edit.OnKeyDown = [](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_5) key = 0;
  };
  // Runs before the filter. A null character drops the 7 silently, whereas the 8 goes on as an a
  // and is refused with a beep.
  edit.OnKeyPress = [](QObject*, QChar& key) {
    if (key == '7') key = QChar();
    if (key == '8') key = 'a';  // replaced by something the filter refuses
  };
  QTest::keyClicks(&edit, "5783");
  EXPECT_EQ(edit.text(), "123");
  EXPECT_EQ(ui.beeps, 1);
  // Of 5, 7, 8 and 3 only the 3 reached the text.
  EXPECT_EQ(changes, 1);
}

// ---- Reading, writing and painting ----------------------------------------

TEST(NumEditText, ReadsDigitsAndTheFirstSeparatorOnly) {
  const platform::FormatSettings s = brazilianSeparators();
  // Full stops are skipped as thousand separators, and after the first comma further ones are
  // skipped too, so 1,2,3 reads 1.23. A minus counts only in front: 12- is 12. Texts without
  // digits read 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.234,5", 1234.5}, {"1,2,3", 1.23}, {"-12", -12}, {"12-", 12}, {"-", 0},     {"abc", 0},
      {"", 0},             {" 7 ", 7},      {",5", 0.5},  {"5,", 5},   {"-0,25", -0.25},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(controls::readNumEditValue(c.text, "NumEdit1", s), c.value) << c.text;
  // The control's own name reads 0, though it carries a digit.
  EXPECT_EQ(controls::readNumEditValue("NumEdit1", "NumEdit1", s), 0);
  // A number beyond a double's range reads as the largest one, not as 0.
  EXPECT_GT(controls::readNumEditValue("-" + QString(400, '9'), "x", s), -1e308 * 2);
  // The bound in the check above overflows to minus infinity, so the two checks together want a
  // finite number below -1e308.
  EXPECT_LT(controls::readNumEditValue("-" + QString(400, '9'), "x", s), -1e308);
}

TEST(NumEditText, UnfocusedTexts) {
  const platform::FormatSettings s = brazilianSeparators();
  // Rounding to the shown decimals takes a half away from zero, so -1234.5 becomes -1.235 with the
  // thousand separator. In design mode the name stands in for zero only; 3 is shown as a number.
  const struct {
    double value;
    int decimals;
    bool separator;
    bool designMode;
    const char* shown;
  } cases[] = {
      {0, 2, true, false, "0,00"},
      {0, 0, true, false, "0"},
      {1234567.5, 2, true, false, "1.234.567,50"},
      {1234567.5, 2, false, false, "1234567,50"},
      {-1234.5, 0, true, false, "-1.235"},
      {0, 2, true, true, "NumEdit1"},
      {3, 2, true, true, "3,00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(controls::numEditDisplayText(c.value, c.decimals, c.separator, c.designMode, "NumEdit1", s),
              QString(c.shown))
        << c.value;
}

TEST(NumEditText, TextOriginFollowsAlignment) {
  // Text area 100 pixels wide from x = 3, 20 high from y = 2; text 30 wide, line 14 high.
  const QRect area(3, 2, 100, 20);
  // Text is inset by 2 pixels from the left edge. The height left over is halved: 2 + (20 - 14) /
  // 2 = 5.
  EXPECT_EQ(controls::numEditTextOrigin(taLeftJustify, area, 30, 14), QPoint(3 + 2, 5));
  // The right edge is 3 + 100 = 103; minus the text width, the inset of 2 and one more pixel, this
  // gives 70.
  EXPECT_EQ(controls::numEditTextOrigin(taRightJustify, area, 30, 14), QPoint(103 - 30 - 2 - 1, 5));
  EXPECT_EQ(controls::numEditTextOrigin(taCenter, area, 30, 14), QPoint((3 + 103 - 30) / 2, 5));
  // Centring divides toward zero, also when the text is wider than the area.
  EXPECT_EQ(controls::numEditTextOrigin(taCenter, QRect(0, 0, 10, 14), 15, 14).x(), -2);
}

TEST_F(NumEditTest, NewControlShowsZeroAndSelectsItsFixedTextOnEntry) {
  EXPECT_EQ(edit.Decimals(), 2);
  EXPECT_EQ(edit.Alignment(), taRightJustify);
  EXPECT_TRUE(edit.ShowSeparator());
  // The text stays empty until a value is written or the edit is entered, yet the value reads 0
  // and the painted text is already 0,00.
  EXPECT_EQ(edit.text(), "");
  EXPECT_EQ(edit.Value(), 0);
  EXPECT_EQ(edit.UnfocusedText(), "0,00");
  w.enter();
  EXPECT_EQ(edit.text(), "0,00");
  EXPECT_EQ(edit.selectedText(), "0,00");
}

TEST_F(NumEditTest, FocusShowsTheRawTextWithoutFocusThePaintedNumber) {
  edit.SetValue(1234567.5);
  // The raw text has the fixed decimals but no thousand separators; those appear only in the
  // painted text.
  EXPECT_EQ(edit.text(), "1234567,50");
  EXPECT_EQ(edit.UnfocusedText(), "1.234.567,50");
  edit.SetShowSeparator(false);
  EXPECT_EQ(edit.UnfocusedText(), "1234567,50");
  // The text typed stays as typed on exit; only the painting formats it.
  w.enter();
  edit.setText("1.5");
  w.leave();
  EXPECT_EQ(edit.text(), "1.5");
  // The full stop is read as a thousand separator and skipped, so 1.5 has the value 15.
  EXPECT_EQ(edit.UnfocusedText(), "15,00");
  // Painting without the focus does not touch the text either.
  edit.repaint();
  EXPECT_EQ(edit.text(), "1.5");
}

TEST_F(NumEditTest, WritesRoundWithTheFormatter) {
  edit.setText("3,75");
  // Changing the decimals rewrites the text from its value: 3,75 becomes 4 with none, and 1,5
  // becomes 1,500 with three.
  edit.SetDecimals(0);
  EXPECT_EQ(edit.text(), "4");
  edit.SetValue(1);
  EXPECT_EQ(edit.text(), "1");
  edit.setText("1,5");
  edit.SetDecimals(3);
  EXPECT_EQ(edit.text(), "1,500");
  edit.SetValue(-2.25);
  EXPECT_EQ(edit.text(), "-2,250");
  EXPECT_DOUBLE_EQ(edit.Value(), -2.25);
  // Written while focused, the text is selected for typing over.
  w.enter();
  edit.SetValue(7);
  EXPECT_EQ(edit.selectedText(), "7,000");
}

TEST_F(NumEditTest, DesignModeWritesTheNameForZero) {
  edit.setObjectName("NumEdit1");
  edit.SetValue(0);
  EXPECT_EQ(edit.text(), "0,00");
  edit.setDesignMode(true);
  // Zero is written again after the mode changes, since it is the write that puts the name into
  // the text.
  edit.SetValue(0);
  EXPECT_EQ(edit.text(), "NumEdit1");
  // The digit in the name is not taken for a value.
  EXPECT_EQ(edit.Value(), 0);
  EXPECT_EQ(edit.UnfocusedText(), "NumEdit1");
}

TEST_F(NumEditTest, MouseClickSelectsAllOnlyWhenItBringsTheFocus) {
  edit.SetValue(125);
  QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, edit.height() / 2));
  ASSERT_TRUE(edit.hasFocus());
  // The click that brings the focus selects everything, so typing replaces the number; the next
  // click only sets the caret and drops the selection.
  EXPECT_EQ(edit.selectedText(), "125,00");
  QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, edit.height() / 2));
  EXPECT_FALSE(edit.hasSelectedText());
}

// ---- Range check on exit --------------------------------------------------

TEST(NumEditRange, Bounds) {
  // Both bounds belong to the range. The check is off only when both are 0, so 0..0 passes -1e9
  // while -5..0 still refuses 1.
  const struct {
    double min, max, value;
    bool passes;
  } cases[] = {
      {1, 10, 11, false}, {1, 10, 0, false}, {1, 10, 10, true}, {1, 10, 1, true},
      {0, 10, -1, false}, {0, 10, 0, true},  {0, 0, -1e9, true}, {-5, 0, 1, false},
      // Equal bounds other than 0 are a range of one value, not "no range".
      {5, 5, 5, true},    {5, 5, 0, false},  {5, 5, 4.99, false}, {5, 5, 6, false}, {-5, -5, -5, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(controls::numEditInRange(c.value, c.min, c.max), c.passes) << c.min << ".." << c.max << ": " << c.value;
}

TEST_F(NumEditTest, OutOfRangeKeepsTheFocusWithoutExit) {
  edit.SetMinValue(1);
  edit.SetMaxValue(10);
  int exits = 0, enters = 0, outOfRange = 0;
  edit.OnExit = [&](QObject*) { ++exits; };
  edit.OnEnter = [&](QObject*) { ++enters; };
  w.enter();
  ASSERT_EQ(enters, 1);

  // Without a handler the beep sounds.
  QTest::keyClicks(&edit, "11");
  // 11 is above the maximum of 10, so the focus comes back with the text selected and the exit
  // does not count.
  w.leave();
  EXPECT_TRUE(edit.hasFocus());
  EXPECT_EQ(edit.selectedText(), "11");
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(enters, 1);  // taking the focus back is no new entry

  edit.OnOutOfRange = [&](QObject* sender) {
    EXPECT_EQ(sender, &edit);
    ++outOfRange;
  };
  // The 0 replaces the selected 11 and is below the minimum of 1. With a handler attached the beep
  // is left out, so the count stays at 1.
  QTest::keyClick(&edit, Qt::Key_0);
  w.leave();
  EXPECT_TRUE(edit.hasFocus());
  EXPECT_EQ(outOfRange, 1);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(exits, 0);

  // 10 replaces the selected 0 and lies on the upper bound, which passes, so this is the first
  // real exit.
  QTest::keyClicks(&edit, "10");
  w.leave();
  EXPECT_TRUE(w.other->hasFocus());
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(outOfRange, 1);
  // Coming back is an entry again.
  w.enter();
  EXPECT_EQ(enters, 2);
}

TEST_F(NumEditTest, WindowActivationIsNoEntryOrExit) {
  int exits = 0, enters = 0;
  edit.OnExit = [&](QObject*) { ++exits; };
  edit.OnEnter = [&](QObject*) { ++enters; };
  w.enter();
  // A second top-level window takes the activation, which removes the focus without the user
  // moving to another control.
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  EXPECT_FALSE(edit.hasFocus());
  QApplication::setActiveWindow(&w.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  EXPECT_TRUE(edit.hasFocus());
  // The edit did lose and regain the focus, but OnEnter still stands at the one from w.enter() and
  // OnExit never ran.
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
}

}  // namespace
