/*
 * Finds the :name marks of an SQL text and later puts literals in their place. LeParametros fills
 * the parameter list; once types and values are set, TrocaParametros looks each parameter up again
 * by name. No positions are kept between the two calls, so both must see a text with the same
 * marks.
 */
#include "lookup/ParametrosSql.h"

#include <cmath>
#include <map>
#include <optional>

#include "data_access/CellValues.h"
#include "lookup/SearchStatement.h"
#include "platform/DateTimeFormat.h"
#include "platform/Errors.h"

namespace lookup {

using data::FieldType;

namespace {

bool endsName(QChar c) { return c == '\r' || c == ' ' || c == ')' || c == ','; }

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#'; }

// The text that stands for a parameter's value; nothing when the mark stays.
std::optional<QString> valueText(const data::Param& p) {
  const platform::Value& v = p.value();
  if (data::isNumericField(p.dataType())) {
    if (v.isNull()) return QStringLiteral("NULL");
    bool ok = false;
    const double d = v.toFloat(&ok);
    // llround needs a result that fits 64 bits, whose limit is about 9.22e18; NaN and the
    // infinities have no whole number at all. Halves round away from zero: 2.5 gives 3, -2.5 gives
    // -3.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.2e18)
      throw platform::Error("Valor inválido para o parâmetro " + p.name() + ": " + v.toText());
    return QString::number(std::llround(d));
  }
  if (data::isTextField(p.dataType())) {
    if (v.isNull()) return QStringLiteral("NULL");
    QString text = v.toText();
    return "'" + text.replace("'", "''") + "'";
  }
  switch (p.dataType()) {
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
      if (v.isNull()) return QStringLiteral("NULL");
      bool ok = false;
      const platform::DateTime when = v.toDateTime(&ok);
      if (!ok) throw platform::Error("Valor inválido para o parâmetro " + p.name() + ": " + v.toText());
      platform::FormatSettings s;
      s.dateSeparator = '/';
      s.timeSeparator = ':';
      return "TO_DATE('" + platform::formatDateTime("dd/mm/yyyy hh:nn:ss", when, s) +
             "', 'DD/MM/YYYY HH24:MI:SS')";
    }
    default: return std::nullopt;
  }
}

}  // namespace

void LeParametros(const QString& sql, data::Params& params) {
  const int n = static_cast<int>(sql.size());
  int i = 0;
  while (i < n - 1) {
    if (sql[i] != ':') {
      ++i;
      continue;
    }
    int j = i + 1;
    while (j < n && !endsName(sql[j])) ++j;
    const QString name = trimBlanksAndControls(sql.mid(i + 1, j - i - 1));
    if (!name.isEmpty()) params.add(name);  // no data type, input direction
    i = j;
  }
}

QString TrocaParametros(const QString& sql, const data::Params& params) {
  // Where each parameter goes in the original text, then one pass to build
  // the result, so that no value is ever searched through.
  std::map<int, std::pair<int, QString>> replacements;  // start -> (length, text)
  // Stored stretches do not overlap one another, so only two can collide with a new one: the first
  // at or after start and the one just before it.
  auto overlaps = [&](int start, int length) {
    auto next = replacements.lower_bound(start);
    if (next != replacements.end() && next->first < start + length) return true;
    if (next != replacements.begin()) {
      auto prev = std::prev(next);
      if (prev->first + prev->second.first > start) return true;
    }
    return false;
  };
  for (int k = 0; k < params.count(); ++k) {
    const data::Param& p = params.at(k);
    if (p.name().isEmpty()) continue;
    const QString mark = ":" + p.name();
    int from = 0;
    int at = -1;
    while ((at = sql.indexOf(mark, from, Qt::CaseInsensitive)) >= 0) {
      const int end = at + static_cast<int>(mark.size());
      // In ":empresa = :emp" the mark ":emp" found at 0 is followed by "r" and passed over; the
      // one at 11 is taken.
      const bool wholeName = end >= sql.size() || !isNameChar(sql[end]) || !isNameChar(mark.back());
      // A name listed twice fills two marks: in "a = :x OR b = :x" the first x takes position 4,
      // the second finds it occupied and goes on to 14.
      if (wholeName && !overlaps(at, static_cast<int>(mark.size()))) break;
      from = at + 1;
    }
    if (at < 0) continue;
    // Converted only once a mark is found, so a bad value of a parameter the text does not use
    // throws nothing.
    std::optional<QString> text = valueText(p);
    if (text) replacements[at] = {static_cast<int>(mark.size()), *text};
  }
  QString out;
  int pos = 0;
  for (const auto& [start, r] : replacements) {
    out += sql.mid(pos, start - pos);
    out += r.second;
    pos = start + r.first;
  }
  out += sql.mid(pos);
  return out;
}

}  // namespace lookup
