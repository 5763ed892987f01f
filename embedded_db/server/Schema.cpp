#include "embedded_db/server/Schema.h"

#include <sqlite3.h>

#include <QFile>
#include <QString>

#include "embedded_db/server/ExecScript.h"
#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

// Table names are schema__table; column types are the server's. Tables
// with a key are clustered on it (WITHOUT ROWID): one B-tree descent per
// look-up by key, which the report's joins do a dozen times per weighing.
const char* const kTables = R"SQL(
CREATE TABLE kalmo_fis__empresa (
  codigo_empresa NUMBER(8) NOT NULL PRIMARY KEY,
  razao_social VARCHAR2(100),
  logotipo BLOB);
CREATE TABLE kalmo_pcp__linha_producao (
  id_linha_producao NUMBER(8) NOT NULL PRIMARY KEY,
  codigo_empresa NUMBER(8) NOT NULL,
  descricao VARCHAR2(60),
  ativa NUMBER(1) DEFAULT 1) WITHOUT ROWID;
CREATE TABLE kalmo_pcp__tabela_pcp (
  id_tabela_pcp NUMBER(8) NOT NULL PRIMARY KEY,
  id_linha_producao NUMBER(8),
  codigo_empresa NUMBER(8),
  descricao VARCHAR2(100)) WITHOUT ROWID;
CREATE TABLE kalmo_pcp__ordem_producao (
  id_ordem_producao NUMBER(8) NOT NULL PRIMARY KEY,
  id_tabela_pcp NUMBER(8),
  data DATE) WITHOUT ROWID;
CREATE TABLE kalmo_pec__pesagem_desossa (
  id_ordem_producao NUMBER(8),
  id_registro_abate NUMBER(8),
  sequencial_produto NUMBER(8),
  id_lote_entrada NUMBER(8),
  etiqueta_rastreabilidade VARCHAR2(40),
  peso NUMBER(12,3));
CREATE TABLE kalmo_ven__produto (
  sequencial_produto NUMBER(8) NOT NULL PRIMARY KEY,
  codigo_produto NUMBER(8),
  descricao VARCHAR2(100)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__registro_abate (
  id_registro_abate NUMBER(8) NOT NULL PRIMARY KEY,
  data_abate DATE,
  sequencia_abate NUMBER(6),
  id_dia NUMBER(8),
  id_lote_abate NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__dia (
  id_dia NUMBER(8) NOT NULL PRIMARY KEY,
  numero_dia VARCHAR2(20),
  id_gta NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__gta (
  id_gta NUMBER(8) NOT NULL PRIMARY KEY,
  numero_gta VARCHAR2(20),
  id_nota_fiscal_produtor NUMBER(8),
  id_recebimento_gado NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__nota_fiscal_produtor (
  id_nota_fiscal_produtor NUMBER(8) NOT NULL PRIMARY KEY,
  id_entidade NUMBER(8),
  id_propriedade_rural NUMBER(8),
  numero_nota_fiscal VARCHAR2(20)) WITHOUT ROWID;
CREATE TABLE kalmo_ven__entidade (
  id_entidade NUMBER(8) NOT NULL PRIMARY KEY,
  nome VARCHAR2(100)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__propriedade_rural (
  id_propriedade_rural NUMBER(8) NOT NULL PRIMARY KEY,
  descricao VARCHAR2(100),
  cep VARCHAR2(8)) WITHOUT ROWID;
CREATE TABLE kalmo_fin__cep (
  cep VARCHAR2(8) NOT NULL PRIMARY KEY,
  codigo_cidade NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_fin__cidade (
  id_cidade NUMBER(8) NOT NULL PRIMARY KEY,
  descricao VARCHAR2(60),
  uf VARCHAR2(2)) WITHOUT ROWID;
CREATE TABLE kalmo_pcp__lote_entrada (
  id_lote_entrada NUMBER(8) NOT NULL PRIMARY KEY,
  numero_caixa NUMBER(8),
  id_item_recepcao_produto NUMBER(8),
  id_item_tabela_pcp NUMBER(8),
  id_camara NUMBER(8),
  id_pallet NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__lote_abate (
  id_lote_abate NUMBER(8) NOT NULL PRIMARY KEY,
  id_ordem_compra_gado NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__ordem_compra_gado (
  id_ordem_compra_gado NUMBER(8) NOT NULL PRIMARY KEY,
  id_entidade_proprietario NUMBER(8),
  id_propriedade_rural NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__recebimento_gado (
  id_recebimento_gado NUMBER(8) NOT NULL PRIMARY KEY,
  id_ordem_compra_gado NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_pec__historico_abertura_camara_item (
  id_registro_abate NUMBER(8),
  banda VARCHAR2(1),
  valor_ph NUMBER(4,2));
CREATE TABLE kalmo_ven__item_recepcao_produto (
  id_item_recepcao_produto NUMBER(8) NOT NULL PRIMARY KEY,
  id_recepcao_item_rastreado NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_pcp__recepcao_item_rastreado (
  id_recepcao_item_rastreado NUMBER(8) NOT NULL PRIMARY KEY,
  data_abate DATE,
  valor_ph NUMBER(4,2),
  sequencia_abate NUMBER(6),
  dia VARCHAR2(20)) WITHOUT ROWID;
CREATE TABLE kalmo_pcp__item_tabela_pcp (
  id_item_tabela_pcp NUMBER(8) NOT NULL PRIMARY KEY,
  id_tabela_pcp NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_mat__camara (
  id_camara NUMBER(8) NOT NULL PRIMARY KEY,
  descricao VARCHAR2(60)) WITHOUT ROWID;
CREATE TABLE kalmo_pcp__pallet (
  id_pallet NUMBER(8) NOT NULL PRIMARY KEY,
  id_endereco_almoxarifado NUMBER(8)) WITHOUT ROWID;
CREATE TABLE kalmo_mat__endereco_almoxarifado (
  id_endereco_almoxarifado NUMBER(8) NOT NULL PRIMARY KEY,
  descricao VARCHAR2(60)) WITHOUT ROWID;
)SQL";

// The joins and filters of the report statements, read from the side that
// the planner starts from; the recall trace starts from the animal (its
// document number, its slaughter record) or the received item. The box list
// of a production order, which the report reads again for every product
// group, finds box, chamber and pallet in the entry-lot index itself instead
// of descending into the table for each box; the pH of a half, read for
// every row of the report, comes from the history index itself too. The
// report's branch of received items reads only the weighings of an order
// that have no animal, through an index that holds only those, in the order
// of the index of all the order's weighings (the table's order within an
// order). The index of weighings by animal keeps no weighing without one,
// as the server's indexes keep no null keys: the planner, which knows
// nothing of how many keys are null, would otherwise read the report's "no
// animal" filter through it and visit every such weighing of every order.
const char* const kIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS ix_linha_producao_empresa ON kalmo_pcp__linha_producao (codigo_empresa);
CREATE INDEX IF NOT EXISTS ix_tabela_pcp_linha ON kalmo_pcp__tabela_pcp (id_linha_producao);
CREATE INDEX IF NOT EXISTS ix_tabela_pcp_empresa ON kalmo_pcp__tabela_pcp (codigo_empresa);
CREATE INDEX IF NOT EXISTS ix_ordem_producao_tabela ON kalmo_pcp__ordem_producao (id_tabela_pcp);
CREATE INDEX IF NOT EXISTS ix_pesagem_ordem ON kalmo_pec__pesagem_desossa (id_ordem_producao);
CREATE INDEX IF NOT EXISTS ix_pesagem_ordem_sem_abate ON kalmo_pec__pesagem_desossa (id_ordem_producao) WHERE id_registro_abate IS NULL;
CREATE INDEX IF NOT EXISTS ix_pesagem_lote ON kalmo_pec__pesagem_desossa (id_lote_entrada);
CREATE INDEX IF NOT EXISTS ix_registro_abate_data ON kalmo_pec__registro_abate (data_abate);
CREATE INDEX IF NOT EXISTS ix_dia_gta ON kalmo_pec__dia (id_gta);
CREATE INDEX IF NOT EXISTS ix_gta_recebimento ON kalmo_pec__gta (id_recebimento_gado);
CREATE INDEX IF NOT EXISTS ix_recebimento_ordem_compra ON kalmo_pec__recebimento_gado (id_ordem_compra_gado);
CREATE INDEX IF NOT EXISTS ix_historico_registro_banda ON kalmo_pec__historico_abertura_camara_item (id_registro_abate, banda, valor_ph);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_item_tabela ON kalmo_pcp__lote_entrada (id_item_tabela_pcp, numero_caixa, id_camara, id_pallet);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_caixa ON kalmo_pcp__lote_entrada (numero_caixa);
CREATE INDEX IF NOT EXISTS ix_item_tabela_pcp_tabela ON kalmo_pcp__item_tabela_pcp (id_tabela_pcp);
CREATE INDEX IF NOT EXISTS ix_pesagem_registro_abate ON kalmo_pec__pesagem_desossa (id_registro_abate) WHERE id_registro_abate IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_registro_abate_dia ON kalmo_pec__registro_abate (id_dia);
CREATE INDEX IF NOT EXISTS ix_dia_numero ON kalmo_pec__dia (numero_dia);
CREATE INDEX IF NOT EXISTS ix_recepcao_item_rastreado_dia ON kalmo_pcp__recepcao_item_rastreado (dia);
CREATE INDEX IF NOT EXISTS ix_item_recepcao_rastreado ON kalmo_ven__item_recepcao_produto (id_recepcao_item_rastreado);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_recepcao ON kalmo_pcp__lote_entrada (id_item_recepcao_produto);
ANALYZE;
)SQL";

}  // namespace

void createSuiteTables(sqlite3* db) { execScript(db, kTables, msg::kCannotCreateSchema); }

void createSuiteIndexes(sqlite3* db) {
  execScript(db, kIndexes, msg::kCannotCreateSchema);
  execScript(db, ("PRAGMA user_version = " + QByteArray::number(kSuiteSchemaVersion)).constData(),
             msg::kCannotCreateSchema);
}

int suiteSchemaVersion(const QString& file) {
  sqlite3* db = nullptr;
  int version = 0;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return version;
}

}  // namespace embedded
