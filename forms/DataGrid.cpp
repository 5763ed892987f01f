/*
 * Shows a data source's rows through one item model that the grid creates and keeps. The selected
 * column is also held in selectedColumn_, which answers when the view has no current cell.
 */
#include "forms/DataGrid.h"

#include <QHeaderView>

#include "data_access/ClientDataSet.h"
#include "controls/ClientDataSetModel.h"

namespace forms {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new controls::ClientDataSetModel(nullptr, this)) {
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setDefaultSectionSize(18);
}

void DataGrid::SetDataSource(data::DataSource* source) {
  source_ = source;
  // A data set of another class casts to nullptr and is treated as no data set.
  model_->setDataSet(source ? qobject_cast<data::ClientDataSet*>(source->dataSet()) : nullptr);
  if (model() != model_) {
    // setModel installs a fresh selection model, so the shared one must be set after it.
    setModel(model_);
    setSelectionModel(model_->selectionModel());
  }
}

int DataGrid::SelectedIndex() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.column() : selectedColumn_;
}

void DataGrid::SetSelectedIndex(int index) {
  // Stored before the checks: on an empty grid, column 2 is still what SelectedIndex() returns.
  selectedColumn_ = index;
  if (!model() || model()->rowCount() == 0 || index < 0 || index >= model()->columnCount()) return;
  const int row = currentIndex().isValid() ? currentIndex().row() : 0;
  setCurrentIndex(model()->index(row, index));
}

int DataGrid::FieldCount() const { return model() ? model()->columnCount() : 0; }

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (current.isValid()) selectedColumn_ = current.column();
}

}  // namespace forms
