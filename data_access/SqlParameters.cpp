/*
 * Scans a statement once from left to right, with each branch jumping over a whole construct, so a
 * colon inside quotes or comments is not looked at. The names are then reduced to their first
 * spellings.
 */
#include "data_access/SqlParameters.h"

namespace data {

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#'; }

}  // namespace

std::vector<ParamMark> findParamMarks(const QString& sql) {
  std::vector<ParamMark> marks;
  const int n = static_cast<int>(sql.size());
  int i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
      // Quoted text; a doubled quote stays inside.
      int j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      // An unclosed quote leaves j at the end, which finishes the scan.
      i = j + 1;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      int j = sql.indexOf('\n', i + 2);
      i = j < 0 ? n : j + 1;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      int j = sql.indexOf("*/", i + 2);
      i = j < 0 ? n : j + 2;
    } else if (c == ':' && i + 1 < n && isNameChar(sql[i + 1])) {
      int j = i + 1;
      while (j < n && isNameChar(sql[j])) ++j;
      // For "a=:id" this gives start 2, length 3 and name "id".
      marks.push_back(ParamMark{i, j - i, sql.mid(i + 1, j - i - 1)});
      i = j;
    } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      // Both colons are skipped, or the second one in "x::int" would start a mark.
      i += 2;
    } else {
      ++i;
    }
  }
  return marks;
}

QStringList paramNames(const QString& sql) {
  QStringList names;
  for (const ParamMark& mark : findParamMarks(sql))
    if (!names.contains(mark.name, Qt::CaseInsensitive)) names << mark.name;
  return names;
}

}  // namespace data
