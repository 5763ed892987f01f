/*
 * Finds and adds statement parameters by name, and gives an untyped one a type from its first
 * non-null value. Lookups scan the vector in order and ignore case, so of two names that differ
 * only in case the earlier one is found.
 */
#include "data_access/Params.h"

#include "data_access/Driver.h"

namespace data {

namespace {

FieldType fieldTypeOfValue(const platform::Value& v) {
  switch (v.kind()) {
    case platform::ValueKind::Integer: return FieldType::Integer;
    case platform::ValueKind::Float: return FieldType::Float;
    case platform::ValueKind::Text: return FieldType::String;
    case platform::ValueKind::DateTime: return FieldType::DateTime;
    case platform::ValueKind::Bytes: return FieldType::Blob;
    case platform::ValueKind::Null: break;
  }
  return FieldType::Unknown;
}

}  // namespace

void Param::setValue(const platform::Value& v) {
  value_ = v;
  // A null value leaves the type Unknown, so a later value can still set it; a type already set
  // stays.
  if (dataType_ == FieldType::Unknown) dataType_ = fieldTypeOfValue(v);
}

Param* Params::findParam(const QString& name) {
  for (Param& p : items_)
    if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

const Param* Params::findParam(const QString& name) const {
  for (const Param& p : items_)
    if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

Param& Params::paramByName(const QString& name) {
  if (Param* p = findParam(name)) return *p;
  throw DatabaseError("Parameter '" + name + "' not found");
}

// Growing the vector can move its items, so references from earlier calls may dangle after this.
Param& Params::add(const QString& name) {
  items_.emplace_back(name);
  return items_.back();
}

}  // namespace data
