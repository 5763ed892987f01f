// Measures the preview window on the module's traceability report: the time
// from Execute until the viewer has painted the first page, over 1,000,000
// rows loaded into the report's client data set (--quick: 100,000): the
// median of three showings, each in a new preview window, and the first
// showing alone. Then, over an order of 2,000 weighings, the time from
// choosing "Agrupar por produto" in the shown preview until the regrouped
// first page is painted (the median of three choices: on, off, on).
// --show N opens the preview on N rows as a user would see it (for a look
// on a display, the grouping entry in its popup menu) and waits until it is
// closed.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QAction>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/report_pdf/BenchRows.h"
#include "forms/U_Preview7.h"
#include "platform/FormatSettings.h"
#include "platform/UiServices.h"
#include "report_engine/PageViewer.h"

namespace {

// Shows the preview as a modal showing would and closes it once the viewer
// has painted a page; records when that happened. With `thenEach` set, each
// of its steps runs once a page is painted, and the time from the step to
// the next page painted is recorded instead.
class FirstPaint : public platform::QtUiServices, public QObject {
 public:
  explicit FirstPaint(QElapsedTimer& clock) : clock_(clock) {}

  int showModal(QDialog& dialog) override {
    auto* preview = qobject_cast<TCF_Preview7*>(&dialog);
    viewer_ = preview ? preview->ppViewer1 : nullptr;
    if (!viewer_) return QtUiServices::showModal(dialog);
    viewer_->viewport()->installEventFilter(this);
    dialog.show();
    waitForPaint();
    for (const auto& step : thenEach) {
      if (milliseconds < 0) break;
      clock_.start();
      step(*preview);
      waitForPaint();
      stepMilliseconds.push_back(milliseconds);
    }
    viewer_->viewport()->removeEventFilter(this);
    dialog.close();
    return QDialog::Rejected;
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && viewer_->hasPages()) paintSeen_ = true;
    return false;
  }

  double milliseconds = -1;
  std::vector<std::function<void(TCF_Preview7&)>> thenEach;
  std::vector<double> stepMilliseconds;

 private:
  void waitForPaint() {
    paintSeen_ = false;
    milliseconds = -1;
    QElapsedTimer limit;
    limit.start();
    while (milliseconds < 0 && limit.elapsed() < 120000) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      // The paint event seen has been handled once the batch returns.
      if (paintSeen_) milliseconds = clock_.nsecsElapsed() / 1e6;
    }
  }

  QElapsedTimer& clock_;
  report::PageViewer* viewer_ = nullptr;
  bool paintSeen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const int showArg = app.arguments().indexOf("--show");
  const int rows = showArg > 0 ? std::max(1, app.arguments().value(showArg + 1).toInt()) : quick ? 100000 : 1000000;
  platform::FormatSettings brazil;
  brazil.decimalSeparator = ',';
  brazil.thousandSeparator = '.';
  platform::ScopedFormatSettings formats(brazil);

  bench::BenchData data(rows, bench::makeLogo());
  report::Report& report = data.report().ppRelatorio;
  if (showArg > 0) {
    TCF_Preview7 preview;
    preview.setProductGrouping([&](bool on) { data.report().setAgrupaPorProduto(on); }, false);
    preview.Execute(report);
    return 0;
  }

  QElapsedTimer clock;
  FirstPaint ui(clock);
  platform::UiServices* previous = platform::installUi(&ui);
  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) {
    TCF_Preview7 preview;
    clock.start();
    preview.Execute(report);
    if (ui.milliseconds < 0) {
      std::fprintf(stderr, "the first page was never painted\n");
      return 1;
    }
    runs.push_back(ui.milliseconds);
  }

  // Regrouping an order of 2,000 weighings in the preview shown.
  bench::BenchData order(2000, bench::makeLogo());
  {
    TCF_Preview7 preview;
    preview.setProductGrouping([&](bool on) { order.report().setAgrupaPorProduto(on); }, false);
    const auto choose = [](TCF_Preview7& p) { p.Agruparporproduto1->trigger(); };
    ui.thenEach = {choose, choose, choose};
    preview.Execute(order.report().ppRelatorio);
  }
  if (ui.stepMilliseconds.size() != 3) {
    std::fprintf(stderr, "the regrouped first page was never painted\n");
    return 1;
  }
  platform::installUi(previous);
  const char* label = rows >= 1000000 ? "1m" : "100k";
  // The first showing in the process also loads the fonts and draws the
  // window's controls for the first time.
  std::printf("preview_first_page_ms_%s_cold: %.1f ms\n", label, runs[0]);
  std::sort(runs.begin(), runs.end());
  std::printf("preview_first_page_ms_%s: %.1f ms\n", label, runs[1]);
  std::sort(ui.stepMilliseconds.begin(), ui.stepMilliseconds.end());
  std::printf("preview_regroup_by_product_ms_2k: %.1f ms\n", ui.stepMilliseconds[1]);
  return 0;
}
