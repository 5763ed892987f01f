#include "embedded_db/functions/DateFunctions.h"

#include <QString>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "embedded_db/values/DateFormat.h"
#include "embedded_db/values/DateText.h"
#include "embedded_db/functions/NumberFunctions.h"
#include "embedded_db/functions/SqlValues.h"

namespace embedded {
namespace {

using namespace sqlvalue;

// The language of an optional NLS argument (Portuguese without one).
bool languageArg(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index, DateLanguage& out) {
  out = DateLanguage::Portuguese;
  if (argc <= index) return true;
  std::string error;
  auto l = parseDateLanguage(textOf(argv[index]), error);
  if (!l) {
    resultError(ctx, error.c_str());
    return false;
  }
  out = *l;
  return true;
}

double linearDays(double d) {
  CivilDateTime c = civilFromDays(d);
  return std::trunc(d) + (c.hour * 3600.0 + c.minute * 60.0 + c.second) / 86400.0;
}

// The day count of a civil date-time whose day may lie past the end of its
// month: the last day of the month then.
double clampedDays(CivilDateTime c) {
  c.day = std::min(c.day, daysInMonth(c.year, c.month));
  return daysFromCivil(c);
}

// Moves a date by whole months; false when the year leaves 1-9999.
bool shiftMonths(CivilDateTime& c, long long months) {
  const long long total = static_cast<long long>(c.year) * 12 + (c.month - 1) + months;
  if (total < 12 || total >= 10000LL * 12) return false;
  c.year = static_cast<int>(total / 12);
  c.month = static_cast<int>(total % 12) + 1;
  return true;
}

// The unit of a ROUND/TRUNC date format.
enum class Unit { Century, Year, IsoYear, Quarter, Month, Week, IsoWeek, MonthWeek, Day, WeekStart, Hour, Minute };

std::optional<Unit> unitOf(std::string_view format) {
  const QString f = QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size())).trimmed().toUpper();
  static const std::pair<const char*, Unit> units[] = {
      {"CC", Unit::Century},     {"SCC", Unit::Century},    {"SYYYY", Unit::Year},    {"YYYY", Unit::Year},
      {"YEAR", Unit::Year},      {"SYEAR", Unit::Year},     {"YYY", Unit::Year},      {"YY", Unit::Year},
      {"Y", Unit::Year},         {"RR", Unit::Year},        {"RRRR", Unit::Year},     {"IYYY", Unit::IsoYear},
      {"IYY", Unit::IsoYear},    {"IY", Unit::IsoYear},     {"I", Unit::IsoYear},     {"Q", Unit::Quarter},
      {"MONTH", Unit::Month},    {"MON", Unit::Month},      {"MM", Unit::Month},      {"RM", Unit::Month},
      {"WW", Unit::Week},        {"IW", Unit::IsoWeek},     {"W", Unit::MonthWeek},   {"DDD", Unit::Day},
      {"DD", Unit::Day},         {"J", Unit::Day},          {"DAY", Unit::WeekStart}, {"DY", Unit::WeekStart},
      {"D", Unit::WeekStart},    {"HH", Unit::Hour},        {"HH12", Unit::Hour},     {"HH24", Unit::Hour},
      {"MI", Unit::Minute},
  };
  for (const auto& [name, unit] : units)
    if (f == QLatin1String(name)) return unit;
  return std::nullopt;
}

double dayStart(int year, int month, int day) {
  CivilDateTime c;
  c.year = year;
  c.month = month;
  c.day = day;
  return daysFromCivil(c);
}

// The start of the ISO year that holds the day: the Monday of its week 1.
double isoYearStart(int isoYear) {
  const double jan4 = dayStart(isoYear, 1, 4);
  const int w = weekdayOf(jan4);  // Sunday 1
  return jan4 - (w == 1 ? 6 : w - 2);
}

int isoYearOf(double day) {
  const CivilDateTime c = civilFromDays(day);
  if (day >= isoYearStart(c.year + 1)) return c.year + 1;
  if (day < isoYearStart(c.year)) return c.year - 1;
  return c.year;
}

// Day counts before day 0 hold the time as a backward fraction; linear day
// counts hold it forward, so that adding to them moves forward in time.
double linearOf(double d) { return linearDays(d); }
double fromLinear(double l) {
  const double whole = std::floor(l);
  const double frac = l - whole;
  return whole < 0 ? whole - frac : whole + frac;
}

// The unit that holds a date, as linear day counts: its start and the start
// of the next one (infinite past the year 9999).
struct Span {
  double start;
  double next;
};

Span spanOf(double d, Unit unit) {
  const CivilDateTime c = civilFromDays(d);
  const double l = linearOf(d);
  const double day = std::floor(l);
  const double beyond = std::numeric_limits<double>::infinity();
  auto monthStart = [&](int year, int month) {
    const int y = year + (month - 1) / 12, m = (month - 1) % 12 + 1;
    return y > 9999 ? beyond : dayStart(y, m, 1);
  };
  auto week = [&](double start) { return Span{start, start + 7}; };
  switch (unit) {
    case Unit::Century: {
      const int first = (c.year - 1) / 100 * 100 + 1;
      return {dayStart(first, 1, 1), first + 100 > 9999 ? beyond : dayStart(first + 100, 1, 1)};
    }
    case Unit::Year: return {dayStart(c.year, 1, 1), monthStart(c.year + 1, 1)};
    case Unit::IsoYear: {
      const int iy = isoYearOf(day);
      return {isoYearStart(iy), iy + 1 > 9999 ? beyond : isoYearStart(iy + 1)};
    }
    case Unit::Quarter: {
      const int first = (c.month - 1) / 3 * 3 + 1;
      return {dayStart(c.year, first, 1), monthStart(c.year, first + 3)};
    }
    case Unit::Month: return {dayStart(c.year, c.month, 1), monthStart(c.year, c.month + 1)};
    case Unit::Week: return week(day - std::fmod(day - dayStart(c.year, 1, 1), 7.0));
    case Unit::IsoWeek: return week(day - (weekdayOf(day) + 5) % 7);
    case Unit::MonthWeek: return week(day - (c.day - 1) % 7);
    case Unit::WeekStart: return week(day - (weekdayOf(day) - 1));
    case Unit::Day: return {day, day + 1};
    case Unit::Hour: {
      const double start = day + c.hour / 24.0;
      return {start, start + 1.0 / 24};
    }
    case Unit::Minute: {
      const double start = day + (c.hour * 60 + c.minute) / 1440.0;
      return {start, start + 1.0 / 1440};
    }
  }
  return {day, day + 1};
}

// Where a date rounds up to the next start of its unit: from the 16th day of
// a month (of the second month of a quarter), from July of a year, from the
// 51st year of a century; otherwise from halfway through the unit.
bool roundsUp(double d, Unit unit, const Span& span) {
  const CivilDateTime c = civilFromDays(d);
  switch (unit) {
    case Unit::Century: return c.year - civilFromDays(span.start).year >= 50;
    case Unit::Year: return c.month >= 7;
    case Unit::Quarter: {
      const int inQuarter = (c.month - 1) % 3;
      return inQuarter == 2 || (inQuarter == 1 && c.day >= 16);
    }
    case Unit::Month: return c.day >= 16;
    default: return linearOf(d) - span.start >= (span.next - span.start) / 2 - 1e-9;
  }
}

void roundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  double d;
  if (!dateArg(ctx, argv[0], d)) return;
  Unit unit = Unit::Day;
  if (argc > 1) {
    auto u = unitOf(textOf(argv[1]));
    if (!u) {
      const bool model = formatDateModel(0, textOf(argv[1])).has_value();
      return resultError(ctx, model ? msg::kTooManyPrecisionSpecifiers : msg::kDateFormatNotRecognized);
    }
    unit = *u;
  }
  const Span span = spanOf(d, unit);
  double result = span.start;
  if (round && roundsUp(d, unit, span)) result = span.next;
  if (!std::isfinite(result) || result < dayStart(1, 1, 1) - 1e-9) return resultError(ctx, msg::kYearOutOfRange);
  resultDate(ctx, fromLinear(result));
}

}  // namespace

void fnDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (sqlite3_value_type(argv[0]) == SQLITE_TEXT && textOf(argv[0]).empty()))
    return sqlite3_result_null(ctx);
  double d;
  if (dateArg(ctx, argv[0], d)) resultDate(ctx, d);
}

// TO_DATE(text [, format [, nls]]).
void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (argc == 1) return fnDate(ctx, 1, argv);
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  DateLanguage language;
  if (!languageArg(ctx, argc, argv, 2, language)) return;
  std::string text = textValue(argv[0]);
  std::string error;
  auto d = parseDateModel(text, textOf(argv[1]), language, &error);
  if (!d) return resultError(ctx, error.c_str());
  resultDate(ctx, *d);
}

// TO_CHAR(date, format [, nls]).
void fnToCharDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  double d;
  if (!dateArg(ctx, argv[0], d)) return;
  if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (argc == 1) return resultText(ctx, *formatDateModel(d, kSessionDateFormat));
  DateLanguage language;
  if (!languageArg(ctx, argc, argv, 2, language)) return;
  std::string error;
  auto s = formatDateModel(d, textOf(argv[1]), language, &error);
  if (!s) return resultError(ctx, error.c_str());
  resultText(ctx, *s);
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double d, n;
  if (!dateArg(ctx, argv[0], d) || !numberArg(ctx, argv[1], n)) return;
  // Day counts before day 0 keep the time as a forward fraction.
  const double lin = linearDays(d) + n;
  const double whole = std::floor(lin);
  const double frac = lin - whole;
  resultDate(ctx, whole < 0 ? whole - frac : whole + frac);
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double a, b;
  if (!dateArg(ctx, argv[0], a) || !dateArg(ctx, argv[1], b)) return;
  // Dates hold whole seconds: the difference is whole seconds over a day.
  const auto seconds = static_cast<std::int64_t>(std::llround((linearDays(a) - linearDays(b)) * 86400.0));
  resultDecimal(ctx, Decimal::fromInt(seconds) / Decimal::fromInt(86400));
}

// ADD_MONTHS(d, n): the same day n months later; the last day of a month,
// or a day the new month lacks, gives the last day of the new month.
void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double d;
  long long n;
  if (!dateArg(ctx, argv[0], d) || !wholeArg(ctx, argv[1], n)) return;
  CivilDateTime c = civilFromDays(d);
  const bool lastDay = c.day == daysInMonth(c.year, c.month);
  if (!shiftMonths(c, n)) return resultError(ctx, msg::kYearOutOfRange);
  if (lastDay) c.day = daysInMonth(c.year, c.month);
  resultDate(ctx, clampedDays(c));
}

// date + INTERVAL 'n' MONTH / YEAR: the same day n months later, which must
// exist (ORA-01839), as the server adds year-month intervals.
void fnAddInterval(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double d;
  long long n;
  if (!dateArg(ctx, argv[0], d) || !wholeArg(ctx, argv[1], n)) return;
  CivilDateTime c = civilFromDays(d);
  if (!shiftMonths(c, n)) return resultError(ctx, msg::kYearOutOfRange);
  if (c.day > daysInMonth(c.year, c.month)) return resultError(ctx, msg::kDateNotValidMonth);
  resultDate(ctx, daysFromCivil(c));
}

// MONTHS_BETWEEN(a, b): whole months when both days are the same day of the
// month or both last days; otherwise the rest in 31-day months, time
// included.
void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double a, b;
  if (!dateArg(ctx, argv[0], a) || !dateArg(ctx, argv[1], b)) return;
  const CivilDateTime x = civilFromDays(a), y = civilFromDays(b);
  const double months = (x.year - y.year) * 12.0 + (x.month - y.month);
  const bool lastX = x.day == daysInMonth(x.year, x.month), lastY = y.day == daysInMonth(y.year, y.month);
  if (x.day == y.day || (lastX && lastY)) return resultNumber(ctx, months);
  auto dayAndTime = [](const CivilDateTime& c) { return c.day + (c.hour * 3600.0 + c.minute * 60.0 + c.second) / 86400.0; };
  resultNumber(ctx, months + (dayAndTime(x) - dayAndTime(y)) / 31.0);
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(1, argv)) return sqlite3_result_null(ctx);
  double d;
  if (!dateArg(ctx, argv[0], d)) return;
  CivilDateTime c = civilFromDays(d);
  c.day = daysInMonth(c.year, c.month);
  resultDate(ctx, daysFromCivil(c));
}

// NEXT_DAY(d, name): the first later day that is that day of the week, the
// name in the session's language (full, or abbreviated and followed by
// anything).
void fnNextDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  double d;
  if (!dateArg(ctx, argv[0], d)) return;
  const std::string name = QString::fromStdString(textValue(argv[1])).trimmed().toStdString();
  auto day = readDayName(name, DateLanguage::Portuguese);
  if (!day) return resultError(ctx, msg::kNotValidDayOfWeek);
  int ahead = (day->first - weekdayOf(d) + 7) % 7;
  if (ahead == 0) ahead = 7;
  CivilDateTime c = civilFromDays(d);
  const CivilDateTime next = civilFromDays(std::trunc(d) + ahead);
  c.year = next.year;
  c.month = next.month;
  c.day = next.day;
  if (!validCivil(c)) return resultError(ctx, msg::kYearOutOfRange);
  resultDate(ctx, daysFromCivil(c));
}

// EXTRACT(YEAR | MONTH | DAY FROM d): ora_extract('YEAR', d).
void fnExtract(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  double d;
  if (!dateArg(ctx, argv[1], d)) return;
  const CivilDateTime c = civilFromDays(d);
  const std::string_view field = textOf(argv[0]);
  sqlite3_result_int64(ctx, field == "YEAR" ? c.year : field == "MONTH" ? c.month : c.day);
}

void fnRoundDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) { roundOrTrunc(ctx, argc, argv, true); }

void truncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  // Fast path for the storage text: keep the day, zero the time.
  std::string_view s = textOf(argv[0]);
  if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT && s.size() >= 10 && s.size() <= 19 && s[4] == '-' && s[7] == '-') {
    std::string out(s.substr(0, 10));
    out += " 00:00:00";
    if (parseIsoDate(out)) {
      sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
      return;
    }
  }
  roundOrTrunc(ctx, argc, argv, false);
}

}  // namespace embedded
