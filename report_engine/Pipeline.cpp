/*
 * Looks up a field by name and reads its value through the subclass's index-based methods.
 */
#include "report_engine/Pipeline.h"

#include "platform/Errors.h"

namespace report {

platform::Value Pipeline::value(const QString& name) const {
  int index = fieldIndex(name);
  if (index < 0) throw platform::Error(QStringLiteral("Field '%1' not found").arg(name));
  return value(index);
}

}  // namespace report
