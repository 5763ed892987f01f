#pragma once
// The generated demo database that the whole-program benchmarks share, its
// throw-away account, and the production order they measure.
#include <QProcessEnvironment>
#include <QString>
#include <cstdint>
#include <memory>

#include "embedded_db/server/Database.h"

namespace bench {

// The throw-away account a benchmark gives its own demo database.
struct BenchAccount {
  const char* user;
  const char* password;
  const char* rolePassword;
  int hashIterations = 0;  // of the password hash; 0 keeps the generator's
};

// A demo database opened under the account, its role enabled.
std::unique_ptr<embedded::Database> openDemo(const QString& path, const BenchAccount& account);

// The demo database "<name>_<weighings>.db" in the benchmarks' data folder,
// generated with the account when missing (or always, with regenerate).
QString generatedDatabase(const char* name, std::int64_t weighings, bool regenerate, const BenchAccount& account);

// The demo database of the given number of weighings that the whole-program
// benchmarks share, generated as above.
QString demoDatabase(std::int64_t weighings, bool regenerate);

// The account of that database, and the same as a host reads it from its
// environment.
const BenchAccount& demoAccount();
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

struct DemoLine {
  QString line;     // the production line
  QString company;  // its company
  int orders = 0;   // its production orders with weighings
  int weighings = 0;
};

// The pages of a PDF file, as pdfinfo reads them; 0 when it cannot.
int pdfPages(const QString& pdf);

// The production line with the most production orders that have weighings.
// Empty when the database has no weighings.
DemoLine busiestLine(const QString& database);

}  // namespace bench
