#pragma once
// The columns in which the traceability report's rows, the recall's rows and
// the traceability check's weighings go to a spreadsheet (see
// RowsToSpreadsheet.h): titles as the printed reports caption them, numbers
// and dates typed.
#include <vector>

#include "reports/RowsToSpreadsheet.h"

namespace reports {

// The report rows (cds_Relatorio): order, line, product, producer, farm,
// municipality, state, slaughter date and sequence, side, "SISBOV", pH, weight.
std::vector<SpreadsheetColumn> ColunasPlanilhaDesossa();
// The recall rows: order, line, box, chamber, address, pallet, product,
// weighings, weight, animals.
std::vector<SpreadsheetColumn> ColunasPlanilhaReversa();
// The weighings of the traceability check's lists: order, line, situation,
// reason and what is missing, branches, product, box, label, side, weight,
// slaughter date and sequence, "SISBOV", chamber-opening rows of the half.
std::vector<SpreadsheetColumn> ColunasPlanilhaConferencia();

}  // namespace reports
