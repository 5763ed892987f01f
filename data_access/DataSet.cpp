/*
 * Implements what data sets share, and the DataSource that relays their signals to whatever
 * watches it. Field lookups scan the owned list in column order, and record changes are announced
 * only while no disableControls() is pending. A DataSource does not own its data set: it holds a
 * plain pointer, five signal links and one more link that clears the pointer on destruction.
 */
#include "data_access/DataSet.h"

#include "data_access/ClientDataSet.h"
#include "data_access/Driver.h"

namespace data {

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

Field* DataSet::findField(const QString& name) const {
  for (const auto& f : fields_)
    if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const {
  if (Field* f = findField(name)) return *f;
  throw DatabaseError("Field '" + name + "' not found");
}

void DataSet::setFieldValue(int index, const platform::Value&) {
  // An index out of range is named by its number, because field() would throw std::out_of_range
  // instead.
  QString name = index >= 0 && index < fieldCount() ? field(index).fieldName() : QString::number(index);
  throw DatabaseError("Cannot modify field '" + name + "': the data set is read-only");
}

void DataSet::enableControls() {
  // Calls nest: after two disableControls(), the first call here goes from 2 to 1 silently and the
  // second emits. A surplus call must not take the count below zero.
  if (controlsDisabled_ == 0) return;
  // The controls missed every move meanwhile: refresh them once.
  if (--controlsDisabled_ == 0) emit recordChanged();
}

// Destroys the previous fields, so pointers from findField() do not outlive this call.
void DataSet::setFields(std::vector<std::unique_ptr<Field>> fields) { fields_ = std::move(fields); }

void DataSet::notifyRecordChanged() {
  if (!controlsDisabled()) emit recordChanged();
}

DataSource::DataSource(DataSet* dataSet, QObject* parent) : QObject(parent) { setDataSet(dataSet); }

void DataSource::setDataSet(DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // Otherwise the old data set would keep signalling through this source.
  for (auto& link : links_) QObject::disconnect(link);
  QObject::disconnect(destroyedLink_);
  dataSet_ = dataSet;
  if (dataSet_) {
    links_[0] = connect(dataSet_, &DataSet::opened, this, &DataSource::dataChanged);
    links_[1] = connect(dataSet_, &DataSet::closed, this, &DataSource::dataChanged);
    links_[2] = connect(dataSet_, &DataSet::recordChanged, this, &DataSource::dataChanged);
    links_[3] = connect(dataSet_, &DataSet::fieldChanged, this, &DataSource::fieldChanged);
    links_[4] = connect(dataSet_, &DataSet::stateChanged, this, &DataSource::stateChanged);
    destroyedLink_ = connect(dataSet_, &QObject::destroyed, this, [this] {
      dataSet_ = nullptr;
      emit dataChanged();
    });
  }
  emit dataChanged();
}

DataSetState DataSource::state() const { return dataSet_ ? dataSet_->state() : DataSetState::Inactive; }

void DataSource::edit() {
  // The cast gives null for a null pointer too, so a source without a data set also throws.
  auto* clientDataSet = qobject_cast<ClientDataSet*>(dataSet_);
  if (!clientDataSet) throw DatabaseError("The data set of this data source cannot be edited");
  if (clientDataSet->state() == DataSetState::Browse) clientDataSet->edit();
}

}  // namespace data
