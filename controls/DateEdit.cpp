/*
 * Holds a date as text, with an input mask while the edit has the focus and plain text without it.
 * Typing and the drop-down calendar both end in that text, and date() parses it anew on each call,
 * so there is no separate date to keep in step. Entering and leaving go through showMask, which
 * carries the text across the change of mask.
 */
#include "controls/DateEdit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include "platform/DateTimeFormat.h"

namespace controls {

namespace {
constexpr int kButtonWidth = 17;
// Each 9 takes a digit, and the character after the semicolon, a space, stands for positions not
// yet filled.
const QString kMask = QStringLiteral("99/99/9999; ");
}  // namespace

DateEdit::DateEdit(QWidget* parent) : EditControl(parent) {
  button_ = new QToolButton(this);
  button_->setObjectName(QStringLiteral("dropDownButton"));
  button_->setArrowType(Qt::DownArrow);
  // Without a focus policy of its own, a click on the button does not make the edit lose the focus
  // and run its exit.
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setCursor(Qt::ArrowCursor);
  // Keeps the text from running under the button.
  setTextMargins(0, 0, kButtonWidth, 0);
  connect(button_, &QToolButton::clicked, this, [this] { dropDown(); });

  calendar_ = new QCalendarWidget(this);
  calendar_->setObjectName(QStringLiteral("calendar"));
  // As a popup the calendar is a window of its own, though the edit still owns it as parent.
  calendar_->setWindowFlags(Qt::Popup);
  calendar_->setGridVisible(true);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  calendar_->hide();
  connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate day) { pick(day); });
  connect(calendar_, &QCalendarWidget::activated, this, [this](QDate day) { pick(day); });
}

DateEdit::~DateEdit() = default;

std::optional<platform::DateTime> DateEdit::date() const {
  // The mask's text without its blanks: "05/03/2024", or less when unfinished.
  QString typed = text();
  typed.remove(QLatin1Char(' '));
  return platform::parseShortDate(typed);
}

void DateEdit::setDate(std::optional<platform::DateTime> date) {
  if (date) setText(platform::formatShortDate(date->dateOnly()));
  else clear();
  // Takes the mask off, so an emptied edit shows blank rather than bare separators.
  if (!hasFocus()) showMask(false);
}

// A bare mask reduces to nothing, while a lone day digit remains and counts as typed.
bool DateEdit::nothingTyped() const {
  QString typed = text();
  typed.remove(QLatin1Char(' '));
  typed.remove(QLatin1Char('/'));
  return typed.isEmpty();
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
  // The base class places the caret at the click, so the correction has to follow it.
  EditControl::mousePressEvent(event);
  // In an empty date the click does not choose where typing starts: a date
  // begun on the month or the year would come out garbled.
  if (event->button() == Qt::LeftButton && nothingTyped()) setCursorPosition(0);
}

void DateEdit::showMask(bool on) {
  if (on) {
    // Read before the mask goes on and set again after, so the text is fitted into the mask's
    // positions.
    const QString shown = text();
    setInputMask(kMask);
    setText(shown);
    // Typing starts at the day; a date there is selected, to be typed over.
    if (shown.isEmpty()) setCursorPosition(0);
    else selectAll();
    return;
  }
  // Without the focus nothing typed shows as nothing.
  const QString shown = nothingTyped() ? QString() : text();
  setInputMask(QString());
  setText(shown);
}

void DateEdit::doEnter() {
  // The mask is on before OnEnter runs; doExit likewise removes it before OnExit, so that handler
  // sees the final text.
  showMask(true);
  EditControl::doEnter();
}

void DateEdit::doExit() {
  showMask(false);
  EditControl::doExit();
}

void DateEdit::dropDown() {
  if (!isEnabled() || isReadOnly()) return;
  const std::optional<platform::DateTime> current = date();
  calendar_->setSelectedDate(current ? current->date() : QDate::currentDate());
  calendar_->adjustSize();
  // A popup is placed in screen coordinates; this is the edit's lower left corner.
  calendar_->move(mapToGlobal(QPoint(0, height())));
  calendar_->show();
  // EditControl does not count a focus change for this reason as leaving, so OnExit is not raised.
  calendar_->setFocus(Qt::PopupFocusReason);
}

bool DateEdit::droppedDown() const { return calendar_->isVisible(); }

void DateEdit::pick(const QDate& day) {
  calendar_->hide();
  setDate(platform::DateTime::fromDate(day));
  setFocus(Qt::PopupFocusReason);
}

void DateEdit::keyDown(int& key, Qt::KeyboardModifiers shift) {
  EditControl::keyDown(key, shift);
  if (key == Qt::Key_F4 || (key == Qt::Key_Down && (shift & Qt::AltModifier))) {
    // A key of 0 ends the handling in keyPressEvent. An OnKeyDown handler that has already zeroed
    // it also prevents the drop-down.
    key = 0;
    dropDown();
  }
}

void DateEdit::resizeEvent(QResizeEvent* event) {
  EditControl::resizeEvent(event);
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  // With a width of 120 and a frame of 1 the button starts at 102 and ends just inside the frame.
  button_->setGeometry(width() - kButtonWidth - frame, frame, kButtonWidth, height() - 2 * frame);
}

void DateEdit::changeEvent(QEvent* event) {
  EditControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) button_->setEnabled(isEnabled());
}

}  // namespace controls
