/*
 * Lists a data set's records in a combo box through a ClientDataSetModel. Item index and record
 * row are the same number, so choosing an item, reading its key and moving the data set need no
 * mapping. Field names are resolved to columns when needed, since they resolve just while the data
 * set is open.
 */
#include "controls/DBLookupComboBox.h"

#include "data_access/ClientDataSet.h"
#include "controls/ClientDataSetModel.h"
#include "data_access/Field.h"

namespace controls {

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), model_(new controls::ClientDataSetModel(nullptr, this)) {
  setModel(model_);
  setEditable(false);
  // The data set opened or changed its rows: the shown column may have moved.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { showListField(); });
  connect(this, &QComboBox::currentIndexChanged, this, [this](int row) { chosen(row); });
}

DBLookupComboBox::~DBLookupComboBox() = default;

data::ClientDataSet* DBLookupComboBox::dataSet() const {
  return source_ ? qobject_cast<data::ClientDataSet*>(source_->dataSet()) : nullptr;
}

int DBLookupComboBox::fieldIndex(const QString& name) const {
  data::ClientDataSet* ds = dataSet();
  const data::Field* f = ds && ds->active() ? ds->findField(name) : nullptr;
  return f ? f->index() : -1;
}

void DBLookupComboBox::SetListSource(data::DataSource* source) {
  source_ = source;
  model_->setDataSet(dataSet());
  showListField();
}

void DBLookupComboBox::SetListField(const QString& name) {
  listField_ = name;
  showListField();
}

// Falls back to column 0 while the field can't be found; the model's next reset runs this again.
void DBLookupComboBox::showListField() {
  const int column = fieldIndex(listField_);
  setModelColumn(column < 0 ? 0 : column);
}

// Also runs when SetKeyValue changes the index, so setting a key moves the data set too.
void DBLookupComboBox::chosen(int row) {
  data::ClientDataSet* ds = dataSet();
  if (row < 0 || !ds || !ds->active() || row == ds->recNo() - 1) return;
  ds->moveTo(row);
}

platform::Value DBLookupComboBox::KeyValue() const {
  const int key = fieldIndex(keyField_);
  if (key < 0 || currentIndex() < 0) return {};
  // A key column of 0 or more proves that dataSet() is there and open.
  return dataSet()->valueAt(currentIndex(), key);
}

// Searches the rows the model holds so far, not records still to be fetched. A null value clears
// the choice.
void DBLookupComboBox::SetKeyValue(const platform::Value& value) {
  const int key = fieldIndex(keyField_);
  int found = -1;
  if (key >= 0 && !value.isNull()) {
    bool numeric = false;
    const double number = value.toFloat(&numeric);
    for (int row = 0; row < model_->rowCount() && found < 0; ++row) {
      const platform::Value v = dataSet()->valueAt(row, key);
      bool ok = false;
      const double n = v.toFloat(&ok);
      // An integer 7 matches a float 7.0; if either side is no number, the values themselves are
      // compared.
      if (numeric && ok ? n == number : v == value) found = row;
    }
  }
  setCurrentIndex(found);
}

}  // namespace controls
