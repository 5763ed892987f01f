// The lookup dialog in paged mode (50 rows a packet) over a statement of
// every weighing of a generated demo database (1,000,000; 50,000 with
// --quick), on the session connection:
//
//   - paged_first_rows_ms: from the call of Open until the dialog is shown
//     with its grid painted over the first packet;
//   - paged_search_first_rows_ms: a search typed and run (Enter), until the
//     grid is painted over the first packet of its result;
//   - the rows the data set holds then (one packet, not the whole result).
//
//   bench_lookup_paged [--quick] [--regenerate]
//
// Times are wall-clock medians of several runs.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/demo_order/DemoOrder.h"
#include "bench/demo_order/DemoSession.h"
#include "lookup/C_PesquisaGlobal_kl.h"
#include "platform_ui/UiServices.h"
#include "session/U_Global_Library.h"

namespace {

const bench::BenchAccount kAccount = {"KALMO", "bench-lkp-account-7Q", "BENCHLKPROLE7Q", 1000};

const char* const kSql =
    "select p.id_ordem_producao \"Ordem\", p.sequencial_produto \"Produto\", p.id_lote_entrada \"Lote\", "
    "p.peso \"Peso\" from kalmo_pec.pesagem_desossa p";

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QString demoDatabase(std::int64_t weighings, bool regenerate) {
  return bench::generatedDatabase("lookup_paged", weighings, regenerate, kAccount);
}

// Shows the dialog as a modal showing does, lets the test work with it while
// it is shown, then cancels it.
class BenchUi : public platform::QtUiServices {
 public:
  std::function<void(QDialog&)> whileShown;
  int showModal(QDialog& dialog) override {
    dialog.show();
    if (whileShown) whileShown(dialog);
    dialog.hide();
    return QDialog::Rejected;
  }
};

// The window's pending events, then the grid painted now.
void paintGrid(TF_PesquisaGlobal_kl& d) {
  QApplication::processEvents();
  d.cxGrid1->viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool quick = args.contains("--quick");
  const std::int64_t weighings = quick ? 50000 : 1000000;
  try {
    const QString path = demoDatabase(weighings, args.contains("--regenerate"));
    TGlobal_Library library;
    bench::connectLibrary(library, path, kAccount);

    BenchUi ui;
    platform::installUi(&ui);
    const int runs = quick ? 5 : 9;
    std::vector<double> first, search;
    int firstRows = 0, searchRows = 0;
    for (int i = 0; i < runs; ++i) {
      TF_PesquisaGlobal_kl dialog;
      dialog.qryPesquisa->setConnection(&library.DBXConnection);
      QElapsedTimer t;
      ui.whileShown = [&](QDialog&) {
        paintGrid(dialog);
        first.push_back(msSince(t));
        firstRows = dialog.cdsPesquisa->recordCount();
        // A search typed into the box and run with Enter.
        dialog.ComboBox1->setCurrentIndex(1);  // "Produto"
        dialog.ComboBox2->setCurrentIndex(0);  // "Iniciado"
        dialog.Word_Search->setText("1");
        QElapsedTimer s;
        s.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(dialog.Word_Search, &enter);
        paintGrid(dialog);
        search.push_back(msSince(s));
        searchRows = dialog.cdsPesquisa->recordCount();
      };
      t.start();
      dialog.Open(kSql, 1, 2, 1, pgWordSearch, 50, QString());
    }
    platform::installUi(nullptr);
    std::printf("paged_statement_rows: %lld rows\n", static_cast<long long>(weighings));
    std::printf("paged_first_rows_ms: %.1f ms\n", median(first));
    std::printf("paged_first_rows_fetched: %d rows\n", firstRows);
    std::printf("paged_search_first_rows_ms: %.1f ms\n", median(search));
    std::printf("paged_search_rows_fetched: %d rows\n", searchRows);
    Global_Library = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_lookup_paged: %s\n", e.what());
    return 1;
  }
  return 0;
}
