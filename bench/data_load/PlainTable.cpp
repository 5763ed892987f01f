/*
 * Adds one flat, already joined table to a generated database, working on the file directly
 * through the SQLite C API. Creating and filling are two constant scripts run as one transaction,
 * so a failure in either leaves the file without the table. A plain SELECT on the result then
 * reads the columns without the cost of the joins.
 */
#include "PlainTable.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace bench {

namespace {

// The fill script inserts without a column list, so its SELECT must give its 23 values in exactly
// this order; a column added or moved here has to change there too. The double underscore stands
// for the dot in kPlainTable.
const char* const kCreate = R"SQL(
CREATE TABLE kalmo_pcp__relatorio_plano (
  usuario VARCHAR2(30), id_linha_producao NUMBER(8), descricao_linha VARCHAR2(60),
  codigo_produto NUMBER(8), descricao_produto VARCHAR2(100), id_registro_abate NUMBER(8),
  data_abate DATE, lado VARCHAR2(1), ph NUMBER(4,2), sequencia_abate NUMBER(6),
  numero_gta VARCHAR2(20), numero_dia VARCHAR2(20), pecuarista VARCHAR2(100),
  propriedade VARCHAR2(100), municipio VARCHAR2(60), uf VARCHAR2(2), peso NUMBER(12,3),
  ordem_producao NUMBER(8), p_linha_producao VARCHAR2(100), p_ordem_producao VARCHAR2(40),
  p_periodo_producao VARCHAR2(30), p_data_abate VARCHAR2(10), p_numero_caixa NUMBER(8));
)SQL";

// Every weighing once, with the slaughter and producer data of branch 1
// where they exist (left joins keep the others).
const char* const kFill = R"SQL(
INSERT INTO kalmo_pcp__relatorio_plano
SELECT 'KALMO', t.id_linha_producao, lp.descricao, p.codigo_produto, p.descricao, pd.id_registro_abate,
       ra.data_abate, substr(pd.etiqueta_rastreabilidade, 15, 1),
       coalesce((SELECT ha.valor_ph FROM kalmo_pec__historico_abertura_camara_item ha
                  WHERE ha.id_registro_abate = pd.id_registro_abate
                    AND ha.banda = substr(pd.etiqueta_rastreabilidade, 15, 1) LIMIT 1), 0),
       ra.sequencia_abate, gta.numero_gta, dia.numero_dia, e.nome, pr.descricao, cid.descricao, cid.uf,
       pd.peso, t.id_tabela_pcp, '<Todas>', '<Todas>', NULL, NULL, NULL
  FROM kalmo_pec__pesagem_desossa pd
  LEFT JOIN kalmo_pcp__ordem_producao op ON op.id_ordem_producao = pd.id_ordem_producao
  LEFT JOIN kalmo_pcp__tabela_pcp t ON t.id_tabela_pcp = op.id_tabela_pcp
  LEFT JOIN kalmo_pcp__linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
  LEFT JOIN kalmo_ven__produto p ON p.sequencial_produto = pd.sequencial_produto
  LEFT JOIN kalmo_pec__registro_abate ra ON ra.id_registro_abate = pd.id_registro_abate
  LEFT JOIN kalmo_pec__dia dia ON dia.id_dia = ra.id_dia
  LEFT JOIN kalmo_pec__gta gta ON gta.id_gta = dia.id_gta
  LEFT JOIN kalmo_pec__nota_fiscal_produtor nfp ON nfp.id_nota_fiscal_produtor = gta.id_nota_fiscal_produtor
  LEFT JOIN kalmo_ven__entidade e ON e.id_entidade = nfp.id_entidade
  LEFT JOIN kalmo_pec__propriedade_rural pr ON pr.id_propriedade_rural = nfp.id_propriedade_rural
  LEFT JOIN kalmo_fin__cep c ON c.cep = pr.cep
  LEFT JOIN kalmo_fin__cidade cid ON cid.id_cidade = c.codigo_cidade;
)SQL";

}  // namespace

void addPlainTable(const QString& path) {
  sqlite3* db = nullptr;
  const QByteArray file = path.toUtf8();
  // Without SQLITE_OPEN_CREATE a wrong path fails here instead of leaving a new, empty database
  // behind.
  if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // A failed open can still return a handle that must be closed; its message is copied first
    // because closing frees it.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
  }
  char* error = nullptr;
  const std::string sql = std::string("BEGIN;") + kCreate + kFill + "COMMIT;";
  // sqlite3_exec stops at the first failing statement, so COMMIT is not reached and closing the
  // connection rolls the transaction back. A second call on the same file ends this way, since the
  // table already exists.
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    sqlite3_close(db);
    throw std::runtime_error("cannot add the plain table: " + message);
  }
  sqlite3_close(db);
}

}  // namespace bench
