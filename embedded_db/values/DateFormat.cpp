/*
 * Converts between a day count and text under a date model such as DD/MM/YYYY, with month and day
 * names in Portuguese or English. splitModel turns the model into a list of elements, and both
 * directions start from it: formatDateModel appends the text of each element to its output, while
 * parseDateModel moves one position through the input and collects calendar parts. Checks that
 * depend on several elements, such as the meridian, the day of the year and the length of the
 * month, wait until the whole text is read. Failures come back as an empty optional with a
 * message, not as exceptions.
 */
#include "embedded_db/values/DateFormat.h"

#include <QDate>
#include <QString>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "embedded_db/values/DateText.h"
#include "embedded_db/values/OraType.h"
#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

// ---- names ----
const std::array<const char*, 12> kMonthsPt = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                                "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const std::array<const char*, 12> kMonthsPtShort = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                     "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const std::array<const char*, 12> kMonthsEn = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const std::array<const char*, 12> kMonthsEnShort = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const std::array<const char*, 7> kDaysPt = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                             "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const std::array<const char*, 7> kDaysPtShort = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
const std::array<const char*, 7> kDaysEn = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const std::array<const char*, 7> kDaysEnShort = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const std::array<const char*, 12> kRoman = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// Names hold letters such as Ç and Á, which take two bytes in UTF-8, so letter case and widths are
// worked out on a QString, where each is one character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The widest name of a list, in characters (MONTH and DAY pad to it).
template <size_t N>
int widest(const std::array<const char*, N>& names) {
  // The count must be in characters: in bytes, MARÇO would measure 6 instead of 5. The widest
  // Portuguese day is SEGUNDA-FEIRA with 13, the widest English one WEDNESDAY with 9.
  qsizetype w = 0;
  for (const char* n : names) w = std::max(w, QString::fromUtf8(n).size());
  return static_cast<int>(w);
}

// ---- the elements of a model ----
enum class El {
  Literal, YYYY, YYY, YY, Y, RRRR, RR, IYYY, IYY, IY, I, CC, Q, MM, MON, MONTH, RM, WW, W, IW,
  DDD, DD, D, DAY, DY, J, HH, HH24, MI, SS, SSSSS, AM, AMDOT, FM, FX,
};

// The text must be in upper case, since startsWithNoCase raises only the model's side. Several
// spellings may share one element: AM and PM both give El::AM, HH and HH12 both give El::HH.
struct ElementName {
  const char* text;
  El el;
};

// Longest first where one element begins another.
const ElementName kElements[] = {
    {"SSSSS", El::SSSSS}, {"A.M.", El::AMDOT}, {"P.M.", El::AMDOT}, {"MONTH", El::MONTH}, {"YYYY", El::YYYY},
    {"RRRR", El::RRRR},   {"IYYY", El::IYYY},  {"HH24", El::HH24},  {"HH12", El::HH},     {"YYY", El::YYY},
    {"IYY", El::IYY},     {"DDD", El::DDD},    {"MON", El::MON},    {"DAY", El::DAY},     {"YY", El::YY},
    {"RR", El::RR},       {"IY", El::IY},      {"IW", El::IW},      {"CC", El::CC},       {"MM", El::MM},
    {"RM", El::RM},       {"WW", El::WW},      {"DD", El::DD},      {"DY", El::DY},       {"HH", El::HH},
    {"MI", El::MI},       {"SS", El::SS},      {"AM", El::AM},      {"PM", El::AM},       {"FM", El::FM},
    {"FX", El::FX},       {"Y", El::Y},        {"I", El::I},        {"Q", El::Q},         {"W", El::W},
    {"D", El::D},         {"J", El::J},
};

// Elements of the server that this database does not carry and that would
// otherwise read as shorter elements (YEAR as Y then "EAR"): refused by name.
const char* const kUnsupportedElements[] = {"SYEAR", "YEAR", "A.D.", "B.C.", "DL", "DS"};

// How a name is written, taken from the first two letters of the element: MONTH gives MARCH, Month
// gives March, month gives march.
enum class Case : std::uint8_t { Upper, Capital, Lower };

// One step of a split model. FM and FX never appear in the list; FM survives as the fill flag of
// the elements after it.
struct Element {
  El el = El::Literal;
  std::string text;     // Literal: the text; otherwise the element as written
  Case letterCase = Case::Upper;
  bool fill = true;     // false under FM
  bool th = false;      // TH suffix
  // Has a meaning only when th is set: the case of the suffix follows its own first letter, not
  // that of the element.
  bool thLower = false;
};

// True if word stands at position i of s. The word must be upper case and end in a null character;
// a text that ends before the word does is no match, so i may be at the end.
bool startsWithNoCase(std::string_view s, size_t i, const char* word) {
  for (size_t k = 0; word[k]; ++k)
    if (i + k >= s.size() || std::toupper(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
  return true;
}

// Tells where a following TH is an ordinal suffix. After a name or a literal it is not taken as
// one.
bool isNumeric(El el) {
  switch (el) {
    case El::MON: case El::MONTH: case El::RM: case El::DAY: case El::DY: case El::AM: case El::AMDOT:
    case El::FM: case El::FX: case El::Literal:
      return false;
    default:
      return true;
  }
}

// Splits a model into elements; false with error set for one the server
// would not recognise.
bool splitModel(std::string_view model, std::vector<Element>& out, std::string& error) {
  // Padding is on until the first FM, and each further FM switches it over again: for 5 March,
  // FMDD/FMMM gives 5/03.
  bool fill = true;
  size_t i = 0;
  // Neighbouring literals join into one element, so a comma followed by a blank counts as a single
  // run of punctuation when parseDateModel matches it against the text.
  auto literal = [&](std::string_view text) {
    if (!out.empty() && out.back().el == El::Literal) out.back().text += text;
    else out.push_back({El::Literal, std::string(text)});
  };
  while (i < model.size()) {
    const char ch = model[i];
    if (ch == '"') {
      const size_t end = model.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = messageUtf8(msg::kDateFormatQuoteNotClosed);
        return false;
      }
      literal(model.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (std::string_view("-/,.;: ").find(ch) != std::string_view::npos) {
      literal(model.substr(i, 1));
      ++i;
      continue;
    }
    // Must come before the search in kElements, which would accept the first letter of YEAR as Y
    // and then stumble over the rest.
    for (const char* name : kUnsupportedElements)
      if (startsWithNoCase(model, i, name)) {
        error = messageUtf8(msg::kDateFormatElementNotSupported, name);
        return false;
      }
    const ElementName* found = nullptr;
    // The first match wins, so the order of the table decides: HH24 has to be tried before HH, or
    // the 24 would be left behind as unknown text.
    for (const ElementName& e : kElements)
      if (startsWithNoCase(model, i, e.text)) { found = &e; break; }
    if (!found) {
      if (std::isalpha(static_cast<unsigned char>(ch))) {
        // The message names the whole run of letters from the point where reading failed, not just
        // its first letter.
        size_t end = i;
        while (end < model.size() && std::isalpha(static_cast<unsigned char>(model[end]))) ++end;
        error = messageUtf8(msg::kDateFormatNotRecognizedNamed, model.substr(i, end - i));
      } else {
        error = messageUtf8(msg::kDateFormatNotRecognized);
      }
      return false;
    }
    Element e;
    e.el = found->el;
    // Keeps the spelling of the model, because the letter case is read from it below and the error
    // messages of parseDateModel quote it.
    e.text = std::string(model.substr(i, std::string_view(found->text).size()));
    i += e.text.size();
    if (e.el == El::FM) {
      fill = !fill;
      continue;
    }
    if (e.el == El::FX) continue;
    const bool firstLower = std::islower(static_cast<unsigned char>(e.text[0]));
    const bool secondLower = e.text.size() > 1 && std::islower(static_cast<unsigned char>(e.text[1]));
    // A lower first letter decides alone, so mONTH counts as lower. One-letter elements have no
    // second letter and are either Upper or Lower.
    e.letterCase = firstLower ? Case::Lower : secondLower ? Case::Capital : Case::Upper;
    e.fill = fill;
    // The element's own text has been passed by now, so this looks at what follows it: DDth on the
    // 3rd gives 03rd.
    if (isNumeric(e.el) && startsWithNoCase(model, i, "TH")) {
      e.th = true;
      e.thLower = std::islower(static_cast<unsigned char>(model[i])) != 0;
      i += 2;
    }
    // Tested after TH has been consumed, so DDSP and DDTHSP are both refused.
    if (startsWithNoCase(model, i, "SP")) {
      error = messageUtf8(msg::kDateFormatSpelledNumbers);
      return false;
    }
    out.push_back(std::move(e));
  }
  return true;
}

// Expects a name already in upper case and returns it unchanged for Case::Upper.
QString withCase(const QString& upperName, Case c) {
  switch (c) {
    case Case::Upper: return upperName;
    case Case::Lower: return upperName.toLower();
    case Case::Capital: {
      QString s = upperName.toLower();
      bool start = true;
      for (QChar& ch : s) {
        if (start) ch = ch.toUpper();
        // A letter that follows a non-letter is raised too, so SEGUNDA-FEIRA becomes
        // Segunda-Feira.
        start = !ch.isLetter();
      }
      return s;
    }
  }
  return upperName;
}

// ---- calendar helpers ----
long long wholeDay(double days) { return static_cast<long long>(std::trunc(days)); }

// Both dates are taken at midnight, so the difference is one of whole days whatever the time of c.
// The result starts at 1 for 1 January.
int dayOfYear(const CivilDateTime& c) {
  CivilDateTime first = c;
  first.month = 1;
  first.day = 1;
  first.hour = first.minute = first.second = 0;
  CivilDateTime day = c;
  day.hour = day.minute = day.second = 0;
  return static_cast<int>(wholeDay(daysFromCivil(day)) - wholeDay(daysFromCivil(first))) + 1;
}

// Monday 1 ... Sunday 7.
int isoWeekday(double days) {
  // Moves Sunday from the front of the week to its end: Sunday 1 becomes 7, Monday 2 becomes 1,
  // Saturday 7 becomes 6.
  const int w = weekdayOf(days);  // Sunday 1
  return w == 1 ? 7 : w - 1;
}

// The ISO year and week of a day: the week of its Thursday.
std::pair<int, int> isoWeek(double days) {
  const long long day = wholeDay(days);
  // Goes back to Monday and on to Thursday, whose year owns the week. For Friday 1 January 2021
  // that is 31 December 2020, day 366, so the result is year 2020 and week 365 / 7 + 1 = 53.
  const long long thursday = day - (isoWeekday(static_cast<double>(day)) - 1) + 3;
  const CivilDateTime t = civilFromDays(static_cast<double>(thursday));
  return {t.year, (dayOfYear(t) - 1) / 7 + 1};
}

// Added when J is written and subtracted when it is read, so both directions must share it. 1
// January 2000 is day count 36526 and Julian day 2451545.
constexpr long long kJulianOffset = 2415019;  // the Julian day of day count 0

std::string ordinalSuffix(long long v, bool lower) {
  const long long n = v < 0 ? -v : v;
  const char* s = "TH";
  // Numbers ending in 11, 12 or 13 keep TH, in any hundred: 11TH and 112TH, but 21ST and 102ND.
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) s = "ST";
    else if (n % 10 == 2) s = "ND";
    else if (n % 10 == 3) s = "RD";
  }
  std::string out(s);
  if (lower)
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Any language other than English gets the Portuguese list. The lists are constants of the
// program, so the reference stays valid.
template <size_t N>
const std::array<const char*, N>& pick(DateLanguage l, const std::array<const char*, N>& pt,
                                       const std::array<const char*, N>& en) {
  return l == DateLanguage::English ? en : pt;
}

}  // namespace

// Returns Sunday 1 to Saturday 7. The + 7 keeps the remainder from going negative for days before
// day 0, and the + 6 sets the start: day 0 gives 13 % 7 + 1 = 7, day 1 gives 1, day -1 gives 6.
int weekdayOf(double days) {
  const long long d = wholeDay(days);
  return static_cast<int>(((d % 7) + 7 + 6) % 7) + 1;  // day 0 was a Saturday
}

// The month must be 1 to 12, as the index is not checked. The view points at a constant of the
// program and stays valid.
std::string_view monthName(DateLanguage language, int month, bool abbreviated) {
  return abbreviated ? pick(language, kMonthsPtShort, kMonthsEnShort)[month - 1]
                     : pick(language, kMonthsPt, kMonthsEn)[month - 1];
}

// The weekday must be 1 to 7 with Sunday as 1, the numbering of weekdayOf; the index is not
// checked.
std::string_view dayName(DateLanguage language, int weekday, bool abbreviated) {
  return abbreviated ? pick(language, kDaysPtShort, kDaysEnShort)[weekday - 1]
                     : pick(language, kDaysPt, kDaysEn)[weekday - 1];
}

namespace {

// Reads one of the names at the start of text, any letter case: the full
// names first, then the abbreviations. The 1-based index and the length in
// bytes read.
template <size_t N>
std::optional<std::pair<int, size_t>> readName(std::string_view text, const std::array<const char*, N>& full,
                                               const std::array<const char*, N>& shortNames) {
  const QString upper = qs(text).toUpper();
  // The order matters because the abbreviations begin the full names: with the short list first,
  // MARÇO would match as MAR and leave ÇO in the text.
  for (const auto* names : {&full, &shortNames}) {
    for (size_t k = 0; k < N; ++k) {
      const QString name = QString::fromUtf8((*names)[k]);
      if (!upper.startsWith(name)) continue;
      // The length in bytes of the matched characters of text.
      const size_t bytes = qs(text).left(name.size()).toUtf8().size();
      // The caller advances through UTF-8, so the length must be in bytes: março has 5 characters
      // but moves the position by 6.
      return std::make_pair(static_cast<int>(k) + 1, bytes);
    }
  }
  return std::nullopt;
}

}  // namespace

// Accepts full names and abbreviations alike, and gives the index in the numbering of weekdayOf,
// with Sunday as 1.
std::optional<std::pair<int, size_t>> readDayName(std::string_view text, DateLanguage language) {
  return readName(text, pick(language, kDaysPt, kDaysEn), pick(language, kDaysPtShort, kDaysEnShort));
}

// Reads a setting such as NLS_DATE_LANGUAGE = 'Brazilian Portuguese', in any letter case and with
// blanks around its parts. The error is written only on failure.
std::optional<DateLanguage> parseDateLanguage(std::string_view nls, std::string& error) {
  QString s = qs(nls).trimmed().toUpper();
  static const QString key = "NLS_DATE_LANGUAGE";
  if (!s.startsWith(key)) {
    error = messageUtf8(msg::kNlsOnlyDateLanguage);
    return std::nullopt;
  }
  s = s.mid(key.size()).trimmed();
  if (!s.startsWith('=')) {
    error = messageUtf8(msg::kInvalidNlsParameterString);
    return std::nullopt;
  }
  s = s.mid(1).trimmed();
  // Removes one matching pair of quotes. The length test keeps a lone quote, which is both first
  // and last character, from counting as a pair, and keeps front and back off an empty text.
  if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front()) s = s.mid(1, s.size() - 2).trimmed();
  // Reduces inner runs of blanks to one, so the two words of BRAZILIAN PORTUGUESE compare equal
  // however they are spaced.
  s = s.simplified();
  if (s == "AMERICAN" || s == "ENGLISH") return DateLanguage::English;
  if (s == "PORTUGUESE" || s == "BRAZILIAN PORTUGUESE") return DateLanguage::Portuguese;
  error = messageUtf8(msg::kNlsDateLanguageNotSupported, s);
  return std::nullopt;
}

// The error pointer may be null; the caller then learns of a failure only from the empty result.
std::optional<std::string> formatDateModel(double days, std::string_view model, DateLanguage language,
                                           std::string* error) {
  std::vector<Element> elements;
  std::string err;
  if (!splitModel(model, elements, err)) {
    if (error) *error = err;
    return std::nullopt;
  }
  const CivilDateTime c = civilFromDays(days);
  std::string out;
  // The width is a minimum: larger numbers are not cut, and under FM it drops to 1, which removes
  // the leading zeros. The suffix comes after the padded digits.
  auto number = [&](const Element& e, long long v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", e.fill ? width : 1, v);
    out += buf;
    if (e.th) out += ordinalSuffix(v, e.thLower);
  };
  // Pads with blanks on the right, counted in characters; a padTo of 0 means no padding. March in
  // Portuguese gets 4 blanks after MARÇO to reach 9, and none under FM.
  auto name = [&](const Element& e, std::string_view upperName, int padTo) {
    QString s = withCase(qs(upperName), e.letterCase);
    if (e.fill && s.size() < padTo) s += QString(padTo - s.size(), ' ');
    out += s.toUtf8().toStdString();
  };
  for (const Element& e : elements) {
    switch (e.el) {
      case El::Literal: out += e.text; break;
      case El::YYYY: case El::RRRR: number(e, c.year, 4); break;
      case El::YYY: number(e, c.year % 1000, 3); break;
      case El::YY: case El::RR: number(e, c.year % 100, 2); break;
      case El::Y: number(e, c.year % 10, 1); break;
      // The ISO year can differ from YYYY around New Year: 1 January 2021 gives 2020 here, which
      // fits its IW of 53.
      case El::IYYY: number(e, isoWeek(days).first, 4); break;
      case El::IYY: number(e, isoWeek(days).first % 1000, 3); break;
      case El::IY: number(e, isoWeek(days).first % 100, 2); break;
      case El::I: number(e, isoWeek(days).first % 10, 1); break;
      // A century ends with its hundredth year: 2000 gives 2099 / 100 = 20, and 2001 gives 21.
      case El::CC: number(e, (c.year + 99) / 100, 2); break;
      case El::Q: number(e, (c.month - 1) / 3 + 1, 1); break;
      case El::MM: number(e, c.month, 2); break;
      case El::MON: name(e, monthName(language, c.month, true), 0); break;
      case El::MONTH:
        name(e, monthName(language, c.month, false),
             language == DateLanguage::English ? widest(kMonthsEn) : widest(kMonthsPt));
        break;
      case El::RM: name(e, kRoman[c.month - 1], 4); break;
      // These weeks start on the weekday of 1 January, so days 1 to 7 are week 1 and day 8 opens
      // week 2. W counts the same way from the first of the month.
      case El::WW: number(e, (dayOfYear(c) - 1) / 7 + 1, 2); break;
      case El::W: number(e, (c.day - 1) / 7 + 1, 1); break;
      case El::IW: number(e, isoWeek(days).second, 2); break;
      case El::DDD: number(e, dayOfYear(c), 3); break;
      case El::DD: number(e, c.day, 2); break;
      case El::D: number(e, weekdayOf(days), 1); break;
      case El::DAY:
        name(e, dayName(language, weekdayOf(days), false),
             language == DateLanguage::English ? widest(kDaysEn) : widest(kDaysPt));
        break;
      case El::DY: name(e, dayName(language, weekdayOf(days), true), 0); break;
      case El::J: number(e, wholeDay(days) + kJulianOffset, 7); break;
      // Midnight and noon are both written as 12, and 13 as 1.
      case El::HH: number(e, c.hour % 12 == 0 ? 12 : c.hour % 12, 2); break;
      case El::HH24: number(e, c.hour, 2); break;
      case El::MI: number(e, c.minute, 2); break;
      case El::SS: number(e, c.second, 2); break;
      case El::SSSSS: number(e, c.hour * 3600 + c.minute * 60 + c.second, 5); break;
      // The hour chooses between the two, whichever of them the model spells; the model gives only
      // the letter case.
      case El::AM: name(e, c.hour < 12 ? "AM" : "PM", 0); break;
      case El::AMDOT: name(e, c.hour < 12 ? "A.M." : "P.M.", 0); break;
      // splitModel keeps both out of the list, so these cases just complete the switch.
      case El::FM: case El::FX: break;
    }
  }
  if (out.size() > kMaxTextBytes) {
    // More than a character value holds (a model repeating long names).
    if (error) *error = messageUtf8(msg::kDateFormatTooLong);
    return std::nullopt;
  }
  return out;
}

namespace {

// The limit is what separates numbers written without punctuation: YYYYMMDD reads 20240315 as
// 2024, 03 and 15.
int maxDigitsOf(El el) {
  switch (el) {
    case El::YYYY: case El::RRRR: case El::RR: return 4;  // RR also reads a full year
    case El::YYY: case El::DDD: return 3;
    case El::Y: return 1;
    case El::J: return 7;
    case El::SSSSS: return 5;
    default: return 2;
  }
}

}  // namespace

// Returns the day count, or nothing with the message in error, which may be null. Elements are
// read from left to right; the parts they leave unset keep defaults.
std::optional<double> parseDateModel(std::string_view text, std::string_view model, DateLanguage language,
                                     std::string* error) {
  std::string err;
  auto fail = [&](std::string message) -> std::optional<double> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::vector<Element> elements;
  if (!splitModel(model, elements, err)) return fail(err);

  // The defaults are the first day of the current month at midnight, so 10:30 under HH24:MI gives
  // that day at 10:30. The same date also fixes the century or decade for short years.
  const QDate today = QDate::currentDate();
  CivilDateTime c;
  c.year = today.year();
  c.month = today.month();
  c.day = 1;
  c.hour = c.minute = c.second = 0;
  // Values that can be turned into calendar parts only after the loop, because the year or the
  // meridian may come later in the model.
  std::optional<long long> julian, dayOfYearValue, secondsOfDay;
  int meridian = 0;  // 0 none, 1 AM, 2 PM
  bool twelveHour = false, hour24 = false;
  unsigned seen = 0;  // year, month, day, hour, minute, second
  // Refuses a second element for a part of the date already set. An element that covers several
  // parts claims them together, so DDD clashes with MM, and SSSSS with MI. HH and HH24 share one
  // bit and clash as well.
  auto once = [&](unsigned bit, const std::string& element) -> bool {
    if (seen & bit) {
      err = messageUtf8(msg::kFormatCodeTwice, element);
      return false;
    }
    seen |= bit;
    return true;
  };
  enum : unsigned { kYear = 1, kMonth = 2, kDay = 4, kHour = 8, kMinute = 16, kSecond = 32 };

  size_t t = 0;
  auto skipBlanks = [&] {
    while (t < text.size() && text[t] == ' ') ++t;
  };
  for (const Element& e : elements) {
    if (e.el == El::Literal) {
      // Punctuation and blanks of the model match any run of them in the
      // text; the letters and digits of quoted text must be there, in any
      // letter case.
      for (size_t k = 0; k < e.text.size(); ++k) {
        const unsigned char m = static_cast<unsigned char>(e.text[k]);
        if (m < 0x80 && !std::isalnum(m)) {
          // Later characters of a punctuation run in the model are skipped, since the first one
          // has consumed the whole run in the text.
          if (k > 0 && static_cast<unsigned char>(e.text[k - 1]) < 0x80 && !std::isalnum(static_cast<unsigned char>(e.text[k - 1])))
            continue;
          // The run may be empty, so separators of the model can be missing from the text:
          // YYYY-MM-DD also reads 20240315.
          while (t < text.size() && static_cast<unsigned char>(text[t]) < 0x80 &&
                 !std::isalnum(static_cast<unsigned char>(text[t])))
            ++t;
          continue;
        }
        if (t >= text.size() || std::toupper(static_cast<unsigned char>(text[t])) != std::toupper(m))
          return fail(messageUtf8(msg::kLiteralDoesNotMatch));
        ++t;
      }
      continue;
    }
    skipBlanks();
    // With YYYY-MM-DD, the text 2024-03 ends here before DD and gives 1 March. Literals after this
    // point are not required either.
    if (t >= text.size()) break;  // the elements left keep their defaults
    const std::string_view rest = text.substr(t);
    switch (e.el) {
      // These can be written but not read back, so they are refused as soon as the text reaches
      // them.
      case El::Q: case El::WW: case El::W: case El::IW: case El::IYYY: case El::IYY: case El::IY: case El::I:
      case El::CC:
        return fail(messageUtf8(msg::kFormatCodeNotInInput, e.text));
      case El::MON:
      case El::MONTH: {
        if (!once(kMonth, e.text)) return fail(err);
        auto m = readName(rest, pick(language, kMonthsPt, kMonthsEn), pick(language, kMonthsPtShort, kMonthsEnShort));
        if (!m) return fail(messageUtf8(msg::kNotValidMonth));
        c.month = m->first;
        t += m->second;
        break;
      }
      case El::RM: {
        if (!once(kMonth, e.text)) return fail(err);
        int found = 0;
        size_t length = 0;
        // Several numerals can match at once, as V, VI, VII and VIII do for VIII, so the longest
        // one is kept. A shorter one would leave letters in the text.
        for (int k = 0; k < 12; ++k) {
          const std::string_view r = kRoman[k];
          if (r.size() > length && startsWithNoCase(rest, 0, r.data())) {
            found = k + 1;
            length = r.size();
          }
        }
        if (!found) return fail(messageUtf8(msg::kNotValidMonth));
        c.month = found;
        t += length;
        break;
      }
      case El::DAY:
      case El::DY: {
        auto d = readDayName(rest, language);
        if (!d) return fail(messageUtf8(msg::kNotValidDayOfWeek));
        // The name only moves the position; it sets no part of the date.
        t += d->second;
        break;
      }
      case El::AM:
      case El::AMDOT: {
        // Either spelling is accepted, with or without dots, whichever the model uses. The hour is
        // adjusted after the loop because the meridian may stand before it.
        if (startsWithNoCase(rest, 0, "A.M.") || startsWithNoCase(rest, 0, "P.M.")) {
          meridian = std::toupper(static_cast<unsigned char>(rest[0])) == 'A' ? 1 : 2;
          t += 4;
        } else if (startsWithNoCase(rest, 0, "AM") || startsWithNoCase(rest, 0, "PM")) {
          meridian = std::toupper(static_cast<unsigned char>(rest[0])) == 'A' ? 1 : 2;
          t += 2;
        } else {
          return fail(messageUtf8(msg::kMeridianRequired));
        }
        break;
      }
      default: {
        long long v = 0;
        const size_t start = t;
        if (readDigitRun(text, t, maxDigitsOf(e.el), v) == 0)
          return fail(messageUtf8(msg::kNonNumericCharacter));
        // The number of digits counts, not just the value: under RRRR, 24 gets a century while
        // 0024 is the year 24.
        const int digits = static_cast<int>(t - start);
        switch (e.el) {
          case El::YYYY:
          case El::RRRR:
          case El::RR:
            if (!once(kYear, e.text)) return fail(err);
            if (e.el != El::YYYY && digits <= 2) {
              // Two digits of RR: the century that puts the year nearest
              // to the current one.
              const int cur = today.year() % 100, century = today.year() - cur;
              // In 2024, 49 becomes 2049 and 50 becomes 1950; in 2060, 49 becomes 2149 and 50
              // becomes 2050.
              c.year = static_cast<int>(cur < 50 ? (v < 50 ? century + v : century - 100 + v)
                                                  : (v < 50 ? century + 100 + v : century + v));
            } else {
              c.year = static_cast<int>(v);
            }
            if (c.year == 0) return fail(messageUtf8(msg::kYearOutOfRange));
            break;
          case El::YYY: case El::YY: case El::Y: {
            if (!once(kYear, e.text)) return fail(err);
            const int span = e.el == El::YYY ? 1000 : e.el == El::YY ? 100 : 10;
            // Only the leading digits of the current year are kept, with no choice of the nearest
            // century: in 2024, YY reads 99 as 2099, where RR gives 1999. Y reads 7 as 2027.
            c.year = today.year() - today.year() % span + static_cast<int>(v);
            break;
          }
          case El::MM:
            if (!once(kMonth, e.text)) return fail(err);
            if (v < 1 || v > 12) return fail(messageUtf8(msg::kNotValidMonth));
            c.month = static_cast<int>(v);
            break;
          case El::DD:
            if (!once(kDay, e.text)) return fail(err);
            if (v < 1 || v > 31) return fail(messageUtf8(msg::kDayOfMonthOutOfRange));
            c.day = static_cast<int>(v);
            break;
          case El::DDD:
            if (!once(kDay | kMonth, e.text)) return fail(err);
            // Day 366 has to pass for now, since the year may not have been read yet; the leap
            // year test follows after the loop.
            if (v < 1 || v > 366) return fail(messageUtf8(msg::kDayOfYearOutOfRange));
            dayOfYearValue = v;
            break;
          case El::D:
            if (v < 1 || v > 7) return fail(messageUtf8(msg::kNotValidDayOfWeek));
            break;
          case El::J:
            if (!once(kYear | kMonth | kDay, e.text)) return fail(err);
            if (v < 1 || v > 5373484) return fail(messageUtf8(msg::kJulianDateOutOfRange));
            julian = v;
            break;
          case El::HH:
            if (!once(kHour, e.text)) return fail(err);
            if (v < 1 || v > 12) return fail(messageUtf8(msg::kHourBetween1And12));
            c.hour = static_cast<int>(v);
            twelveHour = true;
            break;
          case El::HH24:
            if (!once(kHour, e.text)) return fail(err);
            if (v > 23) return fail(messageUtf8(msg::kHourBetween0And23));
            c.hour = static_cast<int>(v);
            hour24 = true;
            break;
          case El::MI:
            if (!once(kMinute, e.text)) return fail(err);
            if (v > 59) return fail(messageUtf8(msg::kMinutesOutOfRange));
            c.minute = static_cast<int>(v);
            break;
          case El::SS:
            if (!once(kSecond, e.text)) return fail(err);
            if (v > 59) return fail(messageUtf8(msg::kSecondsOutOfRange));
            c.second = static_cast<int>(v);
            break;
          case El::SSSSS:
            if (!once(kHour | kMinute | kSecond, e.text)) return fail(err);
            if (v > 86399) return fail(messageUtf8(msg::kSecondsOfDayOutOfRange));
            secondsOfDay = v;
            break;
          default:
            break;
        }
        // The suffix may be missing from the text, and its letters are not compared with the
        // number.
        if (e.th) {
          // The ordinal suffix as written in the text.
          if (t + 2 <= text.size() && std::isalpha(static_cast<unsigned char>(text[t]))) t += 2;
        }
        break;
      }
    }
  }
  skipBlanks();
  // Blanks at the end are ignored, but any other text beyond the model is an error.
  if (t < text.size()) return fail(messageUtf8(msg::kDateFormatEndsBeforeInput));
  if (meridian && hour24) return fail(messageUtf8(msg::kHh24WithMeridian));
  // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives 12 and
  // 7 PM gives 19. HH without a meridian counts as morning.
  if (twelveHour || meridian) c.hour = c.hour % 12 + (meridian == 2 ? 12 : 0);
  // Runs after the meridian step, so the seconds of the day decide the time alone: 45000 gives
  // 12:30:00.
  if (secondsOfDay) {
    c.hour = static_cast<int>(*secondsOfDay / 3600);
    c.minute = static_cast<int>(*secondsOfDay / 60 % 60);
    c.second = static_cast<int>(*secondsOfDay % 60);
  }
  // Has to come before the day of the year is resolved, which works out the length of February
  // from this year.
  if (c.year < 1 || c.year > 9999) return fail(messageUtf8(msg::kYearOutOfRange));
  if (julian) {
    // Only the date is taken over, so a time read from the text stays as it is.
    const CivilDateTime d = civilFromDays(static_cast<double>(*julian - kJulianOffset));
    c.year = d.year;
    c.month = d.month;
    c.day = d.day;
  } else if (dayOfYearValue) {
    const bool leap = daysInMonth(c.year, 2) == 29;
    if (*dayOfYearValue > (leap ? 366 : 365))
      return fail(messageUtf8(msg::kDayOfYearOutOfRange));
    CivilDateTime first = c;
    first.month = first.day = 1;
    first.hour = first.minute = first.second = 0;
    // Counts on from 1 January, which is day 1, hence the - 1: day 60 is 29 February in 2024 and 1
    // March in 2023.
    const CivilDateTime d = civilFromDays(static_cast<double>(wholeDay(daysFromCivil(first)) + *dayOfYearValue - 1));
    c.month = d.month;
    c.day = d.day;
  }
  if (!validCivil(c)) {
    // The year is tested again because a Julian day may have replaced it since the first test.
    // What remains is a day its month does not have: DD accepts up to 31 in any month, so 30
    // February is caught here.
    if (c.year < 1 || c.year > 9999) return fail(messageUtf8(msg::kYearOutOfRange));
    return fail(messageUtf8(msg::kDateNotValidMonth));
  }
  return daysFromCivil(c);
}

}  // namespace embedded
