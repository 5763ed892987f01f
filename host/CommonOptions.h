#pragma once
// Options that several of the host's commands share, with one help text.
#include "host/CommandLine.h"

namespace host {

inline constexpr Option kServerOption{
    "--server", "S", "the database: an embedded database file, or an ODBC data source name or connection text (odbc:...); default: "
    "the setting RASTREIO_SERVER"};
inline constexpr Option kCompanyOption{"--company", "C", "the company code of the session (default: the setting RASTREIO_COMPANY)"};
// The traceability report's filters (rastreio export, rastreio conferencia).
inline constexpr Option kLinhaOption{"--linha", "N", "the production line, one of the report window's line list"};
inline constexpr Option kOrdemOption{"--ordem", "N", "the production order (default 0: every order)"};
inline constexpr Option kPeriodoOption{"--periodo", "DD/MM/YYYY:DD/MM/YYYY", "the production period, first and last day"};
inline constexpr Option kAbateOption{"--abate", "DD/MM/YYYY", "the slaughter date"};
inline constexpr Option kCaixaOption{"--caixa", "N", "the box number (0: every box)"};
inline constexpr Option kLibraryOption{"--library", "PATH", "the module's shared library (default: the one installed with rastreio)"};

}  // namespace host
