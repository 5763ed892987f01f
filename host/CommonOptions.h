#pragma once
// Options that several of the host's commands share, with one help text.
#include "host/CommandLine.h"

namespace host {

inline constexpr Option kServerOption{
    "--server", "S", "the database: an embedded database file, or an ODBC data source name or connection text (odbc:...); default: "
    "the setting RASTREIO_SERVER"};
inline constexpr Option kCompanyOption{"--company", "C", "the company code of the session (default: the setting RASTREIO_COMPANY)"};
inline constexpr Option kLibraryOption{"--library", "PATH", "the module's shared library (default: the one installed with rastreio)"};

}  // namespace host
