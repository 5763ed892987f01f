/*
 * Configures the module's two database connections, prepares their sessions and writes the log.
 * The constructor registers the drivers first, then sets up both connections without opening them.
 * Opening DBXConnection triggers the session steps; opening SQLconectionThreads first fetches its
 * account, online from DBXConnection's parameters, so these must be filled in before it connects.
 * FePDVOFFLine changes both paths: no session steps, and a separate offline account.
 */
#include "session/U_Global_Library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QPainter>

#include "data_access/Query.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"
#include "session/DatabaseDrivers.h"
#include "session/PassosDaSessao.h"
#include "session/SenhasDaSessao.h"
#include "session/SessionStatements.h"

TGlobal_Library* Global_Library = nullptr;

namespace {

const QString kDefaultCompany = QStringLiteral("DEFAULT COMPANY");

// Two 48 x 70 pictures for each of the suite's image lists.
TImageList Figuras(bool veiculos) {
  TImageList lista{48, 70, true, {}};
  for (int i = 0; i < 2; ++i) {
    QImage imagem(48, 70, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    if (veiculos) {
      p.setBrush(i == 0 ? QColor(0x3A, 0x6E, 0xA5) : QColor(0xD4, 0xD0, 0xC8));
      p.drawRoundedRect(6, 4, 36, 58, 6, 6);
      p.setBrush(Qt::black);
      p.drawRect(2, 12, 6, 14);
      p.drawRect(40, 12, 6, 14);
      p.drawRect(2, 42, 6, 14);
      p.drawRect(40, 42, 6, 14);
    } else {
      p.setBrush(QColor(40, 40, 40));
      p.drawRoundedRect(8, 3, 32, 64, 10, 10);
      p.setPen(QPen(i == 0 ? QColor(120, 120, 120) : QColor(200, 160, 40), 2));
      // Seven slanted lines start at y = 10, 18 and so on to 58; the last ends at 62, above the
      // shape's lower edge at 67.
      for (int y = 10; y < 64; y += 8) p.drawLine(12, y, 36, y + 4);
    }
    lista.Images.push_back(imagem);
  }
  return lista;
}

// The second connection's own parameters, in the older driver style; the
// design-time account is empty (the real one is copied in before it opens).
void ParametrosDaSegundaConexao(data::ConnectionParams& p) {
  p.set("DriverName", "Oracle");
  p.set("DataBase", "");
  p.set("User_Name", "");
  p.set("Password", "");
  p.set("RowsetSize", "20");
  p.set("BlobSize", "-1");
  p.set("ErrorResourceFile", "");
  p.set("Oracle TransIsolation", "ReadCommited");
  p.set("OS Authentication", "False");
  p.set("Multiple Transaction", "False");
  p.set("Trim Char", "False");
}

std::vector<data::MapRule> RegrasDeMapeamento() {
  using data::DataType;
  // The three BCD rules have ranges that meet without overlapping, 0 to 2, 3 to 4 and 5 to 8, and
  // lead to wider integers in step; moving one bound means moving its neighbour's.
  return {
      {DataType::FmtBCD, 0, 38, 1, 38, DataType::Double},
      {DataType::BCD, 0, 2, 0, 0, DataType::SByte},
      {DataType::BCD, 3, 4, 0, 0, DataType::Int16},
      {DataType::BCD, 5, 8, 0, 0, DataType::Int32},
      {DataType::DateTime, -1, -1, -1, -1, DataType::DateTimeStamp},
  };
}

QString PastaDoProcesso() {
  // The host's program, not this library.
  QFileInfo exe(QStringLiteral("/proc/self/exe"));
  // canonicalPath resolves the link and drops the file name, leaving the folder. Failing that,
  // Qt's application folder serves, which needs an application object; without one the result is
  // empty.
  QString pasta = exe.exists() ? exe.canonicalPath() : QString();
  if (pasta.isEmpty() && QCoreApplication::instance()) pasta = QCoreApplication::applicationDirPath();
  return pasta;
}

}  // namespace

double EmpresaDoTexto(const QString& texto) {
  // Text that does not parse as a number becomes company 0, with no error.
  return platform::parseFloat(texto).value_or(0.0);
}

TGlobal_Library::TGlobal_Library(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("Global_Library"));
  registerDatabaseDrivers();
  // Stored as a function, not called: SaveLog works the folder out again for each message.
  PastaDoExecutavel = PastaDoProcesso;

  SQLconectionThreads.connectionName = QStringLiteral("OracleConnection");
  SQLconectionThreads.loginPrompt = false;
  ParametrosDaSegundaConexao(SQLconectionThreads.params());
  SQLconectionThreads.beforeConnect = [this](data::Connection& c) { SQLconectionThreadsBeforeConnect(c); };

  ImageListPneus = Figuras(false);
  ImageListVeiculos = Figuras(true);

  DBXConnection.connectionName = QStringLiteral("OracleConnection");
  DBXConnection.driverId = QStringLiteral("Ora");
  DBXConnection.loginPrompt = false;
  DBXConnection.params().set("Database", "");
  DBXConnection.params().set("User_Name", "");
  DBXConnection.params().set("Password", "");
  DBXConnection.mapRules = RegrasDeMapeamento();
  DBXConnection.providerCompatibility = true;
  DBXConnection.afterConnect = [this](data::Connection& c) { DBXConnectionAfterConnect(c); };

  FormCreate();
}

TGlobal_Library::~TGlobal_Library() {
  // Both are closed while the object still exists, since their handlers capture this.
  DBXConnection.close();
  SQLconectionThreads.close();
}

void TGlobal_Library::FormCreate() { SQLconectionThreads.close(); }

void TGlobal_Library::PreparaSessao(data::Connection& conexao) {
  // Offline, the session gets no role, language parameters or company.
  if (FePDVOFFLine) return;
  data::withTemporaryQuery(conexao, [&](data::Query& q) {
    // All steps reuse one query; the first that throws ends the set-up, so the company is not set
    // when the role is refused.
    for (const sessao::PassoDaSessao& passo : sessao::PassosDaSessao()) passo.executa(q, conexao);
  });
}

void TGlobal_Library::DBXConnectionAfterConnect(data::Connection& Sender) { PreparaSessao(Sender); }

void TGlobal_Library::SQLconectionThreadsAfterConnect(data::Connection& Sender) { PreparaSessao(Sender); }

void TGlobal_Library::SQLconectionThreadsBeforeConnect(data::Connection& Sender) {
  data::ConnectionParams& p = Sender.params();
  if (!FePDVOFFLine) {
    // Replaces the whole parameter set, design-time entries included, with DBXConnection's current
    // one.
    p = DBXConnection.params();
  } else {
    p.set("DriverName", "Oracle (Core Lab)");
    p.set("ConnectionName", "Oracle (Core Lab)");
    p.set("LibraryName", "dbexpoda.dll");
    p.set("GetDriverFunc", "getSQLDriverORA");
    p.set("DATABASE", DBXConnection.params().value("DATABASE"));
    p.set("USER_NAME", "KALMO$PDV");
    p.set("PASSWORD", sessao::LeSenhaOffline());
    p.set(kDefaultCompany, DBXConnection.params().value(kDefaultCompany));
  }
  // Set last, because the copy above would otherwise overwrite it.
  p.set("EnableBCD", "False");
}

void TGlobal_Library::SetEmpresa(double codigo_empresa) {
  // Changes the company of the running DBXConnection session only; the DEFAULT COMPANY parameter
  // stays as it was, so the next online connect sets that one again.
  data::withTemporaryQuery(DBXConnection, [&](data::Query& q) {
    q.setSqlText(sessao::kSqlSetEmpresa);
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execSql();
  });
}

void TGlobal_Library::SaveLog(const QString& msg, const QString& Nome) {
  // One clock reading serves both the file name and the line, so they cannot fall on different
  // days.
  const platform::DateTime agora = Relogio();
  QString pasta = PastaDoExecutavel();
  if (!pasta.endsWith('/')) pasta += '/';
  pasta += QStringLiteral("LogPDV/");
  if (!QDir().mkpath(pasta)) return;  // no folder: nothing is written, no error

  const QString dia = platform::formatDateTime(QStringLiteral("yymmdd"), agora);
  // A given Nome takes the place of the "Notificacoes_" prefix: "Caixa" gives "Caixa", six date
  // digits and ".txt", so each day has its own file.
  const QString arquivo = pasta + (Nome.isEmpty() ? QStringLiteral("Notificacoes_") + dia : Nome + dia) + ".txt";

  QByteArray texto;
  // Start and end markers are written without a time stamp, an end followed by a blank line.
  // INICIO is tested first, so a message with both words counts as a start.
  if (msg.contains(QStringLiteral("INICIO"))) {
    texto = msg.toLocal8Bit() + "\r\n";
  } else if (msg.contains(QStringLiteral("FIM"))) {
    texto = msg.toLocal8Bit() + "\r\n\r\n";
  } else {
    texto = (platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:mm:ss"), agora) + " - " + msg).toLocal8Bit() +
            "\r\n";
  }

  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
    throw platform::Error(QStringLiteral("Cannot write the log file %1: %2").arg(arquivo, f.errorString()));
  if (f.write(texto) != texto.size())
    throw platform::Error(QStringLiteral("Cannot write the log file %1: %2").arg(arquivo, f.errorString()));
}
