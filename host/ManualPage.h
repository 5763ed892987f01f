#pragma once
// The manual page rastreio(1) and the README's command synopses, made from
// the commands' tables (Commands.h) and the settings' table
// (platform/UserSettings.h) at build time by rastreio_manual.
#include <QString>

namespace host {

// The manual page in roff (man macros): every command with its synopsis,
// options and notes, the settings, files, environment and exit statuses.
QString manualPage(const QString& version);

// The README with each synopsis block made anew. A block is the lines from
// "<!-- synopsis CMD -->" to "<!-- end synopsis -->"; every command has
// exactly one. Throws platform::Error naming the command whose block is
// missing, repeated or unknown.
QString withReadmeSynopses(const QString& readme);

}  // namespace host
