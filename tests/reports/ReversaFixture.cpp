/*
 * Builds the small database on which the recall tests run. One ordered list of insert statements
 * holds all the rows, and a single loader enables the role, runs the list and sets the session
 * company. The two public functions differ only in where the database lives, in memory or in a
 * file, so tests of the bare statement and tests through a session connection see the same animals
 * and boxes. The expected counts, weights and names in those tests are derived from these rows, so
 * a changed value here has to be carried there.
 */
#include "tests/reports/ReversaFixture.h"

#include "tests/embedded_db/SuiteFixture.h"

namespace reversa_test {
namespace {

// A row refers only to rows inserted before it, so new ones go after those they point to. The
// weighings name no columns and depend on the table's column order. They hold internal ids: 1000,
// 1, 2, 2 with weight 8 is order 100 (through ordem_producao 1000), animal A, product 502, box
// 7002. The label alone does not identify a weighing, as 00000000000001A stands on three. Box
// 7004's weighings have a null animal; document 105001 is reached through the box's received item
// instead.
const char* const kInserts[] = {
    "insert into kalmo_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico Um')",
    "insert into kalmo_fis.empresa (codigo_empresa, razao_social) values (3, 'Frigorífico Três')",
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) values (10, 1, 'Linha Desossa A', 1)",
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) values (30, 3, 'Linha Três', 1)",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (100, 10, 1, 'Desossa 100')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (101, 10, 1, 'Desossa 101')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (300, 30, 3, 'Desossa 300')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1000, 100, DATE '2024-03-05')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1010, 101, DATE '2024-03-06')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (3000, 300, DATE '2024-03-06')",
    "insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (1, 501, 'Picanha')",
    "insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (2, 502, 'Alcatra')",
    "insert into kalmo_ven.entidade (id_entidade, nome) values (1, 'João da Silva')",
    "insert into kalmo_ven.entidade (id_entidade, nome) values (2, 'Maria Souza')",
    "insert into kalmo_pec.propriedade_rural (id_propriedade_rural, descricao, cep) values (1, 'Fazenda Boa Vista', '79000000')",
    "insert into kalmo_pec.propriedade_rural (id_propriedade_rural, descricao, cep) values (2, 'Fazenda Santa Rita', '79000000')",
    // A and B: identification documents with transit documents and invoices.
    "insert into kalmo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_entidade, id_propriedade_rural) values (1, 1, 1)",
    "insert into kalmo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_entidade, id_propriedade_rural) values (2, 2, 2)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor) values (1, 'GTA-1', 1)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor) values (2, 'GTA-2', 2)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (1, '105001', 1)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (2, '105002', 2)",
    "insert into kalmo_pec.registro_abate (id_registro_abate, data_abate, sequencia_abate, id_dia) values (1, DATE '2024-03-04', 3, 1)",
    "insert into kalmo_pec.registro_abate (id_registro_abate, data_abate, sequencia_abate, id_dia) values (2, DATE '2024-03-04', 4, 2)",
    // C: a purchase order without a documented reception.
    "insert into kalmo_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario, id_propriedade_rural) values (1, 1, 1)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (1, 1)",
    "insert into kalmo_pec.registro_abate (id_registro_abate, data_abate, sequencia_abate, id_lote_abate) values (3, DATE '2024-03-05', 1, 1)",
    // The received traced item with A's document number.
    ("insert into kalmo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, data_abate, valor_ph, sequencia_abate, dia) "
     "values (1, DATE '2024-02-28', 5.8, 7, '105001')"),
    "insert into kalmo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_item_rastreado) values (1, 1)",
    // Storage.
    "insert into kalmo_mat.camara (id_camara, descricao) values (1, 'Câmara 1')",
    "insert into kalmo_mat.camara (id_camara, descricao) values (2, 'Câmara 2')",
    "insert into kalmo_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao) values (1, 'Rua A-01')",
    "insert into kalmo_pcp.pallet (id_pallet, id_endereco_almoxarifado) values (1, 1)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_camara, id_pallet) values (1, 7001, 1, 1)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_camara, id_pallet) values (2, 7002, 1, 1)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_camara) values (3, 7003, 2)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_recepcao_produto) values (4, 7004, 1)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_camara, id_pallet) values (5, 7005, 1, 1)",
    // Weighings: order, animal, product, box, label, weight.
    "insert into kalmo_pec.pesagem_desossa values (1000, 1, 1, 1, '00000000000001A', 10.5)",
    "insert into kalmo_pec.pesagem_desossa values (1000, 1, 1, 1, '00000000000001B', 11.25)",
    "insert into kalmo_pec.pesagem_desossa values (1000, 1, 2, 2, '00000000000001A', 8)",
    "insert into kalmo_pec.pesagem_desossa values (1010, 1, 1, 3, '00000000000001B', 6)",
    "insert into kalmo_pec.pesagem_desossa values (1000, 2, 2, 2, '00000000000002A', 9)",
    "insert into kalmo_pec.pesagem_desossa values (1010, 3, 1, 3, '00000000000003A', 5)",
    "insert into kalmo_pec.pesagem_desossa values (1010, NULL, 2, 4, '00000000000004A', 4.5)",
    "insert into kalmo_pec.pesagem_desossa values (1010, NULL, 2, 4, '00000000000004B', 3.5)",
    "insert into kalmo_pec.pesagem_desossa values (3000, 1, 1, 5, '00000000000001A', 7)",
};

// Expects a database just created with the suite's setup and without these rows, since the ids are
// fixed and a second load would repeat them.
void carrega(embedded::Database& db) {
  // The role is enabled first, so the inserts already run under it.
  db.execute(QStringLiteral("SET ROLE KALMO_USER IDENTIFIED BY %1").arg(QString::fromLatin1(testing_edb::kRolePassword)));
  // The statements hold accented text such as "Câmara 1" and are decoded as UTF-8; read as Latin-1
  // the names would no longer equal those the tests expect.
  for (const char* sql : kInserts) db.execute(QString::fromUtf8(sql));
  // Company 1 owns orders 100 and 101. Order 300 belongs to company 3, and its box 7005 is in none
  // of the expected lists although animal A lies in it.
  db.execute(QStringLiteral("BEGIN KALMO.PKG_KALMO.SET_EMPRESA(1); END;"));
}

}  // namespace

// Each call makes a separate database that the caller owns, so a test may change rows without
// touching another test's data.
std::unique_ptr<embedded::Database> bancoReversa() {
  auto db = testing_edb::emptyDatabase();
  carrega(*db);
  return db;
}

// The handle ends with the function, leaving the caller just the file. Role and company belong to
// this session, so a later connection has to set its own, as the ReversaRelatorio fixture does
// with the role password and "DEFAULT COMPANY".
void gravaBancoReversa(const QString& path) {
  auto db = embedded::Database::create(path, testing_edb::fixtureSetup());
  carrega(*db);
}

}  // namespace reversa_test
