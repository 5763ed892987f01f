#pragma once
// A drop-down list of the records of a list source's client data set: each
// item shows the record's list field and stands for its key field. Choosing
// an item makes its record the data set's current one, so that other code
// reading the data set sees the chosen record. The list follows the data set
// as it opens, closes and changes.
//
// KeyValue is the key of the chosen item, null when none is chosen; setting
// it chooses the first item with that key (compared as numbers when both are
// numbers) and chooses none when no item has it.
#include <QComboBox>
#include <QPointer>

#include "platform/Value.h"

namespace data {
class ClientDataSet;
class DataSource;
}  // namespace data

namespace controls {

class ClientDataSetModel;

class DBLookupComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DBLookupComboBox(QWidget* parent = nullptr);
  ~DBLookupComboBox() override;

  data::DataSource* ListSource() const { return source_; }
  void SetListSource(data::DataSource* source);
  const QString& KeyField() const { return keyField_; }
  void SetKeyField(const QString& name) { keyField_ = name; }
  const QString& ListField() const { return listField_; }
  void SetListField(const QString& name);

  platform::Value KeyValue() const;
  void SetKeyValue(const platform::Value& value);

 private:
  data::ClientDataSet* dataSet() const;
  int fieldIndex(const QString& name) const;
  void showListField();
  void chosen(int row);

  QPointer<data::DataSource> source_;
  ClientDataSetModel* model_;
  QString keyField_;
  QString listField_;
};

}  // namespace controls
