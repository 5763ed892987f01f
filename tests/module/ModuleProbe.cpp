// Test-only additions to the module: a probe that runs a query in the
// module's own session, so that a test which loads the library can see what
// the session holds (its company, its role). Built into a separate probe
// variant of the library; the shipped library has none of this.
#include <cstring>

#include "data_access/Query.h"
#include "module/ModuleExports.h"
#include "session/U_Global_Library.h"

namespace {
std::int32_t copyOut(const QString& text, char* out, std::int32_t size) {
  QByteArray bytes = text.toUtf8();
  if (out && size > 0) {
    std::int32_t n = std::min<std::int32_t>(size - 1, static_cast<std::int32_t>(bytes.size()));
    std::memcpy(out, bytes.constData(), static_cast<std::size_t>(n));
    out[n] = '\0';
  }
  return static_cast<std::int32_t>(bytes.size());
}
}  // namespace

// The first column of the first row of a query in the module's session, as
// text; -1 with the error in out when the query fails.
RASTREIO_EXPORT std::int32_t RastreioSondaConsulta(const char* sql, char* out, std::int32_t size) {
  try {
    QString value;
    data::withTemporaryQuery(Global_Library->DBXConnection, [&](data::Query& q) {
      q.setSqlText(QString::fromUtf8(sql));
      q.open();
      if (!q.isEmpty()) value = q.field(0).asString();
    });
    return copyOut(value, out, size);
  } catch (const std::exception& e) {
    copyOut(QString::fromUtf8(e.what()), out, size);
    return -1;
  }
}

// Closes the session's connection and opens it again (a reconnect).
RASTREIO_EXPORT std::int32_t RastreioSondaReconecta() {
  try {
    Global_Library->DBXConnection.close();
    Global_Library->DBXConnection.open();
    return 0;
  } catch (...) {
    return -1;
  }
}

// Whether the session's connection is open.
RASTREIO_EXPORT std::int32_t RastreioSondaConectado() {
  return Global_Library && Global_Library->DBXConnection.connected() ? 1 : 0;
}
