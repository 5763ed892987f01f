/*
 * Fills a new database with a small, hand-picked set of traceability data in which weighings
 * differ by the link of their chain that is complete, empty or pointing at nothing.
 * gravaBancoConferencia() first writes the registry rows of kCadastros as they stand, then turns
 * each entry of kPesagens into an insert, with Opcional() supplying the empty links and etiqueta()
 * the label. The two tables are tied together only by the ids written in them, so a change to a
 * row in one can change what a weighing in the other stands for.
 */
#include "tests/reports/ConferenciaFixture.h"

#include "embedded_db/server/Database.h"
#include "tests/embedded_db/SuiteFixture.h"

namespace conferencia_test {
namespace {

const char* const kCadastros[] = {
    "insert into kalmo_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico Um')",
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) values (10, 1, 'Linha Desossa A', 1)",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (100, 10, 1, 'Desossa 100')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (101, 10, 1, 'Sem data')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (102, 99, 1, 'Linha 99')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (103, 10, 9, 'Empresa 9')",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (104, 10, 1, 'Desossa 104')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1000, 100, DATE '2024-03-05')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1010, 101, NULL)",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1020, 102, DATE '2024-03-05')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1030, 103, DATE '2024-03-05')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (1040, 104, DATE '2024-03-06')",
    "insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (1, 501, 'Picanha')",
    "insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (2, 502, 'Alcatra')",
    // Producer 1 on farm 1 in Campo Grande; farm 9's postal code is not
    // registered, farm 10's is, in a city that is not.
    "insert into kalmo_ven.entidade (id_entidade, nome) values (1, 'João da Silva')",
    "insert into kalmo_fin.cidade (id_cidade, descricao, uf) values (1, 'Campo Grande', 'MS')",
    "insert into kalmo_fin.cep (cep, codigo_cidade) values ('79000000', 1)",
    "insert into kalmo_fin.cep (cep, codigo_cidade) values ('22222222', 999)",
    "insert into kalmo_pec.propriedade_rural (id_propriedade_rural, descricao, cep) values (1, 'Fazenda Boa Vista', '79000000')",
    "insert into kalmo_pec.propriedade_rural (id_propriedade_rural, descricao, cep) values (9, 'Fazenda Nove', '11111111')",
    "insert into kalmo_pec.propriedade_rural (id_propriedade_rural, descricao, cep) values (10, 'Fazenda Dez', '22222222')",
    // Invoices: 1 complete; 7 of a producer that is not registered; 8
    // without a farm; 9 and 10 of the farms above.
    "insert into kalmo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_entidade, id_propriedade_rural) values (1, 1, 1)",
    "insert into kalmo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_entidade, id_propriedade_rural) values (7, 77, 1)",
    "insert into kalmo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_entidade, id_propriedade_rural) values (8, 1, NULL)",
    "insert into kalmo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_entidade, id_propriedade_rural) values (9, 1, 9)",
    "insert into kalmo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_entidade, id_propriedade_rural) values (10, 1, 10)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor) values (1, 'GTA-1', 1)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor) values (6, 'GTA-6', NULL)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor) values (7, 'GTA-7', 7)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor) values (8, 'GTA-8', 8)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor) values (9, 'GTA-9', 9)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor) values (10, 'GTA-10', 10)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (1, '105001', 1)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (2, '105002', 1)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (5, '105005', NULL)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (6, '105006', 6)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (7, '105007', 7)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (8, '105008', 8)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (9, '105009', 9)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (10, '105010', 10)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (15, '105015', 1)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (16, '105016', 1)",
    // Purchase orders: 2 and 3 complete without a reception; 4 complete
    // with a reception that carries documents; 13 without an owner; 14
    // without a farm. Slaughter lot n belongs to purchase order n; lot 12
    // has none.
    "insert into kalmo_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario, id_propriedade_rural) values (2, 1, 1)",
    "insert into kalmo_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario, id_propriedade_rural) values (3, 1, 1)",
    "insert into kalmo_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario, id_propriedade_rural) values (4, 1, 1)",
    "insert into kalmo_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario, id_propriedade_rural) values (13, NULL, 1)",
    "insert into kalmo_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario, id_propriedade_rural) values (14, 1, NULL)",
    "insert into kalmo_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) values (4, 4)",
    "insert into kalmo_pec.gta (id_gta, numero_gta, id_nota_fiscal_produtor, id_recebimento_gado) values (40, 'GTA-40', 1, 4)",
    "insert into kalmo_pec.dia (id_dia, numero_dia, id_gta) values (40, '105040', 40)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (2, 2)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (3, 3)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (4, 4)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (12, NULL)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (13, 13)",
    "insert into kalmo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (14, 14)",
    // Animals, slaughtered on 04/03/2024 in the sequence of their number:
    //   1 documents (branch 1); 2 documents and purchase order 2 (branches
    //   1 and 2); 3 purchase order 3 (branch 2); 4 to 10 of lot 4, whose
    //   purchase order has a documented reception, 4 without a document and
    //   5 to 10 each missing one link after it; 11 without a lot; 12 to 14
    //   of lots 12 to 14; 15 complete but without a slaughter date; 16
    //   documents, two chamber-opening rows for half A.
    "insert into kalmo_pec.registro_abate values (1, DATE '2024-03-04', 1, 1, NULL)",
    "insert into kalmo_pec.registro_abate values (2, DATE '2024-03-04', 2, 2, 2)",
    "insert into kalmo_pec.registro_abate values (3, DATE '2024-03-04', 3, NULL, 3)",
    "insert into kalmo_pec.registro_abate values (4, DATE '2024-03-04', 4, NULL, 4)",
    "insert into kalmo_pec.registro_abate values (5, DATE '2024-03-04', 5, 5, 4)",
    "insert into kalmo_pec.registro_abate values (6, DATE '2024-03-04', 6, 6, 4)",
    "insert into kalmo_pec.registro_abate values (7, DATE '2024-03-04', 7, 7, 4)",
    "insert into kalmo_pec.registro_abate values (8, DATE '2024-03-04', 8, 8, 4)",
    "insert into kalmo_pec.registro_abate values (9, DATE '2024-03-04', 9, 9, 4)",
    "insert into kalmo_pec.registro_abate values (10, DATE '2024-03-04', 10, 10, 4)",
    "insert into kalmo_pec.registro_abate values (11, DATE '2024-03-04', 11, NULL, NULL)",
    "insert into kalmo_pec.registro_abate values (12, DATE '2024-03-04', 12, NULL, 12)",
    "insert into kalmo_pec.registro_abate values (13, DATE '2024-03-04', 13, NULL, 13)",
    "insert into kalmo_pec.registro_abate values (14, DATE '2024-03-04', 14, NULL, 14)",
    "insert into kalmo_pec.registro_abate values (15, NULL, 15, 15, NULL)",
    "insert into kalmo_pec.registro_abate values (16, DATE '2024-03-04', 16, 16, NULL)",
    "insert into kalmo_pec.historico_abertura_camara_item values (1, 'A', 5.8)",
    "insert into kalmo_pec.historico_abertura_camara_item values (16, 'A', 5.7)",
    "insert into kalmo_pec.historico_abertura_camara_item values (16, 'A', 5.75)",
    "insert into kalmo_pec.historico_abertura_camara_item values (16, 'B', 5.9)",
    // Received traced items: 1 with its slaughter date, 2 without.
    "insert into kalmo_pcp.recepcao_item_rastreado values (1, DATE '2024-02-28', 5.8, 7, '205001')",
    "insert into kalmo_pcp.recepcao_item_rastreado values (2, NULL, 5.6, 8, '205002')",
    "insert into kalmo_ven.item_recepcao_produto values (1, 1)",
    "insert into kalmo_ven.item_recepcao_produto values (2, 2)",
    // Storage: box, received item, item of the production table, chamber, pallet.
    "insert into kalmo_mat.camara (id_camara, descricao) values (1, 'Câmara 1')",
    "insert into kalmo_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao) values (1, 'Rua A-01')",
    "insert into kalmo_pcp.pallet (id_pallet, id_endereco_almoxarifado) values (1, 1)",
    "insert into kalmo_pcp.pallet (id_pallet, id_endereco_almoxarifado) values (2, NULL)",
    "insert into kalmo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp) values (1, 100)",
    "insert into kalmo_pcp.lote_entrada values (1, 7001, NULL, 1, 1, 1)",
    "insert into kalmo_pcp.lote_entrada values (2, 7002, NULL, 1, NULL, 1)",
    "insert into kalmo_pcp.lote_entrada values (3, 7003, NULL, 1, 1, NULL)",
    "insert into kalmo_pcp.lote_entrada values (4, 7004, 1, NULL, 1, NULL)",
    "insert into kalmo_pcp.lote_entrada values (5, 7005, NULL, NULL, NULL, NULL)",
    "insert into kalmo_pcp.lote_entrada values (6, 7008, 2, NULL, 1, NULL)",
    "insert into kalmo_pcp.lote_entrada values (7, 7006, NULL, 1, 1, 2)",
    "insert into kalmo_pcp.lote_entrada values (8, NULL, NULL, 1, 1, 1)",
};

// The weighings: number, production order, slaughter record (0: none),
// product (sequencial_produto), box (id_lote_entrada, 0: none), side, weight.
struct Pesagem {
  // The number has no column of its own and reaches the database only inside the label. Only
  // registro and lote treat 0 as none; ordem and produto are written as they are. An id that is
  // not registered is a different case from 0: weighing 8 names slaughter record 999, which does
  // not exist, while weighing 4 has no record at all.
  int numero, ordem, registro, produto, lote;
  // Stored only as the last character of the label. Weighings 26 and 27 share animal 16 and differ
  // in side: half A has two chamber-opening rows, half B has one.
  char lado;
  // No two weighings have the same weight, so a single row can be recognised by it. Keep that when
  // adding one, and remember that totals move too: order 1000 has 22 weighings that add up to
  // 98.3.
  double peso;
};
// Weighings 1 to 3 take animals 1 to 3. Weighings 4 to 6 have no slaughter record and depend on
// their box: box 4 leads to received item 1, box 5 to none, and box 6 to item 2, which has no
// slaughter date. Weighings 7 to 14 each have one thing amiss: slaughter date, slaughter record,
// box number, box, product, company, line and order date, in that order. Weighings 15 to 25 go
// through animals 4 to 14 one by one, and the last two are the halves of animal 16 in order 1040.
const Pesagem kPesagens[] = {
    {1, 1000, 1, 1, 1, 'A', 10.0},    {2, 1000, 2, 1, 1, 'A', 11.0},    {3, 1000, 3, 2, 1, 'B', 12.0},
    {4, 1000, 0, 2, 4, 'A', 13.0},    {5, 1000, 0, 2, 5, 'A', 1.5},     {6, 1000, 0, 2, 6, 'A', 1.6},
    {7, 1000, 15, 1, 1, 'A', 1.7},    {8, 1000, 999, 1, 1, 'A', 1.8},   {9, 1000, 1, 1, 8, 'A', 1.9},
    {10, 1000, 1, 1, 0, 'A', 2.0},    {11, 1000, 1, 99, 1, 'A', 2.1},   {12, 1030, 1, 1, 1, 'A', 2.2},
    {13, 1020, 1, 1, 1, 'A', 2.3},    {14, 1010, 1, 1, 1, 'A', 2.4},    {15, 1000, 4, 1, 1, 'A', 3.0},
    {16, 1000, 5, 1, 1, 'A', 3.1},    {17, 1000, 6, 1, 1, 'A', 3.2},    {18, 1000, 7, 1, 1, 'A', 3.3},
    {19, 1000, 8, 1, 1, 'A', 3.4},    {20, 1000, 9, 1, 1, 'A', 3.5},    {21, 1000, 10, 1, 1, 'A', 3.6},
    {22, 1000, 11, 1, 1, 'A', 4.0},   {23, 1000, 12, 1, 1, 'A', 4.1},   {24, 1000, 13, 1, 1, 'A', 4.2},
    {25, 1000, 14, 1, 1, 'A', 4.3},   {26, 1040, 16, 1, 1, 'A', 5.0},   {27, 1040, 16, 1, 1, 'B', 5.5},
};

// Gives the text of an optional id for use in an insert: 15 becomes 15, and 0 becomes the bare
// word NULL, which must stay unquoted to be read as an empty value. An id of 0 therefore cannot be
// written this way; the registered ids all start at 1 or above.
QString Opcional(int n) { return n ? QString::number(n) : QStringLiteral("NULL"); }

}  // namespace

// Builds the label from PES, the number padded with zeros to 11 digits, and the side, so
// etiqueta(1, 'A') gives PES00000000001A. It stands outside the unnamed namespace, so code
// elsewhere can work out the label of a weighing from its number and side instead of repeating the
// text.
QString etiqueta(int numero, char lado) {
  return QStringLiteral("PES%1%2").arg(numero, 11, 10, QLatin1Char('0')).arg(QLatin1Char(lado));
}

// Creates the database at the given path and hands nothing back: the connection is local to this
// function, and a caller opens the file for itself.
void gravaBancoConferencia(const QString& path) {
  auto db = embedded::Database::create(path, testing_edb::fixtureSetup());
  // The role has to be enabled before the first insert, so that all of them run with its rights.
  // Its password comes from the same suite fixture as the setup passed to create(), and it goes
  // into the statement without quotes, so it must be a plain word.
  db->execute(QStringLiteral("SET ROLE KALMO_USER IDENTIFIED BY %1").arg(QString::fromLatin1(testing_edb::kRolePassword)));
  // The literals hold accented names and are decoded as UTF-8; read as Latin-1, the í of
  // Frigorífico would become two characters.
  for (const char* sql : kCadastros) db->execute(QString::fromUtf8(sql));
  // The values follow the column order of the table: order, slaughter record, product, box, label,
  // weight. Weighing 4 becomes (1000, NULL, 2, 4, 'PES00000000004A', 13). The box and the label go
  // into one arg() call, which fills %4 and %5 together. The weight is written with a decimal
  // point whatever the locale, since a decimal comma would split it into two values.
  for (const Pesagem& p : kPesagens)
    db->execute(QStringLiteral("insert into kalmo_pec.pesagem_desossa values (%1, %2, %3, %4, '%5', %6)")
                    .arg(p.ordem)
                    .arg(Opcional(p.registro))
                    .arg(p.produto)
                    .arg(Opcional(p.lote), etiqueta(p.numero, p.lado))
                    .arg(p.peso));
}

}  // namespace conferencia_test
