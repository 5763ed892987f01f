/*
 * Holds the one module-wide set of format settings, built from the system locale on first use, and
 * lets a scope swap it and put it back.
 */
#include "platform/FormatSettings.h"

#include <QLocale>

namespace platform {

FormatSettings FormatSettings::fromSystem() {
  QLocale locale = QLocale::system();
  FormatSettings s;
  QString decimal = locale.decimalPoint();
  QString group = locale.groupSeparator();
  // A separator that is not exactly one character cannot fit a QChar, so the default stays.
  if (decimal.size() == 1) s.decimalSeparator = decimal.at(0);
  if (group.size() == 1) s.thousandSeparator = group.at(0);
  // With decimal ',' and the default ',' kept for thousands, the latter becomes '.', so the two
  // always differ.
  if (s.thousandSeparator == s.decimalSeparator)
    s.thousandSeparator = s.decimalSeparator == '.' ? QChar(',') : QChar('.');
  return s;
}

FormatSettings& formatSettings() {
  static FormatSettings settings = FormatSettings::fromSystem();
  return settings;
}

// The old settings are copied before the body overwrites them; nested scopes must end in reverse
// order to restore correctly.
ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings) : saved_(formatSettings()) {
  formatSettings() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings() { formatSettings() = saved_; }

}  // namespace platform
