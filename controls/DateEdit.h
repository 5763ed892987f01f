#pragma once
// A date edit: the date is typed through the mask of the module's short
// date ("dd/mm/yyyy": two digits of day, two of month, four of year, the
// separators already in place) or picked from a calendar that drops down
// from the arrow button at the edit's right end (or with Alt+Down or F4 in
// the edit). An edit that does not hold a whole valid date holds no date:
// an empty one, and one left with a partial or impossible date alike. A
// two-digit year is taken in 1950..2049. The mask shows while the edit has
// the focus; an empty edit without it shows nothing. Typing into an empty
// edit starts at the day, also after a click elsewhere in the mask.
#include <QPointer>
#include <optional>

#include "controls/EditControl.h"
#include "platform/DateTime.h"

class QCalendarWidget;
class QToolButton;

namespace controls {

class DateEdit : public EditControl {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);
  ~DateEdit() override;

  // The date the edit holds (its day; no time), or nothing.
  std::optional<platform::DateTime> date() const;
  // Shows the date (nothing empties the edit).
  void setDate(std::optional<platform::DateTime> date);
  // Empties the edit.
  void clearDate() { setDate(std::nullopt); }

  // Opens the calendar on the edit's date (today when it holds none);
  // choosing a day (click, or Enter on it) puts it into the edit and closes
  // the calendar, Escape closes it without a change.
  void dropDown();
  bool droppedDown() const;
  QCalendarWidget* calendar() const { return calendar_; }
  QToolButton* dropDownButton() const { return button_; }

 protected:
  void doEnter() override;
  void doExit() override;
  void keyDown(int& key, Qt::KeyboardModifiers shift) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void pick(const QDate& day);
  void showMask(bool on);
  // No digit in the text: an empty edit, or the bare mask.
  bool nothingTyped() const;

  QToolButton* button_;
  QCalendarWidget* calendar_;
};

}  // namespace controls
