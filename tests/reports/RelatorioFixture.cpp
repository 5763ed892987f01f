/*
 * Builds the report on a fake database whose two handlers, keyed by the SQL text of the report
 * query and the box query, make their rows at the moment a statement runs. The handlers read the
 * fixture's own fields, so a test sets the boxes and the failing order before generating, and
 * calls abre to load rows before gera. What the box query received is read back afterwards from
 * the statements the fake database recorded.
 */
#include "tests/reports/RelatorioFixture.h"

#include <QDate>

#include "platform/DateTime.h"

namespace reports_test {

using data::testing::dateColumn;
using data::testing::FakeResult;
using data::testing::floatColumn;
using data::testing::textColumn;
using platform::Value;

RelatorioFixture::RelatorioFixture() : banco(std::make_shared<data::testing::FakeDatabase>()) {
  // The lambda holds its own shared pointer to the database, so each driver it makes serves the
  // handlers and the record that the tests see through banco.
  conexao.setDriverFactory([db = banco](const data::ConnectionParams&) {
    return std::make_unique<data::testing::FakeDriver>(db);
  });
  conexao.open();
  relatorio = std::make_unique<TRelatorioRastreabilidadeDesossa>(&conexao);
  // A fixed clock lets pages and PDF files of separate generations be compared for equality.
  relatorio->ppRelatorio.setFixedPrintTime(platform::DateTime::fromDateAndTime(QDate(2024, 3, 7), QTime(9, 30, 0)));
  // The count goes up before the null check, so a fetch that yields no logo counts too.
  relatorio->BuscaLogotipo = [this]() -> std::unique_ptr<QImage> {
    ++buscasLogo;
    return logo.isNull() ? nullptr : std::make_unique<QImage>(logo);
  };

  banco->addHandler(relatorio->Dados.Q_Relatorio.sqlText(), [this](const data::testing::Binds&) {
    FakeResult r;
    // The values pushed for each row below follow this column order; a change to one list needs
    // the same change in the other.
    r.columns = {textColumn("USUARIO"),          floatColumn("CODIGO_PRODUTO"),   textColumn("DESCRICAO_PRODUTO"),
                 dateColumn("DATA_ABATE"),       textColumn("LADO"),              floatColumn("PH"),
                 floatColumn("SEQUENCIA_ABATE"), textColumn("NUMERO_DIA"),        textColumn("PECUARISTA"),
                 textColumn("PROPRIEDADE"),      textColumn("MUNICIPIO"),         textColumn("UF"),
                 floatColumn("PESO"),            floatColumn("ORDEM_PRODUCAO"),   textColumn("P_LINHA_PRODUCAO"),
                 textColumn("P_ORDEM_PRODUCAO"), textColumn("P_PERIODO_PRODUCAO"), textColumn("P_DATA_ABATE"),
                 floatColumn("P_NUMERO_CAIXA")};
    const Value abate(platform::DateTime::fromDate(QDate(2024, 3, 4)));
    for (const Pesagem& p : linhas_)
      r.rows.push_back({QStringLiteral("OPERADOR"), p.produto, QStringLiteral("Produto %1").arg(p.produto), abate,
                        QStringLiteral("A"), 5.6, p.sequencia, QStringLiteral("105001"), p.pecuarista,
                        QStringLiteral("Fazenda Ipê"), QStringLiteral("Coxim"), QStringLiteral("MS"), p.peso, p.ordem,
                        cabecalho_.linha, cabecalho_.ordem, cabecalho_.periodo, cabecalho_.abate, cabecalho_.caixa});
    return r;
  });

  banco->addHandler(relatorio->Dados.Q_Caixas.sqlText(), [this](const data::testing::Binds& binds) {
    FakeResult r;
    r.columns = {floatColumn("NUMERO_CAIXA"), textColumn("DESCRICAO_CAMARA"), floatColumn("ID_PALLET"),
                 textColumn("DESCRICAO_END_ALMOXARIFADO")};
    if (binds.isEmpty()) return r;  // the columns, asked before execution
    const double ordem = binds.value("ORDEM_PRODUCAO").toFloat();
    const double caixa = binds.value("NUMERO_CAIXA").toFloat();
    if (ordem == ordemQueFalha) throw data::DatabaseError("ORA-03113: end-of-file on communication channel");
    // A box filter of 0 lists every box, while 12 lists box 12 alone. An order with no entry gets
    // an empty list, hence no rows. Pallets are 900 plus the box number, so box 2 shows 902.
    for (int numero : caixas[ordem])
      if (caixa == 0 || caixa == numero)
        r.rows.push_back({double(numero), QStringLiteral("Câmara 1"), 900.0 + numero, QStringLiteral("Rua A-01")});
    return r;
  });
}

RelatorioFixture::~RelatorioFixture() = default;

void RelatorioFixture::abre(const std::vector<Pesagem>& linhas, const Cabecalho& cabecalho) {
  // Both fields are set before the reopening, because the report handler reads them while the
  // query runs.
  linhas_ = linhas;
  cabecalho_ = cabecalho;
  relatorio->Dados.cds_Relatorio.close();
  relatorio->Dados.cds_Relatorio.open();
}

std::vector<report::Page> RelatorioFixture::gera() {
  report::PageCollector pages;
  relatorio->ppRelatorio.generate(pages);
  return pages.pages;
}

int RelatorioFixture::execucoesCaixas() const {
  return static_cast<int>(bindsCaixas().size());
}

std::vector<std::pair<double, double>> RelatorioFixture::bindsCaixas() const {
  std::vector<std::pair<double, double>> out;
  const QString sql = relatorio->Dados.Q_Caixas.sqlText();
  // Statements and their binds share one index, so the pairs come out in execution order.
  for (int i = 0; i < banco->executed.size(); ++i)
    if (banco->executed[i] == sql)
      out.push_back({banco->bindsOfExecution[i].value("ORDEM_PRODUCAO").toFloat(),
                     banco->bindsOfExecution[i].value("NUMERO_CAIXA").toFloat()});
  return out;
}

// The pointer refers into the page's own items, so the page must outlive it.
const report::Item* textoNaPagina(const report::Page& page, const QString& text) {
  for (const auto& item : page.items)
    if (item.kind == report::ItemKind::Text && page.textOf(item) == text) return &item;
  return nullptr;
}

platform::FormatSettings brasileiro() {
  platform::FormatSettings s;
  s.decimalSeparator = ',';
  s.thousandSeparator = '.';
  s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
  return s;
}

}  // namespace reports_test
