#pragma once
// The state of a report's definition that decides what it prints from given
// rows: page setup, columns, groups, bands and every component's settings,
// as bytes. Two equal states print equal pages from equal rows (band events
// and values of other pipelines aside), so a caller can tell whether code
// changed the definition between two printings.
#include <QByteArray>

namespace report {

class Report;

QByteArray definitionState(const Report& report);

}  // namespace report
