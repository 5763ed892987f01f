// Test-only additions to the module: a probe that runs a query in the
// module's own session, so that a test which loads the library can see what
// the session holds (its company, its role), and that shows the module-wide
// objects and the order in which they go. Built into a separate probe
// variant of the library; the shipped library has none of this.
#include <cstring>

#include "data_access/Query.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "platform_ui/ModuleApplication.h"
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

// The module-wide object a pointer is, by its global's name.
QString nomeGlobal(const QObject* o) {
  if (o && o == Global_Library) return "Global_Library";
  if (o && o == F_PesquisaGlobal7) return "F_PesquisaGlobal7";
  if (o && o == F_PesquisaGlobal7Report) return "F_PesquisaGlobal7Report";
  return o ? QString("?") : QString();
}

QString& destruicoes() {
  static QString log;
  return log;
}
}  // namespace

// The objects the module's application object owns, oldest first, by their
// global's name; then whether each search dialog's query is on the session's
// connection ("F_PesquisaGlobal7=1").
RASTREIO_EXPORT std::int32_t RastreioSondaObjetos(char* out, std::int32_t size) {
  QStringList nomes;
  if (Application)
    for (QObject* o : Application->owned()) nomes << nomeGlobal(o);
  data::Connection* sessao = Global_Library ? &Global_Library->DBXConnection : nullptr;
  QString texto = nomes.join(',');
  texto += QString(";F_PesquisaGlobal7=%1").arg(F_PesquisaGlobal7 && sessao && F_PesquisaGlobal7->query->connection() == sessao);
  texto += QString(";F_PesquisaGlobal7Report=%1")
               .arg(F_PesquisaGlobal7Report && sessao && F_PesquisaGlobal7Report->query->connection() == sessao);
  return copyOut(texto, out, size);
}

// From now on, each destruction of a module-wide object is logged as its
// name and the module-wide references still set at that moment.
RASTREIO_EXPORT void RastreioSondaVigiaDestruicao() {
  destruicoes().clear();
  for (QObject* o : {static_cast<QObject*>(F_PesquisaGlobal7), static_cast<QObject*>(F_PesquisaGlobal7Report),
                     static_cast<QObject*>(Global_Library)}) {
    if (!o) continue;
    QObject::connect(o, &QObject::destroyed, [nome = nomeGlobal(o)] {
      QStringList ainda;
      if (F_PesquisaGlobal7) ainda << "F_PesquisaGlobal7";
      if (F_PesquisaGlobal7Report) ainda << "F_PesquisaGlobal7Report";
      if (Global_Library) ainda << "Global_Library";
      destruicoes() += nome + ":" + ainda.join(',') + ";";
    });
  }
}

RASTREIO_EXPORT std::int32_t RastreioSondaDestruicoes(char* out, std::int32_t size) {
  return copyOut(destruicoes(), out, size);
}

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
