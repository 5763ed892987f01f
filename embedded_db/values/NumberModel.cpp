/*
 * Writes a Decimal as text under a number format model and reads such text back. Both directions
 * first parse the model into a list of elements with digit counts and the NLS string into
 * separators and a currency symbol, so a malformed one throws whatever the value is. Formatting
 * rounds, splits the digits at the point and walks the elements to lay them out; reading takes off
 * sign and currency, then rebuilds a plain number for Decimal::parse. A value too wide for the
 * model prints as '#', while text that does not fit it yields nothing.
 */
#include "embedded_db/values/NumberModel.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace embedded {
namespace {

// Counted in bytes. It limits NLS_CURRENCY and is also the width an L element fills without FM.
constexpr size_t kCurrencyWidth = 10;  // the longest local currency symbol

struct Nls {
  std::string decimal = ".";
  std::string group = ",";
  std::string currency = "$";
};

[[noreturn]] void badModel(std::string_view what) {
  throw NumberError(msg::kInvalidNumberFormatModelNamed, what);
}

[[noreturn]] void badNls() { throw NumberError(msg::kInvalidNlsParameterString); }

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// "NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY = 'R$'"
Nls parseNls(std::string_view text) {
  Nls nls;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  // Each turn consumes one name = 'value' pair or throws. Settings not named keep their defaults,
  // a repeated name takes the last value, and a value ends at the next quote, with no escape for
  // quotes inside it.
  for (skipBlanks(); i < text.size(); skipBlanks()) {
    const size_t start = i;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    const std::string key = upper(text.substr(start, i - start));
    skipBlanks();
    if (key.empty() || i >= text.size() || text[i] != '=') badNls();
    ++i;
    skipBlanks();
    if (i >= text.size() || text[i] != '\'') badNls();
    const size_t end = text.find('\'', i + 1);
    if (end == std::string_view::npos) badNls();
    const std::string value(text.substr(i + 1, end - i - 1));
    i = end + 1;
    if (key == "NLS_NUMERIC_CHARACTERS") {
      // Decimal separator first, then group: ",." reads 1.234,5. Equal characters or digits would
      // make a number text ambiguous.
      if (value.size() != 2 || value[0] == value[1] || std::isdigit(static_cast<unsigned char>(value[0])) ||
          std::isdigit(static_cast<unsigned char>(value[1])))
        badNls();
      nls.decimal = value.substr(0, 1);
      nls.group = value.substr(1, 1);
    } else if (key == "NLS_CURRENCY") {
      if (value.size() > kCurrencyWidth) badNls();
      nls.currency = value;
    } else if (key != "NLS_ISO_CURRENCY" && key != "NLS_DATE_LANGUAGE") {
      // The ISO currency and date language settings are accepted but their values go unused; other
      // names fail.
      badNls();
    }
  }
  return nls;
}

// The plain kinds print a fixed ',' or '.', while GroupNls and PointNls (G and D) take the
// characters from the NLS string.
enum class Element { Nine, Zero, Group, GroupNls, Point, PointNls, Local, Dollar };
enum class Sign { Default, Leading, Trailing, Minus, Brackets };

struct Model {
  bool fm = false;
  bool tm = false;
  Sign sign = Sign::Default;
  std::vector<Element> elements;
  int integerDigits = 0;
  int fractionDigits = 0;
  int firstZero = -1;  // integer position from which leading zeros print
  bool point = false;
};

Model parseModel(std::string_view text) {
  Model m;
  std::string u = upper(text);
  std::string_view s = u;
  if (s.substr(0, 2) == "FM") {
    m.fm = true;
    s.remove_prefix(2);
  }
  if (s == "TM" || s == "TM9") {
    m.tm = true;
    return m;
  }
  // Only one sign marker is taken off. A second one, as in "S99S", stays in s and is rejected as
  // an unsupported character below.
  if (!s.empty() && s.front() == 'S') {
    m.sign = Sign::Leading;
    s.remove_prefix(1);
  } else if (!s.empty() && s.back() == 'S') {
    m.sign = Sign::Trailing;
    s.remove_suffix(1);
  } else if (s.size() >= 2 && s.substr(s.size() - 2) == "MI") {
    m.sign = Sign::Minus;
    s.remove_suffix(2);
  } else if (s.size() >= 2 && s.substr(s.size() - 2) == "PR") {
    m.sign = Sign::Brackets;
    s.remove_suffix(2);
  }
  for (char c : s) {
    switch (c) {
      case '9':
      case '0':
        m.elements.push_back(c == '9' ? Element::Nine : Element::Zero);
        if (m.point) {
          ++m.fractionDigits;
        } else {
          // In "9,990.00" the 0 before the point is integer position 3, so firstZero = 3, with 4
          // integer and 2 fraction digits.
          if (c == '0' && m.firstZero < 0) m.firstZero = m.integerDigits;
          ++m.integerDigits;
        }
        break;
      case ',':
      case 'G':
        if (m.point) badModel("a group separator after the decimal point");
        m.elements.push_back(c == ',' ? Element::Group : Element::GroupNls);
        break;
      case '.':
      case 'D':
        if (m.point) badModel("two decimal points");
        m.point = true;
        m.elements.push_back(c == '.' ? Element::Point : Element::PointNls);
        break;
      case 'L': m.elements.push_back(Element::Local); break;
      case '$': m.elements.push_back(Element::Dollar); break;
      default: badModel(std::string("'") + c + "' is not supported");
    }
  }
  return m;
}

// The model's output width without FM: what '#' fills on overflow.
size_t modelWidth(const Model& m, const Nls& nls) {
  size_t w = m.sign == Sign::Brackets ? 2 : 1;
  for (Element e : m.elements) {
    switch (e) {
      case Element::GroupNls: w += nls.group.size(); break;
      case Element::PointNls: w += nls.decimal.size(); break;
      case Element::Local: w += kCurrencyWidth; break;
      default: ++w;
    }
  }
  return w;
}

}  // namespace

std::string formatNumberModel(const Decimal& value, std::string_view modelText, std::string_view nlsText) {
  const Model m = parseModel(modelText);
  const Nls nls = parseNls(nlsText);
  if (m.tm) return value.toText();

  // Rounding comes before the digits are counted because it can add one: 99.95 under "99.9"
  // becomes 100.0, needs three integer digits and prints "#####". The sign is also read
  // afterwards, so -0.04 under "9.9" shows no minus.
  const Decimal r = roundTo(value, m.fractionDigits);
  const bool negative = r.negative();
  std::string integer, fraction;
  if (!r.isZero()) {
    const std::string d = r.digits();
    const int e = r.leadExponent();
    const int n = static_cast<int>(d.size());
    // The first e + 1 digits are the integer part: 1200 has digits "12" and e = 3, so two zeros
    // are appended. For 0.05, e = -2 puts one zero before the "5".
    if (e >= 0) {
      integer = d.substr(0, static_cast<size_t>(std::min(n, e + 1))) + std::string(static_cast<size_t>(std::max(0, e + 1 - n)), '0');
      if (n > e + 1) fraction = d.substr(static_cast<size_t>(e + 1));
    } else {
      fraction = std::string(static_cast<size_t>(-e - 1), '0') + d;
    }
  }
  fraction.resize(static_cast<size_t>(m.fractionDigits), '0');
  // A zero integer part prints as "0" only where no decimal point follows.
  if (integer.empty() && !m.point && m.integerDigits > 0) integer = "0";
  if (static_cast<int>(integer.size()) > m.integerDigits) return std::string(modelWidth(m, nls), '#');

  // Integer positions: digits right-aligned, zeros from the first 0 element.
  std::string positions(static_cast<size_t>(m.integerDigits), ' ');
  // k counts from the left. 42 under "90999" has firstZero = 1 and becomes " 0042".
  for (int k = 0; k < m.integerDigits; ++k) {
    const int fromRight = m.integerDigits - 1 - k;
    if (fromRight < static_cast<int>(integer.size())) positions[static_cast<size_t>(k)] = integer[integer.size() - 1 - static_cast<size_t>(fromRight)];
    else if (m.firstZero >= 0 && k >= m.firstZero) positions[static_cast<size_t>(k)] = '0';
  }
  // FM drops the trailing zeros that stand in 9 positions after the point.
  size_t keptFraction = fraction.size();
  if (m.fm) {
    std::vector<Element> fractionElements;
    bool after = false;
    for (Element e : m.elements) {
      if (e == Element::Point || e == Element::PointNls) after = true;
      else if (after && (e == Element::Nine || e == Element::Zero)) fractionElements.push_back(e);
    }
    // fractionElements has one entry per fraction digit, so the indexes match. Under "FM90.09" the
    // value 2 loses its second zero but keeps the first, printing "2.0".
    while (keptFraction > 0 && fraction[keptFraction - 1] == '0' && fractionElements[keptFraction - 1] == Element::Nine)
      --keptFraction;
  }

  std::string body;
  int k = 0;
  size_t f = 0;
  bool digitSeen = false, after = false;
  for (Element e : m.elements) {
    switch (e) {
      case Element::Nine:
      case Element::Zero:
        if (!after) {
          const char c = positions[static_cast<size_t>(k++)];
          digitSeen = digitSeen || c != ' ';
          if (c != ' ' || !m.fm) body += c;
        } else if (f < keptFraction) {
          body += fraction[f++];
        }
        break;
      case Element::Group:
      case Element::GroupNls:
        // A separator prints only once a digit or leading zero stands to its left. Before that a
        // blank holds its place, so the width stays the same without FM.
        if (digitSeen) body += e == Element::Group ? std::string(",") : nls.group;
        else if (!m.fm) body += ' ';
        break;
      case Element::Point:
      case Element::PointNls:
        after = true;
        body += e == Element::Point ? std::string(".") : nls.decimal;
        break;
      case Element::Local:
        if (m.fm) body += nls.currency;
        else body += std::string(kCurrencyWidth - std::min(kCurrencyWidth, nls.currency.size()), ' ') + nls.currency;
        break;
      case Element::Dollar: body += '$'; break;
    }
  }

  // The sign stands next to the first printed character.
  const size_t first = std::min(body.find_first_not_of(' '), body.size());
  std::string lead = body.substr(0, first), rest = body.substr(first), before, behind;
  switch (m.sign) {
    // Without FM a blank stands in for the missing minus, so both signs give equal width.
    case Sign::Default: before = negative ? "-" : (m.fm ? "" : " "); break;
    case Sign::Leading: before = negative ? "-" : "+"; break;
    case Sign::Trailing: behind = negative ? "-" : "+"; break;
    case Sign::Minus: behind = negative ? "-" : (m.fm ? "" : " "); break;
    case Sign::Brackets:
      before = negative ? "<" : (m.fm ? "" : " ");
      behind = negative ? ">" : (m.fm ? "" : " ");
      break;
  }
  return (m.fm ? std::string() : lead) + before + rest + behind;
}

std::optional<Decimal> parseNumberModel(std::string_view text, std::string_view modelText, std::string_view nlsText) {
  const Model m = parseModel(modelText);
  const Nls nls = parseNls(nlsText);
  std::string s(text);
  auto trim = [&] {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  };
  trim();
  if (m.tm) return Decimal::parse(s);
  bool negative = false;
  // The sign is optional, but it is looked for only at the end the model names; without one the
  // number counts as positive.
  if (m.sign == Sign::Brackets && s.size() >= 2 && s.front() == '<' && s.back() == '>') {
    negative = true;
    s = s.substr(1, s.size() - 2);
  } else if ((m.sign == Sign::Minus || m.sign == Sign::Trailing) && !s.empty() && (s.back() == '-' || s.back() == '+')) {
    negative = s.back() == '-';
    s.pop_back();
  } else if ((m.sign == Sign::Default || m.sign == Sign::Leading) && !s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.erase(0, 1);
  }
  trim();
  // Symbols go before the digits are read, since one such as "Rs." contains a point. Each must
  // occur somewhere in the text, matched with its case; an empty currency symbol is skipped.
  for (Element e : m.elements) {
    const std::string symbol = e == Element::Local ? nls.currency : e == Element::Dollar ? std::string("$") : std::string();
    if (symbol.empty()) continue;
    const size_t at = s.find(symbol);
    if (at == std::string::npos) return std::nullopt;
    s.erase(at, symbol.size());
  }
  trim();
  std::string plain = negative ? "-" : "";
  int integerDigits = 0, fractionDigits = 0;
  bool point = false;
  const bool nlsGroup = std::find(m.elements.begin(), m.elements.end(), Element::GroupNls) != m.elements.end();
  const bool nlsPoint = std::find(m.elements.begin(), m.elements.end(), Element::PointNls) != m.elements.end();
  // One G or D in the model selects the NLS character for the whole text. With ",." and
  // "9G999D99", "1.234,50" becomes "1234.50".
  const std::string groupChar = nlsGroup ? nls.group : ",";
  const std::string pointChar = nlsPoint ? nls.decimal : ".";
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      plain += c;
      ++(point ? fractionDigits : integerDigits);
    } else if (!point && s.compare(i, pointChar.size(), pointChar) == 0 && m.point) {
      point = true;
      plain += '.';
      i += pointChar.size() - 1;
    } else if (!point && s.compare(i, groupChar.size(), groupChar) == 0) {
      // Group separators are skipped wherever they stand before the point; their places are not
      // compared with the model.
      i += groupChar.size() - 1;
    } else {
      return std::nullopt;
    }
  }
  if (integerDigits + fractionDigits == 0) return std::nullopt;
  // Zeros count as digits too, so "0012" does not fit "99", nor "1.50" the model "9.9".
  if (integerDigits > m.integerDigits || fractionDigits > m.fractionDigits) return std::nullopt;
  return Decimal::parse(plain);
}

}  // namespace embedded
