// The date edit: dates typed through the mask, what an empty or unfinished
// edit reads as, and the calendar that drops down from it.
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QToolButton>

#include "controls/DateEdit.h"
#include "tests/controls/ControlsFixture.h"

using controls::DateEdit;
using controls_test::ControlWindow;
using platform::DateTime;

namespace {

QString lido(const DateEdit& e) {
  const auto d = e.date();
  return d ? d->date().toString("yyyy-MM-dd") : QStringLiteral("none");
}

}  // namespace

TEST(DateEdit, TypedDatesAndWhatAnEditWithoutAWholeDateReads) {
  const struct {
    const char* typed;
    const char* read;
  } cases[] = {
      {"05032024", "2024-03-05"},
      {"05/03/2024", "2024-03-05"},  // the separators typed over the mask's own
      {"050324", "2024-03-05"},      // a two-digit year
      {"050399", "1999-03-05"},
      {"", "none"},
      {"0503", "none"},
      {"31022024", "none"},
      {"99999999", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ControlWindow<DateEdit> w;
    ASSERT_TRUE(w.active);
    w.enter();
    QTest::keyClicks(w.control, c.typed);
    EXPECT_EQ(lido(*w.control), c.read);
    w.leave();
    EXPECT_EQ(lido(*w.control), c.read);
  }
}

TEST(DateEdit, AnEmptyEditShowsNothingWithoutTheFocusAndTheMaskWithIt) {
  ControlWindow<DateEdit> w;
  ASSERT_TRUE(w.active);
  EXPECT_EQ(w.control->displayText(), "");
  w.enter();
  EXPECT_EQ(w.control->displayText(), "  /  /    ");
  w.leave();
  EXPECT_EQ(w.control->displayText(), "");
  w.control->setDate(DateTime::fromDateAndTime(QDate(2024, 3, 5), QTime(18, 0)));
  EXPECT_EQ(w.control->displayText(), "05/03/2024");
  EXPECT_EQ(w.control->date()->days(), DateTime::fromDate(QDate(2024, 3, 5)).days());  // the day only
  w.control->clearDate();
  EXPECT_EQ(lido(*w.control), "none");
}

TEST(DateEdit, CalendarDropsDownAndPutsThePickedDayIntoTheEdit) {
  ControlWindow<DateEdit> w;
  ASSERT_TRUE(w.active);
  w.control->setDate(DateTime::fromDate(QDate(2024, 3, 5)));
  const struct {
    const char* how;
    std::function<void()> open;
  } ways[] = {
      {"button", [&] { QTest::mouseClick(w.control->dropDownButton(), Qt::LeftButton); }},
      {"F4", [&] { w.enter(); QTest::keyClick(w.control, Qt::Key_F4); }},
      {"Alt+Down", [&] { w.enter(); QTest::keyClick(w.control, Qt::Key_Down, Qt::AltModifier); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    way.open();
    ASSERT_TRUE(w.control->droppedDown());
    EXPECT_EQ(w.control->calendar()->selectedDate(), QDate(2024, 3, 5));  // on the edit's date
    // Escape closes it without a change.
    QTest::keyClick(w.control->calendar(), Qt::Key_Escape);
    EXPECT_FALSE(w.control->droppedDown());
    EXPECT_EQ(lido(*w.control), "2024-03-05");
  }
  // A day chosen with the keys and Enter goes into the edit.
  w.control->dropDown();
  QWidget* grid = w.control->calendar()->findChild<QAbstractItemView*>();
  ASSERT_TRUE(grid);
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_FALSE(w.control->droppedDown());
  EXPECT_EQ(lido(*w.control), "2024-03-06");

  // A disabled edit does not drop down.
  w.control->setEnabled(false);
  w.control->dropDown();
  EXPECT_FALSE(w.control->droppedDown());
  EXPECT_FALSE(w.control->dropDownButton()->isEnabled());
}

TEST(DateEdit, AClickIntoAnEmptyEditStartsTheDateAtTheDay) {
  // Wherever the mouse lands in the mask: on the month, the year, past the end.
  for (double at : {0.35, 0.6, 0.95}) {
    SCOPED_TRACE(at);
    ControlWindow<DateEdit> w;
    ASSERT_TRUE(w.active);
    const QPoint where(static_cast<int>(w.control->width() * at), w.control->height() / 2);
    QTest::mouseClick(w.control, Qt::LeftButton, {}, where);
    ASSERT_TRUE(w.control->hasFocus());
    QTest::keyClicks(w.control, "05032024");
    EXPECT_EQ(lido(*w.control), "2024-03-05");
  }
  // A date already there is not touched by the click: the caret goes where it landed.
  ControlWindow<DateEdit> w;
  ASSERT_TRUE(w.active);
  w.control->setDate(DateTime::fromDate(QDate(2024, 3, 5)));
  QTest::mouseClick(w.control, Qt::LeftButton, {}, QPoint(w.control->width() - 20, w.control->height() / 2));
  EXPECT_GT(w.control->cursorPosition(), 0);
  EXPECT_EQ(lido(*w.control), "2024-03-05");
}
