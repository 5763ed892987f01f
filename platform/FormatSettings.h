#pragma once
// The module's format settings: separators from the system's regional
// settings and the module's short date format. One set for the whole module,
// as the windows, controls and reports all read the same settings; tests
// replace it with explicit values through ScopedFormatSettings.
#include <QChar>
#include <QString>

namespace platform {

struct FormatSettings {
  QChar decimalSeparator = '.';
  QChar thousandSeparator = ',';
  QChar dateSeparator = '/';
  QChar timeSeparator = ':';
  // Patterns in the module's notation: d, dd, m, mm, yy, yyyy, h, hh, n, nn,
  // s, ss ("m" right after an hour means minutes); "/" and ":" stand for the
  // date and time separators.
  QString shortDateFormat = "dd/mm/yyyy";
  QString longTimeFormat = "hh:nn:ss";

  // Separators and time format of the system's regional settings; the short
  // date format stays the module's "dd/mm/yyyy".
  static FormatSettings fromSystem();
};

// The module-wide settings, read from the system on first use.
FormatSettings& formatSettings();

// Replaces the module-wide settings for a scope and restores them after.
class ScopedFormatSettings {
 public:
  explicit ScopedFormatSettings(const FormatSettings& settings);
  ~ScopedFormatSettings();
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  FormatSettings saved_;
};

}  // namespace platform
