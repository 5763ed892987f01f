#pragma once
// A data set's rows written to a spreadsheet file: CSV for any spreadsheet
// program, or XLSX with typed cells.
//
// CSV: UTF-8 with a byte-order mark (so spreadsheet programs take it as
// UTF-8), fields separated by ";" and records ended by CR LF, a header line
// of the column titles. Numbers use the module's decimal separator and no
// thousands separator; dates "dd/mm/yyyy"; a null is an empty field. A field
// holding ";", a quote, a line break or an outer blank is quoted (quotes
// doubled). A text cell that a spreadsheet program would run as a formula
// (it begins with =, +, -, @, a tab or a carriage return) gets a leading
// apostrophe, so it stays text.
//
// XLSX: one worksheet, a bold header row frozen above the rows, the given
// column widths, number cells with the column's format (each number the
// double nearest its decimal text of 15 digits: 5.88, never
// 5.880000000000001), date cells as dates, text cells as strings (never
// formulas). A NUL in a text is a blank in both formats. Rows are streamed
// (constant-memory mode), so the memory does not grow with the rows.
//
// The file is written under a temporary name in the target's folder and
// takes the target's name only when complete: a failure leaves the previous
// file as it was. Errors throw platform::Error naming the file.
#include <QString>
#include <vector>

namespace data {
class DataSet;
}

namespace reports {

enum class SpreadsheetFormat { Csv, Xlsx };

struct SpreadsheetColumn {
  enum class Kind { Text, Number, Date };
  QString field;      // the data set's field
  QString title;      // the header cell
  Kind kind = Kind::Text;
  int decimals = 0;   // numbers: digits after the separator
  double width = 12;  // XLSX: characters
};

// Writes every row of the open data set, from the first, in the columns'
// order. A client data set holding all its rows keeps its current record
// (a preview may be making pages from it); any other is left on its last
// row.
void writeRows(data::DataSet& rows, const std::vector<SpreadsheetColumn>& columns, const QString& path,
               SpreadsheetFormat format);

// The text of one CSV field (without the separator).
QString csvField(const QString& text, bool mayBeFormula);

}  // namespace reports
