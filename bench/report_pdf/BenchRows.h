#pragma once
// Deterministic rows shaped like the traceability report's: producers,
// farms and towns with Portuguese names, slaughter dates and sequences,
// sides, identification numbers, pH and weights, in groups of 20 to 40
// rows per product, and 1 to 9 boxes per product for the box sections.
#include <QImage>
#include <QString>

#include "bench/report_pdf/TraceabilityReport.h"
#include "report_engine/MemoryPipeline.h"

namespace bench {

class BenchData {
 public:
  explicit BenchData(int rows);
  // Fills the pipelines and builds the report over them.
  void build(TraceabilityReport& report, const QImage& logo);
  // The rows as tab-separated text for the ReportLab script (header
  // values in a ".header" file beside it).
  void writeTsv(const QString& path) const;
  int pagesOf(const QString& pdf) const;
  // Off: every box query comes back empty, so no box section prints.
  void setBoxes(bool on) { withBoxes_ = on; }

 private:
  void loadBoxes(const platform::Value& product);

  int count_;
  report::MemoryPipeline rows_;
  report::MemoryPipeline boxes_;
  bool withBoxes_ = true;
};

QImage makeLogo();
QString fontFile(bool bold);

}  // namespace bench
