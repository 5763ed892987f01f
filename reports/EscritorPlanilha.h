#pragma once
// The preview's writer of a report's rows (see TCF_Preview7::setRowsWriter):
// the same writer as the batch export's CSV and XLSX (RowsToSpreadsheet.h).
#include <vector>

#include "forms/U_Preview7.h"
#include "reports/RowsToSpreadsheet.h"

namespace data {
class DataSet;
}

namespace reports {

// Writes the rows of `rows` in `columns`; the data set must outlive the
// preview. A client data set keeps its current record, so the preview's
// pages go on from where they were.
TCF_Preview7::RowsWriter EscritorPlanilha(data::DataSet& rows, std::vector<SpreadsheetColumn> columns);

}  // namespace reports
