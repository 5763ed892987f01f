// The traceability check "Conferência de Rastreabilidade" on a generated
// demo database of 1,000,000 weighings (50,000 with --quick), through its own
// query, provider and client data set on the session connection:
//
//   conferencia_one_order_ms     one production order of its line checked:
//                                every weighing of the order loaded,
//                                classified and tallied into the report's
//                                lines; the median over a spread of orders;
//   conferencia_one_order_pdf_ms the same, then every page written to a PDF;
//   report_one_order_ms          the report's own rows of the same orders
//                                loaded (cds_Relatorio), for comparison;
//   conferencia_one_line_ms      every order of one production line checked
//                                at once (the window's run with only a line
//                                chosen), once.
//
//   bench_conferencia [--quick] [--regenerate]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/demo_order/DemoOrder.h"
#include "bench/demo_order/DemoSession.h"
#include "embedded_db/server/Statement.h"
#include "reports/U_RConferenciaRastreabilidadeRelatorio.h"
#include "session/U_Global_Library.h"

namespace {

const bench::BenchAccount kAccount = {"KALMO", "bench-conf-account-4W", "BENCHCONFROLE4W", 1000};

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Every 23rd production order with its line.
std::vector<TFiltrosRastreabilidade> amostra(const QString& path) {
  auto db = bench::openDemo(path, kAccount);
  auto st = db->prepare("select id_tabela_pcp, id_linha_producao from kalmo_pcp.tabela_pcp order by 1");
  st->execute();
  std::vector<TFiltrosRastreabilidade> out;
  for (int i = 0; st->next(); ++i)
    if (i % 23 == 0) {
      TFiltrosRastreabilidade f;
      f.Ordem = st->value(0).toFloat();
      f.Linha = st->value(1).toFloat();
      out.push_back(f);
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const std::int64_t weighings = args.contains("--quick") ? 50000 : 1000000;
  try {
    const QString path = bench::generatedDatabase("conferencia", weighings, args.contains("--regenerate"), kAccount);
    const std::vector<TFiltrosRastreabilidade> ordens = amostra(path);
    if (ordens.empty()) throw platform::Error("the demo database has no production orders");
    TGlobal_Library library;
    bench::connectLibrary(library, path, kAccount);
    {
      TRelatorioConferenciaRastreabilidade conferencia;
      TRelatorioRastreabilidadeDesossa relatorio;
      QTemporaryDir dir;
      std::vector<double> carga, pdf, doRelatorio;
      long long pesagens = 0;
      for (const TFiltrosRastreabilidade& f : ordens) {
        QElapsedTimer t;
        t.start();
        conferencia.Carrega(f);
        carga.push_back(msSince(t));
        pesagens += conferencia.Apuracao().total.escopo.pesagens;
        conferencia.Fecha();

        t.restart();
        conferencia.Exporta(f, dir.filePath("c.pdf"), TFormatoArquivo::Pdf);
        pdf.push_back(msSince(t));

        relatorio.Dados.cds_Relatorio.close();
        AplicaFiltros(relatorio.Dados.Q_Relatorio, f);
        t.restart();
        relatorio.Dados.cds_Relatorio.open();
        doRelatorio.push_back(msSince(t));
        relatorio.Dados.cds_Relatorio.close();
      }
      std::printf("demo_db_weighings: %lld rows\n", static_cast<long long>(weighings));
      std::printf("conferencia_one_order_weighings: %.0f rows\n", double(pesagens) / double(ordens.size()));
      std::printf("conferencia_one_order_ms: %.1f ms\n", median(carga));
      std::printf("conferencia_one_order_pdf_ms: %.1f ms\n", median(pdf));
      std::printf("report_one_order_ms: %.1f ms\n", median(doRelatorio));

      TFiltrosRastreabilidade linha;
      linha.Linha = ordens.front().Linha;
      QElapsedTimer t;
      t.start();
      conferencia.Carrega(linha);
      const double ms = msSince(t);
      std::printf("conferencia_one_line_weighings: %d rows\n", conferencia.Apuracao().total.escopo.pesagens);
      std::printf("conferencia_one_line_ms: %.0f ms\n", ms);
      conferencia.Fecha();
    }
    Global_Library = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_conferencia: %s\n", e.what());
    return 1;
  }
  return 0;
}
