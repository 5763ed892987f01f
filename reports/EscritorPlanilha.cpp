/*
 * Binds a data set and its columns into a callback that owns the columns but only refers to the
 * data set.
 */
#include "reports/EscritorPlanilha.h"

namespace reports {

TCF_Preview7::RowsWriter EscritorPlanilha(data::DataSet& rows, std::vector<SpreadsheetColumn> columns) {
  return [&rows, columns = std::move(columns)](const QString& path, RowsFileKind kind) {
    writeRows(rows, columns, path, kind == RowsFileKind::Csv ? SpreadsheetFormat::Csv : SpreadsheetFormat::Xlsx);
  };
}

}  // namespace reports
