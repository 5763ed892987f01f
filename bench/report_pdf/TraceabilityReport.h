#pragma once
// The deboning traceability report's layout, built in code for measuring
// the engine: every band and component at its position in millimetres,
// with its font, alignment and format, a group per product with a weight
// total, and after each group a section listing the production order's
// boxes in two columns.
#include <QImage>

#include "report_engine/MemoryPipeline.h"
#include "report_engine/Report.h"

namespace bench {

struct TraceabilityReport {
  report::Report report{"ppRelatorio"};
  report::MemoryPipeline* rows = nullptr;
  report::MemoryPipeline* boxes = nullptr;
};

// Columns of the rows and of the boxes.
QStringList rowFields();
QStringList boxFields();

// Builds the report over `rows`; the group footer's event refills `boxes`
// through `loadBoxes` (given the product code of the group's last row).
void buildTraceabilityReport(TraceabilityReport& out, report::MemoryPipeline& rows, report::MemoryPipeline& boxes,
                             const QImage& logo, std::function<void(const platform::Value& product)> loadBoxes);

}  // namespace bench
