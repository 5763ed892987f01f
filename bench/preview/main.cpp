// Measures the preview window on the module's traceability report: the time
// from Execute until the viewer has painted the first page, over 1,000,000
// rows loaded into the report's client data set (--quick: 100,000): the
// median of three showings, each in a new preview window, and the first
// showing alone. Then, over an order of 2,000 weighings, the time from
// choosing "Agrupar por produto" in the shown preview until the regrouped
// first page is painted (the median of three choices: on, off, on). Then,
// in one more showing, the background page count: the memory it adds
// (resident memory above that of the first page shown) while it counts, for
// 60 seconds or to its end (--quick: 10 seconds), and how long a key press
// in the page field waits to be handled meanwhile (one every 100 ms: the
// median and the slowest). --show N opens the preview on N rows as a user
// would see it (for a look on a display, the grouping entry in its popup
// menu) and waits until it is closed.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QAction>
#include <QFile>
#include <QInputDevice>
#include <QKeyEvent>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/report_pdf/BenchRows.h"
#include "controls/NumEdit.h"
#include "forms/U_Preview7.h"
#include "platform/FormatSettings.h"
#include "platform_ui/UiServices.h"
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

double residentMb() {
  QFile f("/proc/self/status");
  f.open(QIODevice::ReadOnly);
  auto m = QRegularExpression(R"(VmRSS:\s+(\d+) kB)").match(QString::fromLatin1(f.readAll()));
  return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

// Shows the preview, waits for its first page, then lets the window count
// its pages as a user's would while key presses (Down, which scrolls the
// page shown) reach the page field; records the memory the count adds and
// the wait of each key press.
class CountWatch : public platform::QtUiServices, public QObject {
 public:
  explicit CountWatch(int seconds) : seconds_(seconds) {}

  int showModal(QDialog& dialog) override {
    auto* preview = qobject_cast<TCF_Preview7*>(&dialog);
    if (!preview) return QtUiServices::showModal(dialog);
    report::PageViewer* viewer = preview->ppViewer1;
    dialog.show();
    QElapsedTimer limit;
    limit.start();
    while (!viewer->hasPages() && limit.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double base = residentMb();
    preview->NumEdit1->installEventFilter(this);
    // The key presses come from another thread, as input comes from the
    // window system: at any moment, also in the middle of the count's work.
    // (The keyboard device that a key event names is made here, in the
    // application's thread, which owns it.)
    QInputDevice::primaryKeyboard();
    std::atomic<bool> stop{false};
    QElapsedTimer clock;
    clock.start();
    std::thread keys([&] {
      while (!stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (stop || keyPending_) continue;
        keyClock_.start();
        keyPending_ = true;
        QApplication::postEvent(preview->NumEdit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
      }
    });
    while (clock.elapsed() < seconds_ * 1000 && !viewer->pageCountKnown()) {
      QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
      peakAddedMb = std::max(peakAddedMb, residentMb() - base);
    }
    stop = true;
    keys.join();
    QApplication::removePostedEvents(preview->NumEdit1, QEvent::KeyPress);
    countSeconds = clock.nsecsElapsed() / 1e9;
    counted = viewer->pageCountKnown();
    pages = viewer->pageCount();
    preview->NumEdit1->removeEventFilter(this);
    dialog.close();
    return QDialog::Rejected;
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && keyPending_) {
      waitsMs.push_back(keyClock_.nsecsElapsed() / 1e6);
      keyPending_ = false;
    }
    return false;
  }

  double peakAddedMb = 0;
  double countSeconds = 0;
  bool counted = false;
  int pages = 0;
  std::vector<double> waitsMs;

 private:
  int seconds_;
  std::atomic<bool> keyPending_{false};
  QElapsedTimer keyClock_;  // written by the key thread while no key is pending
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
  {
    CountWatch watch(quick ? 10 : 60);
    previous = platform::installUi(&watch);
    TCF_Preview7 preview;
    preview.Execute(report);
    platform::installUi(previous);
    std::sort(watch.waitsMs.begin(), watch.waitsMs.end());
    std::printf("preview_page_count_peak_mb_%s: %.1f MB\n", label, watch.peakAddedMb);
    if (watch.counted) std::printf("preview_page_count_s_%s: %.2f s\n", label, watch.countSeconds);
    else std::printf("preview_page_count_pages_in_%.0f_s_%s: %d pages\n", watch.countSeconds, label, watch.pages);
    if (!watch.waitsMs.empty()) {
      std::printf("preview_input_latency_ms_while_counting: %.1f ms\n", watch.waitsMs[watch.waitsMs.size() / 2]);
      std::printf("preview_input_latency_ms_while_counting_max: %.1f ms\n", watch.waitsMs.back());
    }
  }
  // The first showing in the process also loads the fonts and draws the
  // window's controls for the first time.
  std::printf("preview_first_page_ms_%s_cold: %.1f ms\n", label, runs[0]);
  std::sort(runs.begin(), runs.end());
  std::printf("preview_first_page_ms_%s: %.1f ms\n", label, runs[1]);
  std::sort(ui.stepMilliseconds.begin(), ui.stepMilliseconds.end());
  std::printf("preview_regroup_by_product_ms_2k: %.1f ms\n", ui.stepMilliseconds[1]);
  return 0;
}
