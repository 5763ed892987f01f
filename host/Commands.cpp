/*
 * Finds a command by its exact, case-sensitive name in a list holding only the tables' addresses,
 * so it does not depend on their initialisation order.
 */
#include "host/Commands.h"

namespace host {
namespace {

const Command* const kCommands[] = {
    &kOpenCommand, &kExportCommand, &kConferenciaCommand, &kRecallCommand, &kSqlCommand, &kCheckCommand,
    &kDemoDbCommand, &kConvertCommand,
};

}  // namespace

std::span<const Command* const> commands() { return kCommands; }

const Command* findCommand(const QString& name) {
  for (const Command* c : kCommands)
    if (name == QLatin1String(c->name)) return c;
  return nullptr;
}

}  // namespace host
