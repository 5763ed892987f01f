#pragma once
// A column of a data set, read at the data set's current record.
#include <QFlags>
#include <QString>

#include "data_access/DataTypes.h"
#include "platform/Value.h"

namespace data {

class DataSet;

// How a field takes part in the statements that a provider generates when
// it saves changes: in the updated columns, in the WHERE clause that finds
// the row, in the row's key, or kept from the client.
enum class ProviderFlag : std::uint8_t { InUpdate = 1, InWhere = 2, InKey = 4, Hidden = 8 };
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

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

  // Saving settings; a new field is in the update and in the WHERE clause,
  // and not required.
  ProviderFlags providerFlags() const { return providerFlags_; }
  void setProviderFlags(ProviderFlags flags) { providerFlags_ = flags; }
  bool required() const { return required_; }
  void setRequired(bool on) { required_ = on; }

 private:
  DataSet& owner_;
  int index_;
  QString name_;
  FieldType type_;
  int size_;
  ProviderFlags providerFlags_{ProviderFlag::InUpdate, ProviderFlag::InWhere};
  bool required_ = false;
};

}  // namespace data
