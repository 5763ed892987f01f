#pragma once
// A column of a data set, read at the data set's current record.
#include <QString>

#include "data_access/DataTypes.h"
#include "platform/Value.h"

namespace data {

class DataSet;

class Field {
 public:
  Field(DataSet& owner, int index, QString name, FieldType type, int size)
      : owner_(owner), index_(index), name_(std::move(name)), type_(type), size_(size) {}

  const QString& fieldName() const { return name_; }
  FieldType dataType() const { return type_; }
  int size() const { return size_; }   // characters for texts, 0 otherwise
  int index() const { return index_; } // position in the data set, from 0
  DataSet& dataSet() const { return owner_; }

  // The value at the current record (null on an empty or closed data set).
  platform::Value value() const;
  bool isNull() const { return value().isNull(); }
  double asFloat() const { return value().toFloat(); }
  std::int64_t asInteger() const { return value().toInt(); }
  QString asString() const { return value().toText(); }
  platform::DateTime asDateTime() const { return value().toDateTime(); }

  // Writes the value of the current record. Only a client data set in edit
  // state accepts it; anything else throws DatabaseError.
  void setValue(const platform::Value& v);

 private:
  DataSet& owner_;
  int index_;
  QString name_;
  FieldType type_;
  int size_;
};

}  // namespace data
