/*
 * Builds a connected session on a private database file. The first request for a given list of
 * extra statements creates a shared file for that list, and later requests reuse it. SessaoDeTeste
 * copies that file into its own temporary folder and connects there, so what exec writes in one
 * session does not reach another.
 */
#include "tests/reports/SessaoFixture.h"

#include <QFile>
#include <map>

#include "data_access/Query.h"
#include "embedded_db/server/Database.h"
#include "tests/embedded_db/SuiteFixture.h"

namespace reports_test {

namespace {

QString arquivoDoBanco(const QStringList& extras) {
  static QTemporaryDir dir;
  static std::map<QStringList, QString> arquivos;
  QString& path = arquivos[extras];
  if (path.isEmpty()) {
    // The lookup has already inserted the new entry, so size() counts it and the first file is
    // fixture1.db.
    const QString file = dir.filePath(QStringLiteral("fixture%1.db").arg(arquivos.size()));
    testing_edb::writeFixtureFile(file);
    auto db = embedded::Database::open(file, testing_edb::kUser, testing_edb::kPassword);
    db->execute(QString("SET ROLE KALMO_USER IDENTIFIED BY ") + testing_edb::kRolePassword);
    for (const QString& sql : extras) db->execute(sql);
    // Set last: if a statement throws, the entry stays empty and the next call builds the file
    // again.
    path = file;
  }
  return path;
}

}  // namespace

void conectaSessao(TGlobal_Library& library, const QString& path, const char* user, const char* password) {
  Global_Library = &library;
  data::ConnectionParams& p = library.DBXConnection.params();
  p.set("Database", path);
  p.set("User_Name", user);
  p.set("Password", password);
  p.set("DEFAULT COMPANY", "1");
  library.DBXConnection.open();
}

SessaoDeTeste::SessaoDeTeste(const QStringList& extras)
    : env_({{"RASTREIO_ROLE_PASSWORD", testing_edb::kRolePassword}}) {
  const QString path = dir_.filePath("suite.db");
  QFile::copy(arquivoDoBanco(extras), path);
  conectaSessao(library_, path, testing_edb::kUser, testing_edb::kPassword);
}

SessaoDeTeste::~SessaoDeTeste() {
  // Another session may have become the global one meanwhile, and that pointer must survive.
  if (Global_Library == &library_) Global_Library = nullptr;
}

void SessaoDeTeste::exec(const QString& sql) {
  data::withTemporaryQuery(library_.DBXConnection, [&](data::Query& q) {
    q.setSqlText(sql);
    q.execSql();
  });
}

}  // namespace reports_test
