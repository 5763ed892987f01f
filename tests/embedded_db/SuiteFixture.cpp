/*
 * Builds the small suite database the tests run against and turns query results into strings they
 * can compare. A database is created in memory or in a file with the accounts of one common setup;
 * load then enables the role, runs the inserts in their order and selects company 1. The role has
 * to come first, because the suite tables cannot be named without it. The helpers at the end read
 * an executed statement to its end, which is also what lets the connection keep its result for the
 * cache tests.
 */
#include "SuiteFixture.h"

namespace testing_edb {
namespace {

const char* const kFixtureInserts[] = {
    "insert into kalmo_fis.empresa (codigo_empresa, razao_social, logotipo) values (1, 'Frigorífico Um', NULL)",
    "insert into kalmo_fis.empresa (codigo_empresa, razao_social) values (2, 'Frigorífico Dois')",
    "insert into kalmo_fis.empresa (codigo_empresa, razao_social) values (3, 'Frigorífico Três')",
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) values (10, 1, 'Linha Desossa A', 1)",
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) values (11, 1, 'Linha Antiga', 0)",
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) values (12, 1, 'Linha B', 1)",
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao) values (20, 2, 'Linha Dois')",
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) values (30, 3, 'Linha Três', 1)",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (100, 10, 1, 'Desossa março')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (101, 10, 1, 'Desossa extra')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (123, 12, 1, 'Tabela 123')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (200, 20, 2, 'Desossa dois')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1000, 100, to_date('05/03/2024 18:00:00', 'dd/mm/yyyy hh24:mi:ss'))",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1001, 100, DATE '2024-03-06')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1002, 101, to_date('01/03/2024 08:00', 'dd/mm/yyyy hh24:mi'))",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (2000, 200, DATE '2024-03-03')",
    "insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (1, 501, 'Picanha')",
    "insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (2, 502, 'Alcatra')",
    "insert into kalmo_fin.cidade (id_cidade, descricao, uf) values (1, 'Campo Grande', 'MS')",
    "insert into kalmo_fin.cep (cep, codigo_cidade) values ('79000000', 1)",
    "insert into kalmo_pec.propriedade_rural (id_propriedade_rural, descricao, cep) values (1, 'Fazenda Boa Vista', '79000000')",
    "insert into kalmo_ven.entidade (id_entidade, nome) values (1, 'João da Silva')",
    "insert into kalmo_ven.entidade (id_entidade, nome) values (2, 'Maria Souza')",
    "insert into kalmo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_entidade, id_propriedade_rural) values (1, 1, 1)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor, id_recebimento_gado) values (1, 'GTA-1', 1, NULL)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (1, '105001', 1)",
    // Purchase order 1 has no reception with documents (branch 2); order 2 has one.
    "insert into kalmo_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario, id_propriedade_rural) values (1, 2, 1)",
    "insert into kalmo_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario, id_propriedade_rural) values (2, 2, 1)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (1, 1)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (2, 2)",
    "insert into kalmo_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) values (2, 2)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor, id_recebimento_gado) values (2, 'GTA-2', 1, 2)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (2, '105002', 2)",
    "insert into kalmo_pec.registro_abate (id_registro_abate, data_abate, sequencia_abate, id_dia, id_lote_abate) values (1, DATE '2024-03-04', 3, 1, NULL)",
    "insert into kalmo_pec.registro_abate (id_registro_abate, data_abate, sequencia_abate, id_dia, id_lote_abate) values (2, DATE '2024-03-04', 1, NULL, 1)",
    "insert into kalmo_pec.registro_abate (id_registro_abate, data_abate, sequencia_abate, id_dia, id_lote_abate) values (3, DATE '2024-03-04', 5, NULL, 2)",
    "insert into kalmo_pec.historico_abertura_camara_item (id_registro_abate, banda, valor_ph) values (1, 'A', 5.6)",
    "insert into kalmo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, data_abate, valor_ph, sequencia_abate, dia) values (1, DATE '2024-02-28', 5.8, 2, '999')",
    "insert into kalmo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, data_abate, valor_ph, sequencia_abate, dia) values (2, DATE '2024-02-28', NULL, 4, '998')",
    "insert into kalmo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_item_rastreado) values (1, 1)",
    "insert into kalmo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_item_rastreado) values (2, 2)",
    "insert into kalmo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp) values (1, 100)",
    "insert into kalmo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp) values (2, 200)",
    "insert into kalmo_mat.camara (id_camara, descricao) values (1, 'Câmara 1')",
    "insert into kalmo_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao) values (1, 'Rua A-01')",
    "insert into kalmo_pcp.pallet (id_pallet, id_endereco_almoxarifado) values (1, 1)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_tabela_pcp, id_camara, id_pallet) values (1, 7001, 1, 1, 1)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_tabela_pcp, id_camara, id_pallet) values (2, 7002, 2, 1, 1)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_recepcao_produto) values (3, 7003, 1)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (4, 7004)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_recepcao_produto, id_camara) values (5, 7005, 2, 1)",
    // Weighings: the label's 15th character is the carcass side.
    "insert into kalmo_pec.pesagem_desossa values (1000, 1, 1, 1, '00000000000001A', 10.5)",
    "insert into kalmo_pec.pesagem_desossa values (1000, 1, 1, 1, '00000000000001B', 11.25)",
    "insert into kalmo_pec.pesagem_desossa values (1000, 2, 2, 2, '00000000000002A', 8)",
    "insert into kalmo_pec.pesagem_desossa values (1001, NULL, 2, 3, '00000000000009A', 7.125)",
    "insert into kalmo_pec.pesagem_desossa values (1001, 3, 1, 2, '00000000000003A', 6)",
    "insert into kalmo_pec.pesagem_desossa values (1002, NULL, 1, 4, '00000000000004A', 5)",
    "insert into kalmo_pec.pesagem_desossa values (2000, 1, 2, 1, '00000000000001A', 9)",
    "insert into kalmo_pec.pesagem_desossa values (1000, NULL, 1, 5, '00000000000005B', 4.5)",
};

}  // namespace

// Each database of the tests starts from this one setup, so kUser, kPassword and kRolePassword
// open them all, in memory or on disk.
embedded::ServerSetup fixtureSetup() {
  embedded::ServerSetup s;
  s.user = kUser;
  s.password = kPassword;
  s.rolePassword = kRolePassword;
  // Company 3 has rows in the fixture but is left out here, so that a refused permission can be
  // tested: PERMISSAO_EMPRESA gives 1 for company 1 and 0 for company 3.
  s.grantedCompanies = {1, 2};
  // A low count, because nearly every test creates a database of its own or logs on to one, and
  // the cost of hashing a password grows with the iterations.
  s.hashIterations = 50;
  return s;
}

// An in-memory SQLite database belongs to its one connection and is gone when that is closed.
// Tests that need a second connection or a second process have to use writeFixtureFile. The role
// is not enabled yet and none of the fixture rows are in it.
std::unique_ptr<embedded::Database> emptyDatabase() { return embedded::Database::create(":memory:", fixtureSetup()); }

// Expects a newly created database: the inserts carry fixed ids, so loading twice would add the
// same rows again or fail on their keys. An error in any insert leaves as an exception and ends
// the test that asked for the fixture.
static void load(embedded::Database& db) {
  db.execute(QString("SET ROLE KALMO_USER IDENTIFIED BY %1").arg(kRolePassword));
  // The texts contain accented letters, as in 'Câmara 1', so they are decoded as UTF-8 explicitly
  // rather than by a default conversion.
  for (const char* sql : kFixtureInserts) db.execute(QString::fromUtf8(sql));
  // Done last, after rows of all three companies are in. Tests that change the company rely on
  // starting from 1.
  db.execute("BEGIN KALMO.PKG_KALMO.SET_EMPRESA(1); END;");
}

// The caller owns the connection and gets it ready for use, with the role enabled and company 1
// selected, so a test can query suite tables at once. Each call builds a separate database, and
// changes made by one test do not reach another.
std::unique_ptr<embedded::Database> fixtureDatabase() {
  auto db = emptyDatabase();
  load(*db);
  return db;
}

// The connection is closed on return, so the caller finds a complete file that nobody holds open.
// What load enabled for this connection does not carry over: whoever opens the file has to set the
// role again.
void writeFixtureFile(const QString& path) {
  auto db = embedded::Database::create(path, fixtureSetup());
  load(*db);
}

// Expects a statement that was already executed and reads from its current position, so after one
// next() it gives only the remaining rows. Cells are joined by a bar, as in "100|Mudou"; a bar
// inside a text is not escaped. Values go through toText, so types are not told apart here, unlike
// in the cache tests' own cell strings.
QStringList rows(embedded::Statement& st) {
  QStringList out;
  while (st.next()) {
    QStringList cells;
    for (int i = 0; i < static_cast<int>(st.columns().size()); ++i) cells << st.value(i).toText();
    out << cells.join('|');
  }
  return out;
}

// For queries without parameters, as nothing is bound. The statement ends with the call, and only
// the strings outlive it. A count comes back as a list of one string, such as "2".
QStringList rows(embedded::Database& db, const QString& sql) {
  auto st = db.prepare(sql);
  st->execute();
  return rows(*st);
}

// Reads the column descriptions only and does not step, so the statement stays at the row where it
// was. The names come in select order.
QStringList columnNames(const embedded::Statement& st) {
  QStringList names;
  for (const auto& c : st.columns()) names << c.name;
  return names;
}

}  // namespace testing_edb
