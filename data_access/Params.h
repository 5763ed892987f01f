#pragma once
// Statement parameters: name, data type, direction, value (null or not).
#include <QString>
#include <vector>

#include "data_access/DataTypes.h"
#include "platform/Value.h"

namespace data {

enum class ParamDirection { Input, Output, InputOutput };

class Param {
 public:
  explicit Param(QString name) : name_(std::move(name)) {}

  const QString& name() const { return name_; }
  FieldType dataType() const { return dataType_; }
  void setDataType(FieldType type) { dataType_ = type; }
  ParamDirection direction() const { return direction_; }
  void setDirection(ParamDirection d) { direction_ = d; }

  const platform::Value& value() const { return value_; }
  bool isNull() const { return value_.isNull(); }
  // Sets the value; the data type follows when it was unknown.
  void setValue(const platform::Value& v);
  void setAsFloat(double v) { value_ = v; dataType_ = FieldType::Float; }
  void setAsInteger(std::int64_t v) { value_ = v; dataType_ = FieldType::Integer; }
  void setAsString(const QString& v) { value_ = v; dataType_ = FieldType::String; }
  void setAsDate(platform::DateTime v) { value_ = v.dateOnly(); dataType_ = FieldType::Date; }
  void setAsDateTime(platform::DateTime v) { value_ = v; dataType_ = FieldType::DateTime; }
  // Null, keeping the data type.
  void clear() { value_ = platform::Value(); }

 private:
  QString name_;
  FieldType dataType_ = FieldType::Unknown;
  ParamDirection direction_ = ParamDirection::Input;
  platform::Value value_;
};

class Params {
 public:
  int count() const { return static_cast<int>(items_.size()); }
  Param& at(int i) { return items_.at(i); }
  const Param& at(int i) const { return items_.at(i); }
  // Case-insensitive; nullptr when absent.
  Param* findParam(const QString& name);
  const Param* findParam(const QString& name) const;
  // Throws DatabaseError "Parameter 'NAME' not found".
  Param& paramByName(const QString& name);
  Param& add(const QString& name);
  void clear() { items_.clear(); }

 private:
  std::vector<Param> items_;
};

}  // namespace data
