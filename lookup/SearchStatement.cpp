/*
 * Builds the text of a search statement and edits it as a list of lines. searchStatement lays down
 * two marker lines; replaceWhere and replaceOrderBy find them again by their text, so one list can
 * be searched and sorted repeatedly. whereLine joins the case option, the quoted column and the
 * result of Predicado into the line that replaceWhere takes.
 */
#include "lookup/SearchStatement.h"

#include "platform/Errors.h"

namespace lookup {

// Characters up to the blank go at either end.
QString trimBlanksAndControls(const QString& s) {
  int b = 0, e = static_cast<int>(s.size());
  while (b < e && s[b].unicode() <= ' ') ++b;
  while (e > b && s[e - 1].unicode() <= ' ') --e;
  return s.mid(b, e - b);
}

const QStringList& operatorTexts() {
  static const QStringList texts{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
  return texts;
}

bool isLikeOperator(const QString& op) { return op == "Iniciado" || op == "Finalizado" || op == "Contendo"; }

QStringList searchStatement(const QString& sql, Wrapping wrapping, const QString& orderColumn) {
  QStringList lines;
  if (wrapping == Wrapping::Plain) lines << "SELECT * FROM (" << sql << ")";
  else lines << "SELECT T.*  FROM (" << sql << ") T ";
  lines << kWhereMarker << kOrderByMarker;
  if (!orderColumn.isEmpty()) lines << orderByLine(orderColumn);
  return lines;
}

// The name stands between double quotes, so a quote inside it would end it early and turn the rest
// into SQL.
QString quotedColumn(const QString& name) {
  bool valid = !name.isEmpty();
  for (QChar c : name)
    if (c == '"' || c.category() == QChar::Other_Control) valid = false;
  if (!valid) throw platform::Error("Nome de coluna inválido: " + name);
  return '"' + name + '"';
}

QString Predicado(const QString& operador, const QString& valor) {
  QString v = trimBlanksAndControls(valor);
  const bool isLike = isLikeOperator(operador);
  if (!isLike && !operatorTexts().contains(operador)) throw platform::Error("Operador inválido: " + operador);
  // Wildcards typed by the user are searched for as characters.
  const bool escape = isLike && (v.contains('%') || v.contains('_') || v.contains('\\'));
  if (escape) {
    // The backslash goes first, or those added for % and _ would be doubled in turn. "50%" with
    // Contendo becomes LIKE '%50\%%' ESCAPE '\'.
    v.replace("\\", "\\\\");
    v.replace("%", "\\%");
    v.replace("_", "\\_");
  }
  v.replace("'", "''");
  const QString tail = escape ? QStringLiteral("' ESCAPE '\\' ") : QStringLiteral("' ");
  if (operador == "Contendo") return "LIKE '%" + v + "%" + tail;
  if (operador == "Iniciado") return "LIKE '" + v + "%" + tail;
  if (operador == "Finalizado") return "LIKE '%" + v + tail;
  return operador + " '" + v + "' ";
}

QString caseValue(const QString& text, CaseOption option) {
  switch (option) {
    case CaseOption::Upper: return text.toUpper();
    case CaseOption::Lower: return text.toLower();
    case CaseOption::Identical: break;
  }
  return text;
}

QString columnExpression(const QString& column, CaseOption option) {
  switch (option) {
    case CaseOption::Upper: return "Upper(" + quotedColumn(column) + ")";
    case CaseOption::Lower: return "Lower(" + quotedColumn(column) + ")";
    case CaseOption::Identical: break;
  }
  return quotedColumn(column);
}

// Column and value get the same case, so that they can match: NOME, Upper, "Iniciado" and "ana"
// give WHERE Upper("NOME") LIKE 'ANA%'.
QString whereLine(const QString& column, CaseOption option, const QString& op, const QString& text) {
  return "WHERE " + columnExpression(column, option) + " " + Predicado(op, caseValue(text, option));
}

namespace {
int lastLineHolding(const QStringList& lines, const QString& marker) {
  int found = 0;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].contains(marker)) found = i;
  return found;
}
}  // namespace

// On a fresh statement w is 3 and o is 4: one line goes, two come in, and the ORDER BY marker
// moves to 5. The next search finds 3 and 5 and removes the marker with the old condition, so
// conditions do not pile up.
void replaceWhere(QStringList& lines, const QString& where) {
  const int w = lastLineHolding(lines, kWhereMarker);
  const int o = lastLineHolding(lines, kOrderByMarker);
  if (o - w > 0) lines.remove(w, o - w);
  lines.insert(w, kWhereMarker);
  lines.insert(w + 1, where);
}

// Cutting to the end drops the former order line together with its marker; an empty orderLine thus
// removes the sort and leaves the marker for the next call.
void replaceOrderBy(QStringList& lines, const QString& orderLine) {
  const int o = lastLineHolding(lines, kOrderByMarker);
  lines.remove(o, lines.size() - o);
  lines << kOrderByMarker;
  if (!orderLine.isEmpty()) lines << orderLine;
}

QString orderByLine(const QString& column) { return "ORDER BY " + quotedColumn(column); }

QString orderByAscending(const QStringList& columns) {
  if (columns.isEmpty()) return QString();
  QStringList keys;
  for (const QString& c : columns) keys << quotedColumn(c) + " ASC";
  return "ORDER BY " + keys.join(", ");
}

}  // namespace lookup
