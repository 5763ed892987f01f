#pragma once
// The data grid: a table of the rows of a data set, one column per field,
// with a selected column. Windows whose Enter key walks through the fields
// move a grid's selected column instead (see TCF_Global_Form7).
//
// The grid shows whatever item model it is given: one column per field of
// the data set, one row per record.
#include <QTableView>

namespace forms {

class DataGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);

  // The selected column, from 0. Kept while the data set has no rows.
  int SelectedIndex() const;
  // Selects a column on the current row (the first row when none is current).
  void SetSelectedIndex(int index);
  // The number of fields (columns) shown.
  int FieldCount() const;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  int selectedColumn_ = 0;
};

}  // namespace forms
