#pragma once
// The generated demo database that the whole-program benchmarks share, its
// throw-away account, and the production order they measure.
#include <QProcessEnvironment>
#include <QString>
#include <cstdint>

namespace bench {

// The demo database of the given number of weighings, generated into the
// benchmarks' data folder when missing (or always, with regenerate).
QString demoDatabase(std::int64_t weighings, bool regenerate);

// The account of that database, as a host reads it from its environment.
void addDemoAccount(QProcessEnvironment& env);

struct DemoOrder {
  QString table;             // the production order (id_tabela_pcp)
  QString line;              // its production line
  QString lineDescription;   // the line as the window's line list shows it
  QString company;           // the line's company
  int weighings = 0;
};

// A typical production order: the one with the median number of weighings.
// Empty when the database has no weighings.
DemoOrder typicalOrder(const QString& database);

}  // namespace bench
