#pragma once
// Finds the ":name" parameter marks of a statement. Marks inside quoted
// strings ('it''s :x'), quoted identifiers ("A:B"), and comments (-- and
// /* */) are text, not parameters; ":=" is PL/SQL assignment.
#include <QString>
#include <QStringList>
#include <vector>

namespace data {

struct ParamMark {
  int start = 0;   // position of the colon
  int length = 0;  // the colon and the name
  QString name;    // without the colon, as written
};

std::vector<ParamMark> findParamMarks(const QString& sql);

// Names in order of first appearance; a name repeated (in any letter case)
// is listed once.
QStringList paramNames(const QString& sql);

}  // namespace data
