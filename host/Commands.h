#pragma once
// The commands of the rastreio program, each a table (see CommandLine.h)
// defined beside its code; `commands()` lists them in the order the help
// and the manual page show them. A new command is a table in its own file
// and one line in that list.
#include <span>

#include "host/CommandLine.h"

namespace host {

extern const Command kOpenCommand;     // rastreio open
extern const Command kExportCommand;   // rastreio export
extern const Command kConferenciaCommand;  // rastreio conferencia
extern const Command kRecallCommand;   // rastreio recall
extern const Command kSqlCommand;      // rastreio sql
extern const Command kCheckCommand;    // rastreio check
extern const Command kDemoDbCommand;   // rastreio demo-db
extern const Command kConvertCommand;  // rastreio convert

std::span<const Command* const> commands();

// The command of that name, or null.
const Command* findCommand(const QString& name);

}  // namespace host
