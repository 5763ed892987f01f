#pragma once
// The search statement that the search dialogs build around a caller's
// SELECT: the caller's statement wrapped as an inner query, a WHERE marker
// line, an ORDER BY marker line, and the lines a search and a sort put after
// them.
//
//   0  SELECT * FROM (                 (or "SELECT T.*  FROM (")
//   1  the caller's statement, one entry (it may hold line breaks)
//   2  )                               (or ") T ")
//   3  /* Clausula WHERE */            a search puts its WHERE line after it
//   4  /* Clausula ORDER BY */         a sort replaces it and what follows
//   5  ORDER BY "COLUMN"               only when an order is given
//
// Typed text never changes what a statement does: a search value always
// stands inside a string literal with its quotes doubled, and the LIKE
// wildcards % and _ typed by the user are matched as characters (the pattern
// then carries ESCAPE '\'). Column names stand in double quotes; a name that
// cannot be a column name (one holding a double quote or a control
// character) is refused.
#include <QString>
#include <QStringList>

namespace lookup {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// The operator list of the dialogs, in order: "Iniciado", "Finalizado",
// "Contendo", "=", "<", "<=", ">", ">=", "<>".
const QStringList& operatorTexts();
// The three like-operators ("Iniciado", "Finalizado", "Contendo").
bool isLikeOperator(const QString& op);

// The checked case option of a search panel.
enum class CaseOption { Upper, Lower, Identical };

// How the caller's statement is wrapped.
enum class Wrapping {
  Plain,   // "SELECT * FROM (", sql, ")"
  AliasT,  // "SELECT T.*  FROM (", sql, ") T "
};

// The lines of the search statement; with an order column, line 5 is
// "ORDER BY " + the quoted column.
QStringList searchStatement(const QString& sql, Wrapping wrapping, const QString& orderColumn = QString());

// A column name in double quotes. Throws platform::Error for a name holding a
// double quote or a control character, or an empty one.
QString quotedColumn(const QString& name);

// The text without leading and trailing blanks and control characters.
QString trimBlanksAndControls(const QString& text);

// The predicate of an operator and a value (see above): v is the value
// without leading and trailing blanks and control characters, with every
// single quote doubled;
//   "Contendo"    LIKE '%v%'
//   "Iniciado"    LIKE 'v%'
//   "Finalizado"  LIKE '%v'
//   =, <, <=, >, >=, <>   the operator, a blank and 'v'
// each followed by one blank. A value holding %, _ or \ gets them escaped
// with \ and the pattern ESCAPE '\' (before the last blank). Throws
// platform::Error for any other operator text.
QString Predicado(const QString& operador, const QString& valor);

// The search value and the column expression of a case option:
// Upper("C") with the value in upper case, Lower("C") with it in lower case,
// or "C" with the value as typed.
QString caseValue(const QString& text, CaseOption option);
QString columnExpression(const QString& column, CaseOption option);

// "WHERE " + column expression + " " + predicate.
QString whereLine(const QString& column, CaseOption option, const QString& op, const QString& text);

// Puts the WHERE marker and the WHERE line in place: w and o are the last
// lines holding the WHERE and ORDER BY marker texts (0 when none); when
// o - w > 0 the o - w lines from w are deleted; then the marker goes to line
// w and the WHERE line to line w + 1.
void replaceWhere(QStringList& lines, const QString& where);

// Deletes the last line holding the ORDER BY marker text (line 0 when none)
// and every line after it, then appends the marker and, when not empty, the
// order line.
void replaceOrderBy(QStringList& lines, const QString& orderLine);

// "ORDER BY " + the quoted column (one column, as a title click orders).
QString orderByLine(const QString& column);
// "ORDER BY " + each quoted column followed by " ASC", joined with ", ";
// empty when there are no columns.
QString orderByAscending(const QStringList& columns);

}  // namespace lookup
