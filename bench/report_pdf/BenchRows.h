#pragma once
// Deterministic rows shaped like the traceability report's: producers,
// farms and towns with Portuguese names, slaughter dates and sequences,
// sides, identification numbers, pH and weights, in groups of 20 to 40
// rows per product, each group its own production order with 1 to 9 boxes.
//
// The rows reach the report as they do in the plant: a stand-in database
// driver generates them as the report statement's result (nothing is held
// but the client data set's copy), answers the box statement by production
// order, and the report is the module's own definition with its band events.
#include <QImage>
#include <QString>
#include <memory>

#include "data_access/Connection.h"
#include "reports/U_RRastreabilidadeDesossaRelatorio.h"

namespace bench {

struct BenchSource;

class BenchData {
 public:
  // Builds the report over `rows` generated rows and loads them into its
  // client data set.
  BenchData(int rows, const QImage& logo);
  ~BenchData();

  TRelatorioRastreabilidadeDesossa& report() { return *report_; }
  // The rows as tab-separated text for the ReportLab script (header
  // values in a ".header" file beside it).
  void writeTsv(const QString& path);
  int pagesOf(const QString& pdf) const;
  // The identification number of the last row: it stands on the last page
  // of rows and nowhere else.
  QString lastRowNumber();
  // Off: every box query comes back empty, so no box section prints.
  void setBoxes(bool on);

 private:
  std::shared_ptr<BenchSource> source_;
  data::Connection connection_;
  std::unique_ptr<TRelatorioRastreabilidadeDesossa> report_;
};

QImage makeLogo();
QString fontFile(bool bold);

}  // namespace bench
