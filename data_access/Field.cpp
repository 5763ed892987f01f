/*
 * Forwards value reads and writes to the owning data set by column index.
 */
#include "data_access/Field.h"

#include "data_access/DataSet.h"

namespace data {

platform::Value Field::value() const { return owner_.fieldValue(index_); }

void Field::setValue(const platform::Value& v) { owner_.setFieldValue(index_, v); }

}  // namespace data
