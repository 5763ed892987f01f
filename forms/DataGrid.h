#pragma once
// The data grid: a table of the rows of a data set, one column per field,
// with a selected column. Windows whose Enter key walks through the fields
// move a grid's selected column instead (see TCF_Global_Form7).
//
// The grid shows the client data set of its data source through the
// module's item model (controls::ClientDataSetModel): one column per field, one
// row per record, the grid's current row and the data set's current record
// kept together.
#include <QPointer>
#include <QTableView>

namespace data {
class DataSource;
}  // namespace data

namespace controls {
class ClientDataSetModel;
}  // namespace controls

namespace forms {

class DataGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);

  // The data source whose client data set the grid shows (nullptr: none).
  data::DataSource* DataSource() const { return source_; }
  void SetDataSource(data::DataSource* source);
  // The grid's item model over the data set, for captions and tick columns.
  controls::ClientDataSetModel* dataModel() const { return model_; }

  // The selected column, from 0. Kept while the data set has no rows.
  int SelectedIndex() const;
  // Selects a column on the current row (the first row when none is current).
  void SetSelectedIndex(int index);
  // The number of fields (columns) shown.
  int FieldCount() const;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  QPointer<data::DataSource> source_;
  controls::ClientDataSetModel* model_;
  int selectedColumn_ = 0;
};

}  // namespace forms
