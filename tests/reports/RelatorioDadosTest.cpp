// The report window's data part on the hand-made suite database, through the
// session connection (its map rules and session set-up), the queries, the
// providers and the client data sets, with the parameters set by name as the
// window sets them.
#include <QWidget>
#include <gtest/gtest.h>

#include "data_access/Driver.h"
#include "reports/U_RRastreabilidadeDesossaDados.h"
#include "session/U_Global_Library.h"
#include "tests/reports/SessaoFixture.h"

using platform::Value;

namespace {

// Added to the shared fixture for these tests: line 3 (of company 2) with one
// production order, whose single weighing is a received traced item that has
// no slaughter sequence.
const char* const kLinha3[] = {
    "insert into kalmo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) values (3, 2, 'Linha Miúdos', 1)",
    "insert into kalmo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao) values (300, 3, 2, 'Miúdos')",
    "insert into kalmo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, data) values (3000, 300, DATE '2024-03-02')",
    ("insert into kalmo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, data_abate, valor_ph, sequencia_abate, dia) "
     "values (3, DATE '2024-03-01', 6.1, NULL, '997')"),
    "insert into kalmo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_item_rastreado) values (3, 3)",
    "insert into kalmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_recepcao_produto) values (6, 7006, 3)",
    "insert into kalmo_pec.pesagem_desossa values (3000, NULL, 2, 6, '00000000000006A', 3.5)",
};

// The traced weighings, as "sequence|product|side|pH|weight|transit doc|
// identification doc|producer|order" (null shown as "null").
// Branch 1 (identification document with a transit document):
const char* const W1 = "3|501|A|5.6|10.5|GTA-1|105001|João da Silva|100";    // pH of the half's history row
const char* const W2 = "3|501|B|0|11.25|GTA-1|105001|João da Silva|100";     // no history row for half B: pH 0
const char* const W7 = "3|502|A|5.6|9|GTA-1|105001|João da Silva|200";
// Branch 2 (purchase order without a documented reception):
const char* const W3 = "1|502|A|0|8|null|null|Maria Souza|100";
// Branch 3 (received traced items): the pH as stored, null included.
const char* const W4 = "2|502|A|5.8|7.125|null|999|null|100";  // order dated 6 March 00:00
const char* const W8 = "4|501|B|null|4.5|null|998|null|100";
const char* const W9 = "null|502|A|6.1|3.5|null|997|null|300";  // line 3, no slaughter sequence
// Returned by no branch: order 101's weighing without a slaughter record whose
// lot was not received as a traced item, and order 100's animal whose
// purchase order has a documented reception.

QString text(const Value& v) { return v.isNull() ? QStringLiteral("null") : v.toText(); }

Value dia(int y, int m, int d) { return Value(platform::DateTime::fromDate(QDate(y, m, d))); }

// The filters as the window sends them: line and order always as numbers,
// the dates and the box null when their check box is off.
struct Filtros {
  Filtros(Value linha_ = 0.0, Value ordem_ = 0.0, Value inicial_ = {}, Value final__ = {}, Value abate_ = {}, Value caixa_ = {})
      : linha(linha_), ordem(ordem_), inicial(inicial_), final_(final__), abate(abate_), caixa(caixa_) {}
  Value linha, ordem, inicial, final_, abate, caixa;
};

void define(data::Param& p, const Value& v) {
  if (v.isNull())
    p.clear();
  else if (v.kind() == platform::ValueKind::DateTime)
    p.setAsDate(v.toDateTime());
  else
    p.setAsFloat(v.toFloat());
}

class RelatorioDados : public ::testing::Test {
 protected:
  RelatorioDados() : sessao_(linha3()), dados_(std::make_unique<TDadosRRastreabilidadeDesossa>()) {}

  static QStringList linha3() {
    QStringList extras;
    for (const char* sql : kLinha3) extras << QString::fromUtf8(sql);
    return extras;
  }

  void exec(const QString& sql) { sessao_.exec(sql); }

  // Sets the report's parameters by name and opens cds_Relatorio, as the
  // window's Visualiza does.
  data::ClientDataSet& relatorio(const Filtros& f) {
    data::Query& q = dados_->Q_Relatorio;
    dados_->cds_Relatorio.close();
    define(q.paramByName("linha_producao"), f.linha);
    define(q.paramByName("ordem_producao"), f.ordem);
    define(q.paramByName("data_producao_inicial"), f.inicial);
    define(q.paramByName("data_producao_final"), f.final_);
    define(q.paramByName("data_abate"), f.abate);
    define(q.paramByName("numero_caixa"), f.caixa);
    dados_->cds_Relatorio.open();
    return dados_->cds_Relatorio;
  }

  // The rows of the open report, sorted (rows of equal sequence come in no
  // defined order) after checking that they arrived in slaughter-sequence
  // order with a null sequence last, and that the user and the header
  // columns are the same in every row; *header gets them from the first row.
  static QStringList linhas(data::ClientDataSet& cds, QString* header) {
    const char* const columns[] = {"SEQUENCIA_ABATE", "CODIGO_PRODUTO", "LADO",       "PH",         "PESO",
                                   "NUMERO_GTA",      "NUMERO_DIA",     "PECUARISTA", "ORDEM_PRODUCAO"};
    const char* const headerColumns[] = {"USUARIO",           "P_LINHA_PRODUCAO", "P_ORDEM_PRODUCAO",
                                         "P_PERIODO_PRODUCAO", "P_DATA_ABATE",     "P_NUMERO_CAIXA"};
    QStringList out;
    header->clear();
    bool sawNull = false;
    double last = -1e300;
    for (cds.first(); !cds.eof(); cds.next()) {
      QStringList cells, h;
      for (const char* c : columns) cells << text(cds.fieldByName(c).value());
      for (const char* c : headerColumns) h << text(cds.fieldByName(c).value());
      out << cells.join('|');
      const data::Field& seq = cds.fieldByName("SEQUENCIA_ABATE");
      if (seq.isNull()) {
        sawNull = true;
      } else {
        EXPECT_FALSE(sawNull) << "a row with a sequence after one without: " << out.last().toStdString();
        EXPECT_GE(seq.asFloat(), last) << "out of slaughter-sequence order: " << out.last().toStdString();
        last = seq.asFloat();
      }
      if (header->isEmpty()) *header = h.join('|');
      EXPECT_EQ(h.join('|'), *header) << "header columns differ between rows";
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  reports_test::SessaoDeTeste sessao_;
  std::unique_ptr<TDadosRRastreabilidadeDesossa> dados_;
};

QStringList sorted(QStringList l) {
  std::sort(l.begin(), l.end());
  return l;
}

TEST_F(RelatorioDados, ReportRowsAndHeaderByFilter) {
  const QStringList all = {W1, W2, W3, W4, W7, W8, W9};
  const struct {
    const char* name;
    Filtros filtros;
    QStringList expected;
    const char* header;  // USUARIO|P_LINHA|P_ORDEM|P_PERIODO|P_DATA_ABATE|P_NUMERO_CAIXA
  } cases[] = {
      {"all filters off", {}, all, "TESTER|<Todas>|<Todas>|null|null|null"},
      {"line and order null", {Value(), Value()}, all, "TESTER|<Todas>|<Todas>|null|null|null"},
      {"line 3", {3.0}, {W9}, "TESTER|3 - Linha Miúdos|<Todas>|null|null|null"},
      {"line 10", {10.0}, {W1, W2, W3, W4, W8}, "TESTER|10 - Linha Desossa A|<Todas>|null|null|null"},
      {"order 200", {0.0, 200.0}, {W7}, "TESTER|<Todas>|200|null|null|null"},
      {"order 101: its weighing is returned by no branch", {0.0, 101.0}, {}, ""},
      // Order 1000 is dated 5 March at 18:00 (in), order 1001 6 March at 00:00 (out).
      {"period 1 to 5 March",
       {0.0, 0.0, dia(2024, 3, 1), dia(2024, 3, 5)},
       {W1, W2, W3, W7, W8, W9},
       "TESTER|<Todas>|<Todas>|01/03/2024 à 05/03/2024|null|null"},
      {"slaughter date of the animals", {0.0, 0.0, {}, {}, dia(2024, 3, 4)}, {W1, W2, W3, W7}, "TESTER|<Todas>|<Todas>|null|04/03/2024|null"},
      {"slaughter date of the received items", {0.0, 0.0, {}, {}, dia(2024, 2, 28)}, {W4, W8}, "TESTER|<Todas>|<Todas>|null|28/02/2024|null"},
      {"box 7001", {0.0, 0.0, {}, {}, {}, 7001.0}, {W1, W2, W7}, "TESTER|<Todas>|<Todas>|null|null|7001"},
      {"box 0 is no filter", {0.0, 0.0, {}, {}, {}, 0.0}, all, "TESTER|<Todas>|<Todas>|null|null|null"},
      {"every filter on",
       {10.0, 100.0, dia(2024, 3, 1), dia(2024, 3, 5), dia(2024, 3, 4), 7001.0},
       {W1, W2},
       "TESTER|10 - Linha Desossa A|100|01/03/2024 à 05/03/2024|04/03/2024|7001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString header;
    const QStringList got = linhas(relatorio(c.filtros), &header);
    EXPECT_EQ(got.join('\n').toStdString(), sorted(c.expected).join('\n').toStdString());
    EXPECT_EQ(header.toStdString(), std::string(c.header));
  }
}

TEST_F(RelatorioDados, SecondPhRowOfAHalfFailsTheReportWithTheSingleRowError) {
  exec("insert into kalmo_pec.historico_abertura_camara_item (id_registro_abate, banda, valor_ph) values (1, 'A', 5.9)");
  try {
    relatorio({});
    FAIL() << "the report opened with two pH rows for one half";
  } catch (const data::DatabaseError& e) {
    EXPECT_EQ(e.code(), 1427) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("single-row subquery")) << e.message().toStdString();
  }
  EXPECT_FALSE(dados_->cds_Relatorio.active());
  EXPECT_EQ(dados_->cds_Relatorio.fieldCount(), 0);

  // Rows that do not read that half are not affected; once the extra row is
  // gone the same components run the full report again.
  EXPECT_EQ(relatorio({3.0}).recordCount(), 1);
  exec("delete from kalmo_pec.historico_abertura_camara_item where id_registro_abate = 1 and valor_ph = 5.9");
  EXPECT_EQ(relatorio({}).recordCount(), 7);
}

TEST_F(RelatorioDados, BoxesOfAnOrderReopenedWithNewParameters) {
  const struct {
    Value ordem, caixa;
    const char* expected;
  } cases[] = {
      // Every box of every production table that has a chamber, a pallet and
      // an address (7003 to 7006 lack one of them).
      {0.0, 0.0, "7001|Câmara 1|1|Rua A-01\n7002|Câmara 1|1|Rua A-01"},
      {100.0, 0.0, "7001|Câmara 1|1|Rua A-01"},
      {0.0, 7002.0, "7002|Câmara 1|1|Rua A-01"},
      {100.0, 7002.0, ""},
      {Value(), 0.0, ""},  // a null matches no row
  };
  data::ClientDataSet& cds = dados_->cds_Caixas;
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.ordem).toStdString() + "/" + text(c.caixa).toStdString());
    cds.close();
    define(dados_->Q_Caixas.paramByName("ordem_producao"), c.ordem);
    define(dados_->Q_Caixas.paramByName("numero_caixa"), c.caixa);
    cds.open();
    QStringList rows;
    for (cds.first(); !cds.eof(); cds.next()) {
      QStringList cells;
      for (const char* f : {"NUMERO_CAIXA", "DESCRICAO_CAMARA", "ID_PALLET", "DESCRICAO_END_ALMOXARIFADO"})
        cells << text(cds.fieldByName(f).value());
      rows << cells.join('|');
    }
    EXPECT_EQ(sorted(rows).join('\n').toStdString(), std::string(c.expected));
  }
}

TEST_F(RelatorioDados, LineListCurrentCompanyFirstWithoutForbiddenOrInactive) {
  // Company 3 is not permitted to the account; line 11 is inactive.
  const struct {
    double empresa;
    const char* expected;
  } cases[] = {
      {1, "12|1|Linha B\n10|1|Linha Desossa A\n20|2|Linha Dois\n3|2|Linha Miúdos"},
      {2, "20|2|Linha Dois\n3|2|Linha Miúdos\n12|1|Linha B\n10|1|Linha Desossa A"},
      {3, "12|1|Linha B\n10|1|Linha Desossa A\n20|2|Linha Dois\n3|2|Linha Miúdos"},
  };
  data::ClientDataSet& cds = dados_->cds_Linha;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.empresa);
    sessao_.library().SetEmpresa(c.empresa);
    cds.close();
    cds.open();
    QStringList rows;
    for (cds.first(); !cds.eof(); cds.next())
      rows << QString("%1|%2|%3")
                  .arg(cds.fieldByName("ID_LINHA_PRODUCAO").asFloat())
                  .arg(cds.fieldByName("CODIGO_EMPRESA").asFloat())
                  .arg(cds.fieldByName("DESCRICAO").asString());
    EXPECT_EQ(rows.join('\n').toStdString(), std::string(c.expected));
  }
}

TEST_F(RelatorioDados, FieldTypesAsTheWindowAndTheReportReadThem) {
  dados_->cds_Linha.open();
  relatorio({0.0, 0.0, {}, {}, {}, 7001.0});
  dados_->Q_Caixas.paramByName("ordem_producao").setAsFloat(0);
  dados_->Q_Caixas.paramByName("numero_caixa").setAsFloat(0);
  dados_->cds_Caixas.open();
  const struct {
    data::ClientDataSet* cds;
    const char* field;
    data::FieldType type;
  } cases[] = {
      {&dados_->cds_Linha, "ID_LINHA_PRODUCAO", data::FieldType::Integer},
      {&dados_->cds_Linha, "CODIGO_EMPRESA", data::FieldType::Integer},
      {&dados_->cds_Linha, "DESCRICAO", data::FieldType::String},
      {&dados_->cds_Relatorio, "PESO", data::FieldType::Float},
      {&dados_->cds_Relatorio, "PH", data::FieldType::Float},
      {&dados_->cds_Relatorio, "DATA_ABATE", data::FieldType::DateTime},
      {&dados_->cds_Relatorio, "CODIGO_PRODUTO", data::FieldType::Integer},
      {&dados_->cds_Relatorio, "ORDEM_PRODUCAO", data::FieldType::Integer},
      {&dados_->cds_Relatorio, "P_NUMERO_CAIXA", data::FieldType::String},
      {&dados_->cds_Caixas, "NUMERO_CAIXA", data::FieldType::Integer},
      {&dados_->cds_Caixas, "ID_PALLET", data::FieldType::Integer},
  };
  for (const auto& c : cases)
    EXPECT_EQ(data::fieldTypeName(c.cds->fieldByName(c.field).dataType()).toStdString(),
              data::fieldTypeName(c.type).toStdString())
        << c.field;

  // What the window reads: the first line's id and company as numbers, by
  // any spelling of the name; the box header as a number; the slaughter date
  // as a date-time.
  EXPECT_EQ(dados_->cds_Linha.fieldByName("Id_Linha_Producao").asFloat(), 12.0);
  EXPECT_EQ(dados_->cds_Linha.fieldByName("codigo_empresa").asFloat(), 1.0);
  data::ClientDataSet& r = dados_->cds_Relatorio;
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r.fieldByName("p_numero_caixa").asFloat(), 7001.0);
  EXPECT_EQ(r.fieldByName("DATA_ABATE").asDateTime(), platform::DateTime::fromDate(QDate(2024, 3, 4)));
}

TEST(RelatorioDadosComponentes, ChildrenOfTheWindowByNameWithTheirProviders) {
  Global_Library = nullptr;
  auto* janela = new QWidget;
  auto* dados = new TDadosRRastreabilidadeDesossa(janela);
  const struct {
    const char* query;
    const char* provider;
    const char* cds;
    const char* source;
  } chains[] = {
      {"Q_Linha", "dsp_Linha", "cds_Linha", "ds_Linha"},
      {"Q_Relatorio", "dsp_Relatorio", "cds_Relatorio", "DS_Relatorio"},
      {"Q_Caixas", "dsp_Caixas", "cds_Caixas", "DS_Caixas"},
  };
  for (const auto& c : chains) {
    SCOPED_TRACE(c.cds);
    auto* q = janela->findChild<data::Query*>(c.query);
    auto* dsp = janela->findChild<data::Provider*>(c.provider);
    auto* cds = janela->findChild<data::ClientDataSet*>(c.cds);
    auto* ds = janela->findChild<data::DataSource*>(c.source);
    ASSERT_TRUE(q && dsp && cds && ds);
    EXPECT_EQ(cds->provider(), dsp);  // ProviderName
    EXPECT_EQ(dsp->dataSet(), q);
    EXPECT_EQ(ds->dataSet(), cds);
    // Without the session module there is no connection: opening fails
    // with an error instead of crashing.
    EXPECT_THROW(cds->open(), data::DatabaseError);
  }
  EXPECT_EQ(dados->dsp_Relatorio.updateMode, data::UpdateMode::WhereKeyOnly);
  EXPECT_EQ(dados->dsp_Caixas.updateMode, data::UpdateMode::WhereKeyOnly);
  delete janela;  // takes the data part and its components with it, once
}

}  // namespace
